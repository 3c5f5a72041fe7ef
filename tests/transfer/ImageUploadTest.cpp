// The image upload states against a scripted module on a scripted port and a
// hand-turned clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>

#include "connection/ConnectionLoop.h"
#include "connection/GenericStates.h"
#include "connection/Handshake.h"
#include "tests/support/FakePort.h"
#include "tests/support/Files.h"
#include "tests/support/ManualScheduler.h"
#include "transfer/ImageUpload.h"

using namespace orvanta;
using namespace orvanta::connection;
using transfer::kImageNoAnswerMs;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// Stands in for the window. It keeps the status panels, the upload's messages and its progress
// where the tests can read them. errorRaised and uploadMessage both append to messages, so a
// case's list holds both kinds in the order they came.
struct Observer : LoopObserver, HandshakeView, transfer::ImageUploadView {
    // Indexed by panel number 0 to 6; the upload writes panel 1 (text), 2 (bytes taken), 3 (speed)
    // and 6 (bytes received while an acknowledgement is awaited).
    std::string panels[7];
    std::vector<std::string> messages;
    // Empty until an upload starts; each case resets it, so a case that sends nothing expects
    // nullopt.
    std::optional<uint32_t> maximum;
    uint32_t position = 0;

    void statusText(int p, const std::string& t) override { panels[p] = t; }
    void errorRaised(const std::string& m) override { messages.push_back("error raised: " + m); }
    void showCapacities(const CapacityReport&) override {}

    void uploadMessage(const std::string& text) override {
        messages.push_back(text);
        // Panel 1 gets the text too, for the tests that read the panel rather than the list.
        panels[1] = text;
    }
    void uploadStarted(const std::string&, uint32_t size) override {
        maximum = size;
        // Each start resets position, so after a run it describes only the last file.
        position = 0;
    }
    void chunkSent(uint32_t taken) override { panels[2] = std::to_string(taken); }
    void acknowledgementPending(uint32_t received) override { panels[6] = std::to_string(received); }
    void chunkAcknowledged(uint32_t pos, uint32_t speed) override {
        position = pos;
        panels[3] = std::to_string(speed);
    }
};

// How the scripted module answers.
struct Script {
    // Fed before the acceptance; the upload has to skip them to find 0xA3 and the slot.
    Bytes strayBeforeAccept;
    // Fed in the same way before each acknowledgement.
    Bytes strayBeforeAck;
    int badSumAtChunk = -1;     // counted over the whole run, from 0
    int silentAtChunk = -1;     // this chunk gets no acknowledgement, nor any later one
    bool neverAccept = false;
    std::vector<uint32_t> msBeforeAck;  // the clock moves on this far before each acknowledgement
};

// Builds a Script from the defaults in one expression, for use inside the case table.
Script with(const std::function<void(Script&)>& set) {
    Script s;
    set(s);
    return s;
}

// One upload as the module saw it.
struct Received {
    // Byte 2 of the start frame.
    uint8_t slot = 0;
    std::vector<Bytes> chunks;  // the 1024 data bytes of each
};

Bytes fileBytes(int row, size_t size) {
    Bytes b(size);
    // Depends on row, position and the chunk number (i >> 10), so a chunk sent twice, out of order
    // or from the wrong row fails the comparison. Example: row 7, i = 1024 gives 7168 + 3 + 217 +
    // 1 = 7389, stored as 7389 mod 256 = 221.
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3 + row * 31 + (i >> 10));
    return b;
}

class ImageUploadTest : public ::testing::Test {
protected:
    // port, clock, session and view are declared before loop, so they already exist when the loop
    // is built from them.
    ImageUploadTest() : loop(port, clock, session, view) {
        held = addHandshakeStates(loop, view);
        held += addGenericStates(loop, nullptr);
        queue = std::make_shared<transfer::ImageUploadRequest>();
        // The upload finds a queued row's file through this callback, so send-all reads rowN+1.imz
        // from the scratch folder.
        upload = std::make_unique<transfer::ImageUpload>(queue, view, [this](int row) { return rowFile(row); });
        held += upload->addStates(loop.states());
        // Every test starts after the handshake; its messages are cleared so each test sees only
        // its own.
        test::connectAndGreet(loop, port, clock, 0x30);
        view.messages.clear();
    }

