// The AutoDiag records byte for byte: the polling order and the diagnostic values with
// their unit-code maps in both directions.
#include <gtest/gtest.h>

#include "records/AutoDiag.h"

using namespace orvanta::records;

namespace {

TEST(PollingRecord, GroupsGoUnitByUnitInRowOrderAndTheTailStays) {
    polling::PollingEditors e;
    for (size_t i = 0; i < e.groups.size(); ++i) e.groups[i] = static_cast<int64_t>(201 + i);  // 201..240
    polling::PollingRecord r;
    r.fill(0xEE);
    polling::pack(e, r);
    EXPECT_EQ(r[0], 0x1F);
    EXPECT_EQ(r[1], 0x87);
    EXPECT_EQ(r[2], 0xAC);
    EXPECT_EQ(r[3], 0x34);
    for (size_t unit = 0; unit < 5; ++unit)
        for (size_t row = 0; row < 8; ++row) EXPECT_EQ(r[4 + unit * 8 + row], 201 + unit * 8 + row) << unit << row;
    for (size_t i = 44; i < 70; ++i) EXPECT_EQ(r[i], 0xEE) << i;

    // Read back unsigned, whatever the lead bytes say.
    r[0] = 0;
    EXPECT_EQ(polling::unpack(r), e);
    // The air suspension unit's rows 5 to 8 are the boxes numbered 178, 180, 181, 182.
    EXPECT_EQ(polling::kUnits[4].groupBoxes[4], "SpinEdit178");
    EXPECT_EQ(polling::kUnits[4].groupBoxes[5], "SpinEdit180");
}

diag::DiagEditors allCleared() {
    diag::DiagEditors e;
    for (size_t i = 0; i < diag::kEntryCount; ++i)
        e.values[i] = {false, -1, static_cast<int64_t>(10 + i), static_cast<int64_t>(1 + i % 4), std::nullopt};
    return e;
}

TEST(DiagParamRecord, EverythingClearedSendsMarkersAndZeroCodes) {
    diag::DiagParamRecord r;
    r.fill(0xEE);
    diag::pack(allCleared(), r);
    for (size_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[5 * i], 0xB7);
        EXPECT_EQ(r[5 * i + 1], 0);
        EXPECT_EQ(r[5 * i + 2], 0);
        EXPECT_EQ(r[5 * i + 3], 10 + i);
        EXPECT_EQ(r[5 * i + 4], 1 + i % 4);
    }
    for (size_t i = 55; i < 100; ++i) EXPECT_EQ(r[i], 0) << i;
}

TEST(DiagParamRecord, UnitCodesFollowEachEntrysMap) {
    struct Case {
        size_t entry;  // record order, 0-based
        int item;
        uint8_t code;
    };
    const Case cases[] = {
        {0, 0, 1},  {0, 1, 23},   // "Oil temp.": engine, dashboard
        {2, 2, 2},                // "Voltage" with "02 automatic transmition"
        {7, 0, 2},                // "Transmit temp."
        {9, 0, 1},  {9, 1, 0},    // "Req Boost": only engine carries a code
        {10, 2, 0},               // "Oil Level" with the transmission
        {8, -1, 0},               // no selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(diag::kEntries[c.entry].caption);
        diag::DiagEditors e = allCleared();
        e.values[c.entry].unit = c.item;
        e.values[c.entry].inUse = true;
        diag::DiagParamRecord r{};
        diag::pack(e, r);
        EXPECT_EQ(r[5 * c.entry + 1], 1);
        EXPECT_EQ(r[5 * c.entry + 2], c.code);
    }
}

TEST(DiagParamRecord, ReadShowsKnownCodesAndLeavesUnknownOnes) {
    struct Case {
        size_t entry;
        uint8_t inUse;
        uint8_t code;
        bool shownInUse;
        std::optional<int> item;
    };
    const Case cases[] = {
        {0, 1, 23, true, 1},            // dashboard
        {2, 1, 2, true, 2},             // "Voltage" from the transmission
        {3, 1, 23, true, std::nullopt},  // "EGT1" maps 23 to an item its box does not have: unlisted
        {7, 1, 1, true, std::nullopt},  // "Transmit temp." knows only code 2
        {9, 2, 23, false, std::nullopt},  // in-use byte 2 is not in use
        {10, 0, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(diag::kEntries[c.entry].caption);
        diag::DiagParamRecord r{};
        r[5 * c.entry + 1] = c.inUse;
        r[5 * c.entry + 2] = c.code;
        r[5 * c.entry + 3] = 251;
        r[5 * c.entry + 4] = 0;
        const diag::DiagValue v = diag::unpack(r).values[c.entry];
        EXPECT_EQ(v.inUse, c.shownInUse);
        EXPECT_EQ(v.unit, c.item);
        // Unsigned; the boxes limit them.
        EXPECT_EQ(v.group, 251);
        EXPECT_EQ(v.number, 0);
        // A code no item stands for goes back to the module as it came.
        EXPECT_EQ(v.unshownCode.has_value(), !c.item.has_value());
        diag::DiagParamRecord back{};
        diag::pack(diag::unpack(r), back);
        EXPECT_EQ(back[5 * c.entry + 2], c.code);
    }
}

}  // namespace
