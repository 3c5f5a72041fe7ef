/*
 * Packs and unpacks the 22-byte sensor input record. Integers go as 32-bit little-endian words
 * through put32 and get32. The three coefficients sit at bytes 10, 14 and 18 as the bit patterns
 * of single-precision floats, and the editors hold them as integer thousandths converted by
 * coefficientOf and thousandthsOf. unfitCoefficients tells which coefficients of a reply unpack
 * had to change to show them, and description adds the fields in byte order.
 */
#include "records/SensorInputs.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "records/EditorRules.h"
#include "records/Rounding.h"

namespace orvanta::records::sensors {
namespace {

// Channel 14's type fills bytes 6..9 and the coefficients fill bytes 10..21, so 10 + 3*4 ends
// exactly at the record's 22 bytes.
constexpr size_t kChannel14TypeOffset = 6;
constexpr size_t kCoefficientOffset = 10;

void put32(SensorInputRecord& r, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const SensorInputRecord& r, size_t at) {
    // Each byte is widened to uint32_t before shifting, so a byte of 0x80 or more moved up by 24
    // never lands in a signed int's sign bit.
    return uint32_t{r[at]} | uint32_t{r[at + 1]} << 8 | uint32_t{r[at + 2]} << 16 | uint32_t{r[at + 3]} << 24;
}

float coefficientAt(const SensorInputRecord& r, size_t index) {
    return std::bit_cast<float>(get32(r, kCoefficientOffset + 4 * index));
}

}  // namespace

// Divided in double and only then narrowed, so 5 gives the float nearest 0.005.
float coefficientOf(int64_t thousandths) { return static_cast<float>(static_cast<double>(thousandths) / 1000.0); }

int64_t thousandthsOf(float coefficient) {
    // Checked first because std::clamp returns a NaN unchanged, and converting NaN to an integer
    // is undefined.
    if (std::isnan(coefficient)) return 0;
    // Clamped before rounding, so that neither infinity nor 3e38 reaches an integer.
    const double x = std::clamp(static_cast<double>(coefficient) * 1000.0, double(kCoefficient.min),
                                double(kCoefficient.max));
    return static_cast<int64_t>(roundHalfEven(x));
}

void pack(const SensorInputEditors& e, SensorInputRecord& r) {
    r[0] = indexByte(e.channel1Type);
    r[1] = static_cast<uint8_t>(e.referenceVoltage);
    put32(r, 2, static_cast<uint32_t>(e.upperResistor));
    // Index 2 goes as 1002, the bytes EA 03 00 00.
    put32(r, kChannel14TypeOffset, static_cast<uint32_t>(e.channel14Type + kChannel14TypeBase));
    for (size_t i = 0; i < 3; ++i)
        put32(r, kCoefficientOffset + 4 * i, std::bit_cast<uint32_t>(coefficientOf(e.coefficients[i])));
}

SensorInputEditors unpack(const SensorInputRecord& r) {
    SensorInputEditors e;
    e.channel1Type = r[0];
    e.referenceVoltage = r[1];
    e.upperResistor = static_cast<int32_t>(get32(r, 2));
    // Read as signed 32 bits before the base is taken off, so a stored 0 gives -1000, a negative
    // type that means none.
    e.channel14Type = int64_t{static_cast<int32_t>(get32(r, kChannel14TypeOffset))} - kChannel14TypeBase;
    for (size_t i = 0; i < 3; ++i) e.coefficients[i] = thousandthsOf(coefficientAt(r, i));
    return e;
}

std::vector<UnfitCoefficient> unfitCoefficients(const SensorInputRecord& r) {
    std::vector<UnfitCoefficient> unfit;
    for (size_t i = 0; i < 3; ++i) {
        const float f = coefficientAt(r, i);
        const double x = static_cast<double>(f) * 1000.0;
        // The half-unit margin accepts values that round to a range end anyway: 100000.4
        // thousandths shows as 100000 and is not reported.
        if (!std::isfinite(f) || x < kCoefficient.min - 0.5 || x > kCoefficient.max + 0.5)
            unfit.push_back({i, f, thousandthsOf(f)});
    }
    return unfit;
}

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        using E = SensorInputEditors;
        using access::member;
        CodecDescription<Codec> out("sensor input");
        auto add = [&](Field f, std::string_view name, auto access) {
            f.name = name;
            out.add(f, access);
        };
        add({"channel1Type", "Sensor type", bytesAt(0), Encoding::Item, Shown::Radio, "RadioGroup16", kChannel1Types},
            "Channel 1 sensor type", member<Codec>(&E::channel1Type));
        add({"referenceVoltage", "U ref", bytesAt(1), Encoding::Unsigned, Shown::Spin, "SpinEdit130", {}, "V",
             {kReferenceVoltage.min, kReferenceVoltage.max}},
            "Channel 1 reference voltage, U ref", member<Codec>(&E::referenceVoltage));
        add({"upperResistor", "R hi", bytesAt(2, 4), Encoding::Signed, Shown::Spin, "SpinEdit129", {}, {},
             {kUpperResistor.min, kUpperResistor.max}},
            "Channel 1 upper divider resistor, R hi", member<Codec>(&E::upperResistor));
        add({"channel14Type", "Sensor type", bytesAt(kChannel14TypeOffset, 4), Encoding::Item, Shown::Radio,
             "RadioGroup18", kChannel14Types},
            "Channel 14 sensor type", member<Codec>(&E::channel14Type));
        static constexpr std::array<std::string_view, 3> keys{"coefficientA", "coefficientB", "coefficientC"};
        static constexpr std::array<std::string_view, 3> captions{"A*1000", "B*1000", "C*1000"};
        static constexpr std::array<std::string_view, 3> names{"Channel 14 coefficient A in thousandths",
                                                               "Channel 14 coefficient B in thousandths",
                                                               "Channel 14 coefficient C in thousandths"};
        static constexpr std::array<std::string_view, 3> editors{"SpinEdit110", "SpinEdit113", "SpinEdit203"};
        for (size_t i = 0; i < 3; ++i)
            add({keys[i], captions[i], bytesAt(static_cast<uint16_t>(kCoefficientOffset + 4 * i), 4), Encoding::Float,
                 Shown::Spin, editors[i], {}, {}, {kCoefficient.min, kCoefficient.max}, 1000},
                names[i], access::element<Codec>(&E::coefficients, i));
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::sensors
