#pragma once
// User calibration (32 bytes, the same both ways): eight NEW/OLD pairs of unsigned
// 16-bit values, low byte first; the module scales each quantity by NEW / OLD. Also the
// km-to-miles check, whose two figures live in the system configuration record.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/Records.h"

namespace orvanta::records::calibration {

constexpr size_t kPairs = 8;
constexpr size_t kSize = 4 * kPairs;
using CalibrationRecord = std::array<uint8_t, kSize>;

constexpr int kMin = 50;
constexpr int kStart = 100;

struct Row {
    std::string_view caption;
    int max;
    bool reset;  // "Reset Calibration" sets it to 100/100
};

// In record order (the page shows them in another order).
inline constexpr std::array<Row, kPairs> kRows{{
    {"Torque Nm", 700, true},
    {"Horsepower ", 700, true},
    {"Odometer speed  km/h(m/h)", 200, true},
    {"Fuel consumption L/100km (m/g)", 700, true},
    {"Turbo Boost  bar. (psi)", 700, true},
    {"Battary Voltage", 200, true},
    {"Speed (view only) km/h (m/h)", 200, false},
    {"EGT. K-type thermocouple", 200, false},
}};

struct Pair {
    int64_t newer = kStart;
    int64_t older = kStart;
    bool operator==(const Pair&) const = default;
};

struct CalibrationEditors {
    std::array<Pair, kPairs> pairs{};  // in record order
    bool operator==(const CalibrationEditors&) const = default;
};

void pack(const CalibrationEditors& e, CalibrationRecord& r);
// The values as they are; the editors hold them within their rows' ranges.
CalibrationEditors unpack(const CalibrationRecord& r);

// "Reset Calibration": every row but Speed and EGT back to 100/100.
CalibrationEditors resetCalibration(CalibrationEditors e);

// K = NEW / OLD; none while OLD is 0 (the label then keeps its text).
std::optional<double> factor(int64_t newer, int64_t older);

struct Codec {
    using Record = CalibrationRecord;
    using Editors = CalibrationEditors;
    static void pack(const Editors& e, Record& r) { calibration::pack(e, r); }
    static Editors unpack(Record& r) { return calibration::unpack(r); }
};

// The km-to-miles check: a distance as the module shows it in km and as the car's own
// display shows it in miles.
constexpr int64_t kDistanceMin = 1;
constexpr int64_t kDistanceMax = 999999;
constexpr int64_t kDistanceStart = 255;
constexpr double kPlausibleMin = 0.61;  // miles per km the check accepts, both ends included
constexpr double kPlausibleMax = 0.64;
constexpr size_t kKmOffset = 30;     // in the system configuration record, 32 bits each
constexpr size_t kMilesOffset = 34;

// ML / KM; none while KM is 0.
std::optional<double> milesPerKm(int64_t km, int64_t miles);
constexpr bool plausible(double milesPerKm) { return milesPerKm >= kPlausibleMin && milesPerKm <= kPlausibleMax; }
// Writes the two figures into the system configuration; "2.Save Config" sends them.
void storeKmToMiles(SysRecord& sys, int64_t km, int64_t miles);

}  // namespace orvanta::records::calibration
