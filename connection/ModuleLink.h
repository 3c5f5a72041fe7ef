#pragma once
// The module at the end of a serial link, put together once for every front end: the
// serial component on the module's line, the session, the connection loop on the front
// end's scheduler, the handshake and the generic states. The window and the command
// line each build one and register the states of their own pages or commands with its
// loop.
#include <functional>
#include <memory>
#include <vector>

#include "connection/ConnectionLoop.h"
#include "connection/Frames.h"
#include "connection/Handshake.h"
#include "connection/Scheduler.h"
#include "connection/Session.h"
#include "connection/Traffic.h"
#include "serial/DeviceList.h"
#include "serial/PortSource.h"
#include "serial/SerialTypes.h"
#include "serial/TnrComm.h"

namespace orvanta::connection {

// How the module is reached.
enum class LinkType { Uart, Bluetooth, WiFi };

// The module's line, the one place that knows it: 921600 bit/s over a UART or Bluetooth,
// 230400 bit/s behind a WiFi bridge; always 8 data bits, no parity, two stop bits, no
// flow control.
serial::LineSettings moduleLine(LinkType type);

// What a front end hears of the link: the loop's news, the capacities, the configuration.
class ModuleLinkObserver : public LoopObserver, public HandshakeView {
public:
    // The configuration reply is in SysRecord; versions are the texts at its end.
    virtual void configReceived(const VersionLabels& versions) = 0;
};

class ModuleLink {
public:
    // ports: where the port list comes from; extraPorts are listed besides them (--port,
    // the simulated module). The observer must outlive the link.
    ModuleLink(Scheduler& scheduler, ModuleLinkObserver& observer, std::unique_ptr<serial::PortSource> ports,
               const std::vector<serial::FoundPort>& extraPorts = {});
    // Ends a running connection (exit frame, port closed).
    ~ModuleLink();
    ModuleLink(const ModuleLink&) = delete;
    ModuleLink& operator=(const ModuleLink&) = delete;

    serial::TnrComm& comm() { return comm_; }
    const serial::TnrComm& comm() const { return comm_; }
    ConnectionLoop& loop() { return loop_; }
    Session& session() { return session_; }
    // Every frame on the line, for the traffic monitor and --trace.
    TrafficRecorder& traffic() { return traffic_; }

    // "Connect": every opening attempt runs the line of the link type that type() names
    // at that moment (the user may change it while an absent port is being tried).
    void connect(std::function<LinkType()> type);

private:
    TrafficRecorder traffic_;  // before the loop, which records into it until it ends
    Session session_;
    serial::TnrComm comm_;
    ConnectionLoop loop_;
    Registration handshake_;
    Registration generic_;
};

}  // namespace orvanta::connection
