// The connection loop against a scripted port and a hand-turned clock.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <stdexcept>

#include "connection/ConnectionLoop.h"
#include "connection/Frames.h"
#include "connection/GenericStates.h"
#include "connection/Handshake.h"
#include "connection/ModuleLink.h"
#include "tests/support/FakePort.h"
#include "tests/support/ManualScheduler.h"

using namespace orvanta;
using namespace orvanta::connection;
using Bytes = std::vector<uint8_t>;

namespace {

// Stands in for the front end. It keeps the last text of each of the seven status panels, every
// text panel 0 showed, every error, every link report and some counters, so the tests can check
// what the window would have shown.
struct Recorder : LoopObserver, HandshakeView {
    std::string panels[7];
    std::vector<std::string> panel0History;
    std::vector<std::string> errors;
    // image1 goes false while a port is opening and true when the opening ends. pageEnabled and
    // pageShown only ever turn true here.
    bool image1 = false, pageEnabled = false, pageShown = false;
    int ended = 0;
    std::optional<CapacityReport> capacities;
    std::optional<VersionLabels> labels;

    void statusText(int p, const std::string& t) override {
        panels[p] = t;
        if (p == 0) panel0History.push_back(t);
    }
    void errorRaised(const std::string& m) override { errors.push_back(m); }
    void portOpeningStarted() override { image1 = false; }
    void portOpeningEnded() override { pageEnabled = image1 = true; }
    void moduleWoken() override { pageShown = true; }
    void connectionEnded() override { ++ended; }
    void showCapacities(const CapacityReport& r) override { capacities = r; }
    void linkChanged(const LinkStatus& s) override { links.push_back(s); }
    void beforeSlowAttempt() override { ++slowAttempts; }
    std::vector<LinkStatus> links;
    int slowAttempts = 0;
    // Reports Disconnected until the first linkChanged call, then the kind from the latest report.
    LinkStatus::Kind link() const { return links.empty() ? LinkStatus::Disconnected : links.back().kind; }
};

// Builds a configuration reply: command byte 0x18, a count byte n, then n letters cycling A to Z,
// so each byte's offset shows in comparisons. For n = 78 the body is the alphabet three times. n
// must fit the count byte, so at most 255.
Bytes configReply(size_t n) {
    Bytes r{0x18, static_cast<uint8_t>(n)};
    for (size_t i = 0; i < n; ++i) r.push_back(static_cast<uint8_t>('A' + i % 26));
    return r;
}

class LoopTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so port, clock, session and rec exist
    // before loop takes them. held is declared after loop, so it is destroyed first and removes
    // its states while the loop still stands.
    LoopTest() : loop(port, clock, session, rec) {
        // The handshake states and the generic states are registered here. Their registrations are
        // added to held, and the generic states pass the version labels into the recorder.
        held = addHandshakeStates(loop, rec);
        held += addGenericStates(loop, [this](const VersionLabels& l) { rec.labels = l; });
    }

    void connect() {
        // The lambda is asked for the line settings at each opening attempt, not once at Connect.
        loop.Connect([] { return moduleLine(LinkType::Uart); });
        // run() only carries out what is posted now and moves no time on. The handshake therefore
        // stops after the wake-up frame, before the 500 ms delay.
        clock.run();
    }
    // Connects and answers the handshake; leaves the loop idle with nothing sent pending.
    void connectAndGreet() {
        connect();
        // After 500 ms the capacity query goes out.
        clock.advance(500);
        // A whole six-byte capacity reply. The handshake test shows that five bytes are not
        // enough.
        port.feed({0x20, 8, 8, 16, 16, 4});
        clock.run();
        // The 78-byte configuration reply ends the handshake, and the loop goes idle.
        port.feed(configReply(78));
        clock.run();
        ASSERT_EQ(session.request.ConnState, kIdleState);
        // Drops the frames the handshake sent, so each test compares only its own.
        port.takeSent();
    }
    int32_t state() const { return session.request.ConnState; }

    test::FakePort port;
    test::ManualScheduler clock;
    Session session;
    Recorder rec;
    ConnectionLoop loop;
    // The states the tests register, removed before the loop goes.
    Registration held;
};

TEST_F(LoopTest, HandshakeWakesWaitsHalfASecondReadsCapacitiesThenConfiguration) {
    connect();
    EXPECT_TRUE(rec.pageEnabled);
    EXPECT_TRUE(rec.pageShown);
    EXPECT_EQ(port.takeSent(), (Bytes{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67}));
    // State 0 is the wait after the wake-up frame.
    EXPECT_EQ(state(), 0);

    // At 499 ms nothing has gone out yet. One more millisecond brings the query.
    clock.advance(499);
    EXPECT_TRUE(port.sent.empty()) << "capacity query must wait 500 ms after the wake-up frame";
    clock.advance(1);
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x20}));
    EXPECT_EQ(state(), 1);

    // Five of the six reply bytes arrive, so the loop stays in state 1 and no capacities are
    // shown.
    port.feed({0x00, 8, 0, 4, 0});
    clock.run();
    EXPECT_EQ(state(), 1) << "five bytes are not a whole capacity reply";
    EXPECT_FALSE(rec.capacities);
    port.feed({4});
    clock.run();
    ASSERT_TRUE(rec.capacities);
    const CapacityReport& c = *rec.capacities;
    // The reply's first byte is not one of the boxes. Boxes 0 to 3 show their byte as megabytes,
    // and box 4 shows its byte times 16, so 4 gives 64. A box is present when its value is not
    // zero.
    const uint32_t shown[5] = {8, 0, 4, 0, 64};
    const bool present[5] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.megabytes(i), shown[i]) << "box " << i;
        EXPECT_EQ(c.present(i), present[i]) << "box " << i;
    }
    // The configuration read, command 0x18, is sent as soon as the capacities are in, and the loop
    // waits in state 65.
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x18}));
    EXPECT_EQ(state(), 65);

    Bytes reply = configReply(78);
    port.feed(reply);
    clock.run();
    EXPECT_EQ(state(), kIdleState);
    // SysRecord is filled from the body, which starts after the 0x18 and count bytes.
    EXPECT_TRUE(std::equal(session.SysRecord.begin(), session.SysRecord.end(), reply.begin() + 2));
    ASSERT_TRUE(rec.labels);
    // The firmware label is body bytes 52 to 67 and the date is bytes 67 to 77, so the two labels
    // share byte 67.
    EXPECT_EQ(rec.labels->firmware, std::string(reply.begin() + 2 + 52, reply.begin() + 2 + 68));
    EXPECT_EQ(rec.labels->date, std::string(reply.begin() + 2 + 67, reply.begin() + 2 + 78));
    // Panel 4 shows the state number, and the idle state reads 1000.
    EXPECT_EQ(rec.panels[4], "1000");
}

