// Bit tables: one row per flag drives packing, unpacking and the page's check boxes.
#include <gtest/gtest.h>

#include <array>

#include "records/BitFields.h"

using namespace orvanta::records;

namespace {

// Each row names an editor, a byte offset and a bit number: all four flags on give byte 0 bits 0
// and 7 (0x81) and byte 2 bits 3 and 4 (0x18).
constexpr BitTable<4> kTable{{{"CheckA", 0, 0}, {"CheckB", 0, 7}, {"CheckC", 2, 3}, {"CheckD", 2, 4}}};
// Checked while compiling, against a record of 3 bytes, the size every case below uses.
static_assert(soundBitTable(kTable, 3));

TEST(BitFields, PackSetsAndClearsOnlyTheNamedBits) {
    struct Case {
        Flags<4> flags;
        std::array<uint8_t, 3> before, after;
    };
    // Third case traced: byte 0 goes from 0x80 to 0x01 (bit 7 cleared, bit 0 set), byte 1 holds no
    // flag and keeps 0x5A, and byte 2 goes from 0x08 to 0x10.
    const Case cases[] = {
        {{true, true, true, true}, {0x00, 0x00, 0x00}, {0x81, 0x00, 0x18}},
        {{false, false, false, false}, {0xFF, 0xFF, 0xFF}, {0x7E, 0xFF, 0xE7}},
        {{true, false, false, true}, {0x80, 0x5A, 0x08}, {0x01, 0x5A, 0x10}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 3> rec = c.before;
        packFlags(kTable, c.flags, rec);
        EXPECT_EQ(rec, c.after);
        EXPECT_EQ(unpackFlags(kTable, std::span<const uint8_t>(rec)), c.flags);
    }
}

TEST(BitFields, UnsoundTablesAreRecognised) {
    // Each case breaks one rule: a bit given twice, an editor named twice, a byte at or past the
    // size, a bit above 7.
    EXPECT_FALSE(soundBitTable(BitTable<2>{{{"A", 0, 1}, {"B", 0, 1}}}, 1)) << "two rows, one bit";
    EXPECT_FALSE(soundBitTable(BitTable<2>{{{"A", 0, 1}, {"A", 0, 2}}}, 1)) << "one editor, two bits";
    EXPECT_FALSE(soundBitTable(BitTable<1>{{{"A", 4, 0}}}, 4)) << "past the record";
    EXPECT_FALSE(soundBitTable(BitTable<1>{{{"A", 0, 8}}}, 1)) << "no such bit";
}

}  // namespace
