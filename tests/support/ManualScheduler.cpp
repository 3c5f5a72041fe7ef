/*
 * Scheduler the test drives: posted calls queue in order and run on run(), and timers wait in a
 * map by id, each with a due time on the virtual clock now, until advance() reaches them.
 * connectAndGreet uses it to take a ConnectionLoop through a scripted handshake.
 */
#include "tests/support/ManualScheduler.h"

#include "connection/ConnectionLoop.h"
#include "connection/ModuleLink.h"
#include "tests/support/FakePort.h"

#include <stdexcept>

namespace orvanta::test {

connection::Scheduler::TimerId ManualScheduler::startTimer(uint32_t ms, std::function<void()> fn) {
    // Ids only grow, so a cancelled id is never handed out again.
    TimerId id = next++;
    timers[id] = {now + ms, std::move(fn)};
    return id;
}

int ManualScheduler::run(int limit) {
    int n = 0;
    while (!posted.empty()) {
        // Calls posted by the calls being run count too; more than limit throws.
        if (++n > limit) throw std::runtime_error("posted calls never stop");
        auto fn = std::move(posted.front());
        posted.pop_front();
        fn();
    }
    return n;
}

void ManualScheduler::advance(uint32_t ms) {
    const uint32_t end = now + ms;
    run();
    for (;;) {
        auto first = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->second.due <= end && (first == timers.end() || it->second.due < first->second.due)) first = it;
        if (first == timers.end()) break;
        // E.g. now 1000, advance(500), a timer due 1200: it runs at now 1200, and a 100 ms timer
        // it starts, due 1300, fires in the same advance.
        now = first->second.due;
        // Moved out and erased before the call, so the timer may cancel or start timers freely.
        auto fn = std::move(first->second.fn);
        timers.erase(first);
        fn();
        run();
    }
    now = end;
}

void connectAndGreet(connection::ConnectionLoop& loop, FakePort& port, ManualScheduler& clock, uint8_t fill) {
    loop.Connect([] { return connection::moduleLine(connection::LinkType::Uart); });
    clock.run();
    clock.advance(500);
    port.feed({0x20, 8, 8, 16, 16, 4});
    clock.run();
    // The reply is 80 bytes: these two, then 78 of fill.
    std::vector<uint8_t> config{0x18, 78};
    config.resize(80, fill);
    port.feed(config);
    clock.run();
    port.takeSent();
}

}  // namespace orvanta::test
