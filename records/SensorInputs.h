#pragma once
// The two spare analogue inputs (22 bytes, the same both ways, little-endian): channel 1
// with its sensor type, reference voltage and upper divider resistor; channel 14 with
// its sensor type and the coefficients of F = A*U*U + B*U + C as single-precision
// floats, which the editors hold in thousandths.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/Description.h"

namespace orvanta::records::sensors {

constexpr size_t kSize = 22;
using SensorInputRecord = std::array<uint8_t, kSize>;

// RadioGroup18: channel 14 sensor types; the record carries the item index + 1000.
inline constexpr std::array<std::string_view, 7> kChannel14Types{
    "Fault headlight range control",     "LPG Level", "Fuel pressure(U 0..150 PSI)", "Oil pressure sensor(U 0..7 bar)",
    "MPX5700", "Oil pressure sensor(U 0..150 PSI)", "EGT (K-type with AD8495)"};
constexpr int32_t kChannel14TypeBase = 1000;
// RadioGroup16: channel 1 sensor types; the record carries the item index.
inline constexpr std::array<std::string_view, 6> kChannel1Types{
    "None", "Oil pressure sensor(R 0..10 bar)", "Oil pressure sensor(U 0..7 bar)", "MPX5700",
    "Oil pressure sensor(U 0..150 PSI)", "EGT (K-type with AD8495)"};

struct Range {
    int min;
    int max;
    int start;
};
constexpr Range kCoefficient{-100000, 100000, 5};  // SpinEdit110, SpinEdit113, SpinEdit203 (x 1000)
constexpr Range kUpperResistor{1, 100000, 240};    // SpinEdit129 "R hi"
constexpr Range kReferenceVoltage{1, 15, 5};       // SpinEdit130 "U ref"
inline constexpr std::array<std::string_view, 3> kCoefficientNames{"A", "B", "C"};

struct SensorInputEditors {
    int channel1Type = 0;                          // RadioGroup16, -1: none
    int64_t referenceVoltage = kReferenceVoltage.start;
    int64_t upperResistor = kUpperResistor.start;
    int64_t channel14Type = 0;                     // RadioGroup18, negative: none
    std::array<int64_t, 3> coefficients{kCoefficient.start, kCoefficient.start, kCoefficient.start};
    bool operator==(const SensorInputEditors&) const = default;
};

void pack(const SensorInputEditors& e, SensorInputRecord& r);
// Types and integers as the record carries them (the editors keep them within their
// ranges); each coefficient in thousandths, held within the editor's range (see below).
SensorInputEditors unpack(const SensorInputRecord& r);

// Editor value in thousandths -> the single-precision coefficient, and back with
// Round(x * 1000), halves to even. Every value of the editor's range survives the trip.
float coefficientOf(int64_t thousandths);
// A value that is not a number shows as 0; one that does not fit the editor (infinity
// included) shows as the nearest end of its range.
int64_t thousandthsOf(float coefficient);

// A coefficient of a reply that the editor cannot show as it is.
struct UnfitCoefficient {
    size_t index;  // 0 = A, 1 = B, 2 = C
    float value;
    int64_t shown;
};
std::vector<UnfitCoefficient> unfitCoefficients(const SensorInputRecord& r);

struct Codec {
    using Record = SensorInputRecord;
    using Editors = SensorInputEditors;
    static void pack(const Editors& e, Record& r) { sensors::pack(e, r); }
    static Editors unpack(Record& r) { return sensors::unpack(r); }
};

// The record's fields: key, caption, place and editor of each (records/Description.h).
const CodecDescription<Codec>& description();

}  // namespace orvanta::records::sensors
