#pragma once
// A small event loop of the core: runs the connection loop where there is no Qt (the
// command line). Timers and posted calls run on the thread that calls run()/runOnce();
// any thread may post, which wakes a waiting poll(2) through a pipe. Nothing polls
// on a period: the loop sleeps until a timer is due, a call is posted or a watched
// descriptor becomes readable.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "connection/Scheduler.h"

namespace orvanta::connection {

class PollLoop final : public Scheduler {
public:
    using WatchId = uint64_t;

    PollLoop();
    ~PollLoop() override;
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    void post(std::function<void()> fn) override;
    TimerId startTimer(uint32_t ms, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    uint32_t nowMs() const override;

    // Calls onReadable on the owner thread whenever fd is readable (or hung up). The
    // descriptor stays the caller's; unwatch before closing it.
    WatchId watch(int fd, std::function<void()> onReadable);
    void unwatch(WatchId id);

    // One round: waits until something is due (at most maxWaitMs; -1 without limit),
    // then runs ready watches, posted calls and due timers. A timer or call added
    // during the round runs in a later one, so a round always ends.
    void runOnce(int maxWaitMs = -1);
    // Rounds until quit(); quit() from any thread.
    void run();
    void quit();

private:
    uint64_t monotonicMs() const;
    int waitBudget(int maxWaitMs) const;
    void drainWake();

    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> quit_{false};

    mutable std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;

    // Ordered by due time, then by start order.
    std::map<std::pair<uint64_t, TimerId>, std::function<void()>> timers_;
    std::unordered_map<TimerId, uint64_t> timerDue_;
    TimerId nextTimer_ = 1;

    struct Watch {
        WatchId id;
        int fd;
        std::function<void()> onReadable;
    };
    std::vector<Watch> watches_;
    WatchId nextWatch_ = 1;

    uint64_t startMs_ = 0;
};

}  // namespace orvanta::connection
