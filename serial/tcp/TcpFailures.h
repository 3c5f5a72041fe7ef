#pragma once
// The failures of opening a WiFi bridge, shared by the socket code of each system: it
// says which failure it met and passes the system's own code and text along.
#include <chrono>
#include <string>

#include "serial/SerialTypes.h"
#include "serial/tcp/TcpSerialDevice.h"

namespace orvanta::serial {

enum class TcpFault { Refused, NoAnswer, NoRoute, Other };

// A tcp:// name without a host or a port number: trying again cannot help.
SerialError tcpNotAnAddress(const std::string& name);
// The bridge's name does not resolve.
SerialError tcpNameUnresolved(const std::string& name, const std::string& host, int sysCode, const std::string& sysMessage);
// The connection failed; deadline is the time it had, named when nothing answered.
SerialError tcpConnectFailure(const std::string& name, const TcpAddress& address, TcpFault fault, ErrorKind kind,
                              int sysCode, const std::string& sysMessage, std::chrono::milliseconds deadline);

}  // namespace orvanta::serial
