// The serial component on a real pseudo-terminal: the test holds the far end.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <thread>

#include "connection/ConnectionLoop.h"
#include "serial/TnrComm.h"
#include "serial/linux/AccessHint.h"
#include "serial/linux/Termios2.h"
#include "tests/serial/ScriptedDevice.h"
#include "tests/support/Eventually.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/NoPorts.h"

using namespace orvanta::serial;
using Bytes = std::vector<uint8_t>;

namespace {

using orvanta::test::eventually;
using orvanta::test::NoPorts;

// A pty pair; the component opens the slave by path, the test talks through the master.
class Pty {
public:
    // Opens a master and slave pair and keeps the slave descriptor in keep, so the test can read
    // the terminal settings the component applies and the slave end stays alive until closeAll.
    Pty() {
        char name[128];
        EXPECT_EQ(::openpty(&master, &keep, name, nullptr, nullptr), 0);
        path = name;
        // Puts the slave in raw mode so bytes written at either end arrive unchanged, with no
        // echo, line editing or newline translation.
        termios t{};
        ::tcgetattr(keep, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(keep, TCSANOW, &t);
    }
    ~Pty() { closeAll(); }
    void write(const Bytes& b) { ASSERT_EQ(::write(master, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // Polls the master without blocking, sleeping 1 ms whenever nothing is there, until n bytes
    // have come or ms milliseconds pass; on timeout it returns what it has, which may be fewer
    // than n.
    Bytes read(size_t n, int ms = 2000) {
        Bytes out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            uint8_t buf[256];
            // Asks for at most the bytes still missing, so a read never takes bytes beyond the n
            // requested.
            ssize_t r = ::read(master, buf, std::min(sizeof buf, n - out.size()));
            if (r > 0) out.insert(out.end(), buf, buf + r);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }
    // Closing both ends is how the tests make the far side vanish; the descriptors are set to -1
    // so the destructor does not close them a second time.
    void closeAll() {
        if (keep >= 0) ::close(keep);
        if (master >= 0) ::close(master);
        keep = master = -1;
    }
    int master = -1, keep = -1;
    std::string path;
};

// Builds a component that knows the path only as an extra port, selects it through the Data of the
// first device-list entry, and sets 921600 bit/s, 8 bits, no parity, two stop bits.
std::unique_ptr<TnrComm> commOn(const std::string& path) {
    auto c = std::make_unique<TnrComm>(createPlatformSerialDevice(), std::make_unique<NoPorts>());
    c->AddExtraPort({path, path, "", "", ""});
    c->SetComPortNo(static_cast<uint16_t>(c->GetDeviceList().front().Data));
    c->SetLine({921600, 8, Parity::None, StopBits::Two, StreamProtocol::None});
    return c;
}

TEST(TnrComm, OpensRawEightNoneTwoAtTheChosenRateAndChangesRateWhileOpen) {
    Pty pty;
    auto comm = commOn(pty.path);
    comm->SetActive(true);
    ASSERT_TRUE(comm->Active());
    // The component's settings are read back through the slave descriptor the test kept, since
    // both descriptors refer to the same terminal.
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.keep, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B921600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB) << "two stop bits";
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));

    comm->SetBaudRate(230400);
    ASSERT_EQ(::tcgetattr(pty.keep, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B230400)) << "a rate set while open applies at once";
}

// Two components on one pty: the second open must fail as Busy while the first stays active, and
// must succeed once the first has closed.
TEST(TnrComm, SecondOpenerIsRefusedWithTheOpenErrorText) {
    Pty pty;
    auto first = commOn(pty.path);
    first->SetActive(true);
    auto second = commOn(pty.path);
    try {
        second->SetActive(true);
        FAIL() << "a second opener must fail";
    } catch (const SerialError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Busy);
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the quoted path and the open-error text, whatever follows the carriage return.
        EXPECT_EQ(std::string(e.what()).rfind("Device \"" + pty.path + "\" Open Error !!!\r", 0), 0u) << e.what();
        EXPECT_NE(e.hint().find("busy"), std::string::npos);
    }
    EXPECT_FALSE(second->Active());
    EXPECT_TRUE(first->Active());
    first->SetActive(false);
    EXPECT_NO_THROW(second->SetActive(true)) << "the port is free again once closed";
}

// A path that does not exist fails with NotFound and the exact message, and leaves the port closed
// with both counters at zero.
TEST(TnrComm, AbsentPortFailsClosedWithCountersAtZero) {
    auto comm = commOn("/dev/orvanta-absent");
    try {
        comm->SetActive(true);
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NotFound);
        EXPECT_EQ(std::string(e.what()), "Device \"/dev/orvanta-absent\" Open Error !!!\rNo such file or directory (/dev/orvanta-absent)");
    }
    EXPECT_FALSE(comm->Active());
    EXPECT_EQ(comm->TotalReceived(), 0u);
    EXPECT_EQ(comm->TotalSent(), 0u);
    // With no entry for the port number, the component falls back to the COM name.
    TnrComm bare(createPlatformSerialDevice(), std::make_unique<NoPorts>());
    // Port number 3 has no entry in the device list, so the name is built as "COM3" and opening it
    // throws.
    bare.SetComPortNo(3);
    EXPECT_EQ(bare.PortName(), "COM3");
    EXPECT_THROW(bare.SetActive(true), SerialError);
}

