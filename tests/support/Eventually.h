#pragma once
// Waiting for a condition another thread brings about, without an event loop (core and
// command-line tests; the window's tests use WindowHarness::waitFor).
#include <chrono>
#include <functional>
#include <thread>

namespace orvanta::test {

// Checks pred every 2 ms until it holds or ms have passed; pred's last answer.
inline bool eventually(const std::function<bool()>& pred, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

}  // namespace orvanta::test
