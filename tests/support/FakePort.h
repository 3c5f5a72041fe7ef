#pragma once
// A scripted serial port: records what is sent, delivers what a test feeds it.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "serial/CommPort.h"
#include "serial/SerialTypes.h"

namespace orvanta::test {

class FakePort : public serial::CommPort {
public:
    bool Active() const override { return active; }
    void SetActive(bool a) override;
    // Ready at once, unless holdOpens: then the test calls releaseOpen().
    void BeginOpen(std::function<void()> ready) override;
    void FinishOpen() override;
    uint32_t BaudRate() const override { return line.baudRate; }
    void SetLine(const serial::LineSettings& l) override { line = l; }
    void ClearDeviceInput() override;
    uint32_t ClearDeviceInputMark() override;
    void ClearDeviceBuffers() override;
    void SendChar(uint16_t ch) override;
    void SendData(const uint8_t* data, uint32_t size) override;
    uint32_t Read(uint8_t* buffer, uint32_t size) override;
    std::optional<size_t> PendingOutput() const override { return pendingOutput ? pendingOutput() : 0; }
    uint32_t TotalReceived() const override { return totalReceived; }
    uint32_t TotalSent() const override { return static_cast<uint32_t>(sent.size()); }
    uint32_t OpenCount() const override { return static_cast<uint32_t>(opens); }
    std::string PortName() const override { return "/dev/fake"; }
    void SetEventHook(std::function<void(serial::PortEvent, uint32_t)> h) override { hook = std::move(h); }

    // The module sends these bytes (counted and queued, then the hook fires).
    void feed(const std::vector<uint8_t>& bytes);
    // The link goes away.
    void lose();
    // The held opening's attempt is over.
    void releaseOpen();
    std::vector<uint8_t> takeSent();
    // Bytes the module sends the moment the next input purge is done (a line glitch,
    // a late reply): fed right after the purge.
    std::vector<uint8_t> arrivesAfterPurge;

    bool active = false;
    serial::LineSettings line{0};
    int failOpens = 0;               // the next n opens fail (port absent)
    std::optional<serial::SerialError> failWith;  // ...with this error instead
    bool holdOpens = false;
    bool opening = false;  // BeginOpen's attempt not yet finished
    std::function<void()> heldReady;
    std::function<std::optional<size_t>()> pendingOutput;  // bytes not yet gone; 0 when unset
    int opens = 0;
    std::vector<serial::LineSettings> openLines;  // the line of each opening
    std::vector<uint8_t> sent;
    std::deque<uint8_t> queue;
    uint32_t totalReceived = 0;
    std::function<void(serial::PortEvent, uint32_t)> hook;
};

}  // namespace orvanta::test
