#include "records/Calibration.h"

namespace orvanta::records::calibration {
namespace {

template <size_t N>
void put(std::array<uint8_t, N>& r, size_t at, int64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

int64_t get16(const CalibrationRecord& r, size_t at) { return int64_t{r[at]} | int64_t{r[at + 1]} << 8; }

}  // namespace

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

CalibrationEditors resetCalibration(CalibrationEditors e) {
    for (size_t i = 0; i < kPairs; ++i)
        if (kRows[i].reset) e.pairs[i] = Pair{};
    return e;
}

std::optional<double> factor(int64_t newer, int64_t older) {
    if (older == 0) return std::nullopt;
    return static_cast<double>(newer) / static_cast<double>(older);
}

std::optional<double> milesPerKm(int64_t km, int64_t miles) {
    if (km == 0) return std::nullopt;
    return static_cast<double>(miles) / static_cast<double>(km);
}

void storeKmToMiles(SysRecord& sys, int64_t km, int64_t miles) {
    put(sys, kKmOffset, km, 4);
    put(sys, kMilesOffset, miles, 4);
}

}  // namespace orvanta::records::calibration
