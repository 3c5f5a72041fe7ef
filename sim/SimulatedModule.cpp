/*
 * Starts the pseudo-terminal module through startModuleOnPty and rethrows any failure as a
 * runtime_error that starts with the fixed message callers expect.
 */
#include "sim/SimulatedModule.h"

#include <stdexcept>

#include "sim/PtyServer.h"

namespace orvanta::sim {

std::unique_ptr<SimulatedModule> startSimulatedModule() {
    try {
        return startModuleOnPty();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Cannot start the simulated module: ") + e.what());
    }
}

}  // namespace orvanta::sim
