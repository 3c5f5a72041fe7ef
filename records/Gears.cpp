#include "records/Gears.h"

#include <algorithm>

#include "records/Rounding.h"

namespace orvanta::records::gears {
namespace {

constexpr double kProduct = 2000.0;

std::optional<int> coupled(int64_t divisor, Range target) {
    if (divisor == 0) return std::nullopt;
    const double v = roundHalfEven(kProduct / static_cast<double>(divisor));
    return static_cast<int>(std::clamp(v, double(target.min), double(target.max)));
}

}  // namespace

std::optional<int> ratioForSpeed(int64_t speed) { return coupled(speed, kRatioRange); }
std::optional<int> speedForRatio(int64_t ratio) { return coupled(ratio, kSpeedRange); }

void pack(const GearEditors& e, GearRatioRecord& r) {
    for (size_t g = 0; g < kGears; ++g) r[g] = static_cast<uint8_t>(e.ratios[g]);
}

GearEditors unpack(const GearRatioRecord& r) {
    GearEditors e;
    for (size_t g = 0; g < kGears; ++g) e.ratios[g] = r[g];
    return e;
}

GearSavePayload savePayload(const GearRatioRecord& r) {
    GearSavePayload p{};
    for (size_t g = 0; g < kGears; ++g) p[2 * g] = r[g];
    return p;
}

}  // namespace orvanta::records::gears
