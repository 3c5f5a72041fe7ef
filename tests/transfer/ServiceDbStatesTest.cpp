// The service database's download and upload states against a scripted port and a
// hand-turned clock: exact frames, what "to.bin" becomes, and how a transfer gives up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "connection/ConnectionLoop.h"
#include "connection/GenericStates.h"
#include "connection/Handshake.h"
#include "tests/support/FakePort.h"
#include "tests/support/Files.h"
#include "tests/support/ManualScheduler.h"
#include "transfer/ServiceDbStates.h"

using namespace orvanta;
using namespace orvanta::connection;
using namespace orvanta::transfer;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// Serves as both the loop observer and the handshake view, but keeps only the error messages.
// Status text and capacity reports are dropped, so each test checks what went wrong through
// `errors` alone.
struct Recorder : LoopObserver, HandshakeView {
    std::vector<std::string> errors;
    void statusText(int, const std::string&) override {}
    void errorRaised(const std::string& m) override { errors.push_back(m); }
    void showCapacities(const CapacityReport&) override {}
};

// Byte i is (i*7+1) mod 256: 0→1, 1→8, 36→253, 37→4. Neighbouring bytes always differ, so a
// shifted, dropped or repeated byte shows up when two buffers are compared.
Bytes numbered(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

// A service database of n records: each starts with the item mark 25 73 DA F2, the
// rest numbered.
Bytes database(size_t records) {
    // Builds records*128 numbered bytes, then overwrites the first four bytes of every 128-byte
    // record with the mark. For example, 10 records give 1280 bytes.
    Bytes b = numbered(records * 128);
    for (size_t r = 0; r < records; ++r) {
        const uint8_t mark[4] = {0x25, 0x73, 0xDA, 0xF2};
        std::copy(mark, mark + 4, b.begin() + long(r * 128));
    }
    return b;
}

class ServiceDbStates : public ::testing::Test {
protected:
    // `loop` is declared after `port`, `clock`, `session` and `rec`, so those members already
    // exist when it receives them here. `path` is set before the transfer is built with it. The
    // four events count downloads and download stops, record each upload's size, and count upload
    // stops.
    ServiceDbStates() : loop(port, clock, session, rec) {
        path = (dir / "to.bin").string();
        transfer = std::make_unique<ServiceDbTransfer>(
            path, ServiceDbEvents{[this] { ++downloaded; }, [this] { ++stopped; },
                                  [this](size_t n) { uploaded.push_back(n); }, [this] { ++uploadStopped; }});
        // Handshake, generic and transfer states are registered in that order. Their registrations
        // are combined into one member that lives as long as the fixture.
        held = addHandshakeStates(loop, rec);
        held += addGenericStates(loop, {});
        held += transfer->addStates(loop.states());
    }

    void SetUp() override {
        // Every file the tests touch therefore lies inside a fresh scratch directory.
        ASSERT_FALSE(dir.path().empty());
        // Each test starts connected, with the greeting done and the loop back in the idle state.
        test::connectAndGreet(loop, port, clock);
        ASSERT_EQ(state(), kIdleState);
    }

    int32_t state() const { return session.request.ConnState; }
    // Running the clock after posting lets the loop handle the request and send its frame before
    // the test looks at the port.
    void post(Request r) {
        loop.Post(r);
        clock.run();
    }
    // Feeding the port and then running the clock makes the loop consume the bytes and move on
    // before the next check.
    void reply(const Bytes& b) {
        port.feed(b);
        clock.run();
    }
    Bytes fileBytes() const { return test::readBytes(path); }
    void writeTo(const Bytes& b) const { test::writeBytes(path, b); }
    // An upload frame is A6 82 46, the record's index, then its 128 bytes: 132 bytes in all.
    static Bytes recordFrame(uint8_t index, const Bytes& record) {
        Bytes f{0xA6, 0x82, 0x46, index};
        f.insert(f.end(), record.begin(), record.end());
        return f;
    }

    test::ScratchDir dir;
    std::string path;
    test::FakePort port;
    test::ManualScheduler clock;
    Session session;
    Recorder rec;
    ConnectionLoop loop;
    std::unique_ptr<ServiceDbTransfer> transfer;
    int downloaded = 0, stopped = 0, uploadStopped = 0;
    std::vector<size_t> uploaded;
    Registration held;
};

TEST_F(ServiceDbStates, DownloadWritesLMinus128BytesAsTheNewFile) {
    struct Case {
        uint16_t count;
        size_t fileBytes;
    };
    // L is the count the module sends. After the two count bytes it sends L-2 more, and the file
    // becomes the first L-128 of those. For 1408: 1406 bytes arrive and 1280 are kept. For 128 and
    // for 2 the new file is empty.
    for (const Case c : {Case{1408, 1280}, Case{128, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.count);
        // The old copy is rewritten each round, so every case shows it being replaced, even by an
        // empty file.
        writeTo(Bytes(384, 0x55));  // the previous copy
        post(req::DownloadDb);
        EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x42}));
        EXPECT_EQ(state(), state::DownloadDbCount);
        const Bytes body = numbered(c.count > 2 ? c.count - 2u : 0u);
        // The count goes little-endian: 1408 = 0x0580 is sent as 80 05.
        reply({static_cast<uint8_t>(c.count), static_cast<uint8_t>(c.count >> 8)});
        // Until the last byte is in, the old copy stands.
        if (!body.empty()) {
            EXPECT_EQ(state(), state::DownloadDbBody);
            reply(Bytes(body.begin(), body.end() - 1));
            EXPECT_EQ(state(), state::DownloadDbBody);
            EXPECT_EQ(fileBytes(), Bytes(384, 0x55));
            reply({body.back()});
        }
        EXPECT_EQ(state(), kIdleState);
        EXPECT_EQ(fileBytes(), Bytes(body.begin(), body.begin() + long(c.fileBytes)));
    }
    // One download event per case, three in all, and no error.
    EXPECT_EQ(downloaded, 3);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(ServiceDbStates, ADownloadThatStopsShortLeavesTheFileAlone) {
    writeTo(Bytes(256, 0x55));
    // No count at all.
    post(req::DownloadDb);
    // Silence for exactly kReplyTimeoutMs before any count arrives ends the download.
    clock.advance(ServiceDbTransfer::kReplyTimeoutMs);
    EXPECT_EQ(state(), kIdleState);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0],
              "Service database download stopped: no answer from the module for 5 seconds. "
              "\"to.bin\" was not changed.");
    // The count and part of the records, then silence; each arrival restarts the wait.
    post(req::DownloadDb);
    reply({0x80, 0x05});
    clock.advance(ServiceDbTransfer::kReplyTimeoutMs - 1);
    // The progress in the message counts the two count bytes: 2 + 298 = 300 of 1408.
    reply(numbered(298));
    // The 298 bytes restarted the wait, so one millisecond short of a second timeout the download
    // is still in the body state.
    clock.advance(ServiceDbTransfer::kReplyTimeoutMs - 1);
    EXPECT_EQ(state(), state::DownloadDbBody);
    clock.advance(1);
    EXPECT_EQ(state(), kIdleState);
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[1],
              "Service database download stopped: the module sent 300 of 1408 bytes, then nothing for 5 seconds. "
              "\"to.bin\" was not changed.");
    // Neither stop touched the file: it keeps its 256 bytes, and each stop raised one stopped
    // event.
    EXPECT_EQ(fileBytes(), Bytes(256, 0x55));
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(downloaded, 0);
}

