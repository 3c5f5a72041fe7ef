// The extra coding record: packing and unpacking byte for byte, with what the editors
// make of values that do not fit them.
#include <gtest/gtest.h>

#include <functional>

#include "records/Coding.h"
#include "tests/support/Records.h"

using namespace orvanta::records;
using coding::CodingEditors;
using coding::CodingRecord;

namespace {

using orvanta::test::kCodingRecord;

// Gives what the window shows for a record: the unpacked values limited to what each editor can
// hold.
CodingEditors shown(const CodingRecord& r) { return coding::limitToEditors(coding::unpack(r)); }

// Looks the flag up by editor name in kFlags; an unknown name fails the test and counts as off.
bool flag(const CodingEditors& e, std::string_view editor) {
    for (size_t i = 0; i < coding::kFlags.size(); ++i)
        if (coding::kFlags[i].editor == editor) return e.flags[i];
    ADD_FAILURE() << "no flag " << editor;
    return false;
}

TEST(CodingRecord, EditorsShowingAModuleRecordPackItBackUnchanged) {
    const CodingEditors e = shown(kCodingRecord);
    EXPECT_EQ(e.speedLimit, 120);
    EXPECT_EQ(e.breakMinutes, 180);
    EXPECT_EQ(e.breakKm, 350);
    EXPECT_EQ(e.lineColour, 3);
    EXPECT_TRUE(e.eu);
    EXPECT_EQ(e.longUp, 2);
    EXPECT_EQ(e.longDown, 5);
    EXPECT_TRUE(e.repeatedMessagesOff);
    EXPECT_EQ(e.coolantSource, 2);
    EXPECT_TRUE(e.oilTempFromG266);
    EXPECT_EQ(e.inputRemap, 1);
    EXPECT_EQ(e.fuelGaugeRange, 1);
    EXPECT_TRUE(e.levelWarnings);
    EXPECT_TRUE(flag(e, "CheckBox70")) << "speed limit: byte 0 bit 4";
    EXPECT_TRUE(flag(e, "CheckBox84")) << "byte 2 bit 6";
    EXPECT_TRUE(flag(e, "CheckBox83")) << "byte 7 bit 4";
    EXPECT_TRUE(flag(e, "CheckBox23")) << "byte 8 bit 7";
    EXPECT_TRUE(flag(e, "CheckBox60")) << "byte 11 bit 6";
    EXPECT_FALSE(flag(e, "CheckBox54")) << "byte 11 bit 4";

    // Bytes 5, 6, 14 and 15 are not the editors': packing leaves what was read.
    CodingRecord packed = kCodingRecord;
    // Packing over a copy of the read record, not a blank one, lets bytes outside the editors keep
    // what was read. The equality also shows that every shown value encodes back to its original
    // bits.
    coding::pack(e, packed);
    EXPECT_EQ(packed, kCodingRecord);
}

TEST(CodingRecord, EachEditorPacksIntoItsByteWithItsEncoding) {
    struct Case {
        const char* what;
        std::function<void(CodingEditors&)> edit;
        size_t offset;
        uint8_t expected;
    };
    // Worked encodings: 245 minutes is 24.5 tens, which rounds to 24, and 255 is 25.5, which
    // rounds to 26. Long presses put up in the high nibble and down in the low, so 6 and 3 give
    // 0x36. Byte 12 holds the oil source in its low nibble (0xB), the remap in bits 4-5 and the
    // fuel gauge in bits 6-7.
    const Case cases[] = {
        {"threshold in km/h", [](CodingEditors& e) { e.speedLimit = 245; }, 1, 245},
        {"coffee-break minutes in tens, half to even down", [](CodingEditors& e) { e.breakMinutes = 245; }, 3, 24},
        {"coffee-break minutes, half to even up", [](CodingEditors& e) { e.breakMinutes = 255; }, 3, 26},
        {"coffee-break km in tens", [](CodingEditors& e) { e.breakKm = 600; }, 4, 60},
        {"colour in bits 5-7", [](CodingEditors& e) { e.lineColour = 4; }, 7, 0x80},
        {"USA, as at start", [](CodingEditors& e) { e.eu = false; }, 8, 0x00},
        {"EU", [](CodingEditors& e) { e.eu = true; }, 8, 0x01},
        {"long presses, no entry fills the nibble", [](CodingEditors&) {}, 9, 0xFF},
        {"long presses", [](CodingEditors& e) { e.longUp = 6, e.longDown = 3; }, 9, 0x36},
        {"repeated messages off: 010 in bits 5-7", [](CodingEditors& e) { e.repeatedMessagesOff = true; }, 10, 0x40},
        {"coolant source unselected: 7", [](CodingEditors&) {}, 11, 0x07},
        {"coolant source", [](CodingEditors& e) { e.coolantSource = 1; }, 11, 0x01},
        {"oil temperature from G266: 0xB", [](CodingEditors& e) { e.oilTempFromG266 = true; }, 12, 0x0B},
        {"input remap entry 1", [](CodingEditors& e) { e.inputRemap = 1; }, 12, 0x10},
        {"fuel gauge entry 1", [](CodingEditors& e) { e.fuelGaugeRange = 1; }, 12, 0x40},
        {"no list entry packs as entry 0", [](CodingEditors& e) { e.inputRemap = e.fuelGaugeRange = -1; }, 12, 0x00},
        {"level warnings on", [](CodingEditors& e) { e.levelWarnings = true; }, 13, 0x00},
        {"level warnings off", [](CodingEditors& e) { e.levelWarnings = false; }, 13, 0x0A},
    };
    for (const Case& c : cases) {
        CodingEditors e;
        // Starts from the default editors, so each case shows one edit over the start values.
        c.edit(e);
        CodingRecord r;
        // 0xEE marks every byte pack leaves alone; bytes 5, 6, 14 and 15 must keep it whatever is
        // edited.
        r.fill(0xEE);
        coding::pack(e, r);
        EXPECT_EQ(r[c.offset], c.expected) << c.what;
        for (size_t i : {5, 6, 14, 15}) EXPECT_EQ(r[i], 0xEE) << c.what << ": byte " << i;
    }
}

TEST(CodingRecord, RepliesTheEditorsCannotShowAsSent) {
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        std::function<void(const CodingEditors&)> check;
    };
    // Reading clamps and maps values. A threshold of 20 shows as the minimum, 30, and tens above
    // 60 show as 600. Colours 5 to 7 show as item 4, nibbles 8 and 15 show as no entry, and a
    // coolant source of 3 shows as 2. A two-bit list value of 3 shows as entry 0, only 010 counts
    // as repeated messages off, and of the level-warning bytes, 0x0A and 0x1A read as off while
    // 0x00 and 0x0B read as on.
    const Case cases[] = {
        {"threshold below the range", 1, 20, [](const CodingEditors& e) { EXPECT_EQ(e.speedLimit, 30); }},
        {"coffee break in tens", 3, 24, [](const CodingEditors& e) { EXPECT_EQ(e.breakMinutes, 240); }},
        {"coffee break above 60 tens", 3, 61, [](const CodingEditors& e) { EXPECT_EQ(e.breakMinutes, 600); }},
        {"distance above 60 tens", 4, 255, [](const CodingEditors& e) { EXPECT_EQ(e.breakKm, 600); }},
        {"colour 5 is White", 7, 5 << 5, [](const CodingEditors& e) { EXPECT_EQ(e.lineColour, 4); }},
        {"colour 7 is White", 7, 7 << 5, [](const CodingEditors& e) { EXPECT_EQ(e.lineColour, 4); }},
        {"action nibble 8 and 15: no entry", 9, 0xF8,
         [](const CodingEditors& e) {
             EXPECT_EQ(e.longUp, -1);
             EXPECT_EQ(e.longDown, -1);
         }},
        {"action 7 is the empty entry", 9, 0x07, [](const CodingEditors& e) { EXPECT_EQ(e.longUp, 7); }},
        {"repeated messages 011", 10, 0x60, [](const CodingEditors& e) { EXPECT_FALSE(e.repeatedMessagesOff); }},
        {"repeated messages 110", 10, 0xC0, [](const CodingEditors& e) { EXPECT_FALSE(e.repeatedMessagesOff); }},
        {"coolant source 3 is CAN comfort", 11, 0x03, [](const CodingEditors& e) { EXPECT_EQ(e.coolantSource, 2); }},
        {"coolant source read from bits 0-1", 11, 0x04, [](const CodingEditors& e) { EXPECT_EQ(e.coolantSource, 0); }},
        {"G266 only as 0xB", 12, 0x0A, [](const CodingEditors& e) { EXPECT_FALSE(e.oilTempFromG266); }},
        {"remap 11 is No remap", 12, 0x30, [](const CodingEditors& e) { EXPECT_EQ(e.inputRemap, 0); }},
        {"fuel gauge 11 is entry 0", 12, 0xC0, [](const CodingEditors& e) { EXPECT_EQ(e.fuelGaugeRange, 0); }},
        {"level warnings 0x1A: off", 13, 0x1A, [](const CodingEditors& e) { EXPECT_FALSE(e.levelWarnings); }},
        {"level warnings 0x0B: on", 13, 0x0B, [](const CodingEditors& e) { EXPECT_TRUE(e.levelWarnings); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the module record and changes one byte, so every other value reads
        // as in the first test.
        CodingRecord r = kCodingRecord;
        r[c.offset] = c.value;
        c.check(shown(r));
    }
}

TEST(CodingRecord, RoundingHalvesGoToTheEvenNeighbour) {
    struct Case {
        int64_t num, den, expected;
    };
    // -15/10 is -1.5, which rounds to -2, and -25/10 is -2.5, which also rounds to -2: negative
    // halves go to the even neighbour too, as 5/10 goes to 0.
    const Case cases[] = {{245, 10, 24}, {255, 10, 26}, {244, 10, 24}, {246, 10, 25}, {5, 10, 0},
                          {15, 10, 2},   {-15, 10, -2}, {-25, 10, -2}, {0, 10, 0}};
    for (const Case& c : cases) EXPECT_EQ(coding::roundHalfEven(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

}  // namespace