TEST(TnrComm, EveryReceivedByteIsCountedOnceAndReadFromTheQueue) {
    Pty pty;
    auto comm = commOn(pty.path);
    std::atomic<int> arrivals{0};
    // The hook only counts DataArrived events; the check needs at least one, since several chunks
    // may arrive as one event.
    comm->SetEventHook([&](PortEvent e, uint32_t) {
        if (e == PortEvent::DataArrived) ++arrivals;
    });
    comm->SetActive(true);
    Bytes first(20), second(20);
    for (int i = 0; i < 20; ++i) first[i] = static_cast<uint8_t>(i), second[i] = static_cast<uint8_t>(100 + i);
    pty.write(first);
    ASSERT_TRUE(eventually([&] { return comm->TotalReceived() == 20; }));
    pty.write(second);
    ASSERT_TRUE(eventually([&] { return comm->TotalReceived() == 40; }));
    // Waits a little longer so that a second count of the same bytes would have time to show up
    // before the total is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(comm->TotalReceived(), 40u) << "a reply in two pieces is counted once, not 60";
    EXPECT_GE(arrivals.load(), 1);

    Bytes got(40);
    EXPECT_EQ(comm->Read(got.data(), 40), 40u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), got.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), got.begin() + 20));

    // Every counted byte is queued, so a Read asks nothing of the line: it takes what
    // is there and returns, also when asked for more. (Twenty reads of a byte that never
    // comes, each once given up after 250 ms, take no time worth measuring now.)
    pty.write({7, 8});
    ASSERT_TRUE(eventually([&] { return comm->TotalReceived() == 42; }));
    // Prefilled with 0x77 so the check can see which positions Read wrote: it gets 7 and 8, and
    // positions 2 and 3 keep 0x77.
    uint8_t tail[4] = {0x77, 0x77, 0x77, 0x77};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm->Read(tail, 4), 2u);
    // Twenty one-byte reads with the queue empty must each return 0 at once; together they must
    // stay under two seconds.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(comm->Read(tail + 3, 1), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "Read waited for bytes not received";
    EXPECT_EQ(Bytes(tail, tail + 4), (Bytes{7, 8, 0x77, 0x77})) << "positions not filled keep their content";
}

