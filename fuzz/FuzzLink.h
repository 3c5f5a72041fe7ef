#pragma once
// A connection loop on a scripted port and a hand-turned clock, woken and past the
// handshake, for targets that play the module's side from the fuzzer's bytes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "connection/ConnectionLoop.h"
#include "connection/GenericStates.h"
#include "connection/Handshake.h"
#include "tests/support/FakePort.h"
#include "tests/support/ManualScheduler.h"

namespace orvanta::fuzz {

// Reads the fuzzer's input front to back; past its end every read gives zeros.
class Input {
public:
    explicit Input(std::span<const uint8_t> data) : data_(data) {}
    bool empty() const { return pos_ >= data_.size(); }
    size_t left() const { return empty() ? 0 : data_.size() - pos_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    std::vector<uint8_t> bytes(size_t n) {
        n = std::min(n, left());
        std::vector<uint8_t> b(data_.begin() + static_cast<long>(pos_), data_.begin() + static_cast<long>(pos_ + n));
        pos_ += n;
        return b;
    }
    std::vector<uint8_t> rest() { return bytes(left()); }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

struct Observer : connection::LoopObserver, connection::HandshakeView {
    std::vector<std::string> errors;
    void statusText(int, const std::string&) override {}
    void errorRaised(const std::string& m) override { errors.push_back(m); }
    void showCapacities(const connection::CapacityReport&) override {}
};

// The loop with the shared states; the caller adds its own before connect().
struct Link {
    test::FakePort port;
    test::ManualScheduler clock;
    connection::Session session;
    Observer observer;
    connection::ConnectionLoop loop{port, clock, session, observer};
    connection::Registration handshake = connection::addHandshakeStates(loop, observer);
    connection::Registration generic = connection::addGenericStates(loop, [](const connection::VersionLabels&) {});

    ~Link() {
        // The loop must not outlive a pending call into a state owned by the caller.
        if (port.active) loop.Disconnect();
        clock.run();
    }

    void hangUp() {
        port.lose();
        clock.run();
        clock.advance(6000);
        if (!connect()) __builtin_trap();
    }

    int32_t state() const { return session.request.ConnState; }

    // Wakes the module and answers the handshake and the configuration read well.
    bool connect() {
        test::connectAndGreet(loop, port, clock, 0x30);
        return state() == connection::kIdleState;
    }

    // The module's side as the input scripts it: slices of bytes, each followed by a
    // pause of the clock, until the input ends; then the clock runs out every deadline.
    // A slice of length 63 is a hang-up instead: the link goes, and comes back at once
    // (which must work whatever the exchange was doing).
    void play(Input& in) {
        while (!in.empty()) {
            const uint8_t head = in.byte();
            const size_t n = head & 0x3F;
            if (n == 0x3F) {
                hangUp();
                continue;
            }
            port.feed(in.bytes(n));
            clock.run();
            static constexpr uint32_t kPauses[] = {0, 10, 1000, 6000};
            clock.advance(kPauses[head >> 6]);
            port.takeSent();
        }
        for (int i = 0; i < 8 && state() != connection::kIdleState; ++i) {
            clock.advance(6000);
            port.takeSent();
        }
    }
};

}  // namespace orvanta::fuzz