// The fifth byte is scaled by 16 as in the handshake test: 255 × 16 = 4080.
TEST_F(LoopTest, SdByteOf255ShowsAs4080) {
    connect();
    clock.advance(500);
    port.feed({0, 1, 1, 1, 1, 255});
    clock.run();
    ASSERT_TRUE(rec.capacities);
    EXPECT_EQ(rec.capacities->megabytes(4), 4080u);
}

// The first opening fails. By the retry at 50 ms the type is Uart, and the settings recorded come
// from that retry's call to the lambda.
TEST_F(LoopTest, TheLineIsTakenAtEachOpeningAttempt) {
    LinkType type = LinkType::WiFi;
    port.failOpens = 1;
    loop.Connect([&type] { return moduleLine(type); });
    type = LinkType::Uart;
    clock.advance(50);
    ASSERT_EQ(port.openLines.size(), 1u);
    const serial::LineSettings& line = port.openLines[0];
    EXPECT_EQ(line.baudRate, 921600u);
    EXPECT_EQ(line.byteSize, 8);
    EXPECT_EQ(line.parity, serial::Parity::None);
    EXPECT_EQ(line.stopBits, serial::StopBits::Two);
    EXPECT_EQ(line.flow, serial::StreamProtocol::None);
}

// A port that cannot be opened is tried again every 50 ms, and panel 0 counts the attempts. At 50
// ms it reads 2, and 100 ms later two more attempts bring it to 4.
TEST_F(LoopTest, AbsentPortIsRetriedEvery50msAndCountedUntilDisconnect) {
    port.failOpens = 1000;
    connect();
    EXPECT_EQ(rec.panels[0], "try connect 1");
    EXPECT_NE(rec.panels[1].find("No such device"), std::string::npos) << rec.panels[1];
    clock.advance(49);
    EXPECT_EQ(rec.panels[0], "try connect 1");
    clock.advance(1);
    EXPECT_EQ(rec.panels[0], "try connect 2");
    clock.advance(100);
    EXPECT_EQ(rec.panels[0], "try connect 4");

    // Disconnecting during the retries sends nothing, because no port was ever open.
    // connectionEnded is reported exactly once.
    loop.Disconnect();
    clock.run();
    EXPECT_FALSE(loop.Running());
    EXPECT_TRUE(port.sent.empty());
    // The opening was reported as ended, but no wake-up went out, so pageShown stays false.
    EXPECT_TRUE(rec.image1);
    EXPECT_FALSE(rec.pageShown);
    EXPECT_EQ(rec.ended, 1);
    clock.advance(1000);
    EXPECT_EQ(rec.panels[0], "try connect 4") << "no attempts after Disconnect";
}

// The attempts at 0 and 50 ms fail and the one at 100 ms opens the port.
TEST_F(LoopTest, PortThatAppearsLaterIsOpenedAndTheHintCleared) {
    port.failOpens = 2;
    connect();
    EXPECT_EQ(rec.link(), LinkStatus::Connecting);
    EXPECT_EQ(rec.links.back().attempts, 1);
    clock.advance(100);
    EXPECT_TRUE(port.active);
    EXPECT_EQ(rec.panels[0], "") << "the attempt count goes once the port is open";
    EXPECT_EQ(rec.panels[1], "");
    EXPECT_EQ(rec.link(), LinkStatus::PortOpen) << "open, but nothing has answered yet";
    EXPECT_EQ(rec.links.back().port, "/dev/fake");
    EXPECT_EQ(rec.links.back().baudRate, 921600u);
    EXPECT_EQ(port.takeSent(), (Bytes(kWakeUpFrame.begin(), kWakeUpFrame.end())));
}

TEST_F(LoopTest, AnAbsentPortCostsNothingAfterTheFirstSecondAndIsTakenWhenItAppears) {
    port.failOpens = 1000;
    connect();
    // During the quick period, about one attempt per 50 ms is made and none asks the front end to
    // rescan. 1000 / 50 = 20 attempts, and the bound of 22 allows for the first attempt and the
    // edges.
    clock.advance(ConnectionLoop::kQuickRetryPeriodMs - 1);
    EXPECT_EQ(rec.slowAttempts, 0) << "no rescans while the attempts are quick";
    clock.advance(1);
    const int quick = port.failOpens;
    const int rescans = rec.slowAttempts;
    EXPECT_LE(1000 - quick, 22) << "about one attempt per 50 ms in the first second";
    // Ten slow periods allow at most 11 attempts, and each one is preceded by beforeSlowAttempt.
    clock.advance(10 * ConnectionLoop::kSlowRetryMs - 1);
    EXPECT_LE(quick - port.failOpens, 11) << "then about one a second";
    EXPECT_EQ(rec.slowAttempts - rescans, quick - port.failOpens) << "each slow attempt lets the front end rescan first";
    // The adapter is plugged in: the hot-plug news brings the attempt at once.
    port.failOpens = 0;
    // The hot-plug notice starts an attempt at once instead of waiting out the slow period.
    loop.PortsChanged();
    clock.run();
    EXPECT_TRUE(port.active);
    EXPECT_EQ(rec.link(), LinkStatus::PortOpen);
}

