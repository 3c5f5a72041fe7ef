#include "sim/SimulatedModule.h"

#include "sim/PtyServer.h"

namespace orvanta::sim {

namespace {

class PtySimulatedModule final : public SimulatedModule {
public:
    PtySimulatedModule() { server_.start(); }
    const std::string& portPath() const override { return server_.portPath(); }
    void stop() override { server_.stop(); }

private:
    PtyServer server_;
};

}  // namespace

std::unique_ptr<SimulatedModule> startSimulatedModule() { return std::make_unique<PtySimulatedModule>(); }

}  // namespace orvanta::sim