    // Rows are 0-based and names 1-based: row 2 is row3.imz, as the expected texts say.
    std::string rowFile(int row) const { return (dir / ("row" + std::to_string(row + 1) + ".imz")).string(); }
    void writeFile(int row, size_t size) { test::writeBytes(rowFile(row), fileBytes(row, size)); }
    int32_t state() const { return session.request.ConnState; }

    // Plays the module until the loop sends nothing more; then lets the clock run past the
    // upload's time-out while it still waits, and plays on.
    std::vector<Received> serve(const Script& s) {
        std::vector<Received> got;
        Bytes inbox;
        int chunk = 0;
        bool silent = false;
        // Each round runs due timers, takes what the loop sent and answers whole frames; the round
        // cap keeps a loop that never settles from hanging the test.
        for (int round = 0; round < 100000; ++round) {
            clock.run();
            const Bytes sent = port.takeSent();
            if (sent.empty()) {
                // Nothing sent and the loop idle ends the run; otherwise the upload is waiting, so
                // the clock jumps a whole time-out to make it give up or move on.
                if (state() == kIdleState || round > 90000) break;
                clock.advance(kImageNoAnswerMs);
                continue;
            }
            inbox.insert(inbox.end(), sent.begin(), sent.end());
            for (;;) {
                if (inbox.empty()) break;
                // Frame lengths by lead byte: 0xA4 with 0x00 and 1024 data bytes is 1026, 0xA3
                // with 0x01 and the slot is 3, and 0xA6 carries its length in byte 1. An unknown
                // byte or a partial frame waits for more input.
                size_t need = inbox[0] == 0xA4 ? 1026 : inbox[0] == 0xA3 ? 3
                              : inbox[0] == 0xA6 && inbox.size() > 1 ? 2u + inbox[1] : 0;
                if (need == 0 || inbox.size() < need) break;
                Bytes f(inbox.begin(), inbox.begin() + static_cast<long>(need));
                inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(need));
                if (f[0] == 0xA3) {
                    EXPECT_EQ(f[1], 0x01);
                    got.push_back({f[2], {}});
                    // The start is recorded but never answered, so only the upload's time-out can
                    // end it.
                    if (s.neverAccept) continue;
                    Bytes answer = s.strayBeforeAccept;
                    answer.insert(answer.end(), {0xA3, f[2]});
                    port.feed(answer);
                } else if (f[0] == 0xA4) {
                    EXPECT_EQ(f[1], 0x00);
                    EXPECT_FALSE(got.empty());
                    // A chunk before any start frame has already failed above; skipping keeps
                    // back() off an empty list.
                    if (got.empty()) continue;
                    got.back().chunks.emplace_back(f.begin() + 2, f.end());
                    const int index = chunk++;
                    // Once silent, the module stays silent for every later chunk.
                    if (index == s.silentAtChunk) silent = true;
                    if (silent) continue;
                    // The clock moves before the acknowledgement arrives, so the script sets the
                    // time the upload measures for each chunk.
                    if (static_cast<size_t>(index) < s.msBeforeAck.size()) clock.advance(s.msBeforeAck[index]);
                    uint8_t sum = transfer::chunkSum(std::span<const uint8_t>(f.data() + 2, 1024));
                    // Off by one, so the acknowledged sum differs from the upload's own.
                    if (index == s.badSumAtChunk) sum = static_cast<uint8_t>(sum + 1);
                    Bytes answer = s.strayBeforeAck;
                    answer.insert(answer.end(), {0xA4, sum});
                    port.feed(answer);
                } else {
                    ADD_FAILURE() << "unexpected frame " << hexBytes(f);
                }
            }
        }
        return got;
    }

    test::FakePort port;
    test::ManualScheduler clock;
    Session session;
    Observer view;
    ConnectionLoop loop;
    std::shared_ptr<transfer::ImageUploadRequest> queue;
    std::unique_ptr<transfer::ImageUpload> upload;
    // Holds the row files; each case removes and rewrites only its own rows.
    test::ScratchDir dir;
    Registration held;
};

struct File {
    int row;           // 0-based
    long size;         // -1: the row names a file that is not there
};

