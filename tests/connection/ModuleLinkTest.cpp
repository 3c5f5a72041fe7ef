// The module's line per link type: the one place the window and the command line take it from.
#include <gtest/gtest.h>

#include "connection/ModuleLink.h"

using namespace orvanta;
using connection::LinkType;

TEST(ModuleLine, EachLinkTypeRunsEightDataBitsNoParityTwoStopBitsAtItsRate) {
    struct Case {
        LinkType type;
        uint32_t rate;
    };
    const Case cases[] = {{LinkType::Uart, 921600}, {LinkType::Bluetooth, 921600}, {LinkType::WiFi, 230400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const serial::LineSettings line = connection::moduleLine(c.type);
        EXPECT_EQ(line.baudRate, c.rate);
        EXPECT_EQ(line.byteSize, 8);
        EXPECT_EQ(line.parity, serial::Parity::None);
        EXPECT_EQ(line.stopBits, serial::StopBits::Two);
        EXPECT_EQ(line.flow, serial::StreamProtocol::None);
    }
}
