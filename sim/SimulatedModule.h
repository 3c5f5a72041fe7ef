#pragma once
// A simulated module inside the program (--simulate of the window and of the command
// line), on a port of its own that the serial component opens like any other port.
#include <memory>
#include <string>

#include "serial/DeviceList.h"

namespace orvanta::sim {

class SimulatedModule {
public:
    virtual ~SimulatedModule() = default;
    // What the serial component opens.
    virtual const std::string& portPath() const = 0;
    virtual void stop() = 0;
    // Its entry in the port list, where it is listed and chosen as any other port.
    serial::FoundPort portEntry() const { return {portPath(), portPath(), "simulated module", "", ""}; }
};

// Starts one, on a pseudo-terminal. Throws std::runtime_error saying "Cannot start the
// simulated module: " and why; always on Windows, which has no pseudo-terminals
// (sim/windows).
std::unique_ptr<SimulatedModule> startSimulatedModule();

}  // namespace orvanta::sim