struct Case {
    const char* what;
    std::vector<File> files;
    bool sendAll;  // otherwise the one file's Send
    Script script;
    std::vector<uint8_t> slots;          // start frames, in order
    std::vector<size_t> chunks;          // chunks the module received, per start frame
    std::vector<std::string> messages;   // panel 1, in order
    std::optional<uint32_t> maximum;     // the progress bar's last maximum
};

// The cases share one fixture and run in turn, so each must leave the loop idle and no file held
// for the next.
TEST_F(ImageUploadTest, UploadsAsTheModuleSeesThem) {
    // Slots follow kImageSlotOfRow, where rows 0 to 7 go to slots 0, 4, 1, 5, 2, 6, 3, 7. Chunk
    // counts are the size rounded up to 1024: 3072 gives 3, 1025 and 2000 give 2. In the sum case
    // row1's second chunk is refused, so it stops at 2, and row5's 10 bytes take 1.
    const Case cases[] = {
        {"empty file: refused, nothing sent", {{0, 0}}, false, {}, {}, {},
         {"File row1.imz is empty: nothing was sent, and slot 0 keeps what it holds"}, std::nullopt},
        {"whole chunks", {{2, 3 * 1024}}, false, {}, {1}, {3},
         {"Loading file row3.imz to External Flash...", "File row3.imz written"}, 3072},
        {"1025 bytes: byte 1024 then 1023 zeros", {{7, 1025}}, false, {}, {7}, {2},
         {"Loading file row8.imz to External Flash...", "File row8.imz written"}, 1025},
        {"stray bytes before 0xA3 and 0xA4", {{1, 2000}}, false,
         with([](Script& s) {
             // Each stray run holds the other frame's lead byte (0xA4 before acceptance, 0xA3
             // before an acknowledgement), so the upload must wait for the expected lead, not just
             // any known one.
             s.strayBeforeAccept = {0x00, 0xA4, 0x17};
             s.strayBeforeAck = {0xA3, 0x55};
         }),
         {4}, {2},
         {"Loading file row2.imz to External Flash...", "File row2.imz written"}, 2000},
        {"sum mismatch: error, then the next queued file", {{0, 3000}, {4, 10}}, true, with([](Script& s) { s.badSumAtChunk = 1; }), {0, 2},
         {2, 1},
         {"Loading file row1.imz to External Flash... (file 1 of 2)",
          "File row1.imz error: the module's sum of a chunk differed, so slot 0 holds only part of the file. Send it "
          "again; if that fails too, check the cable or the link.",
          "Loading file row5.imz to External Flash... (file 2 of 2)", "File row5.imz written",
          "1 of 2 files written; not written: row1.imz (the module's sum of a chunk differed; the rest was not sent)"},
         10},
        {"send-all with nothing chosen", {}, true, {}, {}, {}, {}, std::nullopt},
        {"send-all of rows 2 and 7: slot 4, then slot 3", {{6, 100}, {1, 1024}}, true, {}, {4, 3}, {1, 1},
         {"Loading file row2.imz to External Flash... (file 1 of 2)", "File row2.imz written",
          "Loading file row7.imz to External Flash... (file 2 of 2)", "File row7.imz written"},
         100},
        {"missing file: said so, nothing sent, the next file", {{0, -1}, {3, 5}}, true, {}, {5}, {1},
         {"File row1.imz not found", "Loading file row4.imz to External Flash... (file 2 of 2)",
          "File row4.imz written", "1 of 2 files written; not written: row1.imz (not found)"},
         5},
        {"missing file, alone", {{5, -1}}, false, {}, {}, {}, {"File row6.imz not found"}, std::nullopt},
        {"start never accepted: failed, the next file", {{0, 10}, {2, 10}}, true, with([](Script& s) { s.neverAccept = true; }), {0, 1},
         {0, 0},
         {"Loading file row1.imz to External Flash... (file 1 of 2)",
          "No answer from the module while writing row1.imz",
          "Loading file row3.imz to External Flash... (file 2 of 2)",
          "No answer from the module while writing row3.imz",
          "0 of 2 files written; not written: row1.imz (no answer from the module), row3.imz (no answer from the "
          "module)"},
         10},
        {"acknowledgements stop", {{4, 5000}}, false, with([](Script& s) { s.silentAtChunk = 2; }), {2}, {3},
         {"Loading file row5.imz to External Flash...", "No answer from the module while writing row5.imz"}, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.messages.clear();
        view.maximum.reset();
        for (const File& f : c.files) {
            // Removed first, so a row meant to be missing is missing even when an earlier case
            // wrote it.
            fs::remove(rowFile(f.row));
            if (f.size >= 0) writeFile(f.row, static_cast<size_t>(f.size));
        }
        if (c.sendAll) {
            // Cleared, so no row left from an earlier case goes out with this one.
            queue->clear();
            for (const File& f : c.files) queue->queueRow(f.row);
            loop.Post(state::ImageUploadAll);
        } else {
            // A single Send takes its file and slot from the request fields, not from the queue.
            session.request.RequestFileName = rowFile(c.files[0].row);
            session.request.RequestDisk = transfer::kImageSlotOfRow[static_cast<size_t>(c.files[0].row)];
            loop.Post(state::ImageUpload);
        }
        const std::vector<Received> got = serve(c.script);

        EXPECT_EQ(state(), kIdleState);
        // No file may stay held after any outcome: written, refused, missing or timed out.
        EXPECT_FALSE(upload->holdsFile());
        EXPECT_EQ(view.messages, c.messages);
        EXPECT_EQ(view.maximum, c.maximum);
        ASSERT_EQ(got.size(), c.slots.size());
        // Each file that went out arrived whole as far as it went: its bytes, then zeros.
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("upload " + std::to_string(i));
            EXPECT_EQ(got[i].slot, c.slots[i]);
            EXPECT_EQ(got[i].chunks.size(), c.chunks[i]);
            // The file is found by the slot it went to, so uploads are checked in whatever order
            // they left.
            const auto f = std::find_if(c.files.begin(), c.files.end(), [&](const File& g) {
                return transfer::kImageSlotOfRow[static_cast<size_t>(g.row)] == got[i].slot;
            });
            ASSERT_NE(f, c.files.end());
            const Bytes want = fileBytes(f->row, static_cast<size_t>(f->size));
            Bytes data;
            for (const Bytes& ch : got[i].chunks) {
                EXPECT_EQ(ch.size(), 1024u);
                data.insert(data.end(), ch.begin(), ch.end());
            }
            // Compared only as far as both reach, so a file cut short by a bad sum or silence
            // matches its prefix; everything after the file's end must be zero filler.
            const size_t compared = std::min(data.size(), want.size());
            EXPECT_TRUE(std::equal(data.begin(), data.begin() + static_cast<long>(compared), want.begin()));
            EXPECT_TRUE(std::all_of(data.begin() + static_cast<long>(compared), data.end(), [](uint8_t b) { return b == 0; }))
                << "filler after the end of the file is zeros";
        }
        // The connection is usable afterwards.
        loop.Post(req::ReadConfig);
        clock.run();
        EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x18}));
        Bytes config{0x18, 78};
        config.resize(80, 0x30);
        port.feed(config);
        clock.run();
        EXPECT_EQ(state(), kIdleState);
    }
}

