// The loop's sleep on Linux: poll(2), woken through a pipe.
#include "connection/LoopWaiter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orvanta::connection {

LoopWaiter::LoopWaiter() {
    int fds[2];
    // Non-blocking ends means that wake never blocks on a full pipe and that the drain loop stops
    // once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot create the event loop's wake-up pipe: ") + std::strerror(errno));
    wake_ = fds[0];
    wakeWrite_ = fds[1];
}

LoopWaiter::~LoopWaiter() {
    ::close(static_cast<int>(wake_));
    ::close(static_cast<int>(wakeWrite_));
}

void LoopWaiter::wake() {
    const uint8_t b = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t n = ::write(static_cast<int>(wakeWrite_), &b, 1);
}

// Returns true only when woken through the pipe. On a timeout or EINTR it returns false with every
// entry of ready false. Any revents, including hang-up or error, marks a handle as ready.
bool LoopWaiter::wait(const std::vector<serial::NativeHandle>& handles, int timeoutMs, std::vector<bool>& ready) {
    std::vector<pollfd> fds;
    fds.push_back({static_cast<int>(wake_), POLLIN, 0});
    for (serial::NativeHandle h : handles) fds.push_back({static_cast<int>(h), POLLIN, 0});
    ready.assign(handles.size(), false);
    const int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0 && errno != EINTR) throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
    if (n <= 0) return false;
    for (size_t i = 1; i < fds.size(); ++i) ready[i - 1] = fds[i].revents != 0;
    if (!fds[0].revents) return false;
    uint8_t buf[64];
    // All pending bytes are drained, so several calls to wake yield one true.
    while (::read(static_cast<int>(wake_), buf, sizeof buf) > 0) {
    }
    return true;
}

}  // namespace orvanta::connection
