#pragma once
// The Windows serial backend's pieces that need no port: names, line settings in a DCB,
// and the system's error codes in the serial layer's words.
#include <windows.h>

#include <string>

#include "serial/SerialTypes.h"

namespace orvanta::serial::win {

// What CreateFile takes for a port: a bare name (COM9, CNCA0) gets the device prefix
// \\.\, which ports from COM10 on need and the others take as well; a name that already
// has a prefix or a path is left as it is.
std::string devicePath(const std::string& port);

// The port's settings in a DCB: rate, data bits, parity, stop bits and flow control;
// binary, no abort on line errors (they stay silent), DTR and RTS on unless they carry
// the handshake. Fields it does not name are left as the driver had them.
void applyTo(DCB& dcb, const LineSettings& settings);

// The system's text for an error code, without its line end and full stop.
std::string message(DWORD code);

// What kind of failure an error code is: a port held by another program is refused with
// "access denied" or a sharing violation, so both are Busy.
ErrorKind kindOf(DWORD code);

// The opening failure for a Windows error code, with words for Windows where the
// portable ones speak of Linux.
SerialError openFailure(const std::string& port, DWORD code);
// The opening failure of something that opened but is not a serial port.
SerialError notASerialPort(const std::string& port, DWORD code);
// A failure of an open port (settings refused, the driver not answering).
SerialError failure(const std::string& port, DWORD code);

}  // namespace orvanta::serial::win
