/*
 * Packs and unpacks the 20-byte turbo timer record and describes its fields. pack and unpack share
 * one layout: the cooling half's time, temperature, enable byte and flag byte sit in bytes 0 to 5,
 * and the heating half's sit in bytes 6 to 11. The two RPM windows sit in bytes 12 to 15 and 16 to
 * 19. description builds its rows once from the same offsets, binding each row to an editor member
 * through nested or the option table.
 */
#include "records/TurboTimer.h"

namespace orvanta::records::turbo {
namespace {

// Low byte first, and only the low 16 bits of v reach the record: 1500 goes out as 0xDC at at and
// 0x05 at at + 1.
void put16(TurboTimerRecord& r, size_t at, int64_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Reassembles the pair put16 writes, so the result is always within 0 to 65535.
int64_t get16(const TurboTimerRecord& r, size_t at) { return int64_t{r[at]} | int64_t{r[at + 1]} << 8; }

}  // namespace

void pack(const TurboTimerEditors& e, TurboTimerRecord& r) {
    put16(r, 0, e.cooling.time);
    put16(r, 2, e.cooling.temperature);
    r[4] = e.cooling.enabled ? 1 : 0;
    // The flag bytes 5 and 11 are zeroed before packFlags sets their option bits, so bits outside
    // kOptions go out 0. Clearing them after packFlags would drop the options.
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
    // The braces follow Half's member order: enabled, time, temperature, rpmMax, rpmMin.
    e.cooling = {r[4] != 0, get16(r, 0), get16(r, 2), get16(r, 12), get16(r, 14)};
    e.heating = {r[10] != 0, get16(r, 6), get16(r, 8), get16(r, 16), get16(r, 18)};
    e.options = unpackFlags(kOptions, r);
    return e;
}

const CodecDescription<Codec>& description() {
    // Built on the first call and kept for the rest of the program; every later call returns the
    // same object.
    static const CodecDescription<Codec> d = [] {
        using E = TurboTimerEditors;
        using access::nested;
        CodecDescription<Codec> out("turbo timer");
        std::vector<Row<Codec>> rows;
        addFlagRows<Codec>(rows, kOptions, &E::options);
        struct HalfInfo {
            Half E::*half;
            uint16_t first;          // its time, temperature, enable box and options
            uint16_t rpm;            // its RPM window
            records::Range time;
            std::array<std::string_view, 6> editors;  // enable, time, temperature, RPM max, RPM min
            std::array<std::string_view, 5> keys;
            std::string_view enableCaption;
            std::array<std::string_view, 4> names;
        };
        const HalfInfo halves[] = {
            {&E::cooling, 0, 12, {kCoolingTime.min, kCoolingTime.max},
             {"CheckBox3", "SpinEdit90", "SpinEdit106", "SpinEdit170", "SpinEdit169"},
             {"coolingEnabled", "coolingTime", "coolingTemperature", "coolingRpmMax", "coolingRpmMin"},
             "Enable cooling", {"Cooling time", "Cooling temperature", "Cooling RPM max", "Cooling RPM min"}},
            {&E::heating, 6, 16, {kHeatingTime.min, kHeatingTime.max},
             {"CheckBox4", "SpinEdit107", "SpinEdit108", "SpinEdit171", "SpinEdit172"},
             {"heatingEnabled", "heatingTime", "heatingTemperature", "heatingRpmMax", "heatingRpmMin"},
             "Enable heating", {"Heat time", "Heat temperature", "Heat RPM max", "Heat RPM min"}},
        };
        for (const HalfInfo& h : halves) {
            // k indexes keys and editors, whose item 0 is the enable box. names has no item for
            // that box, hence names[k - 1].
            auto spin = [&](size_t k, uint16_t at, std::string_view caption, std::string_view unit, records::Range range) {
                Field f{h.keys[k], caption, bytesAt(at, 2), Encoding::Unsigned, Shown::Spin, h.editors[k], {}, unit,
                        range};
                f.name = h.names[k - 1];
                return f;
            };
            // The enable byte sits four bytes past the half's time: byte 4 for cooling and byte 10
            // for heating.
            rows.push_back({{h.keys[0], h.enableCaption, bytesAt(static_cast<uint16_t>(h.first + 4)), Encoding::Flag,
                             Shown::Check, h.editors[0]},
                            nested<Codec>(h.half, &Half::enabled)});
            rows.push_back({spin(1, h.first, "Time (sec)", "s", h.time), nested<Codec>(h.half, &Half::time)});
            rows.push_back({spin(2, static_cast<uint16_t>(h.first + 2), "Temperature", {},
                                 {kTemperature.min, kTemperature.max}),
                            nested<Codec>(h.half, &Half::temperature)});
            rows.push_back({spin(3, h.rpm, "RPM max", "rpm", {kRpmMax.min, kRpmMax.max}),
                            nested<Codec>(h.half, &Half::rpmMax)});
            rows.push_back({spin(4, static_cast<uint16_t>(h.rpm + 2), "RPM min", "rpm", {kRpmMin.min, kRpmMin.max}),
                            nested<Codec>(h.half, &Half::rpmMin)});
        }
        addInRecordOrder(out, std::move(rows));
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::turbo
