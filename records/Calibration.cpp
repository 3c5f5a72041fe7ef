/*
 * Packs and unpacks the user calibration record as a row of 16-bit little-endian pairs, a newer
 * and an older value per row, and computes the correction factor between them. It also resets rows
 * marked for reset and writes a km/miles pair into the system record. The description declares two
 * spin fields per pair, followed by one derived factor field per pair that is computed from the
 * two spins' values.
 */
#include "records/Calibration.h"

#include <cstdio>

#include "records/Rounding.h"

namespace orvanta::records::calibration {
namespace {

// Writes the low `bytes` bytes of v, least significant first, starting at r[at]; higher bytes of v
// are dropped.
template <size_t N>
void put(std::array<uint8_t, N>& r, size_t at, int64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads two bytes as an unsigned little-endian value, so the result always lies in 0..65535.
int64_t get16(const CalibrationRecord& r, size_t at) { return int64_t{r[at]} | int64_t{r[at + 1]} << 8; }

}  // namespace

// Pair i takes bytes 4i..4i+3, newer first; bytes after the last pair are left as they are.
void pack(const CalibrationEditors& e, CalibrationRecord& r) {
    for (size_t i = 0; i < kPairs; ++i) {
        put(r, 4 * i, e.pairs[i].newer, 2);
        put(r, 4 * i + 2, e.pairs[i].older, 2);
    }
}

CalibrationEditors unpack(const CalibrationRecord& r) {
    CalibrationEditors e;
    for (size_t i = 0; i < kPairs; ++i) e.pairs[i] = {get16(r, 4 * i), get16(r, 4 * i + 2)};
    return e;
}

// Takes a copy, so the caller's editors stay unchanged; rows without the reset flag keep their
// values.
CalibrationEditors resetCalibration(CalibrationEditors e) {
    for (size_t i = 0; i < kPairs; ++i)
        if (kRows[i].reset) e.pairs[i] = Pair{};
    return e;
}

// An older value of 0 gives no factor instead of a division by zero.
std::optional<double> factor(int64_t newer, int64_t older) {
    if (older == 0) return std::nullopt;
    return static_cast<double>(newer) / static_cast<double>(older);
}

std::string factorText(double k) {
    char buf[64];
    // The value passes through roundSignificant with 6 digits and is then printed with four
    // decimals.
    std::snprintf(buf, sizeof buf, "%.4f", roundSignificant(k, 6));
    return buf;
}

// Miles per kilometre; a km value of 0 gives nullopt.
std::optional<double> milesPerKm(int64_t km, int64_t miles) {
    if (km == 0) return std::nullopt;
    return static_cast<double>(miles) / static_cast<double>(km);
}

// Each value is stored as four little-endian bytes at its offset; only the low 32 bits of each
// value are kept.
void storeKmToMiles(SysRecord& sys, int64_t km, int64_t miles) {
    put(sys, kKmOffset, km, 4);
    put(sys, kMilesOffset, miles, 4);
}

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        CodecDescription<Codec> out("user calibration");
        for (size_t i = 0; i < kPairs; ++i) {
            const Row& row = kRows[i];
            for (size_t k = 0; k < 2; ++k) {
                // Spin k of pair i sits at byte 4i + 2k, two bytes wide, limited to kMin..row.max.
                Field f{row.keys[k], row.caption, bytesAt(static_cast<uint16_t>(4 * i + 2 * k), 2),
                        Encoding::Unsigned, Shown::Spin, row.editors[k], {}, {}, {kMin, row.max}};
                f.name = row.names[k];
                out.add(f, access::elementMember<Codec>(&CalibrationEditors::pairs, i, k == 0 ? &Pair::newer
                                                                                              : &Pair::older));
            }
        }
        // The derived factor fields come after all spin fields and are computed from the current
        // values, looked up by the spins' keys.
        for (size_t i = 0; i < kPairs; ++i)
            out.addDerived({kRows[i].factorKey, kRows[i].caption, {},
                            [i](const Description& d, const std::vector<Value>& v) -> std::optional<Value> {
                                // An older value of 0 leaves the factor field without a value.
                                const auto k = factor(std::get<int64_t>(v[d.indexOf(kRows[i].keys[0])]),
                                                      std::get<int64_t>(v[d.indexOf(kRows[i].keys[1])]));
                                if (!k) return std::nullopt;
                                return Value{factorText(*k)};
                            }});
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::calibration