// Both purge calls empty the receive queue while TotalReceived keeps counting, and the final byte
// 6 shows the reader still works after the purges.
TEST(TnrComm, PurgesDiscardPendingInputButKeepTheCounters) {
    Pty pty;
    auto comm = commOn(pty.path);
    comm->SetActive(true);
    pty.write({1, 2, 3});
    ASSERT_TRUE(eventually([&] { return comm->ReadyForRead() == 3; }));
    comm->ClearDeviceInput();
    EXPECT_EQ(comm->ReadyForRead(), 0u);
    EXPECT_EQ(comm->TotalReceived(), 3u);
    pty.write({4, 5});
    ASSERT_TRUE(eventually([&] { return comm->ReadyForRead() == 2; }));
    comm->ClearDeviceBuffers();
    EXPECT_EQ(comm->ReadyForRead(), 0u);
    EXPECT_EQ(comm->TotalReceived(), 5u);
    pty.write({6});
    ASSERT_TRUE(eventually([&] { return comm->ReadyForRead() == 1; }));
    uint8_t b = 0;
    comm->Read(&b, 1);
    EXPECT_EQ(b, 6);
}

// Before SetActive, SendChar leaves TotalSent at 0 and Read returns 0 without touching its buffer.
TEST(TnrComm, SendsLowByteAndNothingWhenClosed) {
    Pty pty;
    auto comm = commOn(pty.path);
    comm->SendChar(0x41);
    EXPECT_EQ(comm->TotalSent(), 0u) << "sending on a closed port does nothing";
    uint8_t untouched = 0x55;
    EXPECT_EQ(comm->Read(&untouched, 1), 0u);
    EXPECT_EQ(untouched, 0x55);

    comm->SetActive(true);
    // Only the low byte of the value is sent: 0x1A6 goes out as 0xA6, so the master sees 0xA6
    // followed by the three frame bytes.
    comm->SendChar(0x1A6);
    const uint8_t frame[] = {0xA6, 0x01, 0x18};
    comm->SendData(frame, 3);
    EXPECT_EQ(pty.read(4), (Bytes{0xA6, 0xA6, 0x01, 0x18}));
    EXPECT_EQ(comm->TotalSent(), 4u);
    // A second SetActive(true) on an open port sends nothing, so TotalSent stays at 4.
    comm->SetActive(true);
    EXPECT_EQ(comm->TotalSent(), 4u) << "opening an open port changes nothing";
}

// Closing both pty ends while the port is open must close the component, with PortClosed and Lost
// each reported exactly once.
TEST(TnrComm, HangUpClosesThePortAndTellsSubscribersOnce) {
    Pty pty;
    auto comm = commOn(pty.path);
    std::atomic<int> closed{0}, opened{0}, lost{0};
    comm->NotifyAdd([&](TnrComm&, int code) {
        if (code == TnrComm::PortClosed) ++closed;
        if (code == TnrComm::PortOpened) ++opened;
    });
    comm->SetEventHook([&](PortEvent e, uint32_t) {
        if (e == PortEvent::Lost) ++lost;
    });
    comm->SetActive(true);
    EXPECT_EQ(opened.load(), 1);
    pty.closeAll();  // the far end goes away, as an unplugged adapter does
    ASSERT_TRUE(eventually([&] { return !comm->Active(); }));
    EXPECT_TRUE(eventually([&] { return closed.load() == 1 && lost.load() == 1; }));
    comm->SendChar(0x41);
    EXPECT_EQ(comm->TotalSent(), 0u);
    // Closing a port that the hang-up has already closed must not report PortClosed again.
    comm->SetActive(false);  // joins the reader; nothing more is reported
    EXPECT_EQ(closed.load(), 1);
}

