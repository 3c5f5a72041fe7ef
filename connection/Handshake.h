#pragma once
// Waking the module and reading its flash-disk capacities: states 999, 0 and 1.
#include <array>
#include <cstdint>
#include <string>

#include "connection/ConnectionLoop.h"

namespace orvanta::connection {

// The module needs this long after the wake-up frame has left the host.
constexpr uint32_t kCapacityQueryDelayMs = 500;
// A Bluetooth port opens before its radio link exists: the wake-up frame waits in the
// driver's queue until the link comes up. The queue is looked at this often, for at
// most this long; the window says so once the wait is longer than a glance.
constexpr uint32_t kOutputPollMs = 25;
constexpr uint32_t kLinkUpDeadlineMs = 15000;
constexpr uint32_t kLinkWaitShownAfterMs = 100;

struct CapacityReport {
    std::array<uint8_t, 5> raw{};  // disks 0..3 in megabytes, then the SD card in 16-megabyte units
    uint32_t megabytes(int box) const { return box == 4 ? raw[4] * 16u : raw[static_cast<size_t>(box)]; }
    bool present(int box) const { return raw[static_cast<size_t>(box)] != 0; }
};

// What the front ends say while the wake-up frame waits for the link (LinkStatus::
// WaitingForLink): a Bluetooth port's radio link, chosen as such or named rfcomm, or
// any other port whose driver holds the frame.
std::string linkWaitText(const std::string& port, bool bluetoothChosen);

class HandshakeView {
public:
    virtual ~HandshakeView() = default;
    virtual void showCapacities(const CapacityReport& report) = 0;
};

// view must outlive the registration.
Registration addHandshakeStates(ConnectionLoop& loop, HandshakeView& view);

}  // namespace orvanta::connection
