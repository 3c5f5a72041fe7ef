#include "connection/Handshake.h"

#include <memory>
#include <optional>
#include <string>

#include "connection/Frames.h"

namespace orvanta::connection {

std::string linkWaitText(const std::string& port, bool bluetoothChosen) {
    if (bluetoothChosen || port.find("rfcomm") != std::string::npos) return "Waiting for the Bluetooth link to come up…";
    return "Waiting for " + port + " to send the wake-up frame…";
}

Registration addHandshakeStates(ConnectionLoop& loop, HandshakeView& view) {
    struct WakeUp {
        uint32_t sentMs = 0;
        std::optional<uint32_t> leftMs;  // when the driver's queue was seen empty
        bool waitShown = false;
    };
    auto wake = std::make_shared<WakeUp>();

    Registration r = loop.states().add(state::WakeUp, [wake](ConnectionLoop& l) {
        l.storeBaseline();
        l.port().ClearDeviceBuffers();
        l.send(kWakeUpFrame);
        l.setState(state::CapacityQuery);
        l.observer().moduleWoken();
        *wake = WakeUp{l.nowMs(), std::nullopt, false};
    });

    // The module needs half a second after the wake-up frame, counted from the moment
    // the frame has left (on a Bluetooth port that is when the link comes up, not when
    // it was written). The waits are timers, so the window keeps answering meanwhile.
    r += loop.states().add(state::CapacityQuery, [wake](ConnectionLoop& l) {
        const uint32_t now = l.nowMs();
        if (!wake->leftMs) {
            const std::optional<size_t> pending = l.port().PendingOutput();
            if (pending && *pending > 0) {
                const uint32_t waited = now - wake->sentMs;
                if (waited >= kLinkUpDeadlineMs) {
                    l.failOpening("The wake-up frame did not leave " + l.port().PortName() + " within " +
                                  std::to_string(kLinkUpDeadlineMs / 1000) +
                                  " s: is the module switched on and within reach?");
                    return;
                }
                if (waited >= kLinkWaitShownAfterMs && !wake->waitShown) {
                    wake->waitShown = true;
                    l.reportLink(LinkStatus::WaitingForLink);
                }
                l.retryAfter(kOutputPollMs);
                return;
            }
            // A driver that cannot tell is taken as sent.
            wake->leftMs = now;
            if (wake->waitShown) l.reportLink(LinkStatus::PortOpen);
        }
        const uint32_t elapsed = now - *wake->leftMs;
        if (elapsed < kCapacityQueryDelayMs) {
            l.retryAfter(kCapacityQueryDelayMs - elapsed);
            return;
        }
        l.sendCommand(cmd::Capacities);
        l.setState(state::CapacityReply);
    });

    r += loop.states().add(state::CapacityReply, [&view](ConnectionLoop& l) {
        if (l.received() < 6) return;
        l.readByte();  // reply header
        CapacityReport report;
        l.read(report.raw);
        // The module is there: a hang-up from now on is a lost connection.
        l.handshakeDone();
        l.moduleAnswered();
        view.showCapacities(report);
        l.request().RequestCommand = req::ReadConfig.command;
        l.setState(req::ReadConfig.state);
    });
    return r;
}

}  // namespace orvanta::connection
