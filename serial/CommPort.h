#pragma once
// What the connection loop needs of a serial port. TnrComm is the real one;
// tests put a scripted port in its place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "serial/SerialTypes.h"

namespace orvanta::serial {

enum class PortEvent { DataArrived, Lost };

class CommPort {
public:
    virtual ~CommPort() = default;

    virtual bool Active() const = 0;
    // true opens (throws SerialError on failure); false closes. Both are no-ops when
    // the port is already in that state. Closing also cancels an opening begun with
    // BeginOpen.
    virtual void SetActive(bool active) = 0;
    // Opening without waiting on the caller's thread: an adapter that hangs in its
    // driver, or a bridge slow to answer, holds up only a thread of the port's. ready
    // runs on that thread once the attempt is over (it must only hand the news over);
    // the caller then calls FinishOpen on its own thread, which throws the attempt's
    // SerialError or leaves the port open. SetActive(false) or another opening (a port
    // chosen meanwhile) ends the attempt: ready is called then, from that call, if it
    // had not been, and FinishOpen throws, as for a failed attempt. Once the port's
    // owner destroys it, ready is not called any more.
    virtual void BeginOpen(std::function<void()> ready) = 0;
    virtual void FinishOpen() = 0;
    virtual uint32_t BaudRate() const = 0;
    // The line settings, all in one step: at the next opening, or at once when open.
    virtual void SetLine(const LineSettings& line) = 0;

    virtual void ClearDeviceInput() = 0;
    // Discards pending input and returns TotalReceived as of that same instant, in one
    // step under the queue's lock. A byte arriving just after is counted after the mark,
    // so what is counted from the mark on is exactly what Read can take from then on.
    virtual uint32_t ClearDeviceInputMark() = 0;
    virtual void ClearDeviceBuffers() = 0;

    virtual void SendChar(uint16_t ch) = 0;
    // One frame: one write with a short deadline; a frame the line would not take whole
    // is discarded from the output side, so no half frame goes out ahead of the next.
    virtual void SendData(const uint8_t* data, uint32_t size) = 0;
    // Takes up to size bytes of those already received and returns at once: every byte
    // TotalReceived counts is already queued, so there is nothing worth waiting for.
    // Positions it could not fill keep their content. Returns how many it took.
    virtual uint32_t Read(uint8_t* buffer, uint32_t size) = 0;
    // Bytes written that have not left yet (a Bluetooth link not yet up keeps them);
    // none when the driver cannot tell.
    virtual std::optional<size_t> PendingOutput() const = 0;

    virtual uint32_t TotalReceived() const = 0;
    virtual uint32_t TotalSent() const = 0;
    // Counts the openings; TotalReceived restarts at each. A count taken before a
    // reopen (another port chosen while connected) says nothing about the new one.
    virtual uint32_t OpenCount() const = 0;
    virtual std::string PortName() const = 0;

    // Called from whatever thread notices: bytes queued, or the port lost, with the
    // OpenCount of the opening the news is about (a loss queued behind a new opening is
    // not the new one's). The callee must only hand the news over to its own thread.
    // Setting another hook waits for a call of the old one running on another thread.
    virtual void SetEventHook(std::function<void(PortEvent, uint32_t openCount)> hook) = 0;
};

}  // namespace orvanta::serial