TEST(TnrComm, PortNumberChangeReopensAndNotifies) {
    Pty a, b;
    // Declared before the component so it is destroyed after it and is still valid for the
    // notifications sent from the component's destructor.
    std::vector<int> codes;  // outlives the component, which notifies when destroyed
    TnrComm comm(createPlatformSerialDevice(), std::make_unique<NoPorts>());
    comm.AddExtraPort({a.path, a.path, "", "", ""});
    comm.AddExtraPort({b.path, b.path, "", "", ""});
    const auto list = comm.GetDeviceList();
    ASSERT_EQ(list.size(), 2u);
    comm.NotifyAdd([&](TnrComm&, int code) { codes.push_back(code); });
    comm.SetDeviceIndex(0);
    comm.SetActive(true);
    a.write({1, 2});
    ASSERT_TRUE(eventually([&] { return comm.TotalReceived() == 2; }));
    // Codes from the first open are dropped, so the comparison below sees only what switching to
    // index 1 reported.
    codes.clear();
    comm.SetDeviceIndex(1);
    EXPECT_TRUE(comm.Active());
    EXPECT_EQ(comm.PortName(), b.path);
    // Switching index while open reopens on b's path; the total that was 2 on a starts again at 0.
    EXPECT_EQ(comm.TotalReceived(), 0u) << "counters restart with the new port";
    EXPECT_EQ(codes, (std::vector<int>{TnrComm::PortClosed, TnrComm::PortOpened, TnrComm::PortChanged}));
}

}  // namespace