TEST_F(LoopTest, TheLinkStatusFollowsTheConnection) {
    connectAndGreet();
    EXPECT_EQ(rec.link(), LinkStatus::Connected);
    port.lose();
    clock.run();
    EXPECT_EQ(rec.link(), LinkStatus::Lost);
    loop.Disconnect();
    clock.run();
    EXPECT_EQ(rec.link(), LinkStatus::Disconnected);
}

// Command 26 goes out as A6 01 1A, followed directly by the exit frame AE 00 55. The port then
// closes, and the link report gives the reason.
TEST_F(LoopTest, RebootSendsCommand26ThenExitFrameAndCloses) {
    connectAndGreet();
    loop.Post(req::Reboot);
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x1A, 0xAE, 0x00, 0x55}));
    EXPECT_FALSE(port.active);
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(rec.link(), LinkStatus::Disconnected);
    EXPECT_EQ(rec.links.back().why, "The module is restarting: press \"Connect\" when it is up again.");
}

// Disconnecting in state 1 still sends the exit frame before closing. Panel 4 keeps the state
// number the loop was in.
TEST_F(LoopTest, DisconnectWhileWaitingForCapacitiesSendsExitFrame) {
    connect();
    clock.advance(500);
    port.takeSent();
    loop.Disconnect();
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xAE, 0x00, 0x55}));
    EXPECT_FALSE(port.active);
    EXPECT_EQ(rec.panels[4], "1");
}

TEST_F(LoopTest, GenericSendingStatesSendTheirFrames) {
    connectAndGreet();
    // RxRecord[i] is set to i, so every payload byte equals its offset in the record.
    std::iota(session.RxRecord.begin(), session.RxRecord.end(), uint8_t{0});
    struct Case {
        int32_t state;
        uint8_t command, param;
        size_t recordBytes;  // bytes of RxRecord in the payload
        int32_t next;
    };
    // The record sends are built from the same block every record uses.
    held += addRxRecordSendState(loop.states(), 52, 16);
    held += addRxRecordSendState(loop.states(), 53, 52);
    const Case cases[] = {
        {50, 3, 0, 0, kIdleState},   {51, 29, 7, 0, kIdleState},  {51, 20, 127, 0, kIdleState},
        {52, 21, 0, 16, kIdleState}, {53, 22, 0, 52, kIdleState}, {153, 31, 0, 0, kIdleState},
        {55, 16, 0, 0, 65},
    };
    for (const Case& c : cases) {
        loop.Post(c.state, c.command, c.param);
        clock.run();
        Bytes expect{0xA6, 0, c.command};
        if (c.state == 51) expect.push_back(c.param);
        for (size_t i = 0; i < c.recordBytes; ++i) expect.push_back(static_cast<uint8_t>(i));
        expect[1] = static_cast<uint8_t>(expect.size() - 2);
        EXPECT_EQ(port.takeSent(), expect) << "state " << c.state;
        EXPECT_EQ(state(), c.next) << "state " << c.state;
    }
}

TEST_F(LoopTest, ConfigurationBodiesOfEveryLength) {
    connectAndGreet();
    struct Case {
        size_t n;
        bool labels;
    };
    // The cases are an empty body, bodies on either side of the 26 bytes the labels need, the
    // usual 78, and the largest the count byte allows.
    for (Case c : {Case{0, false}, Case{25, false}, Case{26, true}, Case{78, true}, Case{255, true}}) {
        // 0xEE marks the bytes the reply did not write.
        session.RxRecord.fill(0xEE);
        rec.labels.reset();
        loop.Post(req::ReadConfig);
        clock.run();
        Bytes reply = configReply(c.n);
        port.feed(reply);
        clock.run();
        ASSERT_EQ(state(), kIdleState) << "N=" << c.n;
        ASSERT_TRUE(rec.labels);
        // Only the first 200 body bytes are kept, so N = 255 writes 200 and leaves nothing
        // untouched.
        const size_t kept = std::min<size_t>(c.n, 200);
        for (size_t i = 0; i < 200; ++i)
            ASSERT_EQ(session.RxRecord[i], i < kept ? reply[2 + i] : 0xEE) << "N=" << c.n << " byte " << i;
        // SysRecord mirrors the first 52 bytes of RxRecord. When N is below 52, that includes 0xEE
        // fill from bytes the reply never wrote.
        for (size_t i = 0; i < 52; ++i) ASSERT_EQ(session.SysRecord[i], session.RxRecord[i]);
        // With 26 or more bytes, the firmware label is the 16 bytes ending 10 before the body's
        // end and the date is the last 11. For N = 78 that is body offsets 52 and 67, as in the
        // handshake. With fewer bytes, both labels are reported empty.
        if (c.labels) {
            EXPECT_EQ(rec.labels->firmware, std::string(reply.end() - 26, reply.end() - 10)) << "N=" << c.n;
            EXPECT_EQ(rec.labels->date, std::string(reply.end() - 11, reply.end())) << "N=" << c.n;
        } else {
            EXPECT_EQ(rec.labels->firmware, "");
            EXPECT_EQ(rec.labels->date, "");
        }
        // Bytes past the 200 that are kept are still read off the queue.
        EXPECT_TRUE(port.queue.empty()) << "the whole body is consumed, N=" << c.n;
    }
}

TEST_F(LoopTest, SilentModuleIsNamedInTheStatusBarUntilTheReplyComes) {
    connectAndGreet();
    loop.Post(req::ReadConfig);
    clock.run();
    // The notice appears exactly kNoReplyNoticeMs after the request, and the loop goes on waiting
    // in state 65.
    clock.advance(ConnectionLoop::kNoReplyNoticeMs - 1);
    EXPECT_EQ(rec.panels[1], "");
    clock.advance(1);
    EXPECT_EQ(rec.panels[1], "No reply to the configuration read: is the module still powered and connected?");
    EXPECT_EQ(state(), 65) << "the loop keeps waiting";
    port.feed(configReply(78));
    clock.run();
    EXPECT_EQ(rec.panels[1], "");

    // Each request names itself in the notice. A new request, or the reply, clears it.
    loop.Post(req::EraseConfig);
    clock.advance(ConnectionLoop::kNoReplyNoticeMs);
    EXPECT_EQ(rec.panels[1], "No reply to the configuration erase: is the module still powered and connected?");
    loop.Post(50, 3);
    clock.run();
    EXPECT_EQ(rec.panels[1], "") << "another request clears the notice";
}

