// The serial component with the Win32 backend, against orvanta-sim behind COM ports of
// Wine (make test-windows starts the simulated modules and names the ports):
//   ORVANTA_TEST_PORT          a module that answers at once
//   ORVANTA_TEST_DELAYED_PORT  one that answers 300 ms late
//   ORVANTA_TEST_HANGUP_PORT   one that hangs up when the configuration is asked for
//   ORVANTA_TEST_STALLED_PORT  one that is stopped, so the line takes bytes only until
//                              its pseudo-terminal is full; the script resumes it after
//                              the tests and checks what reached it
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "cli/ModuleConnection.h"
#include "serial/TnrComm.h"

using namespace orvanta::serial;
using Bytes = std::vector<uint8_t>;

namespace {

const Bytes kWakeUp{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67};
const Bytes kCapacityQuery{0xA6, 0x01, 0x20};
// The simulated module's capacities: 8, 8, 16, 16 MB and a 64 MB card.
const Bytes kCapacityReply{0x20, 0x08, 0x08, 0x10, 0x10, 0x04};
const Bytes kConfigRead{0xA6, 0x01, 0x18};

std::string portFromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        ADD_FAILURE() << name << " is not set: run these tests with make test-windows, which starts the modules";
        return "COM_UNSET";
    }
    return v;
}

// The component set up as the command line sets it, with the port chosen; the event
// hook's news counted under a lock a test can wait on.
struct Link {
    explicit Link(const std::string& port) : comm(createPlatformSerialDevice(), nullptr) {
        orvanta::cli::setUpComm(comm, {{port, port, "", "", ""}});
        EXPECT_TRUE(comm.SelectPort(port));
        comm.SetBaudRate(921600);
        comm.SetEventHook([this](PortEvent e, uint32_t) {
            std::lock_guard lock(mutex);
            (e == PortEvent::Lost ? lost : arrivals)++;
            changed.notify_all();
        });
        comm.NotifyAdd([this](TnrComm&, int code) {
            std::lock_guard lock(mutex);
            notifications.push_back(code);
        });
    }
    ~Link() { comm.SetActive(false); }

    void send(const Bytes& b) { comm.SendData(b.data(), static_cast<uint32_t>(b.size())); }
    bool waitFor(const std::function<bool()>& done, int ms = 3000) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), done);
    }
    bool waitReceived(uint32_t total) {
        return waitFor([&] { return comm.TotalReceived() >= total; });
    }
    Bytes read(size_t n) {
        Bytes b(n, 0xEE);
        b.resize(comm.Read(b.data(), static_cast<uint32_t>(n)));
        return b;
    }

    TnrComm comm;
    std::mutex mutex;
    std::condition_variable changed;
    int arrivals = 0;
    int lost = 0;
    std::vector<int> notifications;
};

TEST(WindowsSerial, ExchangesFramesAndCountsFromAPurge) {
    Link link(portFromEnvironment("ORVANTA_TEST_PORT"));
    ASSERT_NO_THROW(link.comm.SetActive(true));
    link.send(kWakeUp);
    link.send(kCapacityQuery);
    ASSERT_TRUE(link.waitReceived(6)) << "no reply from the module";
    EXPECT_EQ(link.read(64), kCapacityReply);
    EXPECT_EQ(link.comm.TotalSent(), 9u);

    // A reply left unread is gone after a purge, and the mark is the count at that instant.
    link.send(kCapacityQuery);
    ASSERT_TRUE(link.waitReceived(12));
    EXPECT_EQ(link.comm.ClearDeviceInputMark(), 12u);
    EXPECT_EQ(link.read(64), Bytes{});
    link.send(kCapacityQuery);
    ASSERT_TRUE(link.waitReceived(18));
    EXPECT_EQ(link.read(64), kCapacityReply);

    // Closed while its reader waits for input, and opened again: the port was let go.
    link.comm.SetActive(false);
    EXPECT_FALSE(link.comm.Active());
    ASSERT_NO_THROW(link.comm.SetActive(true));
    link.send(kCapacityQuery);
    ASSERT_TRUE(link.waitReceived(6));
    EXPECT_EQ(link.read(64), kCapacityReply);
    EXPECT_EQ(link.comm.OpenCount(), 2u);
    std::lock_guard lock(link.mutex);
    EXPECT_EQ(link.notifications, (std::vector<int>{2, 1, 2}));
}

