/*
 * Implements the core's event loop. Posted calls go into a locked queue that any thread may fill.
 * Timers sit in a map ordered by due time and start order, with a second map from id to due time
 * for cancelling. Watches are kept in a plain list. Each round sleeps in LoopWaiter, then runs
 * ready watches, posted calls and due timers, in that order.
 */
#include "connection/PollLoop.h"

#include <chrono>

namespace orvanta::connection {

// nowMs counts from here in a uint32_t, which wraps after about 49.7 days.
PollLoop::PollLoop() { startMs_ = monotonicMs(); }

PollLoop::~PollLoop() = default;

uint64_t PollLoop::monotonicMs() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t PollLoop::nowMs() const { return static_cast<uint32_t>(monotonicMs() - startMs_); }

void PollLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(fn));
    }
    // One wake-up is enough: the round takes every call queued by then.
    if (!wakePending_.exchange(true)) waiter_.wake();
}

Scheduler::TimerId PollLoop::startTimer(uint32_t ms, std::function<void()> fn) {
    const TimerId id = nextTimer_++;
    const uint64_t due = monotonicMs() + ms;
    timers_.emplace(std::make_pair(due, id), std::move(fn));
    timerDue_.emplace(id, due);
    return id;
}

void PollLoop::cancelTimer(TimerId id) {
    auto it = timerDue_.find(id);
    if (it == timerDue_.end()) return;
    timers_.erase({it->second, id});
    timerDue_.erase(it);
}

PollLoop::WatchId PollLoop::watch(serial::NativeHandle handle, std::function<void()> onReadable) {
    const WatchId id = nextWatch_++;
    watches_.push_back({id, handle, std::move(onReadable)});
    return id;
}

void PollLoop::unwatch(WatchId id) {
    for (auto it = watches_.begin(); it != watches_.end(); ++it) {
        if (it->id == id) {
            watches_.erase(it);
            return;
        }
    }
}

void PollLoop::quit() {
    quit_ = true;
    // The empty call wakes a sleeping wait, so run() sees the flag.
    post([] {});
}

// There is no wait while calls are queued; otherwise the earliest timer caps the budget. For
// example, a limit of -1 with a timer due in 30 ms gives 30, a limit of 10 gives 10, and an
// overdue timer gives 0.
int PollLoop::waitBudget(int maxWaitMs) const {
    {
        std::lock_guard lock(postedMutex_);
        if (!posted_.empty()) return 0;
    }
    int budget = maxWaitMs;
    if (!timers_.empty()) {
        const uint64_t now = monotonicMs();
        const uint64_t due = timers_.begin()->first.first;
        const uint64_t left = due > now ? due - now : 0;
        const int ms = left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left);
        if (budget < 0 || ms < budget) budget = ms;
    }
    return budget;
}

void PollLoop::runOnce(int maxWaitMs) {
    std::vector<serial::NativeHandle> handles;
    std::vector<WatchId> ids;
    for (const Watch& w : watches_) {
        handles.push_back(w.handle);
        ids.push_back(w.id);
    }
    std::vector<bool> ready;
    // The pending flag is cleared only when the wait took a wake-up, so the next post wakes the
    // loop again.
    if (waiter_.wait(handles, waitBudget(maxWaitMs), ready)) wakePending_ = false;
    for (size_t i = 0; i < ready.size(); ++i) {
        if (!ready[i]) continue;
        // Looked up again: an earlier callback may have removed this watch.
        for (const Watch& w : watches_) {
            if (w.id != ids[i]) continue;
            // Copied first: a callback that unwatches itself would otherwise destroy the function
            // it is running.
            auto fn = w.onReadable;
            fn();
            break;
        }
    }

    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(postedMutex_);
        // Swapped out under the lock and run outside it, so a call may post again without
        // deadlock.
        calls.swap(posted_);
    }
    for (auto& fn : calls) fn();

    // Timers due by now, in order; one started meanwhile waits for the next round.
    const uint64_t now = monotonicMs();
    const TimerId last = nextTimer_;
    for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now;) {
        if (it->first.second >= last) {
            ++it;
            continue;
        }
        // Removed before the call, so the callback may cancel or start timers. The scan then
        // restarts from the front, since the map may have changed.
        auto fn = std::move(it->second);
        timerDue_.erase(it->first.second);
        timers_.erase(it);
        fn();
        it = timers_.begin();
    }
}

void PollLoop::run() {
    while (!quit_) runOnce();
    // Reset so that run() can be called again after a quit.
    quit_ = false;
}

}  // namespace orvanta::connection