TEST_F(LoopTest, AStateWithADeadlineGivesUpAfterQuietTimeInsteadOfANotice) {
    connectAndGreet();
    int expired = 0;
    // beginExchange sets where the receive count starts, and state 701 counts from there.
    held += loop.states().add(700, [](ConnectionLoop& l) {
        l.beginExchange();
        l.setState(701);
    });
    // Waits for three bytes; gives up after 5 s without one, going on to state 702.
    held += loop.states().add(
        701,
        [](ConnectionLoop& l) {
            if (l.received() >= 3) l.setState(kIdleState);
        },
        Deadline{5000, [&expired](ConnectionLoop& l) {
                     ++expired;
                     l.setState(702);
                 }});
    held += loop.states().add(702, [](ConnectionLoop& l) {
        l.sendCommand(3);
        l.setState(kIdleState);
    });

    loop.Post(700);
    clock.advance(4000);
    // 4000 ms after the post, a byte arrives. The 4999 ms that follow add up to 8999 ms since the
    // post but only 4999 ms of quiet, so there is no expiry yet.
    port.feed({0x01});  // a byte in: the quiet time starts again
    clock.advance(4999);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(rec.panels[1], "") << "a state with a deadline reports its own failure";
    EXPECT_EQ(state(), 701);
    clock.advance(1);
    EXPECT_EQ(expired, 1);
    // The expiry chose state 702, which then ran and sent command 3 with no payload.
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x03})) << "the loop goes on from the state the expiry names";
    EXPECT_EQ(state(), kIdleState);

    // Another request replaces the wait: its deadline is gone with it.
    loop.Post(700);
    // The second post replaces the wait in 701, so even 10 s of quiet fires nothing.
    clock.advance(3000);
    loop.Post(50, 3);
    clock.advance(10000);
    EXPECT_EQ(expired, 1);
    // The reply coming whole ends the wait before its deadline.
    loop.Post(700);
    clock.advance(4000);
    // All three bytes arrive within the deadline, so 701 goes idle and the deadline is dropped.
    port.feed({1, 2, 3});
    clock.advance(10000);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(state(), kIdleState);
}

TEST_F(LoopTest, ErrorInsideAStateIsShownAndTheConnectionStaysUsable) {
    connectAndGreet();
    // An exception from a state's action reaches errorRaised with its message. The loop goes idle,
    // and the port stays open for the next request.
    held += loop.states().add(700, [](ConnectionLoop&) { throw std::runtime_error("Cannot open file \"x\""); });
    loop.Post(700);
    clock.run();
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0], "Cannot open file \"x\"");
    EXPECT_EQ(state(), kIdleState);
    EXPECT_EQ(rec.panels[4], "1000") << "the state panel follows the state the error left";
    EXPECT_TRUE(port.active);
    loop.Post(50, 3);
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x03}));
}

// A state waiting for 4 bytes gives up after 1 s of silence; each arrival starts the
// second again, and moving on or another request cancels it.
TEST_F(LoopTest, AWaitGivesUpAfterItsDeadlineOfSilence) {
    connectAndGreet();
    int expired = 0;
    held += loop.states().add(700, [](ConnectionLoop& l) {
        // received() counts from this send, so the single byte fed below makes the expiry message
        // say 1.
        l.sendCommand(99);
        l.setState(701);
    });
    held += loop.states().add(
        701,
        [](ConnectionLoop& l) {
            if (l.received() < 4) return;
            l.setState(kIdleState);
        },
        Deadline{1000, [&expired](ConnectionLoop& l) {
                     ++expired;
                     throw std::runtime_error("gave up after " + std::to_string(l.received()) + " bytes");
                 }});

    loop.Post(700);
    clock.run();
    clock.advance(999);
    EXPECT_EQ(state(), 701);
    // The byte arrives 999 ms in and restarts the second, so the expiry comes 1000 ms after the
    // byte, not after the post.
    port.feed({1});
    clock.run();
    clock.advance(999);
    EXPECT_EQ(expired, 0) << "bytes arrived: the wait starts again";
    clock.advance(1);
    EXPECT_EQ(expired, 1);
    // The expiry threw, so its message became an error and the loop went idle, as it does for any
    // failing action.
    EXPECT_EQ(state(), kIdleState);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0], "gave up after 1 bytes");

    // Completed in time: nothing fires later.
    loop.Post(700);
    clock.run();
    port.feed({1, 2, 3, 4});
    clock.run();
    EXPECT_EQ(state(), kIdleState);
    clock.advance(5000);
    EXPECT_EQ(expired, 1);

    // Another request replaces the wait before its deadline.
    loop.Post(700);
    clock.run();
    clock.advance(500);
    loop.Post(50, 3);
    clock.run();
    clock.advance(5000);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(rec.errors.size(), 1u);
}

// A request posted before Connect is dropped. After connecting, only the wake-up frame is sent,
// and the loop is in state 0.
TEST_F(LoopTest, RequestPostedBeforeConnectIsNeverPerformed) {
    loop.Post(51, 29, 7);
    connect();
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(port.takeSent(), (Bytes(kWakeUpFrame.begin(), kWakeUpFrame.end())));
}

TEST_F(LoopTest, ConnectWhileConnectedReopensThePortAndStartsOver) {
    connectAndGreet();
    connect();
    // The second Connect opens the port again without sending an exit frame first.
    EXPECT_EQ(port.opens, 2);
    EXPECT_EQ(port.takeSent(), (Bytes(kWakeUpFrame.begin(), kWakeUpFrame.end())))
        << "the port is reopened without an exit frame, then woken again";
    EXPECT_EQ(state(), 0);
}

