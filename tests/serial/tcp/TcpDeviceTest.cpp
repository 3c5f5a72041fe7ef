// The WiFi bridge backend against real sockets on the loopback: the address forms it
// takes, its failures in words that name the bridge, and a connection that ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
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

// A listening socket on 127.0.0.1; backlog 0 with one connection left waiting fills
// its queue, so that further connections get no answer.
struct Listener {
    explicit Listener(int backlog = 4) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        EXPECT_EQ(::listen(fd, backlog), 0);
    }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
    std::string address() const { return "tcp://127.0.0.1:" + std::to_string(port); }
    int fd = -1;
    uint16_t port = 0;
};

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
    const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(full.port);
    ASSERT_EQ(::connect(waiting, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "the one place in the queue";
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
    ::close(waiting);
}

TEST(TcpDevice, BytesGoBothWaysAndTheBridgeClosingIsAHangUp) {
    Listener bridge;
    TnrComm comm(createSerialDevice, std::make_unique<NoPorts>());
    comm.AddExtraPort({bridge.address(), bridge.address(), "", "", ""});
    ASSERT_TRUE(comm.SelectPort(bridge.address()));
    std::atomic<int> lost{0};
    comm.SetEventHook([&](PortEvent e, uint32_t) { lost += e == PortEvent::Lost; });
    // The rate is the bridge's business: taken without a word.
    comm.SetLine({230400, 8, Parity::None, StopBits::Two, StreamProtocol::None});
    comm.SetActive(true);
    const int far = ::accept(bridge.fd, nullptr, nullptr);
    ASSERT_GE(far, 0);

    const uint8_t frame[] = {0xA6, 0x01, 0x20};
    comm.SendData(frame, 3);
    uint8_t got[3] = {};
    ASSERT_EQ(::recv(far, got, 3, MSG_WAITALL), 3);
    EXPECT_EQ(Bytes(got, got + 3), (Bytes{0xA6, 0x01, 0x20}));
    EXPECT_EQ(comm.TotalSent(), 3u);
    EXPECT_TRUE(eventually([&] { return comm.PendingOutput() == size_t{0}; })) << "sent, so gone";

    const uint8_t reply[] = {0x20, 8, 8, 16, 16, 4};
    ASSERT_EQ(::send(far, reply, sizeof reply, 0), 6);
    ASSERT_TRUE(eventually([&] { return comm.TotalReceived() == 6; }));
    uint8_t in[6] = {};
    EXPECT_EQ(comm.Read(in, 6), 6u);
    EXPECT_EQ(Bytes(in, in + 6), Bytes(reply, reply + 6));

    ::close(far);
    EXPECT_TRUE(eventually([&] { return lost.load() == 1 && !comm.Active(); }));
}

}  // namespace
