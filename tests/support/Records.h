#pragma once
// Records as a module sends them, for the tests of the records and of their pages.
#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/support/Bytes.h"

#include "records/Coding.h"
#include "records/SysConfig.h"

namespace orvanta::test {

// A system configuration with serial number 712345, hardware version 78, model [61] and
// marked values in the bytes no editor covers (19, 26, 30 to 37, 43 to 51); each test
// sets the fields its editors show on top.
inline records::SysRecord markedSysRecord() {
    records::SysRecord r{};
    const uint32_t serial = 712345;
    for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(serial >> (8 * i));
    r[4] = 78;
    r[6] = r[7] = r[17] = 1;
    r[16] = 3;
    r[19] = 0x5A;
    r[22] = 27;
    r[23] = 115;
    r[24] = 118;
    r[25] = 61;
    r[26] = 0x33;
    r[27] = 1;
    for (int i = 30; i < 38; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(0x90 + i);
    r[41] = 85;
    for (int i = 43; i < 52; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(0xC0 + i);
    return r;
}

// The extra coding as a module sends it: every field in use, marked values in the bytes
// no editor covers (5, 6, 14 and 15).
constexpr records::coding::CodingRecord kCodingRecord{0x95, 120, 0x42, 18, 35, 0xA5, 0x5A, 0x79,
                                                      0xC3, 0x52, 0x55, 0x42, 0x5B, 0x00, 0x3C, 0xC3};

// The installer information as the module stores it: the name, then the date at byte
// 20, one byte per character, zeros after each.
inline Bytes installerInfo(const std::string& name, const std::string& date) {
    Bytes out(40, 0x00);
    std::copy(name.begin(), name.end(), out.begin());
    std::copy(date.begin(), date.end(), out.begin() + 20);
    return out;
}

}  // namespace orvanta::test