TEST_F(LoopTest, LostPortIsReportedAndTheLoopGoesQuiet) {
    connectAndGreet();
    loop.Post(req::ReadConfig);
    clock.run();
    port.lose();
    // The bound on what run() returns is how the test checks that the loss does not keep
    // re-posting work.
    EXPECT_LT(clock.run(), 10) << "nothing spins once the port is gone";
    EXPECT_NE(rec.panels[1].find("Lost the connection to /dev/fake"), std::string::npos) << rec.panels[1];
    EXPECT_TRUE(loop.Lost());
    // Twice the notice time passes, and the loss text stays in panel 1 because a lost link gets no
    // no-reply notice.
    clock.advance(ConnectionLoop::kNoReplyNoticeMs * 2);
    EXPECT_NE(rec.panels[1].find("Lost the connection"), std::string::npos)
        << "no no-reply notice replaces the loss: " << rec.panels[1];
    EXPECT_TRUE(loop.Running()) << "the loop waits, as for a silent module, until Disconnect";
    loop.Disconnect();
    clock.run();
    EXPECT_FALSE(loop.Running());
}

TEST_F(LoopTest, RecordReadWaitsForTheWholeReplyAndHandsOverTheBody) {
    connectAndGreet();
    std::vector<Bytes> bodies;
    held += addRecordStates(loop.states(), rec::Coding,
                            [&](std::span<const uint8_t> body) { bodies.emplace_back(body.begin(), body.end()); });
    loop.Post(rec::Coding.read);
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x17}));
    // The coding reply has a two-byte header, A6 17, and 16 body bytes, making 18 in all.
    Bytes reply{0xA6, 0x17};
    for (uint8_t i = 0; i < 16; ++i) reply.push_back(static_cast<uint8_t>(0x40 + i));
    port.feed(Bytes(reply.begin(), reply.begin() + 17));
    clock.run();
    EXPECT_TRUE(bodies.empty()) << "17 of 18 bytes are not the reply";
    EXPECT_EQ(state(), rec::Coding.replyState);
    port.feed({reply.back()});
    clock.run();
    ASSERT_EQ(bodies.size(), 1u);
    // The handler receives the body without its header, and the same bytes land at the start of
    // RxRecord.
    EXPECT_EQ(bodies[0], Bytes(reply.begin() + 2, reply.end()));
    EXPECT_TRUE(std::equal(bodies[0].begin(), bodies[0].end(), session.RxRecord.begin()));
    EXPECT_EQ(state(), kIdleState);

    // The save sends what the handler packed into RxRecord, whole.
    std::iota(session.RxRecord.begin(), session.RxRecord.begin() + 16, uint8_t{1});
    loop.Post(rec::Coding.save);
    clock.run();
    // 0x11 = 17 counts command 0x15 and the 16 record bytes.
    Bytes expect{0xA6, 0x11, 0x15};
    for (uint8_t i = 1; i <= 16; ++i) expect.push_back(i);
    EXPECT_EQ(port.takeSent(), expect);

    // A bare record has no header; a payload source is asked when its state runs.
    std::vector<Bytes> desktop;
    // A bare 108-byte reply with no header goes straight to the handler as its body.
    held += addFixedReplyRead(loop.states(), 402, 403, 0, 108,
                              [&](std::span<const uint8_t> b) { desktop.emplace_back(b.begin(), b.end()); });
    uint8_t fill = 0;
    // fill is read when state 152 runs, not when it is registered, so setting it to 7 later still
    // yields sevens.
    held += addPayloadSendState(loop.states(), 152, [&fill] { return Bytes(12, fill); });
    loop.Post(rec::Desktop.read);
    clock.run();
    port.takeSent();
    port.feed(Bytes(108, 0x5A));
    clock.run();
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0], Bytes(108, 0x5A));
    fill = 7;
    loop.Post(req::SetGamma12);
    clock.run();
    // 12 payload bytes plus the command make a length of 0x0D, and the whole frame is 15 bytes.
    Bytes gamma{0xA6, 0x0D, 0x1E};
    gamma.resize(15, 7);
    EXPECT_EQ(port.takeSent(), gamma);
}

TEST_F(LoopTest, AStateNumberHasOneOwnerForAsLongAsItsRegistrationLives) {
    // state::Command is already held by the generic states the fixture registered, so a second
    // owner is refused.
    EXPECT_THROW((void)loop.states().add(state::Command, [](ConnectionLoop&) {}), std::logic_error);
    const int32_t codingStates[] = {rec::Coding.read.state, rec::Coding.replyState, rec::Coding.save.state};
    {
        const Registration coding = addRecordStates(loop.states(), rec::Coding, {});
        for (int32_t s : codingStates) EXPECT_TRUE(loop.states().has(s)) << s;
        // The refusal covers the three coding states together, and the first registration keeps
        // all of them.
        EXPECT_THROW((void)addRecordStates(loop.states(), rec::Coding, {}), std::logic_error)
            << "a second binding of one record would silently take the first one's replies";
        for (int32_t s : codingStates) EXPECT_TRUE(loop.states().has(s)) << "the refused add leaves the first " << s;
    }
    // When the registration leaves scope, it removes every state it added.
    for (int32_t s : codingStates) EXPECT_FALSE(loop.states().has(s)) << "gone with its registration: " << s;

    // Free again once the first owner is gone; a move hands the states over.
    Registration again = addRecordStates(loop.states(), rec::Coding, {});
    // The move hands all three states to moved. Resetting the emptied again removes nothing, and
    // resetting moved does.
    Registration moved = std::move(again);
    again.reset();
    EXPECT_TRUE(loop.states().has(rec::Coding.read.state)) << "the moved-from registration owns nothing";
    moved.reset();
    EXPECT_FALSE(loop.states().has(rec::Coding.read.state));

    // A registration may outlive its table.
    Registration late;
    {
        StateTable table;
        late = table.add(700, [](ConnectionLoop&) {});
    }
    // reset() after the table is destroyed must not touch the table.
    late.reset();
}

