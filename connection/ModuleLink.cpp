/*
 * Assembles one module link: the serial component, the connection loop built on it and the
 * session, the traffic recorder, and the handshake and generic states registered with that loop.
 * connect() picks the line anew for each attempt.
 */
#include "connection/ModuleLink.h"

#include "connection/GenericStates.h"

namespace orvanta::connection {

serial::LineSettings moduleLine(LinkType type) {
    serial::LineSettings line;
    line.baudRate = type == LinkType::WiFi ? 230400 : 921600;
    line.byteSize = 8;
    line.parity = serial::Parity::None;
    line.stopBits = serial::StopBits::Two;
    line.flow = serial::StreamProtocol::None;
    return line;
}

ModuleLink::ModuleLink(Scheduler& scheduler, ModuleLinkObserver& observer, std::unique_ptr<serial::PortSource> ports,
                       const std::vector<serial::FoundPort>& extraPorts)
    // Each opening picks its backend by the port's name (a tty, or tcp:// for a WiFi bridge).
    : comm_(serial::createSerialDevice, std::move(ports)),
      loop_(comm_, scheduler, session_, observer) {
    loop_.setTraffic(&traffic_);
    comm_.SetLine(moduleLine(LinkType::Uart));
    for (const serial::FoundPort& p : extraPorts) comm_.AddExtraPort(p);
    handshake_ = addHandshakeStates(loop_, observer);
    // The observer is captured by reference, so it must outlive the link, as the constructor
    // requires.
    generic_ = addGenericStates(loop_, [&observer](const VersionLabels& versions) { observer.configReceived(versions); });
}

ModuleLink::~ModuleLink() { loop_.Shutdown(); }

void ModuleLink::connect(std::function<LinkType()> type) {
    // type() is asked at every opening attempt; when no function is given, the UART line is used.
    loop_.Connect([type = std::move(type)] { return moduleLine(type ? type() : LinkType::Uart); });
}

}  // namespace orvanta::connection
