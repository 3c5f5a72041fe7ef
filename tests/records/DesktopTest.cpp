// The dashboard page layout without widgets: which editor a page opens in, "Change
// type", "2. Apply" of each editor, and the 108 bytes sent and taken.
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "records/Desktop.h"

using namespace orvanta::records::desktop;

namespace {

using Entry = std::array<uint8_t, 6>;

// The six bytes come from pageTable starting at page * 6; page 3, for example, reads bytes 18 to
// 23.
Entry entryOf(const DesktopLayout& l, int page) {
    Entry e{};
    std::copy_n(l.pageTable.begin() + page * 6, 6, e.begin());
    return e;
}

// This is the counterpart of entryOf: it overwrites only the six bytes of that page.
void setEntry(DesktopLayout& l, int page, const Entry& e) { std::copy(e.begin(), e.end(), l.pageTable.begin() + page * 6); }

// Used only for the four types that the apply cases show have editors: four rectangles, three
// round, one big and two graphs.
const TypeEditorInfo& editor(PageType t) { return *editorFor(t); }

TEST(DesktopLayout, SelectOpensTheEditorOfTheTypeOnlyForPagesInUse) {
    struct Case {
        const char* what;
        Entry entry;
        int page;
        int radio;
        int editorPage;
        const char* editor;  // nullptr: no boxes loaded
        EditorValues values;
    };
    // radio is the type code minus 16 even when no page type has that code, so 40 gives 24 and 0
    // gives -16. editorPage stays PageOff unless the code names a type. Only codes 17 to 20 load
    // an editor, and items that editor does not use come back as -1.
    const Case cases[] = {
        {"no page selected", {17, 1, 2, 3, 4, 164}, -1, PageOff, PageOff, nullptr, {}},
        {"marker not 164", {17, 1, 2, 3, 4, 163}, 3, PageOff, PageOff, nullptr, {}},
        {"marker 0, fixed type", {21, 1, 2, 3, 4, 0}, 3, PageOff, PageOff, nullptr, {}},
        {"four rectangles", {17, 2, 1, 3, 25, 164}, 3, 1, 1, "Type4", {7, 9, {2, 1, 3, 25}}},
        {"three round: item 4 not loaded", {18, 2, 0, 5, 1, 164}, 3, 2, 2, "Type3r", {7, 9, {2, 0, 5, -1}}},
        {"one big", {19, 4, 1, 1, 1, 164}, 3, 3, 3, "TypeBig", {7, 9, {4, -1, -1, -1}}},
        {"two graphs, a box with no selection", {20, 255, 3, 1, 1, 164}, 3, 4, 4, "Type2G", {7, 9, {255, 3, -1, -1}}},
        {"fixed type in use: page and radio follow", {24, 9, 9, 9, 9, 164}, 3, 8, 8, nullptr, {}},
        {"page OFF code in use", {16, 1, 2, 3, 4, 164}, 3, 0, 0, nullptr, {}},
        {"type code past the types", {40, 1, 2, 3, 4, 164}, 3, 24, PageOff, nullptr, {}},
        {"type code below the types", {0, 1, 2, 3, 4, 164}, 3, -16, PageOff, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopLayout l;
        setEntry(l, 3, c.entry);
        // With main item 9 and title mode 7 stored for page 3, each loaded editor shows {7, 9,
        // ...}: the title mode first, then the main item, both taken from these stores.
        l.mainItems[3] = 9;
        l.titleModes[3] = 7;
        // Page -1 and pages whose marker is not 164 load no editor and leave both the radio and
        // the editor page at PageOff.
        const PageView v = l.select(c.page);
        EXPECT_EQ(v.radio, c.radio);
        EXPECT_EQ(v.editorPage, c.editorPage);
        if (!c.editor) {
            EXPECT_EQ(v.editor, nullptr);
            continue;
        }
        ASSERT_NE(v.editor, nullptr);
        EXPECT_EQ(v.editor->page, c.editor);
        EXPECT_EQ(v.values, c.values);
    }
}

// changeType writes 16 + type as the code, items 1, 2, 3, 4, and marker 164. PageOff is the
// exception and gets marker 0. The page's main item and title mode keep their stored values 3 and
// 2.
TEST(DesktopLayout, ChangeTypeWritesTheFixedItemsAndMarker) {
    struct Case {
        int type;
        Entry expected;
    };
    const Case cases[] = {
        {PageOff, {16, 1, 2, 3, 4, 0}},       {FourRectangles, {17, 1, 2, 3, 4, 164}},
        {AllWarnings, {21, 1, 2, 3, 4, 164}}, {Retards, {24, 1, 2, 3, 4, 164}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DesktopLayout l;
        setEntry(l, 9, {18, 5, 5, 5, 5, 164});
        l.mainItems[9] = 3;
        l.titleModes[9] = 2;
        l.changeType(9, c.type);
        EXPECT_EQ(entryOf(l, 9), c.expected);
        EXPECT_EQ(l.mainItems[9], 3);
        EXPECT_EQ(l.titleModes[9], 2);
    }
    // Without a page, or without a type, nothing is written.
    DesktopLayout l;
    // The copy lets the check see that page -1, page 10 (past the ten page entries) and type -1
    // each leave every byte and store as it was.
    const DesktopLayout before = l;
    l.changeType(-1, AllWarnings);
    l.changeType(10, AllWarnings);
    l.changeType(2, -1);
    EXPECT_EQ(l, before);
}

TEST(DesktopLayout, ApplyWritesTheEditorsBoxesAndItsFixedOnes) {
    struct Case {
        PageType type;
        EditorValues values;
        Entry expected;
        uint8_t main;
        uint8_t title;
    };
    // Each editor writes only its own boxes and fixed values for the rest. Three round stores its
    // three gauges and a fixed 1 in place of the fourth box's 3. One big keeps its first box and
    // stores 1, 1, 1. Two graphs keeps two boxes and stores 1, 1. The values pair reads as title
    // mode first, then main item.
    const Case cases[] = {
        {FourRectangles, {1, 4, {5, 6, 7, 33}}, {17, 5, 6, 7, 33, 164}, 4, 1},
        // Gauges "Torque", "Boost", "Voltage" from left to right.
        {ThreeRound, {2, 20, {2, 0, 5, 3}}, {18, 2, 0, 5, 1, 164}, 20, 2},
        {OneBig, {0, 22, {21, 9, 9, 9}}, {19, 21, 1, 1, 1, 164}, 22, 0},
        {TwoGraphs, {1, 2, {4, 20, 9, 9}}, {20, 4, 20, 1, 1, 164}, 2, 1},
        // A box without a selection is stored as 255.
        {FourRectangles, {-1, -1, {-1, 0, -1, 1}}, {17, 255, 0, 255, 1, 164}, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DesktopLayout l;
        // The stores have entries beyond the ten page-table pages. Page 15 is given marks to show
        // that applying page 6 does not reach them.
        l.mainItems[15] = 0x55;
        l.titleModes[15] = 0x66;
        l.apply(6, editor(c.type), c.values);
        EXPECT_EQ(entryOf(l, 6), c.expected);
        EXPECT_EQ(l.mainItems[6], c.main);
        EXPECT_EQ(l.titleModes[6], c.title);
        // Nothing else of the stores changes.
        DesktopLayout others = l;
        setEntry(others, 6, {});
        others.mainItems[6] = others.titleModes[6] = 0;
        others.mainItems[15] = others.titleModes[15] = 0;
        EXPECT_EQ(others, DesktopLayout{});
    }
    DesktopLayout l;
    // With page -1 the layout stays equal to a fresh one.
    l.apply(-1, editor(OneBig), {});
    EXPECT_EQ(l, DesktopLayout{});
}

TEST(DesktopLayout, BeforeAnyReadTheStoresAreZeroAndTheBoxesFillBytes60To67) {
    const DesktopLayout l;
    // The six corners go to bytes 60 to 65, the next argument to byte 66 and the last to byte 67.
    // Each -1 is sent as 255, and every other byte is zero because the stores of a fresh layout
    // are zero.
    const DesktopRecord r = l.build({0, 21, -1, 3, -1, 5}, -1, 2);
    DesktopRecord expected{};
    const uint8_t boxes[8] = {0, 21, 255, 3, 255, 5, 255, 2};
    std::copy_n(boxes, 8, expected.begin() + 60);
    EXPECT_EQ(r, expected);
}

TEST(DesktopLayout, AReadSaveCycleSendsBackWhatCameExceptBytes66And67) {
    DesktopRecord received{};
    // 108 bytes from 100 make 100 to 207, which still fit in uint8_t.
    std::iota(received.begin(), received.end(), uint8_t{100});  // 100..207: every byte its own
    // Corner codes 0 to 5 replace bytes 160 to 165, and unpack hands them back unchanged as the
    // corners.
    for (size_t i = 60; i < 66; ++i) received[i] = static_cast<uint8_t>(i - 60);  // corners within their list
    DesktopEditors e = Codec::unpack(received);
    EXPECT_EQ(e.corners, (CornerItems{0, 1, 2, 3, 4, 5}));
    // Bytes 66 and 67 arrive as 166 and 167, yet unpack gives -1 for both. The bytes sent there
    // are therefore whatever these two fields hold at pack time.
    EXPECT_EQ(e.rect4Main, -1);
    EXPECT_EQ(e.rect4Title, -1);
    EXPECT_EQ(e.layout.mainItems[19], received[68 + 19]);
    EXPECT_EQ(e.layout.titleModes[10], received[88 + 10]);

    // An edit of page 1 leaves the array bytes 10 to 19 of both arrays as they came.
    e.layout.apply(0, editor(TwoGraphs), {0, 0, {0, 0, 0, 0}});
    e.rect4Main = 22;
    e.rect4Title = -1;
    DesktopRecord sent{};
    Codec::pack(e, sent);
    // Bytes 0 to 5 are checked after the loop. Byte 66 carries rect4Main 22 and byte 67 the 255
    // for rect4Title -1. Bytes 68 and 88 hold the zeros from apply, and all other bytes must equal
    // what was received.
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 6) continue;
        if (i == 66) EXPECT_EQ(sent[i], 22);
        else if (i == 67) EXPECT_EQ(sent[i], 255);
        else if (i == 68 || i == 88) EXPECT_EQ(sent[i], 0);
        else EXPECT_EQ(sent[i], received[i]);
    }
    // Code 20 is two graphs; its two boxes are 0, the fixed items are 1 and 1, and the marker is
    // 164.
    EXPECT_EQ(Entry(std::to_array<uint8_t>({sent[0], sent[1], sent[2], sent[3], sent[4], sent[5]})),
              (Entry{20, 0, 0, 1, 1, 164}));
}

// A code is an index into a list, and code 2 names a different item in each list: RPM, Boost or
// Voltage.
TEST(DesktopLists, CodesAreItemIndexesOfCompleteLists) {
    EXPECT_EQ(kCellList[2], "RPM");
    EXPECT_EQ(kMainList[2], "Boost");
    EXPECT_EQ(kCornerList[2], "Voltage");
    EXPECT_EQ(kCellList.back(), "Haldex");
    // The short main list ends at index kMainListShort - 1, which holds "Oil press.".
    EXPECT_EQ(kMainList[kMainListShort - 1], "Oil press.");
    EXPECT_EQ(kCornerList.back(), "Fuel press");
    EXPECT_EQ(kRoundList[2], "Torque");
    EXPECT_EQ(kGraphList[4], "Torque");
}

}  // namespace
