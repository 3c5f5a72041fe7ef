// The start-up logo settings record: the flags byte, the screen saver type and the
// two durations, and what the editors make of values that do not fit them.
#include <gtest/gtest.h>

#include "records/Logo.h"

using namespace orvanta::records;
using logo::LogoEditors;
using logo::LogoRecord;

namespace {

// unpack reads byte 1 as the screen saver type, and a type past the list, 0xFF included, becomes 0
// (Image). Both durations are held within 1 to 10: 0 becomes 1, and 25 or 255 become 10.
TEST(LogoRecord, ReplyShowsAsTheEditorsHoldIt) {
    struct Case {
        const char* what;
        LogoRecord reply;
        int type, goodbye, welcome;
    };
    const Case cases[] = {
        {"values that fit", {0x00, 1, 4, 9}, 1, 4, 9},
        {"type past the list is Image", {0x00, 2, 1, 1}, 0, 1, 1},
        {"type 0xFF is Image", {0x00, 0xFF, 1, 1}, 0, 1, 1},
        {"durations held within 1..10", {0x00, 0, 0, 25}, 0, 1, 10},
        {"durations at the top", {0x00, 0, 10, 255}, 0, 10, 10},
    };
    for (const Case& c : cases) {
        LogoRecord r = c.reply;
        const LogoEditors e = logo::unpack(r);
        EXPECT_EQ(e.screenSaverType, c.type) << c.what;
        EXPECT_EQ(e.goodbyeSeconds, c.goodbye) << c.what << ": byte 2 is the goodbye logo";
        EXPECT_EQ(e.welcomeSeconds, c.welcome) << c.what << ": byte 3 is the welcome logo";
    }
}

TEST(LogoRecord, EachCheckBoxIsItsBitOfByteZero) {
    // The names are listed in bit order, bit 0 first. In each round only the flag whose editor has
    // that name is set.
    const char* inBitOrder[8] = {"CheckBox21", "CheckBox22", "CheckBox6",  "CheckBox7",
                                 "CheckBox26", "CheckBox10", "CheckBox12", "CheckBox13"};
    for (size_t bit = 0; bit < 8; ++bit) {
        LogoEditors e;
        for (size_t i = 0; i < logo::kFlags.size(); ++i) e.flags[i] = logo::kFlags[i].editor == inBitOrder[bit];
        LogoRecord r{};
        // Filling with 0xEE shows any byte that pack leaves unwritten.
        r.fill(0xEE);
        logo::pack(e, r);
        // With a single flag set, byte 0 must be exactly that bit, and unpack must give the same
        // flags back.
        EXPECT_EQ(r[0], 1u << bit) << inBitOrder[bit];
        EXPECT_EQ(logo::unpack(r).flags, e.flags) << inBitOrder[bit];
    }
}

TEST(LogoRecord, SavePacksEveryByte) {
    // A fresh editor set has no flags and no screen saver type, and both durations are 1.
    LogoEditors fresh;  // nothing chosen yet
    LogoRecord r{};
    r.fill(0xEE);
    logo::pack(fresh, r);
    EXPECT_EQ(r, (LogoRecord{0x00, 0xFF, 1, 1})) << "no screen saver type sends 0xFF";

    LogoEditors e;
    e.flags = {true, false, true, false, false, true, false, true};
    e.screenSaverType = 1;
    e.goodbyeSeconds = 3;
    e.welcomeSeconds = 10;
    logo::pack(e, r);
    // Flags 0, 2, 5 and 7 set give bits 1 + 4 + 32 + 128 = 0xA5. The three other editors go out as
    // they are, and unpack restores the editors exactly.
    EXPECT_EQ(r, (LogoRecord{0xA5, 1, 3, 10}));
    EXPECT_EQ(logo::unpack(r), e);
}

}  // namespace