// The owner of a state goes while the loop waits in it (a page closed, a command's
// transfer given up): the loop goes idle, the late reply reaches no one, and the link
// takes the next request.
TEST_F(LoopTest, AStateRemovedWhileTheLoopIsInItLeavesTheLoopIdle) {
    connectAndGreet();
    std::vector<Bytes> bodies;
    auto owner = std::make_unique<Registration>(addRecordStates(
        loop.states(), rec::Coding, [&](std::span<const uint8_t> body) { bodies.emplace_back(body.begin(), body.end()); }));
    loop.Post(rec::Coding.read);
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x17}));
    ASSERT_EQ(state(), rec::Coding.replyState);
    // Dropping the owner while the loop waits in replyState sends the loop idle at once, and panel
    // 4 shows 1000 again.
    owner.reset();
    EXPECT_EQ(state(), kIdleState);
    EXPECT_EQ(rec.panels[4], "1000");
    Bytes reply{0xA6, 0x17};
    reply.resize(18, 0x41);
    port.feed(reply);
    // The late 18-byte reply is consumed without reaching any handler. No no-reply notice or error
    // follows, because nothing is waiting.
    clock.advance(ConnectionLoop::kNoReplyNoticeMs);
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(rec.panels[1], "") << "no notice about a reply no one waits for";
    EXPECT_TRUE(rec.errors.empty());
    loop.Post(50, 3);
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x03}));

    // An action that drops its own registration runs to its end.
    bool ranToTheEnd = false;
    Registration self;
    self = loop.states().add(700, [&](ConnectionLoop& l) {
        // The action drops its own registration first and still runs to the end, sending command
        // 4. State 700 is gone afterwards.
        self.reset();
        l.sendCommand(4);
        ranToTheEnd = true;
    });
    loop.Post(700);
    clock.run();
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_FALSE(loop.states().has(700));
    EXPECT_EQ(state(), kIdleState);
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x04}));
}

TEST_F(LoopTest, AReplyAwaitedAcrossAReopenIsNotTakenFromTheNewPort) {
    connectAndGreet();
    loop.Post(req::ReadConfig);
    clock.run();
    // Another port chosen while connected: the component closes and reopens, and its
    // byte counter starts again below the stored baseline.
    port.SetActive(false);
    port.SetActive(true);
    port.feed({0x18});
    clock.run();
    // The loop stays in the reply-wait state and reads nothing from the queue.
    EXPECT_EQ(state(), state::VariableHeader) << "one stray byte on the new port is no reply";
    EXPECT_EQ(port.queue.size(), 1u) << "nothing was read";
    loop.Post(req::ReadConfig);
    clock.run();
    port.takeSent();
    port.feed(configReply(78));
    clock.run();
    EXPECT_EQ(state(), kIdleState) << "a request sent on the new port is answered there";
}

TEST_F(LoopTest, ConnectedOnlyOnceTheModuleAnswersAndASilentOneIsExplained) {
    connect();
    // An open port alone gives PortOpen. Connected comes only with the module's first reply.
    EXPECT_EQ(rec.link(), LinkStatus::PortOpen);
    clock.advance(500);
    EXPECT_EQ(port.takeSent().back(), 0x20) << "the capacity query is out";
    clock.advance(ConnectionLoop::kNoReplyNoticeMs);
    // When the capacity query goes unanswered for kNoReplyNoticeMs, the link becomes Silent and
    // panel 1 names the likely causes. The capacity reply clears both.
    EXPECT_EQ(rec.link(), LinkStatus::Silent);
    EXPECT_EQ(rec.panels[1], "No reply from the module: is it powered, is /dev/fake its port, and is the link type right?");
    port.feed({0x20, 8, 8, 16, 16, 4});
    clock.run();
    EXPECT_EQ(rec.link(), LinkStatus::Connected);
    EXPECT_EQ(rec.panels[1], "");
    EXPECT_TRUE(loop.Connected());
}

// Wherever no module can take a request, it is refused with the reason and nothing of it
// goes out later: after a connection, the first frame is the fence posted then.
TEST_F(LoopTest, ARequestWithoutAModuleIsRefusedSaidAndNeverSentLater) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* says;
    };
    const Case cases[] = {
        {"never connected", [] {}, "Not connected: press \"Connect\" first. Nothing was sent."},
        {"the port still opening",
         [this] {
             // Two failed openings leave the port still unopened when the refusal is checked.
             port.failOpens = 2;
             connect();
         },
         "Not connected yet: the port is not open. Nothing was sent."},
        {"no answer to the handshake yet", [this] { connect(); },
         "The module has not answered yet: wait until the tool says it is connected. Nothing was sent."},
        {"the link lost",
         [this] {
             connectAndGreet();
             port.lose();
             clock.run();
         },
         "The connection was lost: press \"Connect\" to start again. Nothing was sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        rec.panels[1].clear();
        // Post returns false for both requests, and panel 1 gives the case's reason.
        EXPECT_FALSE(loop.Post(req::Reboot));
        EXPECT_FALSE(loop.Post(rec::Coding.read.state, cmd::ReadCoding));
        EXPECT_EQ(rec.panels[1], c.says);
        // The next openings must succeed so the loop can connect for the check that follows.
        port.failOpens = 0;
        connectAndGreet();
        // KeyUp is posted as a marker. Since A6 01 02 is the only frame sent, neither refused
        // request went out once a module was there.
        ASSERT_TRUE(loop.Post(state::Command, cmd::KeyUp));
        clock.run();
        EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x02})) << "only the fence";
        EXPECT_TRUE(loop.Running());
        // Disconnecting resets the loop so that the next case starts from its own condition.
        loop.Disconnect();
        clock.run();
        port.takeSent();
    }
}