namespace {

// A writer thread floods the master while the test thread purges the input queue again and again
// for up to 400 ms; the port must stay active, with no Lost event.
TEST(TnrComm, PurgingWhileBytesStreamInKeepsThePortOpen) {
    // A purge landing between the reader's wait and its read leaves nothing to read;
    // that must not pass for a lost device.
    Pty pty;
    auto comm = commOn(pty.path);
    std::atomic<int> lost{0};
    comm->SetEventHook([&](PortEvent e, uint32_t) {
        if (e == PortEvent::Lost) ++lost;
    });
    comm->SetActive(true);
    std::atomic<bool> streaming{true};
    std::thread writer([&] {
        ::fcntl(pty.master, F_SETFL, O_NONBLOCK);
        const uint8_t chunk[4] = {1, 2, 3, 4};
        while (streaming.load()) {
            // The master is non-blocking, so a full buffer just makes this write fail; its result
            // is deliberately ignored.
            [[maybe_unused]] ssize_t n = ::write(pty.master, chunk, sizeof chunk);
            std::this_thread::yield();
        }
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end && comm->Active()) comm->ClearDeviceInput();
    streaming = false;
    writer.join();
    EXPECT_TRUE(comm->Active());
    EXPECT_EQ(lost.load(), 0);
    EXPECT_GT(comm->TotalReceived(), 0u) << "bytes did come in meanwhile";
}

}  // namespace

namespace {

// Two scripted lines: one that drains a byte per look, so all 3 bytes leave and nothing is
// discarded; and one where nothing leaves, so close gives up and discards all 3.
TEST(TnrComm, ClosingLetsQueuedOutputLeaveButNotForEver) {
    struct Case {
        const char* what;
        size_t leavePerLook;
        size_t discarded;
    };
    const Case cases[] = {
        {"the line takes the bytes a little at a time", 1, 0},
        {"the line is stalled (flow control held)", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line is shared with the device, so the test can still read its counters after the
        // component has closed it.
        auto line = std::make_shared<orvanta::test::ScriptedDevice::Line>();
        line->leavePerLook = c.leavePerLook;
        TnrComm comm(std::make_unique<orvanta::test::ScriptedDevice>(line), std::make_unique<NoPorts>());
        comm.SetActive(true);
        const uint8_t lastFrame[3] = {0xA6, 0x01, 0x18};
        comm.SendData(lastFrame, 3);
        comm.SetActive(false);
        EXPECT_FALSE(comm.Active());
        EXPECT_FALSE(line->open);
        EXPECT_EQ(line->discarded, c.discarded);
        if (c.leavePerLook == 0) {
            // With nothing leaving, more than two looks show that close polled the pending output
            // for a while before the purge.
            EXPECT_GT(line->looks, 2) << "the stalled line was given time before the flush";
        }
    }
}

// Three callbacks running on the reader thread: one closes the port, one closes it again during a
// loss, and one destroys the component.
TEST(TnrComm, CallbacksOnTheReaderThreadMayCloseOrDestroyTheComponent) {
    const auto testThread = std::this_thread::get_id();
    {
        SCOPED_TRACE("the hook closes the port as bytes arrive; it opens again later");
        Pty pty;
        auto comm = commOn(pty.path);
        std::atomic<int> closed{0};
        std::atomic<bool> onReader{false};
        comm->NotifyAdd([&](TnrComm&, int code) { closed += code == TnrComm::PortClosed; });
        comm->SetEventHook([&](PortEvent e, uint32_t) {
            // Once the port is closed, later arrivals do nothing, so SetActive(false) runs only
            // once from inside the hook.
            if (e != PortEvent::DataArrived || !comm->Active()) return;
            onReader = std::this_thread::get_id() != testThread;
            comm->SetActive(false);
        });
        comm->SetActive(true);
        pty.write({1});
        ASSERT_TRUE(eventually([&] { return !comm->Active(); }));
        EXPECT_TRUE(onReader.load());
        EXPECT_EQ(closed.load(), 1);
        // The hook is removed before reopening, so the new bytes are not closed on as they arrive.
        comm->SetEventHook(nullptr);
        comm->SetActive(true);
        pty.write({2, 3});
        // Exactly 2 is expected, so the byte counted before the close is not carried into the
        // reopened port's total.
        EXPECT_TRUE(eventually([&] { return comm->TotalReceived() == 2; })) << "a new reader runs";
    }
    {
        SCOPED_TRACE("a subscriber closes again when told of a loss");
        Pty pty;
        auto comm = commOn(pty.path);
        std::atomic<int> lost{0};
        // This subscriber calls SetActive(false) again from inside the PortClosed notification
        // that the loss sends out.
        comm->NotifyAdd([](TnrComm& c, int code) {
            if (code == TnrComm::PortClosed) c.SetActive(false);
        });
        comm->SetEventHook([&](PortEvent e, uint32_t) { lost += e == PortEvent::Lost; });
        comm->SetActive(true);
        pty.closeAll();
        EXPECT_TRUE(eventually([&] { return lost.load() == 1; })) << "the Lost news still follows";
        EXPECT_FALSE(comm->Active());
    }
    {
        SCOPED_TRACE("the last owner lets go in the hook");
        Pty pty;
        auto comm = commOn(pty.path);
        std::atomic<bool> destroyed{false};
        std::atomic<int> closed{0};
        comm->NotifyAdd([&](TnrComm&, int code) { closed += code == TnrComm::PortClosed; });
        // The destroyed flag makes later arrivals return at once, so the unique_ptr is reset only
        // once, on the reader thread.
        comm->SetEventHook([&](PortEvent e, uint32_t) {
            if (e != PortEvent::DataArrived || destroyed.load()) return;
            comm.reset();
            destroyed = true;
        });
        comm->SetActive(true);
        pty.write({1});
        ASSERT_TRUE(eventually([&] { return destroyed.load(); }));
        // Destroying an open component still closes the port and reports PortClosed once.
        EXPECT_EQ(closed.load(), 1);
        pty.write({2});  // nobody reads any more; nothing breaks
    }
}

// A regular file, /dev/null and a missing path are each refused, with a hint that explains why in
// plain words.
TEST(TnrComm, PortsThatCannotBeOpenedAreExplainedInPlainWords) {
    char file[] = "/tmp/orvanta-not-a-port-XXXXXX";
    // mkstemp replaces the XXXXXX with a unique name and creates the file; only the path is
    // needed, so the descriptor is closed right away.
    const int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {{file, "is not a serial port"},
                          {"/dev/null", "/dev/null is not a serial port"},
                          {"/dev/orvanta-no-such-port", "No such device"}};
    for (const Case& c : cases) {
        auto device = createPlatformSerialDevice();
        try {
            device->open(c.path, LineSettings{});
            ADD_FAILURE() << c.path << " opened";
        } catch (const SerialError& e) {
            EXPECT_NE(e.hint().find(c.says), std::string::npos) << e.hint();
        }
    }
    // Access: the serial group's members are told to join it; for any other owner the
    // group is not suggested.
    ::chown(file, 0, 0);
    // With the file owned by group 0, the hint must not suggest a usermod command.
    EXPECT_EQ(permissionHint(file).find("usermod"), std::string::npos) << permissionHint(file);
    // Only where a dialout group exists: once the file's group is dialout, the hint must tell the
    // user to join that group.
    if (const group* dialout = ::getgrnam("dialout")) {
        ASSERT_EQ(::chown(file, 0, dialout->gr_gid), 0);
        EXPECT_NE(permissionHint(file).find("add your user to the 'dialout' group"), std::string::npos);
    }
    ::unlink(file);
}

TEST(LineRate, ADriverRunningTheLineAtAnotherRateIsRefusedInPlainWords) {
    struct Case {
        uint32_t requested, actual;
        bool accepted;
    };
    // 923077 is accepted for 921600 (1477 off), while 460800, 921600 for a request of 1000000
    // (78400 off) and 0 are refused.
    const Case cases[] = {
        {921600, 921600, true}, {230400, 230400, true},
        {921600, 923077, true},  // a clock divisor's rounding
        {921600, 460800, false}, {1000000, 921600, false}, {230400, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rateMatches(c.requested, c.actual), c.accepted) << c.requested << " run at " << c.actual;

    // The refusal names the port, the rate asked for and the rate the adapter set, and is classed
    // as invalid settings.
    const SerialError e = SerialError::rateRefused("/dev/ttyUSB0", 921600, 460800);
    EXPECT_EQ(e.kind(), ErrorKind::InvalidSettings);
    EXPECT_EQ(e.hint(), "The adapter on /dev/ttyUSB0 cannot run at 921600 bit/s (it set 460800).");

    // A pseudo-terminal runs at whatever it is asked, with or without a B-constant.
    Pty pty;
    auto comm = commOn(pty.path);
    // 250000 is set before opening; the pty accepts it, and a later change to 230400 while open
    // also goes through.
    comm->SetBaudRate(250000);
    EXPECT_NO_THROW(comm->SetActive(true));
    EXPECT_NO_THROW(comm->SetBaudRate(230400));
    EXPECT_TRUE(comm->Active());

    // An input rate of its own left on the line by another program (CIBAUD) goes: the
    // line hears at the rate it talks, and both ways are checked.
    Pty stale;
    termios t{};
    ASSERT_EQ(::tcgetattr(stale.keep, &t), 0);
    t.c_cflag = (t.c_cflag & ~CIBAUD) | (B9600 << 16);  // the input rate sits 16 bits up
    ASSERT_EQ(::tcsetattr(stale.keep, TCSANOW, &t), 0);
    uint32_t in = 0, out = 0;
    // readBaudRates returns 0 on success and fills in the input and output rates read from the
    // descriptor.
    ASSERT_EQ(readBaudRates(stale.keep, in, out), 0);
    ASSERT_EQ(in, 9600u) << "the stale input rate is in place";
    auto fresh = commOn(stale.path);
    ASSERT_NO_THROW(fresh->SetActive(true));
    ASSERT_EQ(readBaudRates(stale.keep, in, out), 0);
    // After the component opens the line, both directions run at commOn's 921600, replacing the
    // 9600 input rate left behind.
    EXPECT_EQ(in, 921600u);
    EXPECT_EQ(out, 921600u);
}

}  // namespace

// What the component asks of the caller's thread, on lines that misbehave as real ones
// do: a frame the line will not take, input nobody reads, an opening that hangs.
namespace {

using orvanta::test::ScriptedDevice;
using namespace std::chrono_literals;

// Disconnect sends its exit frame on a line that takes one byte and then stalls; it must return
// within 300 ms and leave no stray part of the frame in the driver's queue.
TEST(TnrComm, DisconnectOnAStalledLineReturnsWithinItsDeadlineAndSendsNoHalfFrame) {
    auto line = std::make_shared<ScriptedDevice::Line>();
    line->leavePerLook = 0;  // nothing leaves: an adapter that hangs, a peer out of range
    TnrComm comm(std::make_unique<ScriptedDevice>(line), std::make_unique<NoPorts>());
    orvanta::test::ManualScheduler clock;
    orvanta::connection::Session session;
    orvanta::test::QuietObserver observer;
    // The loop schedules its work on the ManualScheduler, and each clock.run() carries it out on
    // the test thread.
    orvanta::connection::ConnectionLoop loop(comm, clock, session, observer);
    loop.Connect([] { return LineSettings{921600, 8, Parity::None, StopBits::Two, StreamProtocol::None}; });
    clock.run();
    ASSERT_TRUE(comm.Active());
    {
        std::lock_guard l(line->m);
        // The 3-byte exit frame then gets room for only one byte: that byte becomes unsent, and
        // the write sleeps out its deadline and returns false.
        line->room = 1;  // the driver's queue takes one more byte, then nothing
    }
    const auto start = std::chrono::steady_clock::now();
    loop.Disconnect();
    clock.run();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(comm.Active());
    EXPECT_LT(took, 300ms) << "Disconnect waited on the line";
    std::lock_guard l(line->m);
    ASSERT_FALSE(line->writes.empty());
    EXPECT_EQ(line->writes.back(), 3u) << "the exit frame is one write";
    EXPECT_LE(line->deadlines.back(), TnrComm::kWriteDeadline);
    // With leavePerLook 0, the one byte the driver took stays unsent until the output purge adds
    // it to discarded.
    EXPECT_EQ(line->discarded, 1u) << "the byte of it the driver took is flushed, not left to go out alone";
    // The frame's write failed, so nothing is counted as sent.
    EXPECT_EQ(comm.TotalSent(), 0u);
}

// A 10 MiB stream that nobody reads: every byte must be counted, while the queue never grows past
// the cap and keeps the newest bytes.
TEST(TnrComm, InputNobodyReadsKeepsItsNewestBytesWithinTheCap) {
    constexpr size_t kStream = 10 * 1024 * 1024;
    auto line = std::make_shared<ScriptedDevice::Line>();
    line->incoming = kStream;  // a module, an adapter or a bridge that keeps sending
    TnrComm comm(std::make_unique<ScriptedDevice>(line), std::make_unique<NoPorts>());
    comm.SetActive(true);
    size_t most = 0;
    // most records the largest queue size seen while polling; the second argument gives this wait
    // far longer than the other tests, since 10 MiB must pass through.
    ASSERT_TRUE(eventually(
        [&] {
            most = std::max(most, comm.ReadyForRead());
            return comm.TotalReceived() == kStream;
        },
        20000));
    EXPECT_LE(most, TnrComm::kReceiveQueueCap);
    EXPECT_EQ(comm.ReadyForRead(), TnrComm::kReceiveQueueCap) << "every byte still counted, the newest kept";
    uint8_t oldestKept[2] = {0xEE, 0xEE};
    ASSERT_EQ(comm.Read(oldestKept, 2), 2u);
    // Byte n of the stream is n mod 256; 10485760 minus 65536 is 10420224, which is 40704 times
    // 256, so the oldest kept byte is 0 and the next is 1.
    EXPECT_EQ(Bytes(oldestKept, oldestKept + 2), (Bytes{0x00, 0x01})) << "the stream's last 64 KiB start at a multiple of 256";
}

TEST(TnrComm, AnOpeningThatHangsHoldsUpOnlyItsOwnThread) {
    auto line = std::make_shared<ScriptedDevice::Line>();
    line->holdOpen = true;
    // This constructor takes a function that makes the device from the path; the scripted device
    // waits inside open while holdOpen is set.
    TnrComm comm([line](const std::string&) { return std::make_unique<ScriptedDevice>(line); },
                 std::make_unique<NoPorts>());
    std::atomic<int> ready{0};
    comm.BeginOpen([&] { ++ready; });  // returns while the device is still opening
    EXPECT_FALSE(comm.Active());

    EXPECT_EQ(ready.load(), 0);

    // Closed before the device answered (another port chosen, Disconnect): the attempt
    // is over at once, as a failed one; when the device answers, it is closed again.
    comm.SetActive(false);
    EXPECT_EQ(ready.load(), 1);
    EXPECT_THROW(comm.FinishOpen(), SerialError);
    {
        std::lock_guard l(line->m);
        line->holdOpen = false;
        line->changed.notify_all();
    }
    // Once the hold is lifted, the device's open completes on the background thread, and the
    // component closes it again, so closes reaches 1.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard l(line->m);
        return line->closes == 1;
    }));
    EXPECT_EQ(ready.load(), 1) << "told once";
    EXPECT_FALSE(comm.Active());

