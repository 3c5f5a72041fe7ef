#pragma once
// The module's 8-bit text: Windows-1251 (Latin letters and Cyrillic, one byte each).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::transfer::cp1251 {

// The character of a byte. Every byte has one, so bytes survive a decode and re-encode
// unchanged (0x98, which the code page leaves unassigned, stands for U+0098).
char16_t decode(uint8_t byte);
std::u16string decode(std::string_view bytes);

// The byte of a character; none when the code page has no such character.
std::optional<uint8_t> encode(char16_t c);

struct Encoded {
    std::string bytes;                    // complete when nothing was refused
    std::optional<size_t> refusedAt;      // index of the first character without a byte
};
Encoded encode(std::u16string_view text);

}  // namespace orvanta::transfer::cp1251
