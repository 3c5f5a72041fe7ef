/*
 * Turns the values of a gamma set's editors into the payload bytes its "Set GAMMA" sends. For the
 * ILI-9481 set, kBytes pairs editors into high and low nibbles; the other two sets send one byte
 * per editor in position order.
 */
#include "records/Gamma.h"

namespace orvanta::records::gamma {
namespace {

template <size_t N>
std::array<uint8_t, N> bytePerEditor(const Values<N>& editors) {
    std::array<uint8_t, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = static_cast<uint8_t>(editors[i]);
    return out;
}

}  // namespace

namespace ili9481 {

// Each editor feeds exactly one byte, in position order.
constexpr bool everyEditorOnce() {
    int next = 0;
    for (const ByteSource& s : kBytes) {
        if (s.first != next++) return false;
        if (s.second >= 0 && s.second != next++) return false;
    }
    return next == static_cast<int>(kEditorCount);
}
static_assert(everyEditorOnce());

Payload payload(const Editors& e) {
    Payload out{};
    for (size_t i = 0; i < kPayloadSize; ++i) {
        const ByteSource& s = kBytes[i];
        const int first = e[static_cast<size_t>(s.first)];
        // E.g. editors 7 and 7 give 7·16 + 7 = 119.
        out[i] = static_cast<uint8_t>(s.second < 0 ? first : first * 16 + e[static_cast<size_t>(s.second)]);
    }
    return out;
}

}  // namespace ili9481

namespace hx8357 {
Payload payload(const Editors& e) { return bytePerEditor(e); }
}  // namespace hx8357

namespace ili9486 {
Payload payload(const Editors& e) { return bytePerEditor(e); }
}  // namespace ili9486

}  // namespace orvanta::records::gamma
