#pragma once
// How the core's event loop sleeps: until another thread wakes it, a watched handle is
// ready, or a time is up. One file per platform: connection/linux (poll on a pipe),
// connection/windows (WaitForMultipleObjects on an event).
#include <vector>

#include "serial/NativeHandle.h"

namespace orvanta::connection {

class LoopWaiter {
public:
    // Throws std::runtime_error when the system gives no means to wake the loop.
    LoopWaiter();
    ~LoopWaiter();
    LoopWaiter(const LoopWaiter&) = delete;
    LoopWaiter& operator=(const LoopWaiter&) = delete;

    // Makes the current or the next wait return. Safe from any thread.
    void wake();
    // Sleeps until woken, one of the handles is ready or timeoutMs has passed (-1: no
    // limit); ready[i] is set for each handle ready then (an auto-reset event on Windows
    // is taken by the wait). Returns whether a wake-up was taken.
    bool wait(const std::vector<serial::NativeHandle>& handles, int timeoutMs, std::vector<bool>& ready);

private:
    serial::NativeHandle wake_ = serial::kNoHandle;       // Linux: the pipe's read end; Windows: the event
    serial::NativeHandle wakeWrite_ = serial::kNoHandle;  // Linux: the pipe's write end
};

}  // namespace orvanta::connection
