#pragma once
// The module's ten dashboard pages ("desktop" pages) as one 108-byte record, and what
// the "Desktop" page does with them: which editor a page opens in and with which values,
// "Change type", "2. Apply" of each editor, the bytes sent and the bytes taken in. No
// widgets here: the page hands in item indexes (-1 for no selection) and shows what the
// layout gives back.
//
// Record layout (the same on the wire and in a .dsk file):
//   0..59   PageTable: ten entries of 6 bytes (type code, items 1..4, page-on marker)
//   60..65  CornerItems: the six corner values shared by all pages
//   66, 67  sent: main value and title line of the four-rectangle editor; ignored on receipt
//   68..87  PageMainItems: byte k is page k+1's main value; 10..19 pass through
//   88..107 PageTitleModes: byte k is page k+1's title line; 10..19 pass through
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/Description.h"

namespace orvanta::records::desktop {

constexpr size_t kRecordSize = 108;
constexpr size_t kPageCount = 10;
constexpr size_t kEntrySize = 6;
constexpr size_t kCornerOffset = 60;
constexpr size_t kSentMainOffset = 66;
constexpr size_t kSentTitleOffset = 67;
constexpr size_t kMainItemsOffset = 68;
constexpr size_t kTitleModesOffset = 88;
constexpr size_t kArraySize = 20;

constexpr uint8_t kPageOn = 164;     // marker of a page in use; anything else is off
constexpr uint8_t kTypeCodeBase = 16;  // type code = 16 + type number

using DesktopRecord = std::array<uint8_t, kRecordSize>;
using PageTable = std::array<uint8_t, kPageCount * kEntrySize>;
using PageMainItems = std::array<uint8_t, kArraySize>;
using PageTitleModes = std::array<uint8_t, kArraySize>;
using CornerItems = std::array<int, 6>;  // item indexes of ComboBoxEx1..ComboBoxEx6

// Page types: the item index of RadioGroup12 and the editor page of PageControl2.
enum PageType : int {
    PageOff = 0,
    FourRectangles = 1,
    ThreeRound = 2,
    OneBig = 3,
    TwoGraphs = 4,
    AllWarnings = 5,
    FuelConsumption = 6,
    Misfire = 7,
    Retards = 8,
};
constexpr int kPageTypeCount = 9;

inline constexpr std::array<std::string_view, kPageTypeCount> kPageTypes{
    "page OFF", "4 rectangular", "3 round", "1 big param", "2 graphics",
    "All warnings", "Fuel consumption", "Misfire", "Retards"};

// Value lists: a code is the item index in its list, so each list is complete and in order.
inline constexpr std::array<std::string_view, 34> kCellList{
    "Empty",         "Boost",      "RPM",        "Voltage",         "InstantFC",      "AveregeFC",
    "MaxSpeed",      "AvrSpeed",   "Trip distance", "Trip time",    "Fuel level",     "Fuel range",
    "Horsepower",    "Torque",     "Intake °C/°F", "Coolant temp.", "Air temp.",      "EGT1 temp.",
    "Gear Oil temp.", "Oil temp.", "Oil level",  "Oil press.",      "Date",           "Time",
    "TripFC",        "AFR",        "Lymbda",     "EGT2 temp.",      "Steering angle°", "MAF",
    "Throttle",      "Fuel press", "LPG",        "Haldex"};

// ComboBoxEx11, 13 and 14 offer all of it; ComboBoxEx12, 15 and 20 the first 21 entries.
inline constexpr std::array<std::string_view, 23> kMainList{
    "Empty",      "Speed",      "Boost",      "RPM",           "Voltage",       "InstantFC",
    "AveregeFC",  "Trip distance", "Trip time", "Fuel level",  "Fuel range",    "Horsepower",
    "Torque",     "Intake °C/°F", "Coolant temp.", "Air temp.", "EGT1 temp.",   "Gear Oil temp.",
    "Oil temp.",  "Oil level",  "Oil press.", "AFR",           "MAF"};
constexpr size_t kMainListShort = 21;

inline constexpr std::array<std::string_view, 22> kCornerList{
    "Empty",      "Boost",      "Voltage",        "AveregeFC",  "Distance",   "Trip time",
    "Fuel level", "Fuel range", "Intake °C/°F",   "Coolant temp.", "Air temp.", "EGT temp.",
    "Gear Oil temp.", "Oil temp.", "Oil level",   "Date",       "Time",       "Trip distance",
    "Steering angle°", "Oil press", "LPG",        "Fuel press"};

inline constexpr std::array<std::string_view, 6> kRoundList{"Boost",     "Horsepower", "Torque",
                                                            "InstantFC", "AveregeFC",  "Voltage"};
inline constexpr std::array<std::string_view, 5> kGraphList{"Boost", "RPM", "InstantFC", "Horsepower", "Torque"};
inline constexpr std::array<std::string_view, 3> kTitleModes{"Empty", "Param title", "Track(radio)info"};
// ComboBox29 (three round gauges) spells the same modes in lower case.
inline constexpr std::array<std::string_view, 3> kTitleModesLower{"empty", "param title", "track(radio)info"};

// One type editor of PageControl2: its object names, what its boxes offer, and how many
// of items 1..4 it edits (the rest are written as 1).
enum class ListKind { Cell, Main, MainShort, Round, Graph };

struct TypeEditorInfo {
    PageType type;
    std::string_view page;      // "Type4", ...
    std::string_view titleBox;  // ComboBox27, ...
    bool lowerCaseTitles;
    std::string_view mainBox;
    ListKind mainList;
    int itemCount;
    std::array<std::string_view, 4> itemBoxes;  // items 1..itemCount, in entry order
    std::array<ListKind, 4> itemLists;
    std::string_view apply;
    std::string_view cancel;
};

inline constexpr std::array<TypeEditorInfo, 4> kEditors{{
    {FourRectangles, "Type4", "ComboBox27", false, "ComboBoxEx11", ListKind::Main, 4,
     {"ComboBoxEx7", "ComboBoxEx9", "ComboBoxEx8", "ComboBoxEx10"},
     {ListKind::Cell, ListKind::Cell, ListKind::Cell, ListKind::Cell}, "Button733333", "Button13"},
    {ThreeRound, "Type3r", "ComboBox29", true, "ComboBoxEx12", ListKind::MainShort, 3,
     {"ComboBoxEx16", "ComboBoxEx18", "ComboBoxEx17", {}},
     {ListKind::Round, ListKind::Round, ListKind::Round, ListKind::Round}, "Button5343444", "Button6"},
    {OneBig, "TypeBig", "ComboBox30", false, "ComboBoxEx13", ListKind::Main, 1,
     {"ComboBoxEx14", {}, {}, {}},
     {ListKind::Main, ListKind::Main, ListKind::Main, ListKind::Main}, "Button7555555555", "Button5"},
    {TwoGraphs, "Type2G", "ComboBox35", false, "ComboBoxEx15", ListKind::MainShort, 2,
     {"ComboBoxEx19", "ComboBoxEx20", {}, {}},
     {ListKind::Graph, ListKind::MainShort, ListKind::Main, ListKind::Main}, "Button1866", "Button7"},
}};

// The editor of a type, or nullptr for the types without one.
const TypeEditorInfo* editorFor(int type);

// What a type editor's boxes hold: item indexes, -1 for no selection (stored as 255).
// Only the first itemCount items of the editor are used.
struct EditorValues {
    int title = -1;
    int main = -1;
    std::array<int, 4> items{-1, -1, -1, -1};

