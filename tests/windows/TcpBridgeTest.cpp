// The WiFi bridge backend's Winsock form against real sockets on the loopback: its
// failures in words that name the bridge, bytes both ways through the serial component,
// and a connection that ends as a hang-up.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "serial/TnrComm.h"
#include "serial/tcp/TcpSerialDevice.h"
#include "tests/support/Eventually.h"
#include "tests/support/NoPorts.h"

using namespace orvanta::serial;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

using orvanta::test::eventually;
using orvanta::test::NoPorts;

struct Winsock {
    Winsock() { EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0); }
    ~Winsock() { WSACleanup(); }
    WSADATA data;
};

sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A listening socket on 127.0.0.1; backlog 0 with one connection left waiting fills its
// queue, so that further connections get no answer.
struct Listener {
    explicit Listener(int backlog = 4) {
        s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = loopback(0);
        EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        int len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        EXPECT_EQ(::listen(s, backlog), 0);
    }
    ~Listener() { ::closesocket(s); }
    std::string address() const { return "tcp://127.0.0.1:" + std::to_string(port); }
    Winsock winsock;
    SOCKET s = INVALID_SOCKET;
    uint16_t port = 0;
};

TEST(WindowsTcp, FailuresNameTheBridgeInPlainWords) {
    Listener full(0);
    const SOCKET waiting = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in a = loopback(full.port);
    ASSERT_EQ(::connect(waiting, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0) << "the one place in the queue";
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
    ::closesocket(waiting);
}

TEST(WindowsTcp, BytesGoBothWaysAndTheBridgeClosingIsAHangUp) {
    Listener bridge;
    // The component as the command line makes it: the backend chosen by the port's name.
    TnrComm comm(createSerialDevice, std::make_unique<NoPorts>());
    comm.AddExtraPort({bridge.address(), bridge.address(), "", "", ""});
    ASSERT_TRUE(comm.SelectPort(bridge.address()));
    std::atomic<int> lost{0};
    comm.SetEventHook([&](PortEvent e, uint32_t) { lost += e == PortEvent::Lost; });
    comm.SetBaudRate(230400);  // the bridge's business: taken without a word
    ASSERT_NO_THROW(comm.SetActive(true));
    const SOCKET peer = ::accept(bridge.s, nullptr, nullptr);
    ASSERT_NE(peer, INVALID_SOCKET);

    const uint8_t frame[] = {0xA6, 0x01, 0x20};
    comm.SendData(frame, 3);
    char got[3] = {};
    ASSERT_EQ(::recv(peer, got, 3, MSG_WAITALL), 3);
    EXPECT_EQ(Bytes(got, got + 3), (Bytes{0xA6, 0x01, 0x20}));
    EXPECT_EQ(comm.TotalSent(), 3u);

    // More than one read's worth, in two pieces: all of it arrives, in order.
    Bytes reply(6000);
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(::send(peer, reinterpret_cast<const char*>(reply.data()), 4000, 0), 4000);
    ASSERT_EQ(::send(peer, reinterpret_cast<const char*>(reply.data()) + 4000, 2000, 0), 2000);
    ASSERT_TRUE(eventually([&] { return comm.TotalReceived() == 6000; })) << comm.TotalReceived();
    Bytes in(6000);
    EXPECT_EQ(comm.Read(in.data(), 6000), 6000u);
    EXPECT_EQ(in, reply);

    // The last bytes before the end are still read, then the end is a lost port.
    const char last[] = {0x20, 8};
    ASSERT_EQ(::send(peer, last, 2, 0), 2);
    ::closesocket(peer);
    EXPECT_TRUE(eventually([&] { return lost.load() == 1 && !comm.Active(); }));
    EXPECT_EQ(comm.TotalReceived(), 6002u);
    EXPECT_EQ(lost.load(), 1);
}

}  // namespace
