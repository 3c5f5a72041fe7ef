#pragma once
// The turbo timer record (20 bytes, the same both ways): a cooling half and a heating
// half, each with its enable box, time, temperature, RPM window and two options.
#include <array>
#include <cstdint>

#include "records/BitFields.h"
#include "records/Description.h"

namespace orvanta::records::turbo {

constexpr size_t kSize = 20;
using TurboTimerRecord = std::array<uint8_t, kSize>;

struct Range {
    int min;
    int max;
    int step;
    int start;
};

constexpr Range kCoolingTime{0, 300, 30, 90};     // SpinEdit90, seconds
constexpr Range kHeatingTime{0, 1200, 30, 300};   // SpinEdit107, seconds
constexpr Range kTemperature{50, 100, 1, 90};     // SpinEdit106, SpinEdit108
constexpr Range kRpmMax{1100, 2000, 30, 1500};    // SpinEdit170, SpinEdit171
constexpr Range kRpmMin{400, 1000, 30, 600};      // SpinEdit169, SpinEdit172

// The two options of each half: bits 0 and 1 of its flag byte; the other bits go out 0.
inline constexpr BitTable<4> kOptions{{
    {"CheckBox14", 5, 0, "coolingNoBrakePedal", "do not use the brake pedal", "Cooling: do not use the brake pedal"},
    {"CheckBox15", 5, 1, "coolingNoHandbrake", "do not use the handbrake", "Cooling: do not use the handbrake"},
    {"CheckBox16", 11, 0, "heatingNoBrakePedal", "do not use the brake pedal", "Heat: do not use the brake pedal"},
    {"CheckBox17", 11, 1, "heatingNoHandbrake", "do not use the handbrake", "Heat: do not use the handbrake"},
}};
static_assert(soundBitTable(kOptions, kSize));

struct Half {
    bool enabled = false;  // CheckBox3, CheckBox4
    int64_t time = 0;
    int64_t temperature = kTemperature.start;
    int64_t rpmMax = kRpmMax.start;
    int64_t rpmMin = kRpmMin.start;
    bool operator==(const Half&) const = default;
};

struct TurboTimerEditors {
    Half cooling{false, kCoolingTime.start};
    Half heating{false, kHeatingTime.start};
    Flags<4> options{};  // in the order of kOptions
    bool operator==(const TurboTimerEditors&) const = default;
};

// Every byte is written: two-byte fields low byte first, enable boxes as 1 or 0, each
// flag byte from zero with its two bits.
void pack(const TurboTimerEditors& e, TurboTimerRecord& r);
// Any non-zero enable byte checks its box; values are as the record carries them (the
// editors keep them within their ranges).
TurboTimerEditors unpack(const TurboTimerRecord& r);

struct Codec {
    using Record = TurboTimerRecord;
    using Editors = TurboTimerEditors;
    static void pack(const Editors& e, Record& r) { turbo::pack(e, r); }
    static Editors unpack(Record& r) { return turbo::unpack(r); }
};

// The record's fields: key, caption, place and editor of each (records/Description.h).
const CodecDescription<Codec>& description();

}  // namespace orvanta::records::turbo
