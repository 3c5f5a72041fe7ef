#pragma once
// A WiFi serial bridge (ser2net, an ESP-based bridge) reached over raw TCP: the port
// named tcp://HOST:PORT. The bridge's serial side is set up on the bridge, so line
// settings do not apply here; a closed or reset connection is a hang-up.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serial/SerialDevice.h"

namespace orvanta::serial {

struct TcpAddress {
    std::string host;  // without the brackets of an IPv6 address
    uint16_t port = 0;
};

// Whether the name is meant as a TCP address (it starts with tcp://, any case).
bool isTcpPortName(const std::string& name);
// HOST:PORT of a tcp:// name; nothing when the host or a port of 1 to 65535 is missing
// or anything follows the port.
std::optional<TcpAddress> parseTcpPortName(const std::string& name);

// How long a bridge gets to accept the connection.
constexpr std::chrono::seconds kTcpConnectDeadline{5};

std::unique_ptr<SerialDevice> createTcpSerialDevice(std::chrono::milliseconds connectDeadline = kTcpConnectDeadline);

}  // namespace orvanta::serial
