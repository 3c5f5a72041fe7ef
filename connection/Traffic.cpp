/*
 * Records each frame on the line into a bounded deque under a mutex, then tells the listener after
 * the lock is released about the frames that were completed during the locked step. Outgoing and
 * unread bytes become complete frames at once. Incoming bytes stay in one open frame at the ring's
 * back, which grows while the command stays the same and is closed by the next record or by
 * settle. Readers see only complete frames. The free functions turn a stored frame into words, hex
 * and a trace line, using the request catalogue.
 */
#include "connection/Traffic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "connection/Frames.h"
#include "connection/Requests.h"

namespace orvanta::connection {

namespace {
// The steady clock is used so that frame times do not jump when the wall clock is changed.
int64_t steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string hex2(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

bool same(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::string nameOf(uint8_t command) {
    const std::string_view name = commandName(command);
    return name.empty() ? "command " + std::to_string(command) : std::string(name);
}

// The states that read a one-byte verdict on what went out, not a reply with content.
bool acknowledging(int32_t s) {
    return s == state::ImageAccepted || s == state::ImageChunkAck || s == state::UploadDbOpened ||
           s == state::UploadDbRecordAck;
}
}  // namespace

// A frame limit of 0 becomes 1. Time zero starts at construction, so frames recorded before
// portOpened still get a time.
TrafficRecorder::TrafficRecorder(size_t maxFrames, size_t maxBytes)
    : maxFrames_(std::max<size_t>(maxFrames, 1)), maxBytes_(maxBytes), zeroUs_(steadyUs()) {}

uint64_t TrafficRecorder::nowUs() const {
    const int64_t d = steadyUs() - zeroUs_;
    // A negative difference reads as 0, so the unsigned time cannot wrap.
    return d > 0 ? static_cast<uint64_t>(d) : 0;
}

void TrafficRecorder::portOpened() {
    std::vector<TrafficFrame> done;
    {
        std::lock_guard lock(mutex_);
        // The open incoming frame is closed and reported before time zero moves.
        closeLocked(done);
        zeroUs_ = steadyUs();
    }
    tell(done);
}

void TrafficRecorder::sent(std::span<const uint8_t> bytes, int32_t state, uint8_t command, FramePart part) {
    std::vector<TrafficFrame> done;
    {
        std::lock_guard lock(mutex_);
        // An outgoing frame ends the reply being read before it, so later replies start a new
        // frame.
        closeLocked(done);
        TrafficFrame f{0, nowUs(), Direction::ToModule, state, command, part, {bytes.begin(), bytes.end()}};
        pushLocked(std::move(f), done);
    }
    tell(done);
}

void TrafficRecorder::received(std::span<const uint8_t> bytes, int32_t state, uint8_t command) {
    if (bytes.empty()) return;
    std::vector<TrafficFrame> done;
    {
        std::lock_guard lock(mutex_);
        // Bytes join the open frame only while the command is the same, so a new command starts a
        // new frame. This path returns before any trimming, which means the ring can grow past its
        // bounds until closeLocked runs.
        if (open_ && ring_.back().command == command) {
            TrafficFrame& f = ring_.back();
            f.bytes.insert(f.bytes.end(), bytes.begin(), bytes.end());
            bytes_ += bytes.size();
            return;
        }
        closeLocked(done);
        TrafficFrame f{0, nowUs(), Direction::FromModule, state, command, {}, {bytes.begin(), bytes.end()}};
        bytes_ += f.bytes.size();
        f.seq = nextSeq_++;
        // The frame is pushed directly and not through pushLocked, so the listener hears of it and
        // trimming happens only when it is closed.
        ring_.push_back(std::move(f));
        open_ = true;
    }
    tell(done);
}

void TrafficRecorder::unread(std::span<const uint8_t> bytes, int32_t state, uint8_t command) {
    if (bytes.empty()) return;
    std::vector<TrafficFrame> done;
    {
        std::lock_guard lock(mutex_);
        closeLocked(done);
        TrafficFrame f{0, nowUs(), Direction::Unread, state, command, {}, {bytes.begin(), bytes.end()}};
        pushLocked(std::move(f), done);
    }
    tell(done);
}

void TrafficRecorder::settle() {
    std::vector<TrafficFrame> done;
    {
        std::lock_guard lock(mutex_);
        closeLocked(done);
    }
    tell(done);
}

void TrafficRecorder::closeLocked(std::vector<TrafficFrame>& done) {
    if (!open_) return;
    open_ = false;
    if (listener_) done.push_back(ring_.back());
    // The ring's bounds are kept once the frame stops growing.
    while (ring_.size() > 1 && (ring_.size() > maxFrames_ || bytes_ > maxBytes_)) {
        bytes_ -= ring_.front().bytes.size();
        ring_.pop_front();
    }
}

void TrafficRecorder::pushLocked(TrafficFrame&& f, std::vector<TrafficFrame>& done) {
    f.seq = nextSeq_++;
    bytes_ += f.bytes.size();
    ring_.push_back(std::move(f));
    if (listener_) done.push_back(ring_.back());
    while (ring_.size() > 1 && (ring_.size() > maxFrames_ || bytes_ > maxBytes_)) {
        bytes_ -= ring_.front().bytes.size();
        ring_.pop_front();
    }
}

void TrafficRecorder::tell(const std::vector<TrafficFrame>& done) {
    // Called outside the lock (the listener may look at the ring), and not copied: a
    // listener keeps its own state from one frame to the next.
    for (const TrafficFrame& f : done) listener_(f);
}

std::vector<TrafficFrame> TrafficRecorder::since(uint64_t seq) const {
    std::lock_guard lock(mutex_);
    std::vector<TrafficFrame> out;
    // The open incoming frame is still growing and is left out.
    const size_t complete = ring_.size() - (open_ ? 1 : 0);
    // Seqs are consecutive in the ring: the first wanted one is found by arithmetic.
    size_t i = 0;
    // For example, if the front seq is 10 and seq is 12, then i is 3 and copying starts at seq 13.
    // A seq of 0, or one older than the front, copies the whole ring. A seq past the newest frame
    // gives an empty result.
    if (!ring_.empty() && seq >= ring_.front().seq) i = static_cast<size_t>(seq - ring_.front().seq + 1);
    for (; i < complete; ++i) out.push_back(ring_[i]);
    return out;
}

uint64_t TrafficRecorder::lastSeq() const {
    std::lock_guard lock(mutex_);
    const size_t complete = ring_.size() - (open_ ? 1 : 0);
    return complete == 0 ? 0 : ring_[complete - 1].seq;
}

// nextSeq_ is kept, so seqs are not reused after a clear, and the listener is not told.
void TrafficRecorder::clear() {
    std::lock_guard lock(mutex_);
    ring_.clear();
    bytes_ = 0;
    open_ = false;
}

void TrafficRecorder::setListener(std::function<void(const TrafficFrame&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::string frameMeaning(const TrafficFrame& f) {
    const std::span<const uint8_t> b(f.bytes);
    switch (f.direction) {
    case Direction::ToModule:
        // The checks run in order: the fixed wake-up and exit frames are matched byte for byte
        // first, then chunks by part index, then the image start by state, and only then the
        // command lead byte with the command in the third byte.
        if (same(b, kWakeUpFrame)) return "wake-up";
        if (same(b, kExitFrame)) return "exit";
        if (f.part.index > 0)
            return "image chunk " + std::to_string(f.part.index) + " of " + std::to_string(f.part.total) + ", sum " +
                   hex2(f.part.sum);
        if (f.state == state::ImageUpload && b.size() >= 3) return "image start, slot " + std::to_string(b[2]);
        if (b.size() >= 3 && b[0] == kCommandLead) {
            std::string s = nameOf(b[2]) + ", " + std::to_string(b[2]) + " / state " + std::to_string(f.state);
            if (b.size() > 3) s += ", " + std::to_string(b.size() - 3) + (b.size() == 4 ? " byte" : " bytes") + " of data";
            return s;
        }
        return "bytes sent in state " + std::to_string(f.state);
    case Direction::FromModule:
        // Only the last byte read is shown as the verdict.
        if (acknowledging(f.state) && !b.empty()) return "acknowledgement " + hex2(b.back());
        if (f.command != 0)
            return "reply to " + nameOf(f.command) + ", " + std::to_string(b.size()) + (b.size() == 1 ? " byte" : " bytes");
        return "bytes read in state " + std::to_string(f.state);
    case Direction::Unread: break;
    }
    return "unexpected bytes";
}

// Unread frames are shown as module → host too.
const char* directionText(Direction d) { return d == Direction::ToModule ? "host → module" : "module → host"; }

std::string frameHex(const TrafficFrame& frame, size_t maxBytes) {
    static const char* digits = "0123456789ABCDEF";
    // A maxBytes of 0 means all bytes. For example, with 5 bytes and maxBytes 2 the result is "01
    // 02 … (5 bytes)".
    const size_t n = maxBytes == 0 ? frame.bytes.size() : std::min(maxBytes, frame.bytes.size());
    std::string s;
    s.reserve(n * 3 + 24);
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[frame.bytes[i] >> 4];
        s += digits[frame.bytes[i] & 15];
    }
    if (n < frame.bytes.size()) s += " … (" + std::to_string(frame.bytes.size()) + " bytes)";
    return s;
}

std::string traceLine(const TrafficFrame& frame, uint64_t previousAtUs) {
    // The gap is 0 when the previous time is later, such as across a reset of time zero.
    const uint64_t gap = frame.atUs >= previousAtUs ? frame.atUs - previousAtUs : 0;
    char head[64];
    // For example, an atUs of 1234567 prints as 1234.567 ms.
    std::snprintf(head, sizeof head, "%11.3f ms  +%9.3f  ", static_cast<double>(frame.atUs) / 1000.0,
                  static_cast<double>(gap) / 1000.0);
    return head + std::string(directionText(frame.direction)) + "  " + frameMeaning(frame) + ": " + frameHex(frame);
}

}  // namespace orvanta::connection
