#pragma once
// The operating-system side of one serial port. The portable component (TnrComm)
// does queueing, counting, threads and notifications; a backend only talks to the OS.
// Linux's lives in serial/linux, Windows' in serial/windows, the TCP link to a WiFi
// serial bridge in serial/tcp; createSerialDevice (serial/Backends.cpp) picks one by
// the port's name.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serial/SerialTypes.h"

namespace orvanta::serial {

class SerialDevice {
public:
    enum class Wait { Readable, Woken, Lost };

    virtual ~SerialDevice() = default;

    // Opens exclusively and applies the settings; throws SerialError (openFailure when
    // the device cannot be had, as apply() when it refuses the settings). May take
    // long on a link that is slow to answer: the component calls it off the caller's
    // thread when it opens without waiting (TnrComm::BeginOpen).
    virtual void open(const std::string& path, const LineSettings& settings) = 0;
    // Gives back whatever open() changed on the device, then closes it.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Throws SerialError when the port refuses them, also when the driver quietly ran
    // the line at another bit rate than asked (kind InvalidSettings).
    virtual void apply(const LineSettings& settings) = 0;

    // Blocks until input may be readable, the device is gone, or wake() is called.
    // Called only by the component's reader thread.
    virtual Wait waitInput() = 0;
    // Interrupts a waitInput() in progress (or the next one). Safe from any thread.
    virtual void wake() = 0;
    // Non-blocking read of what is there, after waitInput() said Readable. 0 when
    // nothing is there, which is normal: a purge may take the bytes between the wait and
    // the read. -1 only when the system says the device is gone (a hang-up or error
    // seen by the wait, or a read failing with the device's absence).
    virtual long readAvailable(uint8_t* buffer, size_t size) = 0;

    // Writes every byte, waiting while the driver's queue is full, but not past the
    // deadline. False when not all of them went: some may be in the driver's queue
    // already, so the caller discards the output side before the next frame.
    virtual bool write(const uint8_t* data, size_t size, std::chrono::milliseconds deadline) = 0;
    // Discards what the driver holds on the sides named. False when the driver refused;
    // the input side is then emptied by reading it, the output side may still go out.
    virtual bool purge(bool input, bool output) = 0;
    // Bytes the driver still has to send; none when the driver cannot tell.
    virtual std::optional<size_t> pendingOutput() const = 0;
};

// The operating system's serial device (a tty on Linux, a COM port on Windows).
std::unique_ptr<SerialDevice> createPlatformSerialDevice();
// The backend that opens a port of this name: tcp://HOST:PORT a TCP connection to a
// WiFi serial bridge, anything else the operating system's serial device.
std::unique_ptr<SerialDevice> createSerialDevice(const std::string& portName);

}  // namespace orvanta::serial