// An exchange of several steps is told whatever ends it from outside; then the loop is
// idle, its wait gone, and status panel 4 says so.
TEST_F(LoopTest, AnExchangeCutShortIsToldHowAndTheLoopGoesIdle) {
    int expired = 0;
    std::vector<std::pair<int32_t, Cut>> cuts;
    held += loop.states().add(700, [](ConnectionLoop& l) {
        l.sendCommand(99);
        l.setState(701);
    });
    held += loop.states().add(
        701, [](ConnectionLoop& l) { if (l.received() >= 4) l.setState(kIdleState); },
        Deadline{5000, [&expired](ConnectionLoop& l) {
                     ++expired;
                     l.setState(kIdleState);
                 }});
    // A cut handler is registered on both states, so the report shows which state the loop was in
    // when the exchange was ended.
    for (int32_t s : {700, 701}) loop.states().onCut(s, [&cuts, s](ConnectionLoop&, Cut why) { cuts.push_back({s, why}); });
    struct Case {
        const char* what;
        std::function<void()> cut;
        Cut told;
    };
    // Connecting again while the exchange runs reports Disconnected, the same as Disconnect.
    const Case cases[] = {
        {"another request", [this] { loop.Post(state::Command, cmd::KeyUp); }, Cut::OtherRequest},
        {"the link lost", [this] { port.lose(); }, Cut::LinkLost},
        {"Disconnect", [this] { loop.Disconnect(); }, Cut::Disconnected},
        {"Connect again", [this] { loop.Connect([] { return moduleLine(LinkType::Uart); }); }, Cut::Disconnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        connectAndGreet();
        cuts.clear();
        loop.Post(700);
        clock.run();
        EXPECT_EQ(state(), 701);
        c.cut();
        clock.run();
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_EQ(cuts[0], (std::pair<int32_t, Cut>{701, c.told}));
        // 10 s without the four bytes would fire the 5 s deadline if the wait had survived the
        // cut.
        clock.advance(10000);
        EXPECT_EQ(expired, 0) << "the wait went with the exchange";
        EXPECT_NE(state(), 701);
        // The panel check is skipped only when the loop stopped after a Disconnect. After Connect
        // again the loop is still running, so the check applies.
        if (c.told != Cut::Disconnected || loop.Running()) {
            EXPECT_EQ(rec.panels[4], std::to_string(state()));
        }
    }
    // Posted but not yet performed, it is told too.
    connectAndGreet();
    cuts.clear();
    loop.Post(700);
    // Posting KeyUp before 700 has run still tells 700's cut handler, with state 700.
    loop.Post(state::Command, cmd::KeyUp);
    clock.run();
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].first, 700);
}

TEST_F(LoopTest, IdleLoopSchedulesNothing) {
    connectAndGreet();
    clock.run();
    // Nothing is posted and no timer is set once the loop is idle.
    EXPECT_TRUE(clock.posted.empty());
    EXPECT_TRUE(clock.timers.empty()) << "an idle connection keeps no timer running";
}

// Links that are not pseudo-terminals: a Bluetooth port whose wake-up frame waits in the
// driver until the radio link is up, modules that hang up before they answer, errors no
// retry cures, openings that take their time, and news that comes late.

const Bytes kWakeUp(kWakeUpFrame.begin(), kWakeUpFrame.end());

TEST_F(LoopTest, CapacityQueryLeavesHalfASecondAfterTheWakeUpHasLeftNotAfterItWasWritten) {
    // The radio link comes up 2 s after the port opened; until then the frame waits.
    const uint32_t linkUpAt = clock.now + 2010;
    // Six wake-up bytes sit in the driver until linkUpAt, and then the output queue reads empty.
    port.pendingOutput = [&]() -> std::optional<size_t> { return clock.now < linkUpAt ? 6 : 0; };
    connect();
    EXPECT_EQ(port.takeSent(), kWakeUp);
    while (port.sent.empty() && clock.now < linkUpAt + 2000) clock.advance(1);
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x20}));
    // The half-second delay counts from when the output drained. Because draining is found by
    // polling, the query can come up to one kOutputPollMs later.
    EXPECT_GE(clock.now, linkUpAt + kCapacityQueryDelayMs) << "command 32 left before the module had its half second";
    EXPECT_LE(clock.now, linkUpAt + kCapacityQueryDelayMs + kOutputPollMs);
    // The window said why it waited, then that the port is open and the module yet to
    // answer; no no-reply notice meanwhile.
    ASSERT_GE(rec.links.size(), 3u);
    EXPECT_EQ(rec.links[rec.links.size() - 2].kind, LinkStatus::WaitingForLink);
    EXPECT_EQ(rec.link(), LinkStatus::PortOpen);
    EXPECT_EQ(rec.panels[1], "");
    // The Bluetooth text is used either for an rfcomm path or when the second argument is true;
    // otherwise the text names the port.
    EXPECT_EQ(linkWaitText("/dev/rfcomm0", false), "Waiting for the Bluetooth link to come up…");
    EXPECT_EQ(linkWaitText("/dev/ttyUSB0", true), "Waiting for the Bluetooth link to come up…");
    EXPECT_EQ(linkWaitText("/dev/ttyUSB0", false), "Waiting for /dev/ttyUSB0 to send the wake-up frame…");
}

TEST_F(LoopTest, AWakeUpThatNeverLeavesIsAFailedOpeningAfter15Seconds) {
    port.pendingOutput = []() -> std::optional<size_t> { return 6; };
    connect();
    EXPECT_EQ(port.takeSent(), kWakeUp);
    // The failure is found at the first output poll after kLinkUpDeadlineMs.
    clock.advance(kLinkUpDeadlineMs - 1);
    EXPECT_EQ(rec.panels[0], "");
    EXPECT_TRUE(port.sent.empty());
    clock.advance(kOutputPollMs);
    EXPECT_EQ(rec.panels[0], "try connect 1");
    EXPECT_EQ(rec.panels[1], "The wake-up frame did not leave /dev/fake within 15 s: is the module switched on and within reach?");
    EXPECT_EQ(rec.link(), LinkStatus::Connecting);
    // The retry follows after kSlowRetryMs, as for a port that would not open, and sends a fresh
    // wake-up frame.
    clock.advance(ConnectionLoop::kSlowRetryMs);
    EXPECT_EQ(port.opens, 2) << "opened again, as a port that could not be opened";
    EXPECT_EQ(port.takeSent(), kWakeUp);
}

