#pragma once
// A small event loop of the core: runs the connection loop where there is no Qt (the
// command line). Timers and posted calls run on the thread that calls run()/runOnce();
// any thread may post, which wakes the waiting loop (LoopWaiter: poll(2) on Linux,
// WaitForMultipleObjects on Windows). Nothing polls on a period: the loop sleeps until a
// timer is due, a call is posted or a watched handle becomes ready.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "connection/LoopWaiter.h"
#include "connection/Scheduler.h"
#include "serial/NativeHandle.h"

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

    // Calls onReadable on the owner thread whenever the handle is ready: a descriptor
    // readable (or hung up) on Linux, an event signalled on Windows. The handle stays
    // the caller's; unwatch before closing it.
    WatchId watch(serial::NativeHandle handle, std::function<void()> onReadable);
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

    LoopWaiter waiter_;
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
        serial::NativeHandle handle;
        std::function<void()> onReadable;
    };
    std::vector<Watch> watches_;
    WatchId nextWatch_ = 1;

    uint64_t startMs_ = 0;
};

}  // namespace orvanta::connection
