#pragma once
// A serial device whose driver the test scripts: how fast queued output leaves, and
// what was thrown away unsent. No input ever arrives.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "serial/SerialDevice.h"

namespace orvanta::test {

class ScriptedDevice : public serial::SerialDevice {
public:
    // What the test scripts and reads back; outlives the device, which the component owns.
    struct Line {
        std::mutex m;
        size_t unsent = 0;          // bytes written that have not left yet
        size_t leavePerLook = 1;    // how many leave each time the driver is asked
        size_t discarded = 0;       // unsent bytes an output purge threw away
        int looks = 0;
        bool open = false;
    };

    explicit ScriptedDevice(std::shared_ptr<Line> line) : line_(std::move(line)) {}

    void open(const std::string&, const serial::LineSettings&) override { set(&Line::open, true); }
    void close() override { set(&Line::open, false); }
    bool isOpen() const override {
        std::lock_guard l(line_->m);
        return line_->open;
    }
    void apply(const serial::LineSettings&) override {}

    Wait waitInput() override {
        std::unique_lock l(wakeMutex_);
        wakeCv_.wait(l, [&] { return woken_; });
        woken_ = false;
        return Wait::Woken;
    }
    void wake() override {
        std::lock_guard l(wakeMutex_);
        woken_ = true;
        wakeCv_.notify_all();
    }
    long readAvailable(uint8_t*, size_t) override { return 0; }

    bool write(const uint8_t*, size_t size) override {
        std::lock_guard l(line_->m);
        line_->unsent += size;
        return true;
    }
    bool purge(bool, bool output) override {
        std::lock_guard l(line_->m);
        if (output) line_->discarded += std::exchange(line_->unsent, 0);
        return true;
    }
    std::optional<size_t> pendingOutput() const override {
        std::lock_guard l(line_->m);
        ++line_->looks;
        line_->unsent -= std::min(line_->unsent, line_->leavePerLook);
        return line_->unsent;
    }

private:
    void set(bool Line::*field, bool v) {
        std::lock_guard l(line_->m);
        (*line_).*field = v;
    }

    std::shared_ptr<Line> line_;
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    bool woken_ = false;
};

}  // namespace orvanta::test
