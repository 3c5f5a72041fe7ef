#pragma once
// User calibration (32 bytes, the same both ways): eight NEW/OLD pairs of unsigned
// 16-bit values, low byte first; the module scales each quantity by NEW / OLD. Also the
// km-to-miles check, whose two figures live in the system configuration record.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/Description.h"
#include "records/Records.h"

namespace orvanta::records::calibration {

constexpr size_t kPairs = 8;
constexpr size_t kSize = 4 * kPairs;
using CalibrationRecord = std::array<uint8_t, kSize>;

constexpr int kMin = 50;
constexpr int kStart = 100;

struct Row {
    std::string_view caption;  // the row's label on the page
    int max;
    bool reset;  // "Reset Calibration" sets it to 100/100
    std::array<std::string_view, 2> keys;     // the NEW and OLD fields
    std::array<std::string_view, 2> names;    // how messages name them
    std::array<std::string_view, 2> editors;  // their spin edits
    std::string_view factorKey;               // K = NEW / OLD, shown beside them
    std::string_view factorLabel;
};

// In record order (the page shows them in another order).
inline constexpr std::array<Row, kPairs> kRows{{
    {"Torque Nm", 700, true, {"torqueNew", "torqueOld"}, {"Torque Nm, NEW value", "Torque Nm, OLD value"},
     {"SpinEdit163", "SpinEdit164"}, "torqueK", "Label46"},
    {"Horsepower ", 700, true, {"horsepowerNew", "horsepowerOld"},
     {"Horsepower, NEW value", "Horsepower, OLD value"}, {"SpinEdit165", "SpinEdit166"}, "horsepowerK", "Label47"},
    {"Odometer speed  km/h(m/h)", 200, true, {"odometerSpeedNew", "odometerSpeedOld"},
     {"Odometer speed  km/h(m/h), NEW value", "Odometer speed  km/h(m/h), OLD value"},
     {"SpinEdit167", "SpinEdit168"}, "odometerSpeedK", "Label49"},
    {"Fuel consumption L/100km (m/g)", 700, true, {"fuelConsumptionNew", "fuelConsumptionOld"},
     {"Fuel consumption L/100km (m/g), NEW value", "Fuel consumption L/100km (m/g), OLD value"},
     {"SpinEdit114", "SpinEdit115"}, "fuelConsumptionK", "Label80"},
    {"Turbo Boost  bar. (psi)", 700, true, {"turboBoostNew", "turboBoostOld"},
     {"Turbo Boost  bar. (psi), NEW value", "Turbo Boost  bar. (psi), OLD value"}, {"SpinEdit116", "SpinEdit117"},
     "turboBoostK", "Label81"},
    {"Battary Voltage", 200, true, {"batteryVoltageNew", "batteryVoltageOld"},
     {"Battary Voltage, NEW value", "Battary Voltage, OLD value"}, {"SpinEdit118", "SpinEdit119"},
     "batteryVoltageK", "Label84"},
    {"Speed (view only) km/h (m/h)", 200, false, {"speedNew", "speedOld"},
     {"Speed (view only) km/h (m/h), NEW value", "Speed (view only) km/h (m/h), OLD value"},
     {"SpinEdit206", "SpinEdit207"}, "speedK", "Label173"},
    {"EGT. K-type thermocouple", 200, false, {"egtNew", "egtOld"},
     {"EGT. K-type thermocouple, NEW value", "EGT. K-type thermocouple, OLD value"}, {"SpinEdit208", "SpinEdit209"},
     "egtK", "Label176"},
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
// K as the page shows it after "K=": 4 decimals of K rounded to 6 significant digits
// ("1.0500", "0.0714", "14.0000"), with a point for the decimal separator.
std::string factorText(double k);

struct Codec {
    using Record = CalibrationRecord;
    using Editors = CalibrationEditors;
    static void pack(const Editors& e, Record& r) { calibration::pack(e, r); }
    static Editors unpack(Record& r) { return calibration::unpack(r); }
};

// The record's fields (torqueNew, torqueOld, ...) and each row's K (torqueK, ...,
// factorText).
const CodecDescription<Codec>& description();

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