TEST_F(ServiceDbStates, UploadSendsEveryRecordAndAwaitsAllButTheLastAcknowledgement) {
    const Bytes file = database(10);
    writeTo(file);
    post(req::UploadDb);
    // The upload opens with A6 01 45, and the module must answer 45 before any record goes out.
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x45}));
    EXPECT_EQ(state(), state::UploadDbOpened);
    reply({0x45});
    // Record i goes out as soon as the previous one is acknowledged with 46. After the tenth
    // record the loop is already idle, without a 46.
    for (uint8_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(int(i));
        const Bytes record(file.begin() + i * 128, file.begin() + (i + 1) * 128);
        EXPECT_EQ(port.takeSent(), recordFrame(i, record));
        if (i < 9) {
            EXPECT_EQ(state(), state::UploadDbRecordAck);
            reply({0x46});
        }
    }
    EXPECT_EQ(state(), kIdleState) << "the tenth acknowledgement is not awaited";
    // The upload event reports the number of records sent.
    EXPECT_EQ(uploaded, (std::vector<size_t>{10}));
    EXPECT_TRUE(rec.errors.empty());
}

// The module's database is erased before the records go out: a file that is not whole
// service records must not take its place, and nothing is sent for it.
TEST_F(ServiceDbStates, UploadOfAFileThatIsNoServiceDatabaseSendsNothing) {
    // Byte 256 is the first byte of the third record, so that record loses its mark. The message
    // counts records from 1: "record 3 of 3".
    Bytes unmarked = database(3);
    unmarked[2 * 128] = 0;
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    // Three ways the file is refused: it is empty; its 200 bytes are 128 + 72, so not whole
    // records; or one record lacks the mark.
    const Case cases[] = {
        {"empty", {}, "\"" + path + "\" holds no service items; the module's database is not erased for nothing."},
        {"uneven", numbered(200),
         "\"" + path + "\" is not a service database: its 200 bytes are not whole records of 128 bytes."},
        {"a record without the mark", unmarked,
         "\"" + path + "\" is not a service database: record 3 of 3 lacks the service item mark."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.errors.clear();
        writeTo(c.file);
        post(req::UploadDb);
        // The check comes before the opening frame, so not even A6 01 45 is sent.
        EXPECT_TRUE(port.takeSent().empty());
        EXPECT_EQ(state(), kIdleState);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0], c.message + " Nothing was sent to the module.");
    }
    EXPECT_TRUE(uploaded.empty());
}

