// The portable half of the WiFi bridge backend: what a tcp:// name means, and the
// failures of a connection in words a user acts on. The socket itself is the
// system's (serial/tcp/linux, serial/tcp/windows).
#include <cctype>
#include <cerrno>

#include "serial/tcp/TcpFailures.h"
#include "serial/tcp/TcpSerialDevice.h"

namespace orvanta::serial {

bool isTcpPortName(const std::string& name) {
    static constexpr char kScheme[] = "tcp://";
    if (name.size() < sizeof kScheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kScheme[i]) return false;
    return true;
}

std::optional<TcpAddress> parseTcpPortName(const std::string& name) {
    if (!isTcpPortName(name)) return std::nullopt;
    const std::string rest = name.substr(6);
    TcpAddress a;
    size_t colon;
    // Bracketed form: in "[fe80::1]:23" the ']' is at 8, so the host is "fe80::1" and the port
    // starts after the colon at 9; anything but ':' right after ']' is refused.
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return std::nullopt;
        a.host = rest.substr(1, close - 1);
        colon = close + 1;
    } else {
        // The last colon separates the port, so "host:80" splits at 4.
        colon = rest.rfind(':');
        if (colon == std::string::npos) return std::nullopt;
        a.host = rest.substr(0, colon);
        // An IPv6 address needs its brackets, or its last group would pass for the port.
        if (a.host.find(':') != std::string::npos) return std::nullopt;
    }
    const std::string port = rest.substr(colon + 1);
    // At most five digits keeps n under 100000, so the accumulation below cannot overflow before
    // the range check.
    if (a.host.empty() || port.empty() || port.size() > 5) return std::nullopt;
    for (char c : a.host)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/') return std::nullopt;
    uint32_t n = 0;
    for (char c : port) {
        // Any non-digit fails, including a trailing path such as "80/x".
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    // Zero and values such as 70000 pass the length check but are no valid port.
    if (n == 0 || n > 65535) return std::nullopt;
    a.port = static_cast<uint16_t>(n);
    return a;
}

namespace {

// Puts the brackets back on a host holding a colon, so an IPv6 address reads as "[fe80::1]:23".
std::string shown(const TcpAddress& a) {
    const bool v6 = a.host.find(':') != std::string::npos;
    return (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

// 5, or 0.3: whole seconds without decimals.
std::string seconds(std::chrono::milliseconds ms) {
    // Rounds to tenths: 5000 ms gives 50, shown "5"; 250 ms gives 3, shown "0.3"; 1949 ms gives
    // 19, shown "1.9".
    const auto tenths = (ms.count() + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

}  // namespace

SerialError tcpNotAnAddress(const std::string& name) {
    return SerialError::openFailure(name, ErrorKind::BadAddress, EINVAL, "not a tcp://HOST:PORT address");
}

SerialError tcpNameUnresolved(const std::string& name, const std::string& host, int sysCode, const std::string& sysMessage) {
    SerialError e = SerialError::openFailure(name, ErrorKind::NotFound, sysCode, sysMessage);
    e.setHint("Cannot find the WiFi bridge " + host + ": the name does not resolve (" + sysMessage +
              "). Check the address in " + name + ".");
    return e;
}

SerialError tcpConnectFailure(const std::string& name, const TcpAddress& a, TcpFault fault, ErrorKind kind, int sysCode,
                              const std::string& sysMessage, std::chrono::milliseconds deadline) {
    SerialError err = SerialError::openFailure(name, kind, sysCode, sysMessage);
    const std::string where = shown(a);
    // Only the hint depends on the fault; kind, code and system text go into the error unchanged.
    switch (fault) {
    case TcpFault::Refused:
        err.setHint("The WiFi bridge at " + where + " refused the connection: is its TCP server on, and on port " +
                    std::to_string(a.port) + "?");
        break;
    case TcpFault::NoAnswer:
        err.setHint("No answer from the WiFi bridge at " + where + " within " + seconds(deadline) +
                    " s: is it switched on and on this network?");
        break;
    case TcpFault::NoRoute:
        err.setHint("No route to the WiFi bridge at " + where + ": is this computer on the bridge's network?");
        break;
    case TcpFault::Other:
        err.setHint("Cannot connect to the WiFi bridge at " + where + ": " + sysMessage + ".");
        break;
    }
    return err;
}

}  // namespace orvanta::serial
