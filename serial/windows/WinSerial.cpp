/*
 * Turns port names into CreateFile paths, LineSettings into DCB fields, and Windows error codes
 * into SerialErrors: kindOf picks the kind, message the system's text, and windowsHint adds advice
 * for a missing port or a device that is not serial.
 */
#include "serial/windows/WinSerial.h"

namespace orvanta::serial::win {

std::string devicePath(const std::string& port) {
    // Any backslash, slash or colon marks a path already, left untouched, as is an empty name;
    // "COM12" becomes "\\.\COM12".
    if (port.empty() || port.find_first_of("\\/:") != std::string::npos) return port;
    return "\\\\.\\" + port;
}

void applyTo(DCB& dcb, const LineSettings& s) {
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = s.baudRate;
    dcb.fBinary = TRUE;
    // Data bits outside 5 to 8 fall back to 8.
    dcb.ByteSize = (s.byteSize >= 5 && s.byteSize <= 8) ? s.byteSize : 8;
    switch (s.parity) {
    case Parity::None: dcb.Parity = NOPARITY; break;
    case Parity::Odd: dcb.Parity = ODDPARITY; break;
    case Parity::Even: dcb.Parity = EVENPARITY; break;
    case Parity::Mark: dcb.Parity = MARKPARITY; break;
    case Parity::Space: dcb.Parity = SPACEPARITY; break;
    }
    // Parity checking is on only when a parity bit is used.
    dcb.fParity = s.parity != Parity::None;
    switch (s.stopBits) {
    case StopBits::One: dcb.StopBits = ONESTOPBIT; break;
    case StopBits::OneAndHalf: dcb.StopBits = ONE5STOPBITS; break;
    case StopBits::Two: dcb.StopBits = TWOSTOPBITS; break;
    }
    const bool hardware = s.flow == StreamProtocol::Hardware;
    const bool xonXoff = s.flow == StreamProtocol::XonXoff;
    dcb.fOutxCtsFlow = hardware;
    // Without hardware flow RTS is simply held on; with it the driver raises and drops RTS by its
    // input queue while CTS gates output.
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutX = xonXoff;
    dcb.fInX = xonXoff;
    dcb.fTXContinueOnXoff = TRUE;
    // XON and XOFF are the usual DC1 and DC3 bytes, used only when XonXoff flow is chosen.
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // With it, one line error would stop every read and write until cleared.
    dcb.fAbortOnError = FALSE;
}

std::string message(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<char*>(&text), 0, nullptr);
    // n counts the characters written, so the text is copied to its exact length before the buffer
    // is freed.
    std::string s = n && text ? std::string(text, n) : std::string();
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    // With no system text the bare code is shown instead.
    if (s.empty()) s = "Windows error " + std::to_string(code);
    return s;
}

ErrorKind kindOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
        return ErrorKind::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return ErrorKind::Busy;
    case ERROR_INVALID_PARAMETER:
        return ErrorKind::InvalidSettings;
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NOT_READY:
        return ErrorKind::Io;
    case ERROR_INVALID_FUNCTION:
        return ErrorKind::NotASerialPort;
    default:
        return ErrorKind::Other;
    }
}

namespace {

void windowsHint(SerialError& e) {
    if (e.kind() == ErrorKind::NotASerialPort)
        e.setHint(e.port() + " is not a serial port. Choose the adapter's port, for example COM3.");
    else if (e.kind() == ErrorKind::NotFound)
        e.setHint("No such port: " + e.port() + ". Plug in the adapter or choose another port.");
}

}  // namespace

SerialError openFailure(const std::string& port, DWORD code) {
    SerialError e = SerialError::openFailure(port, kindOf(code), static_cast<int>(code), message(code));
    windowsHint(e);
    return e;
}

SerialError notASerialPort(const std::string& port, DWORD code) {
    // The kind is NotASerialPort whatever the code says, with the system text in parentheses.
    SerialError e = SerialError::openFailure(port, ErrorKind::NotASerialPort, static_cast<int>(code),
                                             "not a serial port (" + message(code) + ")");
    windowsHint(e);
    return e;
}

SerialError failure(const std::string& port, DWORD code) {
    const std::string text = message(code);
    // Unlike the opening failures, the full text is prefixed with the port, e.g. "COM3: The device
    // is not ready".
    SerialError e(kindOf(code), port, static_cast<int>(code), text, port + ": " + text);
    windowsHint(e);
    return e;
}

}  // namespace orvanta::serial::win
