// The core's own event loop: timers in order, cancelling, wake-ups from other threads,
// watched descriptors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "connection/PollLoop.h"

using orvanta::connection::PollLoop;

namespace {

TEST(PollLoop, TimersFireInDueOrderAndCancelledOnesNever) {
    PollLoop loop;
    std::string fired;
    // Read before the timers start: the 30 ms count from their start, not from later.
    const uint32_t before = loop.nowMs();
    loop.startTimer(30, [&] {
        fired += 'c';
        loop.quit();
    });
    loop.startTimer(10, [&] { fired += 'a'; });
    const auto cancelled = loop.startTimer(15, [&] { fired += 'x'; });
    const auto cancelledByB = loop.startTimer(25, [&] { fired += 'y'; });
    loop.startTimer(20, [&] {
        fired += 'b';
        loop.cancelTimer(cancelledByB);
    });
    loop.cancelTimer(cancelled);
    loop.cancelTimer(9999);  // unknown: nothing happens
    loop.run();
    EXPECT_EQ(fired, "abc");
    EXPECT_GE(loop.nowMs() - before, 30u);

    // A timer started from a callback with no delay runs in a later round, not in a loop.
    int rounds = 0;
    std::function<void()> again = [&] {
        if (++rounds < 3) loop.startTimer(0, again);
    };
    loop.startTimer(0, again);
    loop.runOnce(100);
    EXPECT_EQ(rounds, 1);
    loop.runOnce(100);
    loop.runOnce(100);
    EXPECT_EQ(rounds, 3);
}

TEST(PollLoop, APostFromAnotherThreadWakesAWaitingLoop) {
    PollLoop loop;
    std::thread::id ranOn;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            loop.quit();
        });
    });
    const auto start = std::chrono::steady_clock::now();
    loop.run();  // no timer: it sleeps until the post
    other.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "posted calls run on the loop's thread";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Many posts from several threads: every one runs, once.
    int count = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i) loop.post([&] { ++count; });
        });
    for (auto& t : posters) t.join();
    while (count < 2000) loop.runOnce(1000);
    EXPECT_EQ(count, 2000);
}

TEST(PollLoop, WatchedDescriptorsCallBackWhileReadable) {
    PollLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string got;
    const auto id = loop.watch(fds[0], [&] {
        char c;
        if (::read(fds[0], &c, 1) == 1) got += c;
    });
    ASSERT_EQ(::write(fds[1], "ab", 2), 2);
    loop.runOnce(1000);
    loop.runOnce(1000);
    EXPECT_EQ(got, "ab");
    loop.unwatch(id);
    ASSERT_EQ(::write(fds[1], "c", 1), 1);
    loop.runOnce(20);
    EXPECT_EQ(got, "ab") << "an unwatched descriptor is left alone";
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
