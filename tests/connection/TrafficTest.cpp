// The traffic monitor's core: what each frame means, the line a trace shows for it, and
// the recorder's bounds.
#include <gtest/gtest.h>

#include "connection/Requests.h"
#include "connection/Traffic.h"

using namespace orvanta::connection;

namespace {

// Builds a frame from direction, bytes, state, command and an optional part; seq and atUs keep
// their defaults unless a test sets them.
TrafficFrame frame(Direction d, std::vector<uint8_t> bytes, int32_t st, uint8_t command, FramePart part = {}) {
    TrafficFrame f;
    f.direction = d;
    f.bytes = std::move(bytes);
    f.state = st;
    f.command = command;
    f.part = part;
    return f;
}

// Lists the kept frames' sequence numbers in order, so one vector comparison shows which frames a
// recorder still holds.
std::vector<uint64_t> seqs(const std::vector<TrafficFrame>& frames) {
    std::vector<uint64_t> s;
    for (const TrafficFrame& f : frames) s.push_back(f.seq);
    return s;
}

// Each case pairs a frame with the meaning text it must produce: known commands are named, and an
// unknown one such as 200 falls back to "command 200".
TEST(Traffic, EachKindOfFrameSaysWhatItIs) {
    const auto out = Direction::ToModule;
    const auto in = Direction::FromModule;
    const struct {
        TrafficFrame f;
        const char* meaning;
    } cases[] = {
        {frame(out, {0xA1, 0x04, 0x34, 0x45, 0x56, 0x67}, 999, 0), "wake-up"},
        {frame(out, {0xAE, 0x00, 0x55}, 1000, 24), "exit"},
        {frame(out, {0xA6, 0x01, 23}, 54, 23), "read extra coding, 23 / state 54"},
        {frame(out, {0xA6, 0x01, 32}, 0, 32), "capacity query, 32 / state 0"},
        {frame(out, {0xA6, 0x02, 50, 7}, 51, 50), "brightness, 50 / state 51, 1 byte of data"},
        {frame(out, {0xA6, 0x07, 35, 1, 2, 3, 4, 5, 6}, 162, 35), "save gear ratios, 35 / state 162, 6 bytes of data"},
        {frame(out, {0xA6, 0x01, 200}, 50, 200), "command 200, 200 / state 50"},
        {frame(out, {0xA3, 0x01, 5}, 240, 0), "image start, slot 5"},
        {frame(out, std::vector<uint8_t>(1026, 0), 243, 0, {12, 300, 0x3C}), "image chunk 12 of 300, sum 0x3C"},
        {frame(in, {0x10, 1, 2, 3, 4, 5, 6, 7}, 164, 36), "reply to read gear ratios, 8 bytes"},
        {frame(in, {0xA4, 0x3C}, 244, 0), "acknowledgement 0x3C"},
        {frame(in, {0x46}, 384, 70), "acknowledgement 0x46"},
        {frame(Direction::Unread, {0x00, 0xFF, 0x13}, 1000, 23), "unexpected bytes"},
    };
    // The frame's hex goes into the failure message, so a failing case can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(frameMeaning(c.f), c.meaning) << frameHex(c.f);
}

TEST(Traffic, ATraceLineHasTimeGapDirectionMeaningAndTheWholeFrame) {
    TrafficFrame f = frame(Direction::ToModule, {0xA1, 0x04, 0x34, 0x45, 0x56, 0x67}, 999, 0);
    f.atUs = 1234;
    // 1234 µs shows as 1.234 ms, and the gap from the previous frame at 1000 µs is 234 µs, shown
    // as 0.234.
    EXPECT_EQ(traceLine(f, 1000), "      1.234 ms  +    0.234  host → module  wake-up: A1 04 34 45 56 67");

    TrafficFrame reply = frame(Direction::FromModule, {}, 164, 36);
    for (uint8_t i = 0; i < 20; ++i) reply.bytes.push_back(i);
    reply.atUs = 2000500;
    // 2000500 − 2000000 = 500 µs, so the gap reads +0.500 and all 20 bytes are listed.
    EXPECT_EQ(traceLine(reply, 2000000),
              "   2000.500 ms  +    0.500  module → host  reply to read gear ratios, 20 bytes: "
              "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13");
    // Folded for a table row, whole for the trace and the detail.
    EXPECT_EQ(frameHex(reply, 4), "00 01 02 03 … (20 bytes)");
    EXPECT_EQ(frameHex(reply, 20), frameHex(reply));
}

TEST(Traffic, TheRecorderKeepsTheNewestFramesWithinItsBounds) {
    TrafficRecorder byCount(3, 1u << 20);
    const uint8_t b[] = {0xA6, 0x01, 23};
    // Five sends take seqs 1 to 5; with room for three frames, 1 and 2 are dropped, and since(n)
    // returns only frames numbered above n.
    for (int i = 0; i < 5; ++i) byCount.sent(b, state::ReadCoding, cmd::ReadCoding);
    EXPECT_EQ(seqs(byCount.since(0)), (std::vector<uint64_t>{3, 4, 5}));
    EXPECT_EQ(seqs(byCount.since(3)), (std::vector<uint64_t>{4, 5}));
    EXPECT_TRUE(byCount.since(5).empty());

    // Bytes count too: a few large frames push out older ones before the count is reached.
    TrafficRecorder byBytes(100, 2500);
    const std::vector<uint8_t> chunk(1026, 0);
    // Each chunk is 1026 bytes: two (2052) fit in 2500, three (3078) do not, so after four sends
    // only 3 and 4 remain.
    for (uint32_t i = 1; i <= 4; ++i) byBytes.sent(chunk, state::ImageChunk, 0, {i, 4, 0});
    EXPECT_EQ(seqs(byBytes.since(0)), (std::vector<uint64_t>{3, 4}));

    byBytes.clear();
    EXPECT_TRUE(byBytes.since(0).empty());
    byBytes.sent(b, state::ReadCoding, cmd::ReadCoding);
    // Clearing empties the store but the counter goes on, so the next frame after 1 to 4 is 5.
    EXPECT_EQ(seqs(byBytes.since(0)), (std::vector<uint64_t>{5})) << "numbers are never reused";
}

TEST(Traffic, AReplyReadInPiecesIsOneFrameShownOnceComplete) {
    TrafficRecorder r;
    std::vector<std::string> told;
    r.setListener([&](const TrafficFrame& f) { told.push_back(frameMeaning(f) + ": " + frameHex(f)); });
    const uint8_t request[] = {0xA6, 0x01, 36};
    const uint8_t header[] = {0x10};
    const uint8_t body[] = {1, 2, 3};
    const uint8_t noise[] = {0xFF};
    r.sent(request, state::ReadGears, cmd::ReadGears);
    // The header and body arrive in the same state and command, so they grow one open reply rather
    // than making two frames.
    r.received(header, state::GearsReply, cmd::ReadGears);
    r.received(body, state::GearsReply, cmd::ReadGears);
    // The open reply is neither stored nor passed to the listener yet, so only the request is
    // counted.
    EXPECT_EQ(r.since(0).size(), 1u) << "the reply is still being read";
    // Settling closes the open reply: the listener hears it as one 4-byte frame, 10 01 02 03.
    r.settle();
    // Bytes nobody asked for become a frame of their own, marked as unexpected.
    r.unread(noise, state::Idle, cmd::ReadGears);
    const std::vector<std::string> expected{"read gear ratios, 36 / state 163: A6 01 24",
                                            "reply to read gear ratios, 4 bytes: 10 01 02 03",
                                            "unexpected bytes: FF"};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(r.since(0).size(), 3u);
}

}  // namespace
