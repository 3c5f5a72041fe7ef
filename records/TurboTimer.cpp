#include "records/TurboTimer.h"

namespace orvanta::records::turbo {
namespace {

void put16(TurboTimerRecord& r, size_t at, int64_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

int64_t get16(const TurboTimerRecord& r, size_t at) { return int64_t{r[at]} | int64_t{r[at + 1]} << 8; }

}  // namespace

void pack(const TurboTimerEditors& e, TurboTimerRecord& r) {
    put16(r, 0, e.cooling.time);
    put16(r, 2, e.cooling.temperature);
    r[4] = e.cooling.enabled ? 1 : 0;
    r[5] = 0;
    put16(r, 6, e.heating.time);
    put16(r, 8, e.heating.temperature);
    r[10] = e.heating.enabled ? 1 : 0;
    r[11] = 0;
    packFlags(kOptions, e.options, r);
    put16(r, 12, e.cooling.rpmMax);
    put16(r, 14, e.cooling.rpmMin);
    put16(r, 16, e.heating.rpmMax);
    put16(r, 18, e.heating.rpmMin);
}

TurboTimerEditors unpack(const TurboTimerRecord& r) {
    TurboTimerEditors e;
    e.cooling = {r[4] != 0, get16(r, 0), get16(r, 2), get16(r, 12), get16(r, 14)};
    e.heating = {r[10] != 0, get16(r, 6), get16(r, 8), get16(r, 16), get16(r, 18)};
    e.options = unpackFlags(kOptions, r);
    return e;
}

}  // namespace orvanta::records::turbo
