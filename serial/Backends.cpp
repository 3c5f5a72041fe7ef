// Which backend opens a port, chosen by the port's name in this one place: a backend
// for another kind of link or another operating system goes in here beside the others.
#include "serial/SerialDevice.h"
#include "serial/tcp/TcpSerialDevice.h"

namespace orvanta::serial {

std::unique_ptr<SerialDevice> createSerialDevice(const std::string& portName) {
    if (isTcpPortName(portName)) return createTcpSerialDevice();
    return createPlatformSerialDevice();
}

}  // namespace orvanta::serial