    bool operator==(const EditorValues&) const = default;
};

// What the page shows for the selected page.
struct PageView {
    int radio = PageOff;       // RadioGroup12's item index (code − 16; the group absorbs odd values)
    int editorPage = PageOff;  // PageControl2's page
    const TypeEditorInfo* editor = nullptr;  // set when the editor's boxes are to be loaded
    EditorValues values;
};

// The three stores of the layout: zero until a read or a file fills them.
class DesktopLayout {
public:
    PageTable pageTable{};
    PageMainItems mainItems{};
    PageTitleModes titleModes{};

    // Page list click and every "Cancel": which editor page and radio item to show for
    // page (0..9, -1 for none), and for the four editable types the values to load.
    // A page whose marker is not 164 shows as "page OFF" whatever its type; a type code
    // past the last type shows the "page OFF" editor page.
    PageView select(int page) const;

    // "Change type" to the radio group's item: type 16 + type, items 1, 2, 3, 4, marker
    // 164 (0 for "page OFF"). Main value and title line stay. Nothing happens without a
    // selected page or type.
    void changeType(int page, int type);

    // "2. Apply" of an editor: type code, its item boxes (1 where it has none), marker
    // 164, the main value and title line of the page.
    void apply(int page, const TypeEditorInfo& editor, const EditorValues& values);

    // The 108 bytes sent: the stores, the corner boxes, and the main value and title
    // line boxes of the four-rectangle editor as bytes 66 and 67.
    DesktopRecord build(const CornerItems& corners, int rect4Main, int rect4Title) const;

    // Received bytes (a reply, or a file's first bytes): replaces the stores from the
    // bytes given and returns the corner items; bytes 66 and 67 are not used.
    CornerItems take(const DesktopRecord& record);

    uint8_t typeCode(int page) const { return pageTable[entry(page)]; }
    uint8_t item(int page, int n) const { return pageTable[entry(page) + static_cast<size_t>(n)]; }  // n 1..4
    uint8_t marker(int page) const { return pageTable[entry(page) + 5]; }

    bool operator==(const DesktopLayout&) const = default;

private:
    static size_t entry(int page) { return static_cast<size_t>(page) * kEntrySize; }
};

constexpr bool validPage(int page) { return page >= 0 && page < static_cast<int>(kPageCount); }

// The codec as the page binds it: the layout and the boxes that go into the record.
struct DesktopEditors {
    DesktopLayout layout;
    CornerItems corners{-1, -1, -1, -1, -1, -1};
    int rect4Main = -1;   // ComboBoxEx11: byte 66 when sending
    int rect4Title = -1;  // ComboBox27: byte 67 when sending

    bool operator==(const DesktopEditors&) const = default;
};

struct Codec {
    using Record = DesktopRecord;
    using Editors = DesktopEditors;
    static void pack(const Editors& e, Record& r) { r = e.layout.build(e.corners, e.rect4Main, e.rect4Title); }
    // rect4Main and rect4Title come back as -1: bytes 66 and 67 are not taken.
    static Editors unpack(Record& r) {
        Editors e;
        e.corners = e.layout.take(r);
        return e;
    }
};

// The record's fields: for each page its type, items 1 to 4, whether it is on, its main
// value and title line (page1Type, page1Item1, ..., page1On, page1MainValue,
// page1TitleLine, page2Type, ...), and the six corner values (cornerTopLeft, ...). Bytes
// 66 and 67, sent from two boxes and not kept, and array bytes 10 to 19, which pass
// through, are no field.
const CodecDescription<Codec>& description();

}  // namespace orvanta::records::desktop
