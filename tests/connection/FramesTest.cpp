// Command frames: the length byte counts the command byte and the payload.
#include <gtest/gtest.h>

#include <stdexcept>

#include "connection/Frames.h"

using namespace orvanta::connection;
using Bytes = std::vector<uint8_t>;

TEST(CommandFrame, CarriesUpTo254PayloadBytesAndRefusesMoreRatherThanWrapTheLength) {
    EXPECT_EQ(commandFrame(0x18), (Bytes{0xA6, 0x01, 0x18}));
    const Bytes full = commandFrame(0x30, Bytes(254, 7));
    ASSERT_EQ(full.size(), 257u);
    EXPECT_EQ((Bytes{full[0], full[1], full[2], full[3], full[256]}), (Bytes{0xA6, 0xFF, 0x30, 7, 7}));
    EXPECT_THROW(commandFrame(0x30, Bytes(255, 7)), std::length_error);
}