TEST_F(LoopTest, AHangUpBeforeTheModuleAnsweredIsAFailedOpeningAfterItALostConnection) {
    const std::string why = "/dev/fake hung up before the module answered: is the module switched on and within reach?";
    connect();
    port.takeSent();
    // A hang-up before any answer is a failed opening, retried after kOpenRetryMs with the attempt
    // counted in panel 0, not a lost link.
    port.lose();  // waiting out the half second after the wake-up
    clock.run();
    EXPECT_EQ(rec.panels[0], "try connect 1");
    EXPECT_EQ(rec.panels[1], why);
    EXPECT_FALSE(loop.Lost());
    EXPECT_EQ(rec.link(), LinkStatus::Connecting);
    clock.advance(ConnectionLoop::kOpenRetryMs);
    EXPECT_EQ(port.opens, 2);
    EXPECT_EQ(port.takeSent(), kWakeUp);

    clock.advance(kCapacityQueryDelayMs);
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x20}));
    port.lose();  // waiting for the capacities
    clock.run();
    EXPECT_EQ(rec.panels[0], "try connect 2");
    EXPECT_FALSE(loop.Lost());

    // Once the module has answered, a hang-up is a lost connection, not retried.
    clock.advance(ConnectionLoop::kOpenRetryMs);
    clock.advance(kCapacityQueryDelayMs);
    port.feed({0x20, 8, 8, 16, 16, 4});
    clock.run();
    port.lose();
    clock.run();
    EXPECT_TRUE(loop.Lost());
    EXPECT_EQ(rec.link(), LinkStatus::Lost);
    clock.advance(5000);
    EXPECT_EQ(port.opens, 3);
}

TEST_F(LoopTest, ALossQueuedBehindAConnectIsNotTheNewSessions) {
    connectAndGreet();
    port.lose();  // the reader's news of the old port waits in the queue...
    // The posted notices are set aside so they can run only after Connect has opened the port
    // again.
    auto late = std::move(clock.posted);
    clock.posted.clear();
    connect();  // ...while Connect opens the port again
    ASSERT_TRUE(port.active);
    for (auto& call : late) call();
    clock.run();
    // The old port's loss notice is ignored by the new session.
    EXPECT_FALSE(loop.Lost());
    EXPECT_EQ(rec.link(), LinkStatus::PortOpen);
    clock.advance(kCapacityQueryDelayMs);
    // The buffer still holds the second Connect's wake-up frame, followed by the capacity query.
    EXPECT_EQ(port.takeSent(), (Bytes{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67, 0xA6, 0x01, 0x20}));
}

TEST_F(LoopTest, ErrorsNoRetryCuresAreShownOnceAndEndTheAttempts) {
    struct Case {
        serial::SerialError error;
        bool retried;
    };
    // A refused rate, ENOTTY and a bad address stop the attempts with the link Failed, and
    // connectionEnded is reported once. ENOENT and EBUSY keep the quick retries going.
    const Case cases[] = {
        {serial::SerialError::rateRefused("/dev/fake", 921600, 460800), false},
        {serial::SerialError::openFailure("/dev/fake", ENOTTY), false},
        {serial::SerialError(serial::ErrorKind::BadAddress, "tcp://bridge", EINVAL, "", ""), false},
        {serial::SerialError::openFailure("/dev/fake", ENOENT), true},
        {serial::SerialError::openFailure("/dev/fake", EBUSY), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.hint());
        port.failOpens = 1000;
        port.failWith = c.error;
        const int ended = rec.ended;
        connect();
        EXPECT_EQ(rec.panels[0], "try connect 1");
        EXPECT_EQ(rec.panels[1], c.error.hint());
        EXPECT_EQ(loop.Running(), c.retried);
        EXPECT_EQ(rec.link(), c.retried ? LinkStatus::Connecting : LinkStatus::Failed);
        clock.advance(5000);
        // The first attempt takes failOpens to 999, so a lower value shows that later attempts
        // were made.
        EXPECT_EQ(port.failOpens < 999, c.retried) << "attempts after the first";
        EXPECT_EQ(rec.ended, ended + (c.retried ? 0 : 1));
        loop.Disconnect();
        clock.run();
    }
}

TEST_F(LoopTest, AnOpeningUnderWayHoldsNothingUpAndItsLateEndIsIgnoredAfterDisconnect) {
    // Openings stay pending until heldReady is called, so the attempt is still under way here.
    port.holdOpens = true;
    connect();
    EXPECT_TRUE(loop.Opening());
    EXPECT_TRUE(clock.posted.empty()) << "nothing waits on the opening";
    // While one attempt is under way, PortsChanged does not start another.
    loop.PortsChanged();  // no second attempt beside the one under way
    auto late = port.heldReady;
    ASSERT_TRUE(late);
    loop.Disconnect();
    clock.run();
    EXPECT_FALSE(loop.Running());
    // The held attempt finishes after Disconnect and opens nothing.
    late();
    clock.run();
    EXPECT_FALSE(port.active) << "the attempt's late end opens nothing";
    EXPECT_TRUE(port.sent.empty());

    port.holdOpens = false;
    port.failOpens = 0;
    connect();
    EXPECT_TRUE(port.active);
    EXPECT_EQ(port.takeSent(), kWakeUp);

    // The port closed under an attempt (another port chosen in the selector): the
    // attempt counts as failed and the next one goes ahead.
    port.holdOpens = true;
    connect();
    // The port closes under the held attempt, which counts as failed. The next attempt follows
    // after kOpenRetryMs.
    port.SetActive(false);
    clock.run();
    EXPECT_EQ(rec.panels[0], "try connect 1");
    port.holdOpens = false;
    clock.advance(ConnectionLoop::kOpenRetryMs);
    EXPECT_TRUE(port.active);
    EXPECT_EQ(port.takeSent(), kWakeUp);
}

}  // namespace
