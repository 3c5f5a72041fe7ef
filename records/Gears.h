#pragma once
// Gear recognition: for each of six gears the ratio value the module stores, which is
// Round(2000 / road speed at 2000 RPM). The module answers a read with the six ratio
// values, one byte each; a save carries each ratio value followed by a zero byte.
#include <array>
#include <cstdint>
#include <optional>

#include "records/Description.h"

namespace orvanta::records::gears {

constexpr size_t kGears = 6;
// The reply to a read: ratio values of gears 1 to 6.
using GearRatioRecord = std::array<uint8_t, kGears>;
// The save payload: ratio value, 0x00, for gears 1 to 6.
using GearSavePayload = std::array<uint8_t, 2 * kGears>;

struct Range {
    int min;
    int max;
};
constexpr Range kSpeedRange{10, 200};  // km/h at 2000 RPM (and the m/h editors)
constexpr Range kRatioRange{1, 200};
// Start values: gears 1 and 2 do not agree with the coupling (91 and 61 would); the
// module's own tool starts that way and "Save" sends them as shown.
inline constexpr std::array<int, kGears> kStartSpeeds{22, 33, 50, 61, 71, 84};
inline constexpr std::array<int, kGears> kStartRatios{90, 60, 40, 33, 28, 24};
// A sixth-gear speed of 10 km/h (ratio value 200) tells the module there is no sixth gear.
constexpr int kNoSixthGearSpeed = 10;

// The ratio value for a speed and the speed for a ratio value: Round(2000 / x), halves
// to even, held within the other editor's range. None for 0, which an editor may hold
// for a moment while being typed into: the other editor then keeps its value.
std::optional<int> ratioForSpeed(int64_t speed);
std::optional<int> speedForRatio(int64_t ratio);

struct GearEditors {
    std::array<int64_t, kGears> ratios{};  // SpinEdit38, 37, 36, 35, 33, 34
    bool operator==(const GearEditors&) const = default;
};

void pack(const GearEditors& e, GearRatioRecord& r);
// The bytes as they are; the editors hold them within 1..200.
GearEditors unpack(const GearRatioRecord& r);
GearSavePayload savePayload(const GearRatioRecord& r);

struct Codec {
    using Record = GearRatioRecord;
    using Editors = GearEditors;
    static void pack(const Editors& e, Record& r) { gears::pack(e, r); }
    static Editors unpack(Record& r) { return gears::unpack(r); }
    // The save goes out in another shape than the reply comes in.
    static GearSavePayload savePayload(const Record& r) { return gears::savePayload(r); }
};

// The record's fields (gearRatio1 .. gearRatio6) and the speed of each gear that the
// window shows beside its ratio value (gearSpeed1 .. gearSpeed6, speedForRatio).
const CodecDescription<Codec>& description();

}  // namespace orvanta::records::gears