TEST_F(ImageUploadTest, ProgressSpeedAndBytesAsTheChunksGo) {
    writeFile(7, 1025);
    session.request.RequestFileName = rowFile(7);
    session.request.RequestDisk = 7;
    loop.Post(state::ImageUpload);
    clock.run();
    // The start frame is 0xA3, 0x01 and the slot, here 7.
    EXPECT_EQ(port.takeSent(), (Bytes{0xA3, 0x01, 0x07}));
    EXPECT_EQ(state(), state::ImageAccepted);
    EXPECT_EQ(view.panels[1], "Loading file row8.imz to External Flash...");
    // Only the first byte of the acceptance; the slot byte is still to come.
    port.feed({0xA3});
    clock.run();
    EXPECT_EQ(state(), state::ImageAccepted) << "acceptance is two bytes";
    port.feed({0x07});
    clock.run();
    EXPECT_EQ(state(), state::ImageChunkAck);
    Bytes chunk = port.takeSent();
    // 2 lead bytes plus 1024 data bytes.
    ASSERT_EQ(chunk.size(), 1026u);
    EXPECT_EQ(view.panels[2], "1024");
    // No byte of the acknowledgement has arrived yet.
    EXPECT_EQ(view.panels[6], "0");

    clock.advance(7);
    port.feed({0x55, 0xA4});  // a stray byte, then half the acknowledgement
    clock.run();
    EXPECT_EQ(view.panels[6], "1") << "half an acknowledgement is shown while it is awaited";
    EXPECT_EQ(state(), state::ImageChunkAck);
    // The right sum completes the acknowledgement: 1024 bytes over 7 + 1 ms gives 1024 × 1000 / 8
    // = 128000 bytes per second.
    port.feed({transfer::chunkSum(std::span<const uint8_t>(chunk.data() + 2, 1024))});
    clock.run();
    EXPECT_EQ(view.position, 1024u);
    EXPECT_EQ(view.panels[3], "128000") << "1024 bytes in 7 ms (+1)";
    chunk = port.takeSent();
    ASSERT_EQ(chunk.size(), 1026u);
    // Panel 2 counts file bytes taken, 1025, not the 2048 data bytes sent.
    EXPECT_EQ(view.panels[2], "1025");
    const Bytes second(chunk.begin() + 2, chunk.end());
    EXPECT_EQ(second[0], fileBytes(7, 1025)[1024]);
    const uint8_t sum = transfer::chunkSum(second);
    // The second chunk is one file byte then 1023 zeros, so its sum equals that byte.
    EXPECT_EQ(sum, second[0]) << "the sum covers all 1024 bytes, zeros included";

    // 1025 bytes in 15 ms (+1) is 64062.5 bytes per second: halves go to even.
    clock.advance(8);
    port.feed({0xA4, sum});
    clock.run();
    EXPECT_EQ(view.panels[3], "64062");
    EXPECT_EQ(view.position, 1025u);
    EXPECT_EQ(view.panels[1], "File row8.imz written");
    EXPECT_EQ(state(), kIdleState);
    // After the last chunk is acknowledged, nothing more goes out.
    EXPECT_TRUE(port.takeSent().empty());
}