    // An attempt that goes through opens the port once the caller finishes it.
    comm.BeginOpen([&] { ++ready; });
    ASSERT_TRUE(eventually([&] { return ready.load() == 2; }));
    EXPECT_FALSE(comm.Active());
    comm.FinishOpen();
    EXPECT_TRUE(comm.Active());
    // Only the finished open is counted; the abandoned attempt, which the device did complete, is
    // not.
    EXPECT_EQ(comm.OpenCount(), 1u);

    // A failed attempt's error comes out of FinishOpen.
    {
        std::lock_guard l(line->m);
        line->openError = ENOENT;
    }
    comm.BeginOpen([&] { ++ready; });
    // BeginOpen on an open port closes it first, before the new attempt is made.
    EXPECT_FALSE(comm.Active()) << "the open port was closed first";
    ASSERT_TRUE(eventually([&] { return ready.load() == 3; }));
    try {
        comm.FinishOpen();
        ADD_FAILURE() << "the failed attempt opened the port";
    } catch (const SerialError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NotFound);
    }
    EXPECT_FALSE(comm.Active());
}

// The hook waits until the setter thread has started and then sleeps 50 ms; the setter's
// SetEventHook(nullptr) must not return until the running hook has, as shown by the order counter.
TEST(TnrComm, AnotherHookIsSetOnlyOnceTheOneRunningHasReturned) {
    Pty pty;
    auto comm = commOn(pty.path);
    std::atomic<bool> inside{false}, setterStarted{false};
    std::atomic<int> order{0}, hookReturned{0}, setterReturned{0};
    comm->SetEventHook([&](PortEvent e, uint32_t) {
        // Once hookReturned is set, later arrivals return at once, so only the first arrival takes
        // the blocking path.
        if (e != PortEvent::DataArrived || hookReturned.load() != 0) return;
        inside = true;
        eventually([&] { return setterStarted.load(); });
        // The setter is in SetEventHook by now; a setter that does not wait returns meanwhile.
        std::this_thread::sleep_for(50ms);
        hookReturned = ++order;
    });
    comm->SetActive(true);
    pty.write({1});
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    std::thread setter([&] {
        setterStarted = true;
        comm->SetEventHook(nullptr);
        setterReturned = ++order;
    });
    setter.join();
    EXPECT_NE(hookReturned.load(), 0);
    EXPECT_GT(setterReturned.load(), hookReturned.load()) << "the hook was taken away while it ran";
}

}  // namespace
