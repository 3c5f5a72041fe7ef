// The core's event loop on Windows: posts from other threads wake it, watched events
// call back on its own thread, an unwatched one is left alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "connection/PollLoop.h"

using orvanta::connection::PollLoop;
using orvanta::serial::NativeHandle;

namespace {

TEST(WindowsLoop, APostFromAnotherThreadWakesAWaitingLoop) {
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
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Posts racing with the loop's own rounds: every one runs, once.
    int count = 0;
    std::thread poster([&] {
        for (int i = 0; i < 2000; ++i) loop.post([&] { ++count; });
    });
    while (count < 2000) loop.runOnce(1000);
    poster.join();
    loop.runOnce(0);
    EXPECT_EQ(count, 2000);
}

TEST(WindowsLoop, WatchedEventsCallBackOnTheLoopsThread) {
    PollLoop loop;
    HANDLE a = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE b = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::string got;
    loop.watch(reinterpret_cast<NativeHandle>(a), [&] { got += 'a'; });
    const auto idB = loop.watch(reinterpret_cast<NativeHandle>(b), [&] { got += 'b'; });

    // Both ready at once: both called in the same round, each once.
    SetEvent(b);
    SetEvent(a);
    loop.runOnce(1000);
    EXPECT_EQ(got, "ab");
    loop.runOnce(20);
    EXPECT_EQ(got, "ab") << "an auto-reset event is taken by the wait";

    // Set from another thread while the loop sleeps without a time limit.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SetEvent(b);
    });
    loop.runOnce(-1);
    setter.join();
    EXPECT_EQ(got, "abb");

    loop.unwatch(idB);
    SetEvent(b);
    loop.runOnce(20);
    EXPECT_EQ(got, "abb") << "an unwatched event is left alone";
    CloseHandle(a);
    CloseHandle(b);
}

}  // namespace
