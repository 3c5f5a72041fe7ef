#pragma once
// A clock the test turns by hand: posted calls run on run(), timers fire on advance().
#include <deque>
#include <map>

#include "connection/ConnectionLoop.h"
#include "connection/Scheduler.h"

namespace orvanta::test {

class FakePort;

// An observer that shows nothing, for tests that look at the port and the states only.
struct QuietObserver : connection::LoopObserver {
    void statusText(int, const std::string&) override {}
    void errorRaised(const std::string&) override {}
};

class ManualScheduler : public connection::Scheduler {
public:
    void post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
    TimerId startTimer(uint32_t ms, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override { timers.erase(id); }
    uint32_t nowMs() const override { return now; }

    // Runs posted calls until none is left (bounded, so a runaway loop fails the test).
    int run(int limit = 100000);
    // Moves the clock forward, firing due timers in order and running what they post.
    void advance(uint32_t ms);

    struct Timer {
        uint32_t due;
        std::function<void()> fn;
    };
    std::deque<std::function<void()>> posted;
    std::map<TimerId, Timer> timers;
    uint32_t now = 1000;
    TimerId next = 1;
};

// "Connect" on the scripted port, and the module's answers to the handshake: the wake-up,
// capacities, then a configuration reply of 78 bytes filled with `fill`. Leaves the loop
// idle with nothing sent pending.
void connectAndGreet(connection::ConnectionLoop& loop, FakePort& port, ManualScheduler& clock, uint8_t fill = 0);

}  // namespace orvanta::test
