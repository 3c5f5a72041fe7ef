#pragma once
// Line settings and the one error type of the serial layer.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvanta::serial {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
enum class StreamProtocol { None, XonXoff, Hardware };

struct LineSettings {
    uint32_t baudRate = 19200;
    uint8_t byteSize = 8;   // 4..8; anything else is taken as 8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    StreamProtocol flow = StreamProtocol::Hardware;
};

// BadAddress: a port name that names nothing this tool can open (tcp:// without a
// host or a port number).
enum class ErrorKind { NotFound, PermissionDenied, Busy, InvalidSettings, Io, NotASerialPort, BadAddress, Other };

// Every failure of the serial layer. what() is the text the component raises;
// hint() says in plain words what a user can do about it.
class SerialError : public std::runtime_error {
public:
    SerialError(ErrorKind kind, std::string port, int sysCode, std::string sysMessage, std::string text);

    ErrorKind kind() const { return kind_; }
    const std::string& port() const { return port_; }
    int sysCode() const { return sysCode_; }
    const std::string& sysMessage() const { return sysMessage_; }
    std::string hint() const;
    // Trying again cannot help: the device refuses the line settings, is no serial
    // port, or the name is no address. Absent, busy, refused and silent links may
    // come right by themselves.
    bool permanent() const;

    // The opening failure: `Device "<port>" Open Error !!!`, CR, the system's message.
    static SerialError openFailure(const std::string& port, int sysCode);
    // The same from a system whose codes are not errno values (Windows).
    static SerialError openFailure(const std::string& port, ErrorKind kind, int sysCode, const std::string& sysMessage);
    // The driver ran the line at `actual` bit/s when `requested` was asked for.
    static SerialError rateRefused(const std::string& port, uint32_t requested, uint32_t actual);
    static ErrorKind kindOfErrno(int sysCode);
    // A platform backend that knows better words for this failure.
    void setHint(std::string hint) { hint_ = std::move(hint); }

private:
    ErrorKind kind_;
    std::string port_;
    int sysCode_;
    std::string sysMessage_;
    std::string hint_;  // overrides the hint of the kind when set
};

// Whether the rate a driver reports for the line is the one asked for. Drivers round to
// what their clock divides to; within 2 % both ends still understand each other (the
// kernel's own tolerance when it names a rate).
bool rateMatches(uint32_t requested, uint32_t actual);

}  // namespace orvanta::serial
