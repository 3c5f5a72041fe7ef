/*
 * Scripted serial port for tests: SetActive opens and closes it, counting opens and their line
 * settings and failing the next failOpens attempts. BeginOpen and FinishOpen split an opening in
 * two, and holdOpens lets the test keep it pending until releaseOpen. Bytes the test feeds go to
 * the read queue and raise the hook's DataArrived with the open count, and lose raises Lost. Sends
 * while active are kept in sent until takeSent.
 */
#include "tests/support/FakePort.h"

#include <cerrno>
#include <utility>

namespace orvanta::test {

void FakePort::SetActive(bool a) {
    // Closing ends an opening under way: its owner is told at once.
    if (!a) {
        opening = false;
        if (auto ready = std::exchange(heldReady, nullptr)) ready();
    }
    // Asking for the current state again stops here, so a repeated open keeps the queue and the
    // counters.
    if (a == active) return;
    if (a) {
        // Each failing open uses up one of failOpens and leaves the port closed with opens
        // unchanged; failWith, when set, is thrown in place of the ENOENT failure.
        if (failOpens > 0) {
            --failOpens;
            if (failWith) throw *failWith;
            throw serial::SerialError::openFailure("/dev/fake", ENOENT);
        }
        ++opens;
        openLines.push_back(line);
        // Received bytes are counted afresh for each opening.
        totalReceived = 0;
    }
    active = a;
    queue.clear();
}

void FakePort::BeginOpen(std::function<void()> ready) {
    // Any link or held opening ends first, so an earlier held ready is called before the new one
    // is stored.
    SetActive(false);
    opening = true;
    if (holdOpens) heldReady = std::move(ready);
    else ready();
}

void FakePort::FinishOpen() {
    // Valid only while an opening is pending; once SetActive(false) has ended it, this throws
    // ECANCELED.
    if (!opening) throw serial::SerialError::openFailure("/dev/fake", ECANCELED);
    opening = false;
    SetActive(true);
}

void FakePort::releaseOpen() {
    if (auto ready = std::exchange(heldReady, nullptr)) ready();
}

void FakePort::ClearDeviceInput() { ClearDeviceInputMark(); }

uint32_t FakePort::ClearDeviceInputMark() {
    if (active) queue.clear();
    // The mark comes before the late bytes: with 10 received and 3 arriving after the purge, the
    // mark is 10 and TotalReceived becomes 13, if the port is active.
    const uint32_t mark = totalReceived;
    std::vector<uint8_t> late;
    // The swap empties arrivesAfterPurge, so late bytes are delivered once.
    late.swap(arrivesAfterPurge);
    if (!late.empty()) feed(late);
    return mark;
}

void FakePort::ClearDeviceBuffers() {
    if (active) queue.clear();
}

void FakePort::SendChar(uint16_t ch) {
    // Only the low byte is kept, e.g. 0x1241 is recorded as 0x41.
    if (active) sent.push_back(static_cast<uint8_t>(ch & 0xFF));
}

void FakePort::SendData(const uint8_t* data, uint32_t size) {
    if (active) sent.insert(sent.end(), data, data + size);
}

uint32_t FakePort::Read(uint8_t* buffer, uint32_t size) {
    uint32_t n = 0;
    // Returns fewer than size when the queue runs short, 0 when it is empty.
    while (n < size && !queue.empty()) {
        buffer[n++] = queue.front();
        queue.pop_front();
    }
    return n;
}

void FakePort::feed(const std::vector<uint8_t>& bytes) {
    // Bytes fed to a closed port are dropped and not counted.
    if (!active) return;
    queue.insert(queue.end(), bytes.begin(), bytes.end());
    totalReceived += static_cast<uint32_t>(bytes.size());
    if (hook) hook(serial::PortEvent::DataArrived, static_cast<uint32_t>(opens));
}

void FakePort::lose() {
    active = false;
    if (hook) hook(serial::PortEvent::Lost, static_cast<uint32_t>(opens));
}

std::vector<uint8_t> FakePort::takeSent() {
    std::vector<uint8_t> s;
    // The swap leaves sent empty, so each call returns only what was sent since the last one.
    s.swap(sent);
    return s;
}

}  // namespace orvanta::test
