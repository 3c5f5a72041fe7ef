// The description of each record against its codec: every field, edited on its own and
// packed, changes exactly the bits the description says it lives in, and reads back as
// it was set; the bytes no field covers are the ones each record leaves to the module.
// Then what the window and the command line make of a value: its words, its shown value
// and a diff of two records.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "records/AutoDiag.h"
#include "records/Calibration.h"
#include "records/Coding.h"
#include "records/Desktop.h"
#include "records/Gears.h"
#include "records/Installer.h"
#include "records/Logo.h"
#include "records/SensorInputs.h"
#include "records/SysConfig.h"
#include "records/TurboTimer.h"
#include "transfer/ServiceDb.h"

using namespace orvanta::records;
namespace db = orvanta::transfer::db;

namespace {

std::string hexByte(uint8_t b) {
    static const char* d = "0123456789ABCDEF";
    return {d[b >> 4], d[b & 15]};
}

// Another value an editor could hold: the other state, the next item, the next number
// the record can carry (a step of the field's scale), another text.
Value otherValue(const Field& f, const Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return !*b;
    if (const std::string* s = std::get_if<std::string>(&v)) {
        std::string t = *s;
        if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return std::to_string(std::stoll(t) + 1);
        if (t.empty()) return std::string("A");
        t[0] = t[0] == 'A' ? 'B' : 'A';
        return t;
    }
    const int64_t n = std::get<int64_t>(v);
    if (f.encoding == Encoding::Item) {
        const auto count = static_cast<int64_t>(f.items.size());
        if (count == 1) return int64_t{n == 0 ? -1 : 0};
        return n < 0 ? int64_t{0} : (n + 1) % count;
    }
    const int64_t step = f.scale;
    const int64_t max = f.range.empty() ? 255 : f.range.max;
    return n + step <= max ? n + step : n - step;
}

// Each field of the description, set to another value and packed over a record the
// codec packs back unchanged, changes only its own bits, and some of them; unpacked
// again it reads as set (or as `readBack` says, for a value the editor cannot show as
// it was set). No two fields share a bit, but for the pairs in `sharing` (two editors
// of one byte); the bytes no field covers are `uncovered`.
template <class Codec>
void expectEachFieldOwnsItsBits(const CodecDescription<Codec>& d, const typename Codec::Record& base,
                                const std::set<size_t>& uncovered, const std::map<std::string, Value>& readBack = {},
                                const std::set<std::pair<std::string_view, std::string_view>>& sharing = {}) {
    using Record = typename Codec::Record;
    {
        Record r = base;
        const auto e = Codec::unpack(r);
        Record packed = base;
        Codec::pack(e, packed);
        ASSERT_EQ(packed, base) << "the base record of " << d.record() << " packs back unchanged";
    }
    ASSERT_EQ(d.size(), base.size());
    std::vector<uint8_t> covered(base.size(), 0);
    for (size_t i = 0; i < d.fields().size(); ++i) {
        const Field& f = d.fields()[i];
        SCOPED_TRACE(std::string(d.record()) + " / " + std::string(f.key));
        ASSERT_LE(size_t{f.where.byte} + f.where.width, base.size());
        ASSERT_FALSE(f.caption.empty());
        if (f.encoding == Encoding::Item) {
            ASSERT_FALSE(f.items.empty());
        }
        for (size_t at = 0; at < base.size(); ++at) covered[at] |= f.where.maskAt(at);
        for (size_t k = 0; k < i; ++k) {
            const Field& g = d.fields()[k];
            if (sharing.count({g.key, f.key})) continue;
            for (size_t at = 0; at < base.size(); ++at)
                EXPECT_EQ(f.where.maskAt(at) & g.where.maskAt(at), 0) << "shares byte " << at << " with " << g.key;
        }

        Record r0 = base;
        const auto e0 = Codec::unpack(r0);
        r0 = base;
        const Value before = d.get(i, e0, r0);
        const Value other = otherValue(f, before);
        auto e1 = e0;
        Record r1 = r0;
        d.set(i, e1, r1, other);
        Codec::pack(e1, r1);

        bool changed = false;
        for (size_t at = 0; at < base.size(); ++at) {
            const uint8_t diff = r0[at] ^ r1[at];
            changed = changed || diff != 0;
            EXPECT_EQ(diff & ~f.where.maskAt(at), 0)
                << "byte " << at << ": " << hexByte(r0[at]) << " -> " << hexByte(r1[at]);
        }
        EXPECT_TRUE(changed) << "the edit changed no byte";

        Record r2 = r1;
        const auto e2 = Codec::unpack(r2);
        const auto back = readBack.find(std::string(f.key));
        EXPECT_EQ(d.get(i, e2, r1), back == readBack.end() ? other : back->second);
    }
    std::set<size_t> none;
    for (size_t at = 0; at < base.size(); ++at)
        if (covered[at] == 0) none.insert(at);
    EXPECT_EQ(none, uncovered) << "bytes no field of the " << d.record() << " record covers";
}

std::set<size_t> span(size_t from, size_t to) {
    std::set<size_t> s;
    for (size_t i = from; i <= to; ++i) s.insert(i);
    return s;
}

TEST(RecordDescription, SystemConfigurationFieldsOwnTheirBits) {
    const SysRecord base{0x99, 0xDE, 0x0A, 0x00, 78,   0xA3, 1,    1,    1,    0x05, 0xA5, 0x13, 1,
                         95,   1,    2,    3,    1,    15,   0x77, 5,    2,    2,    110,  120,  61,
                         0x88, 1,    4,    11,   0xE8, 0x03, 0x00, 0x00, 0x6D, 0x02, 0x00, 0x00, 7,
                         0xA1, 2,    0x55, 0,    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    std::set<size_t> uncovered{6, 7, 17, 19, 26};
    uncovered.merge(span(43, 51));
    expectEachFieldOwnsItsBits(sys::description(), base, uncovered, {}, {{"lcdType", "canType"}});
}

TEST(RecordDescription, ExtraCodingFieldsOwnTheirBits) {
    const coding::CodingRecord base{0x5A, 90, 0xA5, 24, 24, 0x11, 0x22, 0x55,
                                    0x53, 0x32, 0x4A, 0x11, 0x5B, 0x0A, 0x33, 0x44};
    expectEachFieldOwnsItsBits(coding::description(), base, {5, 6, 14, 15}, {}, {{"coolantLowLevel", "lowOilLevel"}});
}

TEST(RecordDescription, SmallRecordsFieldsOwnTheirBits) {
    expectEachFieldOwnsItsBits(logo::description(), logo::LogoRecord{0x5A, 1, 3, 7}, {});
    expectEachFieldOwnsItsBits(turbo::description(),
                               turbo::TurboTimerRecord{0x5A, 0x00, 0x5A, 0x00, 1, 0x02, 0x2C, 0x01, 0x50, 0x00, 0, 0x01,
                                                       0xDC, 0x05, 0x58, 0x02, 0x78, 0x05, 0xBC, 0x02},
                               {});
    expectEachFieldOwnsItsBits(gears::description(), gears::GearRatioRecord{91, 61, 40, 33, 28, 24}, {});
    expectEachFieldOwnsItsBits(calibration::description(),
                               calibration::CalibrationRecord{105, 0, 100, 0, 0x2C, 0x01, 100, 0, 100, 0, 101, 0, 90,  0,
                                                              100, 0, 100, 0, 99,   0,    100, 0, 100, 0, 95,  0, 100, 0,
                                                              200, 0, 100, 0},
                               {});
    expectEachFieldOwnsItsBits(sensors::description(),
                               sensors::SensorInputRecord{1,    5,    0xF0, 0x00, 0x00, 0x00, 0xE9, 0x03,
                                                          0x00, 0x00, 0x00, 0x00, 0xC0, 0xBF, 0x0A, 0xD7,
                                                          0xA3, 0x3B, 0x00, 0x00, 0x00, 0x40},
                               {});
    installer::InstallerInfo info{};
    const std::string name = "Installer Name", date = "02.12.2019";
    std::copy(name.begin(), name.end(), info.begin());
    std::copy(date.begin(), date.end(), info.begin() + installer::kFieldSize);
    expectEachFieldOwnsItsBits(installer::infoDescription(), info, {});
    db::ServiceRecord service{0x25, 0x73, 0xDA, 0xF2, 0x98, 0x3A, 0x00, 0x00, 0xFA, 0x00, 0x6D, 0x01, 'O', 'i', 'l'};
    expectEachFieldOwnsItsBits(db::description(), service, {0, 1, 2, 3});
}

TEST(RecordDescription, DashboardAndDiagnosticsFieldsOwnTheirBits) {
    desktop::DesktopRecord layout{};
    const uint8_t entries[3][6] = {{17, 0, 1, 2, 3, 164}, {18, 2, 0, 5, 1, 164}, {16, 1, 2, 3, 4, 0}};
    for (size_t p = 0; p < 3; ++p) std::copy(entries[p], entries[p] + 6, layout.begin() + 6 * p);
    for (size_t i = 0; i < 6; ++i) layout[60 + i] = static_cast<uint8_t>(i);
    layout[66] = layout[67] = 0xFF;  // sent from two boxes, not kept: a read leaves them unchosen
    for (size_t i = 0; i < 20; ++i) {
        layout[68 + i] = static_cast<uint8_t>(i < 10 ? i + 1 : 0x30 + i);
        layout[88 + i] = static_cast<uint8_t>(i < 10 ? i % 3 : 0x50 + i);
    }
    std::set<size_t> passThrough{66, 67};
    passThrough.merge(span(78, 87));
    passThrough.merge(span(98, 107));
    expectEachFieldOwnsItsBits(desktop::description(), layout, passThrough);

    polling::PollingRecord groups{0x1F, 0x87, 0xAC, 0x34};
    for (size_t i = 0; i < 40; ++i) groups[4 + i] = static_cast<uint8_t>(i + 1);
    for (size_t i = 44; i < 70; ++i) groups[i] = static_cast<uint8_t>(0x50 + i);
    std::set<size_t> kept{0, 1, 2, 3};
    kept.merge(span(44, 69));
    expectEachFieldOwnsItsBits(polling::description(), groups, kept);

    // Entry by entry: marker, in use, unit code, group, number.
    diag::DiagParamRecord values{};
    const uint8_t codes[11] = {1, 23, 2, 1, 1, 1, 1, 2, 1, 1, 1};
    for (size_t e = 0; e < 11; ++e) {
        const uint8_t entry[5] = {0xB7, static_cast<uint8_t>(e % 2), codes[e], static_cast<uint8_t>(10 + e),
                                  static_cast<uint8_t>(1 + e % 4)};
        std::copy(entry, entry + 5, values.begin() + 5 * e);
    }
    std::set<size_t> markersAndZeros = span(55, 99);
    for (size_t e = 0; e < 11; ++e) markersAndZeros.insert(5 * e);
    // A unit its box lacks (none chosen, or an item the entry maps no code to) goes out
    // as code 0, which the box then shows as an entry of its own.
    std::map<std::string, Value> unlisted;
    for (const char* key : {"egt1Unit", "egt2Unit", "afrUnit", "boostUnit", "transmissionTempUnit", "mafUnit",
                            "requestedBoostUnit", "oilLevelUnit"})
        unlisted[key] = std::string("0 (not in list)");
    expectEachFieldOwnsItsBits(diag::description(), values, markersAndZeros, unlisted);
}

// A value in words, as the record holds it and as the window shows it.
TEST(RecordDescription, ValuesInWordsAsTheRecordHoldsThemAndAsTheEditorsShowThem) {
    const auto& c = coding::description();
    const auto& s = sys::description();
    struct Case {
        const Description& d;
        const char* key;
        Value value;
        const char* held;   // text(f, v)
        const char* shown;  // text(f, shown(f, v))
    };
    const Case cases[] = {
        {c, "brakePads", true, "on", "on"},
        {c, "brakePads", false, "off", "off"},
        {c, "speedLimitKmh", int64_t{90}, "90 km/h", "90 km/h"},
        {c, "speedLimitKmh", int64_t{12}, "12 km/h", "30 km/h"},                   // a spin edit clamps
        {c, "lineColour", int64_t{7}, "(unknown value 7)", "White"},               // a radio group: the last item
        {c, "lineColour", int64_t{-1}, "(none)", "(none)"},
        {c, "longUpPress", int64_t{9}, "(unknown value 9)", "(none)"},             // a list shows nothing
        {s, "ignitionMode", int64_t{1}, "1 - from ADC", "1 - from ADC"},           // item texts without their blanks
        {s, "maxDimmer", int64_t{95}, "95 %", "95 %"},
        {s, "hwVersion", std::string("79 "), "79", "79"},
        {s, "kmToMilesKm", int64_t{0}, "0 km", "0 km"},  // on another page: a read sets no editor
    };
    for (const Case& k : cases) {
        const Field& f = k.d.field(k.key);
        EXPECT_EQ(text(f, k.value), k.held) << k.key;
        EXPECT_EQ(text(f, shown(f, k.value)), k.shown) << k.key;
    }
    EXPECT_THROW(c.field("noSuchField"), std::out_of_range);
    EXPECT_EQ(c.caption("speedLimit"), "Speed limit");
    EXPECT_EQ(c.field("brakePads").editor, "CheckBox74");
    EXPECT_EQ(s.field("temperatureUnit").said(), "Temp.") << "a caption is said without its colon";
    EXPECT_EQ(s.field("carModel").said(), "1. Mark and Model");
}

TEST(RecordDescription, DiffNamesChangedFieldsByCaptionAndEveryOtherByteByOffset) {
    const coding::CodingRecord a{0x00, 90, 0x00, 24, 24, 0x11, 0x22, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00, 0x0A, 0, 0};
    coding::CodingRecord b = a;
    EXPECT_TRUE(diff(coding::description(), a, b).empty());
    b[0] = 0x01;   // Brake Pads
    b[1] = 95;     // the threshold
    b[7] = 0x80;   // Line color: White
    b[9] = 0x13;   // Long Up press: Fast menu
    b[5] = 0x12;   // a byte no field shows
    b[11] = 0x08;  // a bit of a byte whose other bits are fields
    const std::vector<Change> expected{
        {"Brake Pads", "off", "on"},
        {"Speed-limit warning threshold, km/h", "90 km/h", "95 km/h"},
        {"Line color", "Blue", "White"},
        {"Long Up press", "Dimmer form", "Fast menu"},
        {"Bytes no field shows (5, 11)", "17 0", "18 8"},
    };
    EXPECT_EQ(diff(coding::description(), a, b), expected);
}

}  // namespace
