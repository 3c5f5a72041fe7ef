#pragma once
// The simulated module's side of a test: a copy of its state, and the fence that proves
// nothing (else) was sent to it.
#include <cstdint>
#include <vector>

#include "sim/PtyServer.h"

namespace orvanta::test {

using Bytes = std::vector<uint8_t>;

// The fence's command: a code no request of the tool uses, which the simulated module
// ignores. Its frame is the fence.
constexpr uint8_t kFenceCommand = 0x00;
inline const Bytes kFenceFrame{0xA6, 0x01, kFenceCommand};

// A copy of the module's state, taken under its lock.
sim::ModuleState stateOf(sim::PtyServer& module);

// The frames the module received (since its frames were last cleared) before a fence
// written to its port from here. For when no tool has the port open any more (a program
// that has ended, a window that gave up): the port keeps the order of what was written
// to it, so whatever the tool sent has arrived before the fence, however late it went
// out. The module's frames are cleared afterwards, the fence's with them. A fence that
// does not arrive fails the test.
std::vector<Bytes> framesBeforeFence(sim::PtyServer& module, int timeoutMs = 3000);

}  // namespace orvanta::test
