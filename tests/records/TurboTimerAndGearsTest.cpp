// The turbo timer record and the gear ratios: byte for byte, and the speed/ratio rule.
#include <gtest/gtest.h>

#include <optional>

#include "records/Gears.h"
#include "records/TurboTimer.h"
#include "tests/support/Bytes.h"

using namespace orvanta::records;

namespace {

using orvanta::test::Bytes;
using orvanta::test::bytesOf;

TEST(TurboTimerRecord, StartValuesPackToTheModulesLayout) {
    turbo::TurboTimerRecord r;
    // Filling with 0xEE makes every byte checked below come from pack.
    r.fill(0xEE);
    turbo::pack(turbo::TurboTimerEditors{}, r);
    // Values are 16 bits, low byte first: 0x5A,0x00 is 90, 0x2C,0x01 is 300, 0xDC,0x05 is 1500 and
    // 0x58,0x02 is 600. The enable and flag bytes 4, 5, 10 and 11 start at 0.
    EXPECT_EQ(bytesOf(r), (Bytes{0x5A, 0x00, 0x5A, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x5A, 0x00,
                               0x00, 0x00, 0xDC, 0x05, 0x58, 0x02, 0xDC, 0x05, 0x58, 0x02}));
}

TEST(TurboTimerRecord, EveryFieldPacksAndComesBack) {
    turbo::TurboTimerEditors e;
    e.cooling = {true, 300, 100, 2000, 1000};
    e.heating = {true, 1200, 50, 1100, 400};
    e.options = {true, false, false, true};
    turbo::TurboTimerRecord r{};
    turbo::pack(e, r);
    // Cooling fills bytes 0 to 5 and heating bytes 6 to 11, each with two values, an enable byte
    // and a flag byte. The last two values of each go to 12-15 (2000, 1000) and 16-19 (1100, 400).
    // Options 0 and 3 set bit 0 of byte 5 and bit 1 of byte 11.
    EXPECT_EQ(bytesOf(r), (Bytes{0x2C, 0x01, 0x64, 0x00, 0x01, 0x01, 0xB0, 0x04, 0x32, 0x00,
                               0x01, 0x02, 0xD0, 0x07, 0xE8, 0x03, 0x4C, 0x04, 0x90, 0x01}));
    EXPECT_EQ(turbo::unpack(r), e);
}

TEST(TurboTimerRecord, EnableAndFlagBytesAsTheModuleMaySendThem) {
    struct Case {
        uint8_t enable, flags;
        bool enabled, noBrake, noHandbrake;
        uint8_t enableBack, flagsBack;  // what the next save sends
    };
    const Case cases[] = {
        {0x07, 0x00, true, false, false, 0x01, 0x00},
        {0x00, 0x04, false, false, false, 0x00, 0x00},  // bit 2 is no option: both cleared
        {0x01, 0x03, true, true, true, 0x01, 0x03},
        {0xFF, 0xFE, true, false, true, 0x01, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.enable) << "/" << int(c.flags));
        turbo::TurboTimerRecord r{};
        // The same values go into both enable bytes and both flag bytes, so cooling and heating
        // must read them alike.
        r[4] = r[10] = c.enable;
        r[5] = r[11] = c.flags;
        const auto e = turbo::unpack(r);
        EXPECT_EQ(e.cooling.enabled, c.enabled);
        EXPECT_EQ(e.heating.enabled, c.enabled);
        EXPECT_EQ(e.options, (Flags<4>{c.noBrake, c.noHandbrake, c.noBrake, c.noHandbrake}));
        turbo::pack(e, r);
        // Any nonzero enable byte packs back as 1, and flags keep only bits 0 and 1: 0xFE comes
        // back as 0x02.
        EXPECT_EQ(r[4], c.enableBack);
        EXPECT_EQ(r[10], c.enableBack);
        EXPECT_EQ(r[5], c.flagsBack);
        EXPECT_EQ(r[11], c.flagsBack);
    }
}

TEST(GearRatios, SpeedAndRatioValueDeriveFromEachOther) {
    struct Case {
        const char* what;
        std::optional<int> got, expected;
    };
    const Case cases[] = {
        {"32 km/h: 62.5 rounds to even", gears::ratioForSpeed(32), 62},
        {"160 km/h: 12.5 rounds to even", gears::ratioForSpeed(160), 12},
        {"44 km/h: 45.45", gears::ratioForSpeed(44), 45},
        {"10 km/h: no sixth gear", gears::ratioForSpeed(gears::kNoSixthGearSpeed), 200},
        {"below the speed range: held at 200", gears::ratioForSpeed(3), 200},
        {"ratio 62 gives 32.26", gears::speedForRatio(62), 32},
        {"ratio 12 gives 166.67", gears::speedForRatio(12), 167},
        {"ratio 1 held at 200 km/h", gears::speedForRatio(1), 200},
        {"ratio 200 gives 10", gears::speedForRatio(200), 10},
        {"ratio 16: 125 is whole", gears::speedForRatio(16), 125},
        {"speed 0 while typed: nothing", gears::ratioForSpeed(0), std::nullopt},
        {"ratio 0 while typed: nothing", gears::speedForRatio(0), std::nullopt},
    };
    // Speed times ratio is 2000, rounded half to even, and each result is held to at most 200.
    // 2000/32 = 62.5 gives 62, 2000/12 = 166.67 gives 167, and ratio 1 would be 2000 km/h, held at
    // 200. A 0 typed in gives nothing.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(GearRatios, SaveCarriesEachRatioWithAZeroByteAndTheReplyHasSixBytes) {
    gears::GearEditors e;
    // Start ratios for five gears, with 200 for the sixth, the ratio a speed of kNoSixthGearSpeed
    // gives.
    for (size_t i = 0; i < gears::kGears; ++i) e.ratios[i] = gears::kStartRatios[i];
    e.ratios[5] = 200;
    gears::GearRatioRecord r{};
    gears::pack(e, r);
    EXPECT_EQ(bytesOf(r), (Bytes{90, 60, 40, 33, 28, 200}));
    // The save sends each one-byte ratio followed by a zero byte, so the payload is 12 bytes: 200
    // becomes 0xC8, 0.
    EXPECT_EQ(bytesOf(gears::savePayload(r)), (Bytes{0x5A, 0, 0x3C, 0, 0x28, 0, 0x21, 0, 0x1C, 0, 0xC8, 0}));

    // A reply is taken as it is; the editors hold 0 and 255 within 1..200.
    const gears::GearRatioRecord reply{0, 255, 91, 61, 1, 200};
    EXPECT_EQ(gears::unpack(reply).ratios, (std::array<int64_t, 6>{0, 255, 91, 61, 1, 200}));
}

}  // namespace
