#pragma once
// A serial device whose driver the test scripts: how fast queued output leaves, how
// much room the driver's queue has, what was thrown away unsent, how long an opening
// takes, and a stream of input.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "serial/SerialDevice.h"

namespace orvanta::test {

class ScriptedDevice : public serial::SerialDevice {
public:
    // What the test scripts and reads back; outlives the device, which the component owns.
    struct Line {
        std::mutex m;
        std::condition_variable changed;
        size_t unsent = 0;          // bytes written that have not left yet
        size_t leavePerLook = 1;    // how many leave each time the driver is asked
        size_t discarded = 0;       // unsent bytes an output purge threw away
        int looks = 0;
        bool open = false;
        int opens = 0, closes = 0;
        // Room in the driver's queue: a write that does not fit queues what fits, then
        // waits out its deadline, as a stalled adapter makes it.
        size_t room = SIZE_MAX;
        std::vector<size_t> writes;                           // the size of each write call
        std::vector<std::chrono::milliseconds> deadlines;     // the deadline each was given
        int outputPurges = 0;
        // Opening waits while this holds (a link that is slow to come up), then fails
        // with this error number unless it is 0.
        bool holdOpen = false;
        int openError = 0;
        // Input the device delivers, as fast as it is read, in reads of at most 4096
        // bytes: byte n of the stream is n modulo 256.
        size_t incoming = 0;
        size_t delivered = 0;
    };

    explicit ScriptedDevice(std::shared_ptr<Line> line) : line_(std::move(line)) {}

    void open(const std::string&, const serial::LineSettings&) override {
        std::unique_lock l(line_->m);
        line_->changed.wait(l, [&] { return !line_->holdOpen; });
        if (line_->openError) throw serial::SerialError::openFailure("/dev/scripted", line_->openError);
        line_->open = true;
        ++line_->opens;
    }
    void close() override {
        std::lock_guard l(line_->m);
        if (line_->open) ++line_->closes;
        line_->open = false;
    }
    bool isOpen() const override {
        std::lock_guard l(line_->m);
        return line_->open;
    }
    void apply(const serial::LineSettings&) override {}

    Wait waitInput() override {
        std::unique_lock l(wakeMutex_);
        {
            std::lock_guard g(line_->m);
            if (line_->incoming > 0) return Wait::Readable;
        }
        wakeCv_.wait(l, [&] { return woken_; });
        woken_ = false;
        return Wait::Woken;
    }
    void wake() override {
        std::lock_guard l(wakeMutex_);
        woken_ = true;
        wakeCv_.notify_all();
    }
    long readAvailable(uint8_t* buffer, size_t size) override {
        std::lock_guard l(line_->m);
        const size_t n = std::min({size, line_->incoming, size_t{4096}});
        for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(line_->delivered++);
        line_->incoming -= n;
        return static_cast<long>(n);
    }

    bool write(const uint8_t*, size_t size, std::chrono::milliseconds deadline) override {
        {
            std::lock_guard l(line_->m);
            line_->writes.push_back(size);
            line_->deadlines.push_back(deadline);
            const size_t taken = std::min(size, line_->room);
            line_->room -= taken;
            line_->unsent += taken;
            if (taken == size) return true;
        }
        std::this_thread::sleep_for(deadline);
        return false;
    }
    bool purge(bool, bool output) override {
        std::lock_guard l(line_->m);
        if (output) {
            ++line_->outputPurges;
            line_->discarded += std::exchange(line_->unsent, 0);
        }
        return true;
    }
    std::optional<size_t> pendingOutput() const override {
        std::lock_guard l(line_->m);
        ++line_->looks;
        line_->unsent -= std::min(line_->unsent, line_->leavePerLook);
        return line_->unsent;
    }

private:
    std::shared_ptr<Line> line_;
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    bool woken_ = false;
};

}  // namespace orvanta::test
