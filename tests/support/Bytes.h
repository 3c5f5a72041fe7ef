#pragma once
// Bytes as the tests write them: frames and records from literals, and hex for messages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "connection/Frames.h"

namespace orvanta::test {

using Bytes = std::vector<uint8_t>;

// "A6 01 18": failure messages show frames as a reader compares them.
inline std::string hex(const Bytes& b) { return connection::hexBytes(b); }

template <size_t N>
Bytes bytesOf(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

inline Bytes withPayload(Bytes head, const Bytes& payload) {
    head.insert(head.end(), payload.begin(), payload.end());
    return head;
}

inline Bytes repeat(const Bytes& unit, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// File contents in which neighbouring bytes, and files of other seeds, differ.
inline Bytes pattern(size_t size, int seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 13 + seed + (i >> 8));
    return b;
}

}  // namespace orvanta::test
