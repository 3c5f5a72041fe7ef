#pragma once
// The traffic monitor's record of the line: every frame that went out or came in, with
// when, which way and in which exchange. Recording is cheap (a copy of the bytes into a
// bounded ring); what a frame means and how it reads is worked out only when someone
// looks (the window's "Traffic" view, `orvanta --trace`, a saved trace).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace orvanta::connection {

enum class Direction : uint8_t {
    ToModule,    // host → module
    FromModule,  // module → host, read by the exchange that waited for it
    Unread,      // module → host, nobody asked for it: dropped before the next request
};

// Where a frame stands in a transfer of many (an image chunk).
struct FramePart {
    uint32_t index = 0;  // 1-based; 0: not part of a transfer
    uint32_t total = 0;
    uint8_t sum = 0;     // the sum the module is expected to answer with
};

struct TrafficFrame {
    uint64_t seq = 0;    // 1, 2, ...: never reused, also after the ring drops old frames
    uint64_t atUs = 0;   // since the port opened
    Direction direction = Direction::ToModule;
    int32_t state = 0;   // the loop's state that sent or read it
    uint8_t command = 0; // the last command sent before it (0: none yet)
    FramePart part;
    std::vector<uint8_t> bytes;
};

class TrafficRecorder {
public:
    static constexpr size_t kMaxFrames = 20000;
    static constexpr size_t kMaxBytes = 16u << 20;

    explicit TrafficRecorder(size_t maxFrames = kMaxFrames, size_t maxBytes = kMaxBytes);

    // Time zero of the frames that follow.
    void portOpened();
    void sent(std::span<const uint8_t> bytes, int32_t state, uint8_t command, FramePart part = {});
    // Bytes an exchange read: they join the frame being read until it is closed.
    void received(std::span<const uint8_t> bytes, int32_t state, uint8_t command);
    // Bytes nobody read, discarded before a request.
    void unread(std::span<const uint8_t> bytes, int32_t state, uint8_t command);
    // The exchange is over (the loop went idle): the frame being read is complete.
    void settle();

    // Complete frames after seq (0: all the ring holds), oldest first.
    std::vector<TrafficFrame> since(uint64_t seq) const;
    // The newest complete frame's seq (0: none).
    uint64_t lastSeq() const;
    void clear();

    // Told of each frame once complete, in order, on the thread that recorded it
    // (`--trace`). Set before anything is recorded.
    void setListener(std::function<void(const TrafficFrame&)> listener);

private:
    uint64_t nowUs() const;
    // Locked: closes the open incoming frame, tells the listener.
    void closeLocked(std::vector<TrafficFrame>& done);
    void pushLocked(TrafficFrame&& f, std::vector<TrafficFrame>& done);
    void tell(const std::vector<TrafficFrame>& done);

    const size_t maxFrames_;
    const size_t maxBytes_;
    mutable std::mutex mutex_;
    std::deque<TrafficFrame> ring_;
    size_t bytes_ = 0;
    bool open_ = false;  // ring_.back() is an incoming frame still being read
    uint64_t nextSeq_ = 1;
    int64_t zeroUs_ = 0;
    std::function<void(const TrafficFrame&)> listener_;
};

// What a frame is, in words, from the request catalogue: "wake-up", "exit",
// "read extra coding, 23 / state 54", "reply to read extra coding, 18 bytes",
// "image chunk 12 of 300, sum 0x3C", "acknowledgement 0x46", "unexpected bytes".
std::string frameMeaning(const TrafficFrame& frame);
// "host → module" / "module → host".
const char* directionText(Direction d);
// The frame's bytes in hex; at most maxBytes of them, then "… (N bytes)" (0: all).
std::string frameHex(const TrafficFrame& frame, size_t maxBytes = 0);
// One line of a trace (--trace, "Save…"): milliseconds since the port opened, the gap
// to the previous frame, the direction, the meaning, then the whole frame in hex.
std::string traceLine(const TrafficFrame& frame, uint64_t previousAtUs);

}  // namespace orvanta::connection
