#pragma once
// One record codec under the fuzzer: unpack any bytes, pack what came out, and check
// that a second round changes nothing (the first may: the editors hold values in range).
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace orvanta::fuzz {

template <class Codec>
concept HasSavePayload = requires(const typename Codec::Record& r) { Codec::savePayload(r); };

template <class Codec>
typename Codec::Record roundOnce(const typename Codec::Record& in) {
    typename Codec::Record r = in;
    const auto editors = Codec::unpack(r);
    Codec::pack(editors, r);
    return r;
}

template <class Codec>
int fuzzCodec(const uint8_t* data, size_t size) {
    typename Codec::Record record{};
    std::copy_n(data, std::min(size, record.size()), record.begin());
    const auto once = roundOnce<Codec>(record);
    const auto twice = roundOnce<Codec>(once);
    if (twice != once) __builtin_trap();
    if constexpr (HasSavePayload<Codec>) (void)Codec::savePayload(once);
    return 0;
}

}  // namespace orvanta::fuzz
