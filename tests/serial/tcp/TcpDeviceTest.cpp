// The WiFi bridge backend against real sockets on the loopback: the address forms it
// takes, its failures in words that name the bridge, bytes both ways through the serial
// component, and a connection that ends as a hang-up. The same file runs in the Windows
// build's test program, against Winsock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "serial/TnrComm.h"
#include "serial/tcp/TcpSerialDevice.h"
#include "tests/support/Eventually.h"
#include "tests/support/Loopback.h"
#include "tests/support/NoPorts.h"

using namespace orvanta::serial;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

using orvanta::test::eventually;
using orvanta::test::Listener;
using orvanta::test::NoPorts;
using orvanta::test::Socket;
namespace net = orvanta::test;

TEST(TcpPortName, HostAndPortOrNothing) {
    struct Case {
        const char* name;
        const char* host;  // nullptr: refused
        uint16_t port;
    };
    const Case cases[] = {
        {"tcp://192.168.4.1:23", "192.168.4.1", 23},
        {"TCP://bridge.local:4000", "bridge.local", 4000},
        {"tcp://[fe80::1]:65535", "fe80::1", 65535},
        {"tcp://192.168.4.1", nullptr, 0},
        {"tcp://:23", nullptr, 0},
        {"tcp://host:0", nullptr, 0},
        {"tcp://host:65536", nullptr, 0},
        {"tcp://host:23/", nullptr, 0},
        {"tcp://host:2x3", nullptr, 0},
        {"tcp://fe80::1:23", nullptr, 0},
        {"tcp://my host:23", nullptr, 0},
        {"/dev/ttyUSB0", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto a = parseTcpPortName(c.name);
        ASSERT_EQ(a.has_value(), c.host != nullptr) << c.name;
        if (!a) continue;
        EXPECT_EQ(a->host, c.host) << c.name;
        EXPECT_EQ(a->port, c.port) << c.name;
    }
    EXPECT_TRUE(isTcpPortName("tcp://192.168.4.1"));
    EXPECT_FALSE(isTcpPortName("/dev/ttyUSB0"));
}

TEST(TcpDevice, FailuresNameTheBridgeInPlainWords) {
    Listener full(0);
    ASSERT_TRUE(full.ok);
    const Socket waiting = net::connectTo(full.port);
    ASSERT_NE(waiting, net::kNoSocket) << "the one place in the queue";
    uint16_t closedPort;
    {
        Listener gone;
        closedPort = gone.port;
    }
    struct Case {
        std::string name;
        std::string hint;
        bool permanent;
    };
    const std::string nobody = "127.0.0.1:" + std::to_string(closedPort);
    const std::string silent = "127.0.0.1:" + std::to_string(full.port);
    const Case cases[] = {
        {"tcp://" + nobody, "The WiFi bridge at " + nobody + " refused the connection: is its TCP server on, and on port " +
                                std::to_string(closedPort) + "?",
         false},
        {"tcp://" + silent, "No answer from the WiFi bridge at " + silent + " within 0.3 s: is it switched on and on this network?",
         false},
        {"tcp://no-such-bridge.invalid:23", "Cannot find the WiFi bridge no-such-bridge.invalid: the name does not resolve", false},
        {"tcp://192.168.4.1", "\"tcp://192.168.4.1\" is not a port address: write tcp://HOST:PORT for a WiFi bridge", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = createTcpSerialDevice(300ms);
        try {
            device->open(c.name, LineSettings{});
            ADD_FAILURE() << "opened";
        } catch (const SerialError& e) {
            EXPECT_EQ(e.hint().rfind(c.hint, 0), 0u) << e.hint();
            EXPECT_EQ(e.permanent(), c.permanent);
            EXPECT_EQ(std::string(e.what()).rfind("Device \"" + c.name + "\" Open Error !!!\r", 0), 0u) << e.what();
        }
        EXPECT_FALSE(device->isOpen());
    }
    net::closeSocket(waiting);
}

TEST(TcpDevice, BytesGoBothWaysAndTheBridgeClosingIsAHangUp) {
    Listener bridge;
    ASSERT_TRUE(bridge.ok);
    // The component as the command line makes it: the backend chosen by the port's name.
    TnrComm comm(createSerialDevice, std::make_unique<NoPorts>());
    comm.AddExtraPort({bridge.address(), bridge.address(), "", "", ""});
    ASSERT_TRUE(comm.SelectPort(bridge.address()));
    std::atomic<int> lost{0};
    comm.SetEventHook([&](PortEvent e, uint32_t) { lost += e == PortEvent::Lost; });
    // The rate is the bridge's business: taken without a word.
    comm.SetLine({230400, 8, Parity::None, StopBits::Two, StreamProtocol::None});
    comm.SetActive(true);
    const Socket peer = bridge.accept();
    ASSERT_NE(peer, net::kNoSocket);

    const uint8_t frame[] = {0xA6, 0x01, 0x20};
    comm.SendData(frame, 3);
    uint8_t got[3] = {};
    ASSERT_EQ(net::receiveAll(peer, got, 3), 3);
    EXPECT_EQ(Bytes(got, got + 3), (Bytes{0xA6, 0x01, 0x20}));
    EXPECT_EQ(comm.TotalSent(), 3u);
#ifndef _WIN32  // Winsock does not tell what has left the computer
    EXPECT_TRUE(eventually([&] { return comm.PendingOutput() == size_t{0}; })) << "sent, so gone";
#endif

    // More than one read's worth, in two pieces: all of it arrives, in order.
    Bytes reply(6000);
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(net::sendAll(peer, reply.data(), 4000), 4000);
    ASSERT_EQ(net::sendAll(peer, reply.data() + 4000, 2000), 2000);
    ASSERT_TRUE(eventually([&] { return comm.TotalReceived() == 6000; })) << comm.TotalReceived();
    Bytes in(6000);
    EXPECT_EQ(comm.Read(in.data(), 6000), 6000u);
    EXPECT_EQ(in, reply);

    // The last bytes before the end are still read, then the end is a lost port.
    const uint8_t last[] = {0x20, 8};
    ASSERT_EQ(net::sendAll(peer, last, 2), 2);
    net::closeSocket(peer);
    EXPECT_TRUE(eventually([&] { return lost.load() == 1 && !comm.Active(); }));
    EXPECT_EQ(comm.TotalReceived(), 6002u);
    EXPECT_EQ(lost.load(), 1);
}

}  // namespace
