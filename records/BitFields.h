#pragma once
// Flag-heavy records as tables: one row per check box, naming the editor (its object
// name), the byte, the bit, and the field's key and caption. The same table packs,
// unpacks, describes the record's flags (records/Description.h), binds the page's check
// boxes and drives the tests, so a row cannot be right in one place and wrong in another.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvanta::records {

struct BitField {
    std::string_view editor;  // the check box's object name
    uint8_t byte;
    uint8_t bit;  // 0 is the least significant
    std::string_view key = {};      // the field's stable key ("brakePads")
    std::string_view caption = {};  // the check box's text
    std::string_view name = {};     // how messages name it, where the caption alone does not say
};

template <size_t N>
using BitTable = std::array<BitField, N>;
template <size_t N>
using Flags = std::array<bool, N>;

// Sets or clears each row's bit by its flag; bits no row names are left alone.
template <size_t N>
constexpr void packFlags(const BitTable<N>& table, const Flags<N>& flags, std::span<uint8_t> record) {
    for (size_t i = 0; i < N; ++i) {
        const uint8_t mask = static_cast<uint8_t>(1u << table[i].bit);
        uint8_t& b = record[table[i].byte];
        b = flags[i] ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
    }
}

template <size_t N>
constexpr Flags<N> unpackFlags(const BitTable<N>& table, std::span<const uint8_t> record) {
    Flags<N> flags{};
    for (size_t i = 0; i < N; ++i) flags[i] = (record[table[i].byte] >> table[i].bit) & 1u;
    return flags;
}

// A table is sound when every row fits a record of recordSize bytes, no two rows share a
// bit and no two rows name the same editor. Records assert it at compile time.
template <size_t N>
constexpr bool soundBitTable(const BitTable<N>& table, size_t recordSize) {
    for (size_t i = 0; i < N; ++i) {
        if (table[i].byte >= recordSize || table[i].bit > 7 || table[i].editor.empty()) return false;
        for (size_t k = i + 1; k < N; ++k) {
            if (table[i].byte == table[k].byte && table[i].bit == table[k].bit) return false;
            if (table[i].editor == table[k].editor) return false;
        }
    }
    return true;
}

}  // namespace orvanta::records
