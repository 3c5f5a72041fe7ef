/*
 * Converts between a gear's road speed at 2000 RPM and the ratio value the module stores, copies
 * the six ratio values between editors and record, and builds the save payload. It also describes
 * the record's six fields, plus a derived speed for each gear that is worked out from that gear's
 * ratio value.
 */
#include "records/Gears.h"

#include <algorithm>

#include "records/Rounding.h"

namespace orvanta::records::gears {
namespace {

constexpr double kProduct = 2000.0;

std::optional<int> coupled(int64_t divisor, Range target) {
    if (divisor == 0) return std::nullopt;
    // Rounds half to even; e.g. ratio 160 gives 2000/160 = 12.5, which rounds to 12, and speed 22
    // gives 90.9…, which rounds to 91.
    const double v = roundHalfEven(kProduct / static_cast<double>(divisor));
    // The result is clamped to the other editor's range; e.g. ratio 5 gives 400, which is held to
    // speed 200, and a negative input is held to the range's minimum.
    return static_cast<int>(std::clamp(v, double(target.min), double(target.max)));
}

}  // namespace

std::optional<int> ratioForSpeed(int64_t speed) { return coupled(speed, kRatioRange); }
std::optional<int> speedForRatio(int64_t ratio) { return coupled(ratio, kSpeedRange); }

void pack(const GearEditors& e, GearRatioRecord& r) {
    // Each value is narrowed to one byte; the editors keep ratios within 1 to 200.
    for (size_t g = 0; g < kGears; ++g) r[g] = static_cast<uint8_t>(e.ratios[g]);
}

GearEditors unpack(const GearRatioRecord& r) {
    GearEditors e;
    for (size_t g = 0; g < kGears; ++g) e.ratios[g] = r[g];
    return e;
}

GearSavePayload savePayload(const GearRatioRecord& r) {
    GearSavePayload p{};
    // The value-initialized payload keeps a zero after each ratio value at the odd positions.
    for (size_t g = 0; g < kGears; ++g) p[2 * g] = r[g];
    return p;
}

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        CodecDescription<Codec> out("gear ratio");
        static constexpr std::array<std::string_view, kGears> keys{"gearRatio1", "gearRatio2", "gearRatio3",
                                                                   "gearRatio4", "gearRatio5", "gearRatio6"};
        static constexpr std::array<std::string_view, kGears> names{
            "Gear 1 ratio value", "Gear 2 ratio value", "Gear 3 ratio value",
            "Gear 4 ratio value", "Gear 5 ratio value", "Gear 6 ratio value"};
        static constexpr std::array<std::string_view, kGears> editors{"SpinEdit38", "SpinEdit37", "SpinEdit36",
                                                                      "SpinEdit35", "SpinEdit33", "SpinEdit34"};
        static constexpr std::array<std::string_view, kGears> speeds{"gearSpeed1", "gearSpeed2", "gearSpeed3",
                                                                     "gearSpeed4", "gearSpeed5", "gearSpeed6"};
        for (size_t g = 0; g < kGears; ++g) {
            Field f{keys[g], "Percentage", bytesAt(static_cast<uint16_t>(g)), Encoding::Unsigned, Shown::Spin,
                    editors[g], {}, {}, {kRatioRange.min, kRatioRange.max}};
            f.name = names[g];
            // Field g is bound to ratios[g], in the same order as the record bytes.
            out.add(f, access::element<Codec>(&GearEditors::ratios, g));
        }
        for (size_t g = 0; g < kGears; ++g)
            out.addDerived({speeds[g], "Speed on 2000 RPM on each gear.", "km/h",
                            [g](const Description& d, const std::vector<Value>& v) -> std::optional<Value> {
                                // The speed is looked up by the gear's key; a ratio of 0 yields no
                                // speed.
                                const auto s = speedForRatio(std::get<int64_t>(v[d.indexOf(keys[g])]));
                                if (!s) return std::nullopt;
                                return Value{int64_t{*s}};
                            }});
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::gears
