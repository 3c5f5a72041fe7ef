/*
 * Helpers on the PtyServer simulated module: stateOf copies its state through withState, and
 * framesBeforeFence writes the fence frame straight to the module's port, polls the module's
 * frames until the fence shows up, and returns those ahead of it.
 */
#include "tests/support/ModuleSide.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <gtest/gtest.h>

#include "tests/support/Eventually.h"

namespace orvanta::test {

sim::ModuleState stateOf(sim::PtyServer& module) {
    sim::ModuleState copy;
    module.withState([&](sim::ModuleState& s) { copy = s; });
    return copy;
}

std::vector<Bytes> framesBeforeFence(sim::PtyServer& module, int timeoutMs) {
    std::vector<Bytes> before;
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal.
    const int fd = ::open(module.portPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ADD_FAILURE() << "the fence cannot open " << module.portPath();
        return before;
    }
    // A short or failed write counts as not written.
    const bool written = ::write(fd, kFenceFrame.data(), kFenceFrame.size()) == static_cast<ssize_t>(kFenceFrame.size());
    ::close(fd);
    EXPECT_TRUE(written) << "the fence was not written to " << module.portPath();
    std::vector<sim::Frame> frames;
    auto fenceAt = frames.end();
    const bool arrived = eventually([&] {
        frames = module.frames();
        fenceAt = std::find_if(frames.begin(), frames.end(), [](const sim::Frame& f) { return f.bytes == kFenceFrame; });
        return fenceAt != frames.end();
    }, timeoutMs);
    EXPECT_TRUE(arrived) << "the fence did not reach the module";
    // If the fence never came, fenceAt is the end, and every frame collected is returned.
    for (auto f = frames.begin(); f != fenceAt; ++f) before.push_back(f->bytes);
    // Cleared whether or not the fence arrived.
    module.clearFrames();
    return before;
}

}  // namespace orvanta::test