// Cut short from outside, a transfer ends with its message and its event: the download
// leaves to.bin as it was, the upload says how far the module got.
TEST_F(ServiceDbStates, ATransferCutShortEndsSayingSo) {
    struct Case {
        const char* what;
        Request request;
        std::function<void()> cut;
        std::string message;
    };
    const Case cases[] = {
        {"download, link lost", req::DownloadDb, [this] { port.lose(); },
         "Service database download stopped: the link to the module was lost. \"to.bin\" was not changed."},
        {"download, another request", req::DownloadDb, [this] { post(req::command(cmd::KeyUp)); },
         "Service database download stopped: another request was sent before it ended. \"to.bin\" was not "
         "changed."},
        {"upload, link lost", req::UploadDb, [this] { port.lose(); },
         "Service database upload stopped: the link to the module was lost. The module took 2 of 4 records; upload "
         "again to give it the whole database."},
        {"upload, Disconnect", req::UploadDb, [this] { loop.Disconnect(); },
         "Service database upload stopped: the connection was ended. The module took 2 of 4 records; upload again "
         "to give it the whole database."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that lost the link or disconnected leaves the loop unconnected, so the next case
        // connects and greets again.
        if (!loop.Connected()) test::connectAndGreet(loop, port, clock);
        // The file is rewritten each round: the download cases check that it survives, and the
        // upload cases send its 4 records.
        writeTo(database(4));
        rec.errors.clear();
        stopped = uploadStopped = 0;
        post(c.request);
        if (c.request.state == req::DownloadDb.state) {
            // The count 0x0280 (640) and then 100 body bytes leave the download in the middle of
            // its body.
            reply({0x80, 0x02});
            reply(numbered(100));
        } else {
            // The opening answer and two record acknowledgements mean record 3 is out and
            // unanswered: "took 2 of 4".
            reply({0x45});
            reply({0x46});
            reply({0x46});
        }
        c.cut();
        clock.run();
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0], c.message);
        // Exactly one stop event per case, of whichever transfer was cut.
        EXPECT_EQ(stopped + uploadStopped, 1);
        EXPECT_EQ(fileBytes(), database(4));
        // 10000 ms is twice the 5-second reply wait, so a reply deadline still armed after the cut
        // would raise a second error here.
        clock.advance(10000);
        EXPECT_EQ(rec.errors.size(), 1u) << "no deadline fires for it later";
    }
    EXPECT_EQ(downloaded, 0);
    EXPECT_TRUE(uploaded.empty());
}

TEST_F(ServiceDbStates, UploadGivesUpSayingHowManyRecordsTheModuleTook) {
    writeTo(database(10));
    struct Case {
        const char* what;
        size_t acknowledged;  // records acknowledged before the fault
        std::optional<uint8_t> fault;  // the wrong byte, or silence
        std::string message;
    };
    const Case cases[] = {
        {"opening refused", 0, 0x00,
         "the module answered 0x00 instead of 0x45 to the request to take a new service database. The module took 0 "
         "of 10"},
        {"opening unanswered", 0, std::nullopt,
         "no answer from the module to the request to take a new service database for 5 seconds. The module took 0 "
         "of 10"},
        {"record 4 refused", 3, 0x15, "the module answered 0x15 instead of 0x46 to record 4. The module took 3 of 10"},
        {"record 4 unanswered", 3, std::nullopt, "no answer from the module to record 4 for 5 seconds. The module "
                                                "took 3 of 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.errors.clear();
        post(req::UploadDb);
        // The opening cases give no answers at all. The others answer the opening, then
        // `acknowledged` records, so record acknowledged+1 is the one awaiting its answer.
        const bool opening = std::string(c.what).starts_with("opening");
        if (!opening) {
            reply({0x45});
            for (size_t i = 0; i < c.acknowledged; ++i) reply({0x46});
        }
        // Clears everything sent so far, so the final check sees only frames sent after the fault.
        port.takeSent();
        // The fault is either a wrong byte or a full kReplyTimeoutMs of silence.
        if (c.fault) reply({*c.fault});
        else clock.advance(ServiceDbTransfer::kReplyTimeoutMs);
        EXPECT_EQ(state(), kIdleState);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0], "Service database upload stopped: " + c.message +
                                     " records; upload again to give it the whole database.");
        clock.advance(10000);
        // After giving up, no record is resent, even 10 seconds later.
        EXPECT_TRUE(port.takeSent().empty()) << "nothing more is sent";
    }
    EXPECT_TRUE(uploaded.empty());
}

TEST_F(ServiceDbStates, UploadWithoutAReadableFileSendsNothing) {
    // The scratch directory is fresh, so no file exists at `path` yet.
    post(req::UploadDb);
    EXPECT_TRUE(port.takeSent().empty());
    EXPECT_EQ(state(), kIdleState);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0], "Nothing to upload: there is no \"" + path +
                                 "\". Download the database or add an item first. Nothing was sent to the module.");
    // A directory at the file's path is refused as not a regular file, again before anything is
    // sent.
    fs::create_directory(path);
    post(req::UploadDb);
    EXPECT_TRUE(port.takeSent().empty());
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[1], "Cannot open file \"" + path +
                                 "\". It is not a regular file. Nothing was sent to the module.");
}

}  // namespace
