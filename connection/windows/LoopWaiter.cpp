// The loop's sleep on Windows: WaitForMultipleObjects, woken through an auto-reset event.
#include "connection/LoopWaiter.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace orvanta::connection {

namespace {

HANDLE asHandle(serial::NativeHandle h) { return reinterpret_cast<HANDLE>(h); }

std::string lastError() { return "Windows error " + std::to_string(GetLastError()); }

}  // namespace

LoopWaiter::LoopWaiter() {
    // The event is auto-reset and starts unsignalled, so a wake() made while the loop is busy
    // stays pending until the next wait consumes it, and each wake is consumed once.
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!e) throw std::runtime_error("cannot create the event loop's wake-up event: " + lastError());
    wake_ = reinterpret_cast<serial::NativeHandle>(e);
}

LoopWaiter::~LoopWaiter() { CloseHandle(asHandle(wake_)); }

void LoopWaiter::wake() { SetEvent(asHandle(wake_)); }

bool LoopWaiter::wait(const std::vector<serial::NativeHandle>& handles, int timeoutMs, std::vector<bool>& ready) {
    ready.assign(handles.size(), false);
    // Slot 0 always holds the wake event, so the caller may pass one handle fewer than the Windows
    // limit; ready is already sized to all false when this throws.
    if (handles.size() + 1 > MAXIMUM_WAIT_OBJECTS) throw std::runtime_error("too many handles for the event loop");
    HANDLE all[MAXIMUM_WAIT_OBJECTS];
    all[0] = asHandle(wake_);
    for (size_t i = 0; i < handles.size(); ++i) all[i + 1] = asHandle(handles[i]);
    const DWORD count = static_cast<DWORD>(handles.size() + 1);
    // A negative timeout means wait without limit.
    const DWORD r = WaitForMultipleObjects(count, all, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    if (r == WAIT_TIMEOUT) return false;
    if (r == WAIT_FAILED) throw std::runtime_error("waiting for events failed: " + lastError());
    // The wait names the first ready handle only: look at the others without waiting.
    const DWORD first = r >= WAIT_ABANDONED_0 ? r - WAIT_ABANDONED_0 : r - WAIT_OBJECT_0;
    bool woken = first == 0;
    for (DWORD i = first + 1; i < count; ++i)
        if (WaitForSingleObject(all[i], 0) == WAIT_OBJECT_0) ready[i - 1] = true;
    // When a caller handle came first, the wake event may have been set since, so it is probed
    // without waiting; the result is true only for a wake, and a timeout also returns false.
    if (first > 0) {
        ready[first - 1] = true;
        woken = WaitForSingleObject(all[0], 0) == WAIT_OBJECT_0;
    }
    return woken;
}

}  // namespace orvanta::connection
