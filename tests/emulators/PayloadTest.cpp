// The emulator payloads and parameters, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "connection/Frames.h"
#include "emulators/Emulators.h"
#include "tests/support/Bytes.h"

using namespace orvanta;
using namespace orvanta::emulators;

namespace {

using orvanta::test::Bytes;
using orvanta::test::bytesOf;

TEST(ParkingPayload, StartValuesGiveTheFullFrame) {
    // Default input framed as the Parking command: three leading bytes, then 18 payload bytes with
    // 0xFF for the sensors, repeated and bytes 12-15, 0x02 for reverse and 00 01 for the bus.
    auto frame = connection::commandFrame(cmd::Parking, parkingPayload(ParkingInput{}));
    EXPECT_EQ(connection::hexBytes(frame),
              connection::hexBytes(Bytes{0xA6, 0x13, 0x3E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01}));
}

TEST(ParkingPayload, EveryEditorLandsInItsBytes) {
    ParkingInput in;
    in.sensors = {1, 2, 3, 4};
    in.repeated = 9;
    in.reverse = 0;
    in.bus = ParkingBus::KLine;
    // The expected bytes show the layout: sensors at 0-3 and again at 8-11, repeated copied into
    // 4-6, reverse at 7, 0xFF at 12-15, and the bus as 01 00 for K-Line or 00 01 for CAN.
    EXPECT_EQ(bytesOf(parkingPayload(in)),
              (Bytes{1, 2, 3, 4, 9, 9, 9, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}));
    in.reverse = 1;
    in.bus = ParkingBus::Can;
    auto p = parkingPayload(in);
    // Reverse 1 encodes as 0x02, reverse 0 as 0x00.
    EXPECT_EQ(p[7], 0x02);
    EXPECT_EQ(p[16], 0x00);
    EXPECT_EQ(p[17], 0x01);
}

TEST(AirSuspensionPayload, ValuesFollowTheItemCaptions) {
    struct Case {
        std::array<int, 4> chosen;
        Bytes payload;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0x12, 0xC7, 0x01, 0x00}},
        {{7, 3, 2, 2}, {0x05, 0x3B, 0x08, 0x05}},
        {{1, 2, 1, 1}, {0x02, 0xCB, 0x04, 0x01}},
        {{4, 1, 0, 0}, {0x14, 0x37, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        auto p = airSuspensionPayload(c.chosen);
        // ASSERT ends the test on an empty result, so *p below never reads an empty optional.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(bytesOf(*p), c.payload);
    }
    // Each caption begins with the hexadecimal value it sends (the Cyrillic "С" reads as C).
    for (const AirGroup& g : airSuspensionGroups()) {
        for (int i = 0; i < g.count; ++i) {
            // A caption with no space makes find return npos, and substr then keeps the whole
            // caption.
            std::string head(g.items[i].caption.substr(0, g.items[i].caption.find(' ')));
            if (head.rfind("\xD0\xA1", 0) == 0) head = "C" + head.substr(2);
            EXPECT_EQ(std::stoi(head, nullptr, 16), g.items[i].value) << g.items[i].caption;
        }
    }
}

TEST(AirSuspensionPayload, AGroupWithoutAValidChoiceGivesNoPayload) {
    const auto& groups = airSuspensionGroups();
    std::array<int, 4> start{};
    for (size_t i = 0; i < 4; ++i) start[i] = groups[i].startIndex;
    // Groups 1 and 2 start at -1, meaning no choice, so the start selection yields no payload.
    EXPECT_EQ(start, (std::array<int, 4>{1, -1, -1, 0}));
    EXPECT_FALSE(airSuspensionPayload(start).has_value());
    for (size_t g = 0; g < 4; ++g) {
        // -1 and count lie one step outside the valid indices 0 to count-1, one on each side.
        for (int bad : {-1, groups[g].count}) {
            std::array<int, 4> c{0, 0, 0, 0};
            c[g] = bad;
            EXPECT_FALSE(airSuspensionPayload(c).has_value()) << "group " << g << " index " << bad;
        }
    }
}

TEST(MirrorParam, SidePlusDirection) {
    struct Case {
        int side;
        MirrorDirection d;
        uint8_t param;
    };
    // The cases fit side -1, 0 and 1 adding 0, 16 and 32 to Up 1, Down 2, Left 4 and Right 8: side
    // 1 with Down gives 32 + 2 = 34.
    const Case cases[] = {
        {-1, MirrorDirection::Up, 1},    {-1, MirrorDirection::Left, 4}, {0, MirrorDirection::Down, 18},
        {0, MirrorDirection::Right, 24}, {1, MirrorDirection::Down, 34}, {1, MirrorDirection::Right, 40},
        {1, MirrorDirection::Up, 33},    {0, MirrorDirection::Left, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(mirrorParam(c.side, c.d), c.param) << c.side << " " << int(c.d);
}

}  // namespace
