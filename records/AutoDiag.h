#pragma once
// The two records of the module's automatic diagnostics ("AutoDiag"):
// - PollingRecord (70 bytes): for five control units, the eight measuring groups polled
//   in one cycle, in polling order;
// - DiagParamRecord (100 bytes): for eleven dashboard values, whether each is taken from
//   diagnostics, and from which unit, measuring group and value number.
// Pure codecs over what the "AutoDiag Setup" page's editors hold; no widgets here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/Description.h"

namespace orvanta::records {

struct SpinRange {
    int min;
    int max;
};

namespace polling {

constexpr size_t kRecordSize = 70;
using PollingRecord = std::array<uint8_t, kRecordSize>;

// Bytes 0..3 of every save; not examined on read.
inline constexpr std::array<uint8_t, 4> kLeadBytes{0x1F, 0x87, 0xAC, 0x34};
constexpr size_t kGroupsOffset = 4;
constexpr size_t kUnitCount = 5;
constexpr size_t kRows = 8;
constexpr size_t kGroupCount = kUnitCount * kRows;  // bytes 4..43; 44..69 are not edited
constexpr SpinRange kGroupRange{1, 250};

// One page of PageControl3: its caption and its group boxes, rows 1 to 8.
struct Unit {
    std::string_view caption;
    std::array<std::string_view, kRows> groupBoxes;
    std::string_view key;  // its fields are KEYGroup1 .. KEYGroup8
};

// In record order.
inline constexpr std::array<Unit, kUnitCount> kUnits{{
    {"ECU motor [1]",
     {"SpinEdit191", "SpinEdit192", "SpinEdit193", "SpinEdit194", "SpinEdit195", "SpinEdit196", "SpinEdit197",
      "SpinEdit198"}, "ecuMotor"},
    {"AT [2]",
     {"SpinEdit135", "SpinEdit136", "SpinEdit137", "SpinEdit138", "SpinEdit139", "SpinEdit140", "SpinEdit141",
      "SpinEdit142"}, "automaticTransmission"},
    {"Dashboard [17]",
     {"SpinEdit143", "SpinEdit144", "SpinEdit145", "SpinEdit146", "SpinEdit147", "SpinEdit148", "SpinEdit149",
      "SpinEdit150"}, "dashboard"},
    {"PDC - Park Assist [76]",
     {"SpinEdit151", "SpinEdit152", "SpinEdit153", "SpinEdit154", "SpinEdit155", "SpinEdit156", "SpinEdit157",
      "SpinEdit158"}, "parkAssist"},
    {"Air Suspension [34]",
     {"SpinEdit159", "SpinEdit160", "SpinEdit161", "SpinEdit162", "SpinEdit178", "SpinEdit180", "SpinEdit181",
      "SpinEdit182"}, "airSuspension"},
}};

// The 40 group boxes in record order: unit by unit, rows 1 to 8.
struct PollingEditors {
    std::array<int64_t, kGroupCount> groups{};