// A stray byte restarts the no-answer time-out, and a request posted during an upload abandons it
// with a notice to the user.
TEST_F(ImageUploadTest, NoAnswerIsCountedFromTheLastByteAndAnotherRequestAbandons) {
    writeFile(0, 4096);
    session.request.RequestFileName = rowFile(0);
    session.request.RequestDisk = 0;
    loop.Post(state::ImageUpload);
    clock.run();
    port.takeSent();
    clock.advance(kImageNoAnswerMs - 1);
    port.feed({0x11});  // a stray byte: the module is there
    // Almost two time-outs have passed in all, yet none has run out, because the stray byte
    // restarted the count.
    clock.advance(kImageNoAnswerMs - 1);
    EXPECT_EQ(state(), state::ImageAccepted);
    EXPECT_EQ(view.panels[1], "Loading file row1.imz to External Flash...") << "no no-reply notice meanwhile";
    // Now a whole time-out has passed since the stray byte, and the upload gives up.
    clock.advance(1);
    EXPECT_EQ(view.panels[1], "No answer from the module while writing row1.imz");
    EXPECT_EQ(state(), kIdleState);
    EXPECT_FALSE(upload->holdsFile());

    // A request posted in the middle replaces the upload; the module is not told, the
    // user is: where it stopped, and that the slot holds part of the file.
    loop.Post(state::ImageUpload);
    clock.run();
    port.feed({0xA3, 0x00});
    clock.run();
    // The 3-byte start frame and the first 1026-byte chunk.
    EXPECT_EQ(port.takeSent().size(), 3u + 1026u);
    const size_t said = view.messages.size();
    // Posted while the first chunk still awaits its acknowledgement.
    loop.Post(req::ReadConfig);
    clock.run();
    EXPECT_EQ(port.takeSent(), (Bytes{0xA6, 0x01, 0x18}));
    // Two time-outs pass with no reply, and the abandonment notice must be the only new message,
    // so no no-answer text follows it.
    clock.advance(2 * kImageNoAnswerMs);
    ASSERT_EQ(view.messages.size(), said + 1);
    EXPECT_EQ(view.messages.back(), "Stopped writing row1.imz at 1024 of 4096 bytes: another request came first. Slot "
                                    "0 holds only part of it; send it again.");
    EXPECT_FALSE(upload->holdsFile());
    // The loop has moved on to the read's next state and is waiting there for its reply.
    EXPECT_EQ(state(), state::VariableHeader);
}

}  // namespace
