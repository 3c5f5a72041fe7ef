#include "connection/Handshake.h"

#include <memory>

#include "connection/Frames.h"

namespace orvanta::connection {

void addHandshakeStates(ConnectionLoop& loop, HandshakeView& view) {
    auto wakeTick = std::make_shared<uint32_t>(0);

    loop.states().add(state::WakeUp, [wakeTick](ConnectionLoop& l) {
        l.storeBaseline();
        l.port().ClearDeviceBuffers();
        l.send(kWakeUpFrame);
        l.setState(state::CapacityQuery);
        l.observer().moduleWoken();
        *wakeTick = l.nowMs();
    });

    // The module needs half a second after the wake-up frame; the wait is a timer,
    // so the window keeps answering meanwhile.
    loop.states().add(state::CapacityQuery, [wakeTick](ConnectionLoop& l) {
        uint32_t elapsed = l.nowMs() - *wakeTick;
        if (elapsed < kCapacityQueryDelayMs) {
            l.retryAfter(kCapacityQueryDelayMs - elapsed);
            return;
        }
        l.sendCommand(cmd::Capacities);
        l.setState(state::CapacityReply);
    });

    loop.states().add(state::CapacityReply, [&view](ConnectionLoop& l) {
        if (l.received() < 6) return;
        l.readByte();  // reply header
        CapacityReport report;
        l.read(report.raw);
        l.moduleAnswered();
        view.showCapacities(report);
        l.request().RequestCommand = req::ReadConfig.command;
        l.setState(req::ReadConfig.state);
    });
}

}  // namespace orvanta::connection