    bool operator==(const PollingEditors&) const = default;
};

// Sets bytes 0..43 (each group as its low byte); bytes 44..69 stay as they are, which
// keeps the module's own bytes of the last read.
void pack(const PollingEditors& e, PollingRecord& r);
// The groups as given by bytes 4..43, unsigned (the boxes limit them to their range).
PollingEditors unpack(const PollingRecord& r);

struct Codec {
    using Record = PollingRecord;
    using Editors = PollingEditors;
    static void pack(const Editors& e, Record& r) { polling::pack(e, r); }
    static Editors unpack(Record& r) { return polling::unpack(r); }
};

// The record's fields: the groups of each unit, ecuMotorGroup1 .. airSuspensionGroup8.
const CodecDescription<Codec>& description();

}  // namespace polling

namespace diag {

constexpr size_t kRecordSize = 100;
using DiagParamRecord = std::array<uint8_t, kRecordSize>;

constexpr size_t kEntryCount = 11;
constexpr size_t kEntrySize = 5;  // marker, in use, unit code, group, number; bytes 55..99 are 0
constexpr uint8_t kEntryMarker = 0xB7;
constexpr SpinRange kGroupRange{1, 250};
constexpr SpinRange kNumberRange{1, 4};

// The unit box items; the blanks are part of the texts.
inline constexpr std::string_view kEngine = "01  Engine";
inline constexpr std::string_view kDashboard = "17  Dashboard";
inline constexpr std::string_view kTransmission = "02 automatic transmition";

// One dashboard value. Its unit box offers `units`, and `codes` maps an item index to
// the unit code, both ways; a map may name an item the box does not have.
struct Entry {
    std::string_view checkBox;
    std::string_view caption;
    std::string_view unitBox;
    std::array<std::string_view, 3> units;
    int unitCount;
    std::array<uint8_t, 3> codes;
    int codeCount;
    std::string_view groupBox;
    std::string_view numberBox;
    int screenRow;          // 1..11: where the page shows it
    bool clearedBeforeRead; // its unit box is emptied when a read is requested
    std::string_view key;   // its fields are KEYInUse, KEYUnit, KEYGroup, KEYNumber
};

// In record order.
inline constexpr std::array<Entry, kEntryCount> kEntries{{
    {"CheckBox28", "Oil temp.", "ComboBox40", {kEngine, kDashboard, {}}, 2, {1, 23, 0}, 2, "SpinEdit132", "SpinEdit133", 1, true, "oilTemp"},
    {"CheckBox29", "Intake temp.", "ComboBox41", {kEngine, kDashboard, {}}, 2, {1, 23, 0}, 2, "SpinEdit131", "SpinEdit134", 2, true, "intakeTemp"},
    {"CheckBox30", "Voltage", "ComboBox42", {kEngine, kDashboard, kTransmission}, 3, {1, 23, 2}, 3, "SpinEdit183", "SpinEdit184", 9, true, "voltage"},
    {"CheckBox31", "EGT1", "ComboBox43", {kEngine, {}, {}}, 1, {1, 23, 0}, 2, "SpinEdit185", "SpinEdit186", 4, true, "egt1"},
    {"CheckBox32", "EGT2", "ComboBox44", {kEngine, {}, {}}, 1, {1, 23, 0}, 2, "SpinEdit187", "SpinEdit188", 5, true, "egt2"},
    {"CheckBox33", "AFR", "ComboBox45", {kEngine, {}, {}}, 1, {1, 23, 0}, 2, "SpinEdit189", "SpinEdit190", 6, true, "afr"},
    {"CheckBox34", "Boost (k-line)", "ComboBox46", {kEngine, {}, {}}, 1, {1, 23, 0}, 2, "SpinEdit200", "SpinEdit199", 8, true, "boost"},
    {"CheckBox37", "Transmit temp.", "ComboBox47", {kTransmission, {}, {}}, 1, {2, 0, 0}, 1, "SpinEdit202", "SpinEdit201", 3, true, "transmissionTemp"},
    {"CheckBox41", "MAF", "ComboBox12", {kEngine, {}, {}}, 1, {1, 0, 0}, 1, "SpinEdit204", "SpinEdit205", 7, false, "maf"},
    {"CheckBox52", "Req Boost", "ComboBox14", {kEngine, kDashboard, kTransmission}, 3, {1, 0, 0}, 1, "SpinEdit216", "SpinEdit217", 10, false, "requestedBoost"},
    {"CheckBox55", "Oil Level", "ComboBox17", {kEngine, kDashboard, kTransmission}, 3, {1, 0, 0}, 1, "SpinEdit221", "SpinEdit220", 11, false, "oilLevel"},
}};

// Every screen row holds one entry, and a map never names more items than codes fit.
constexpr bool soundEntries(const std::array<Entry, kEntryCount>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].screenRow < 1 || entries[i].screenRow > static_cast<int>(kEntryCount)) return false;
        const Entry& e = entries[i];
        if (e.unitCount < 1 || e.unitCount > 3 || e.codeCount < 1 || e.codeCount > 3) return false;
        for (size_t k = i + 1; k < entries.size(); ++k)
            if (entries[i].screenRow == entries[k].screenRow) return false;
    }
    return true;
}
static_assert(soundEntries(kEntries));

// The unit code of an item index: 0 when the entry maps no code to it (no selection included).
uint8_t unitCode(const Entry& e, int itemIndex);
// The item of the unit box a unit code maps to, or nullopt when the box has no item for
// it (the entry knows no such code, or maps it to an item the box lacks).
std::optional<int> unitItem(const Entry& e, uint8_t code);
// The item a unit box shows for a code it has no item for, after its own items.
std::string unlistedUnitText(uint8_t code);

struct DiagValue {
    bool inUse = false;
    // The unit box's item index (-1: none); nullopt when the code is unlisted.
    std::optional<int> unit;
    int64_t group = 1;
    int64_t number = 1;
    // A unit code read from the module that no item of the box stands for. The box shows
    // it as an item of its own (unlistedUnitText), and while that item is chosen it is
    // saved back as it was: the screen and the module agree.
    std::optional<uint8_t> unshownCode;

    bool operator==(const DiagValue&) const = default;
};

// In record order.
struct DiagEditors {
    std::array<DiagValue, kEntryCount> values{};

    bool operator==(const DiagEditors&) const = default;
};

// Builds the whole record anew: markers, in-use flags, unit codes, groups and numbers
// (low bytes), zeros from byte 55 on.
void pack(const DiagEditors& e, DiagParamRecord& r);
// In use exactly when its byte is 1; markers are not examined.
DiagEditors unpack(const DiagParamRecord& r);

struct Codec {
    using Record = DiagParamRecord;
    using Editors = DiagEditors;
    static void pack(const Editors& e, Record& r) { diag::pack(e, r); }
    static Editors unpack(Record& r) { return diag::unpack(r); }
};

// The record's fields: for each value whether it is in use, its unit, group and number
// (oilTempInUse, oilTempUnit, oilTempGroup, oilTempNumber, intakeTempInUse, ...). The
// entry markers and the zero bytes after the entries are no field.
const CodecDescription<Codec>& description();

}  // namespace diag
}  // namespace orvanta::records
