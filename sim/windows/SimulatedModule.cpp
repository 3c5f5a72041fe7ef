// Windows has no pseudo-terminals, so the simulated module cannot sit behind a port
// there. Tests of the Windows build run orvanta-sim on Linux behind a COM port of Wine.
#include <stdexcept>

#include "sim/SimulatedModule.h"

namespace orvanta::sim {

std::unique_ptr<SimulatedModule> startSimulatedModule() {
    throw std::runtime_error(
        "Cannot start the simulated module: Windows has no pseudo-terminal to put it on; connect to a module, or run "
        "orvanta-sim on Linux");
}

}  // namespace orvanta::sim
