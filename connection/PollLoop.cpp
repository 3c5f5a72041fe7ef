#include "connection/PollLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orvanta::connection {

PollLoop::PollLoop() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot create the event loop's wake-up pipe: ") + std::strerror(errno));
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    startMs_ = monotonicMs();
}

PollLoop::~PollLoop() {
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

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
    // One byte per wake-up is enough: the round takes every call queued by then.
    if (!wakePending_.exchange(true)) {
        const uint8_t b = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &b, 1);
    }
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

PollLoop::WatchId PollLoop::watch(int fd, std::function<void()> onReadable) {
    const WatchId id = nextWatch_++;
    watches_.push_back({id, fd, std::move(onReadable)});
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
    post([] {});
}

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

void PollLoop::drainWake() {
    uint8_t buf[64];
    while (::read(wakeRead_, buf, sizeof buf) > 0) {
    }
    wakePending_ = false;
}

void PollLoop::runOnce(int maxWaitMs) {
    std::vector<pollfd> fds;
    fds.push_back({wakeRead_, POLLIN, 0});
    std::vector<WatchId> ids;
    for (const Watch& w : watches_) {
        fds.push_back({w.fd, POLLIN, 0});
        ids.push_back(w.id);
    }
    const int n = ::poll(fds.data(), fds.size(), waitBudget(maxWaitMs));
    if (n < 0 && errno != EINTR) throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
    if (n > 0) {
        if (fds[0].revents) drainWake();
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            // Looked up again: an earlier callback may have removed this watch.
            for (const Watch& w : watches_) {
                if (w.id != ids[i - 1]) continue;
                auto fn = w.onReadable;
                fn();
                break;
            }
        }
    }

    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(postedMutex_);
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
        auto fn = std::move(it->second);
        timerDue_.erase(it->first.second);
        timers_.erase(it);
        fn();
        it = timers_.begin();
    }
}

void PollLoop::run() {
    while (!quit_) runOnce();
    quit_ = false;
}

}  // namespace orvanta::connection