TEST(WindowsSerial, APurgeKeepsWhatArrivesAfterIt) {
    // The reply is on its way when the input is purged: the read waiting for it is
    // cancelled by the purge, and the next one must still bring the reply in.
    Link link(portFromEnvironment("ORVANTA_TEST_DELAYED_PORT"));
    ASSERT_NO_THROW(link.comm.SetActive(true));
    link.send(kCapacityQuery);
    const uint32_t mark = link.comm.ClearDeviceInputMark();
    ASSERT_TRUE(link.waitReceived(mark + 6)) << "the reply after the purge was lost";
    EXPECT_EQ(link.read(64), kCapacityReply);
}

TEST(WindowsSerial, ARateTheDriverDoesNotRunIsRefused) {
    Link link(portFromEnvironment("ORVANTA_TEST_PORT"));
    // Wine's driver takes any rate and runs an unknown one at 38400 bit/s, as some USB
    // drivers do: the rate read back gives it away.
    link.comm.SetBaudRate(1234567);
    try {
        link.comm.SetActive(true);
        FAIL() << "opened at a rate the line does not run at";
    } catch (const SerialError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidSettings);
        EXPECT_NE(std::string(e.what()).find("cannot run at 1234567 bit/s"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(link.comm.Active());
    link.comm.SetBaudRate(230400);
    ASSERT_NO_THROW(link.comm.SetActive(true));
    link.send(kCapacityQuery);
    ASSERT_TRUE(link.waitReceived(6));
    EXPECT_EQ(link.read(64), kCapacityReply);
}

TEST(WindowsSerial, OpeningFailuresSayWhatIsWrong) {
    struct Case {
        std::string port;
        ErrorKind kind;
        std::string hint;
    };
    const Case cases[] = {
        {"COM77", ErrorKind::NotFound, "No such port: COM77. Plug in the adapter or choose another port."},
        {"NUL", ErrorKind::NotASerialPort, "NUL is not a serial port. Choose the adapter's port, for example COM3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        Link link(c.port);
        try {
            link.comm.SetActive(true);
            FAIL() << "opened";
        } catch (const SerialError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.hint(), c.hint);
            EXPECT_EQ(std::string(e.what()).rfind("Device \"" + c.port + "\" Open Error !!!\r", 0), 0u) << e.what();
        }
        EXPECT_FALSE(link.comm.Active());
    }
}

TEST(WindowsSerial, AWriteTheLineDoesNotTakeEndsAtItsDeadlineAndLeavesNothingBehind) {
    Link link(portFromEnvironment("ORVANTA_TEST_STALLED_PORT"));
    ASSERT_NO_THROW(link.comm.SetActive(true));
    // 96 KB of configuration reads: more than the stopped module's pseudo-terminal holds.
    Bytes block;
    while (block.size() < 96 * 1024) block.insert(block.end(), kConfigRead.begin(), kConfigRead.end());
    const auto start = std::chrono::steady_clock::now();
    link.send(block);
    const auto took = std::chrono::steady_clock::now() - start;
    // The window's thread is held no longer than the deadline (and what cancelling
    // takes), not for the bytes' time on the line.
    EXPECT_LT(took, std::chrono::seconds(2)) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(link.comm.TotalSent(), 0u) << "a write that did not go whole is not counted as sent";
    EXPECT_EQ(link.comm.PendingOutput(), size_t{0}) << "what the driver still held was discarded";

    // Within the driver's queue a write returns at once, its bytes counted as pending
    // while the line does not take them (a Bluetooth port before its link is up), until
    // a purge discards them.
    const Bytes queued(block.begin(), block.begin() + 15 * 1024);
    link.send(queued);
    EXPECT_EQ(link.comm.TotalSent(), 15u * 1024);
    EXPECT_GT(link.comm.PendingOutput().value_or(0), 0u);
    link.comm.ClearDeviceOutput();
    EXPECT_EQ(link.comm.PendingOutput(), size_t{0});
    // The fence: the next frame goes out whole. make test-windows resumes the module
    // and checks that it gets only what of the block had crossed the line (what its
    // pseudo-terminal holds unread), then this frame: nothing the driver still held.
    link.send(kCapacityQuery);
    EXPECT_EQ(link.comm.TotalSent(), 15u * 1024 + 3);
}

TEST(WindowsSerial, AModuleHangingUpIsALostPort) {
    Link link(portFromEnvironment("ORVANTA_TEST_HANGUP_PORT"));
    ASSERT_NO_THROW(link.comm.SetActive(true));
    link.send(kConfigRead);
    ASSERT_TRUE(link.waitFor([&] { return link.lost > 0; })) << "the hang-up went unnoticed";
    EXPECT_FALSE(link.comm.Active());
    std::lock_guard lock(link.mutex);
    EXPECT_EQ(link.lost, 1);
    EXPECT_EQ(link.notifications, (std::vector<int>{2, 1}));
}

}  // namespace
