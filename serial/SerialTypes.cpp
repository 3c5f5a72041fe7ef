/*
 * Builds the serial layer's exceptions, which carry a kind, the port, the system code and message,
 * and a text. kindOfErrno maps errno values to kinds; openFailure and rateRefused build the texts;
 * hint() gives user advice per kind unless rateRefused stored its own. rateMatches accepts a bit
 * rate within 2% of the one asked for.
 */
#include "serial/SerialTypes.h"

#include <cerrno>
#include <cstring>

namespace orvanta::serial {

SerialError::SerialError(ErrorKind kind, std::string port, int sysCode, std::string sysMessage, std::string text)
    : std::runtime_error(std::move(text)),
      kind_(kind),
      port_(std::move(port)),
      sysCode_(sysCode),
      sysMessage_(std::move(sysMessage)) {}

// Each errno not listed here maps to Other.
ErrorKind SerialError::kindOfErrno(int sysCode) {
    switch (sysCode) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
        return ErrorKind::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return ErrorKind::Busy;
    case EINVAL:
        return ErrorKind::InvalidSettings;
    case EIO:
        return ErrorKind::Io;
    case ENOTTY:
        return ErrorKind::NotASerialPort;
    default:
        return ErrorKind::Other;
    }
}

SerialError SerialError::openFailure(const std::string& port, int sysCode) {
    // The system's message for the errno becomes sysMessage.
    return openFailure(port, kindOfErrno(sysCode), sysCode, std::strerror(sysCode));
}

SerialError SerialError::openFailure(const std::string& port, ErrorKind kind, int sysCode, const std::string& sysMessage) {
    // The text is "Device "port" Open Error !!!", a carriage return, then the system message
    // followed by the port in brackets.
    std::string text = "Device \"" + port + "\" Open Error !!!\r" + sysMessage + " (" + port + ")";
    return SerialError(kind, port, sysCode, sysMessage, text);
}

SerialError SerialError::rateRefused(const std::string& port, uint32_t requested, uint32_t actual) {
    const std::string want = std::to_string(requested), got = std::to_string(actual);
    SerialError e(ErrorKind::InvalidSettings, port, EINVAL, "bit rate " + want + " not available, the driver set " + got,
                  port + ": cannot run at " + want + " bit/s (the driver set " + got + ")");
    // A hint stored here takes precedence over the per-kind text in hint().
    e.hint_ = "The adapter on " + port + " cannot run at " + want + " bit/s (it set " + got + ").";
    return e;
}

bool SerialError::permanent() const {
    // True only for InvalidSettings, NotASerialPort and BadAddress.
    return kind_ == ErrorKind::InvalidSettings || kind_ == ErrorKind::NotASerialPort || kind_ == ErrorKind::BadAddress;
}

bool rateMatches(uint32_t requested, uint32_t actual) {
    // The difference is held in 64 bits, so diff * 50 cannot overflow.
    const uint64_t diff = requested > actual ? requested - actual : actual - requested;
    // An actual rate of 0 never matches. Requesting 9600 and getting 9615 gives diff 15, and 750
    // <= 9600, so it matches; the limit is 2% of the requested rate.
    return actual != 0 && diff * 50 <= requested;
}

std::string SerialError::hint() const {
    if (!hint_.empty()) return hint_;
    switch (kind_) {
    case ErrorKind::NotFound:
        return "No such device: " + port_ + ". Plug in the adapter or choose another port.";
    case ErrorKind::PermissionDenied:
        return "Permission denied on " + port_ +
               ": add your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log in again.";
    case ErrorKind::Busy:
        return port_ + " is busy: another program (or another window of this one) has it open.";
    case ErrorKind::InvalidSettings:
        return port_ + " refused the line settings: " + sysMessage_ + ".";
    case ErrorKind::Io:
        return "I/O error on " + port_ + ": " + sysMessage_ + ".";
    case ErrorKind::NotASerialPort:
        return port_ + " is not a serial port. Choose the adapter's device, for example /dev/ttyUSB0.";
    case ErrorKind::BadAddress:
        return "\"" + port_ + "\" is not a port address: write tcp://HOST:PORT for a WiFi bridge, for example tcp://192.168.4.1:23.";
    case ErrorKind::Other:
        break;
    }
    // Other, and any kind without a case, gets the port, the system message and a period.
    return port_ + ": " + sysMessage_ + ".";
}

}  // namespace orvanta::serial
