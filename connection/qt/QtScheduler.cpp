/*
 * Runs posted functions and one-shot timers on the thread of a context QObject. post may be called
 * from any thread: functions are queued under a lock and run in batches through a relay object on
 * the context's thread. Timers are kept in a map by id. An entry is removed when its timer fires
 * or is cancelled, and a timer whose id is gone does nothing.
 */
#include "connection/qt/QtScheduler.h"

#include <QMetaObject>
#include <QTimer>

namespace orvanta::connection {

QtScheduler::QtScheduler(QObject* context) : context_(context) {
    // Without a context, the scheduler owns one created on the calling thread.
    if (!context_) context_ = ownContext_ = new QObject();
    relay_ = new QObject();
    // The relay lives on the context's thread, so the queued runPosted runs there.
    relay_->moveToThread(context_->thread());
    clock_.start();
}

QtScheduler::~QtScheduler() {
    for (auto& [id, t] : timers_) delete t;
    // Queued calls addressed to our own objects die with them.
    delete relay_;
    delete ownContext_;
}

void QtScheduler::post(std::function<void()> fn) {
    bool wake;
    {
        std::lock_guard lock(postedLock_);
        // Only a post into an empty queue sends a queued call; later posts ride that batch.
        wake = posted_.empty();
        posted_.push_back(std::move(fn));
    }
    if (wake) QMetaObject::invokeMethod(relay_, [this] { runPosted(); }, Qt::QueuedConnection);
}

void QtScheduler::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(postedLock_);
        batch.swap(posted_);
    }
    // A call may post again: that lands in the emptied queue and wakes a new round.
    for (auto& fn : batch) fn();
}

Scheduler::TimerId QtScheduler::startTimer(uint32_t ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    auto* t = new QTimer();
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, context_, [this, id, fn = std::move(fn)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        // deleteLater is used because this runs inside the timer's own signal. fn runs after the
        // erase, so it may start new timers.
        it->second->deleteLater();
        timers_.erase(it);
        fn();
    });
    timers_[id] = t;
    t->start(static_cast<int>(ms));
    return id;
}

void QtScheduler::cancelTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

// Milliseconds since construction, truncated to 32 bits, so the value wraps.
uint32_t QtScheduler::nowMs() const { return static_cast<uint32_t>(clock_.elapsed()); }

}  // namespace orvanta::connection
