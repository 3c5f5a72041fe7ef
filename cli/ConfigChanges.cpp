/*
 * Lists, field by field in words, what differs between the module's system configuration record
 * and a file's. A table of fields gives each one a label, the byte offsets it occupies and a
 * function that renders it from the unpacked editors or the raw record. configChanges unpacks
 * copies of both records, renders every field twice and keeps those whose text differs. Every byte
 * offset those differing fields cover counts as explained. Any byte that differs but is not
 * explained is gathered into one last entry, so no difference goes unmentioned.
 */
#include "cli/ConfigChanges.h"

#include <array>
#include <functional>
#include <set>
#include <string_view>

#include "records/Calibration.h"
#include "records/SysConfig.h"

namespace orvanta::cli {
namespace {

namespace sys = records::sys;
using records::SysRecord;

// Renders a list entry with its surrounding spaces trimmed; a negative index means no value was
// set, and an index past the list shows its number instead, e.g. index 5 in a 3-entry list gives
// "(unknown value 5)".
template <size_t N>
std::string item(const std::array<std::string_view, N>& list, int index) {
    if (index < 0) return "(none)";
    if (index >= static_cast<int>(N)) return "(unknown value " + std::to_string(index) + ")";
    std::string_view s = list[static_cast<size_t>(index)];
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }

// Reads four bytes starting at offset at as a little-endian signed integer: bytes FF FF FF FF give
// -1, and 10 00 00 00 give 16. at + 3 must lie inside the record.
int32_t signed32(const SysRecord& r, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// One field: its words, the bytes it lives in, and its value in words.
struct Field {
    std::string_view words;
    // Offsets counted as explained when this field's text differs; several fields share a byte,
    // such as 5, 10 and 11.
    std::vector<size_t> bytes;
    // Gets the unpacked editors and the raw record, for values the editors leave empty or do not
    // hold.
    std::function<std::string(const sys::SysEditors&, const SysRecord&)> value;
};

// Built anew on each call, in the record's byte order, which is the order configChanges reports
// changes in.
std::vector<Field> fields() {
    using E = sys::SysEditors;
    using R = SysRecord;
    return {
        {"Serial number", {0, 1, 2, 3}, [](const E& e, const R&) { return std::to_string(e.serialNumber); }},
        {"Hardware version", {4}, [](const E& e, const R&) { return e.hwVersionText; }},
        {"LCD type", {5},
         [](const E& e, const R& r) { return e.lcdTypeText.empty() ? "type " + std::to_string(r[5] / 10) : e.lcdTypeText; }},
        {"Comfort CAN", {5}, [](const E& e, const R&) { return item(sys::kCanTypes, e.canType); }},
        {"Gear display", {8}, [](const E& e, const R&) { return item(sys::kGearDisplays, e.gearDisplay); }},
        {"Door contacts disabled", {9},
         [](const E& e, const R&) {
             // Lists each disabled door contact by name, comma-separated; no disabled contact
             // gives "none".
             std::string s;
             for (size_t i = 0; i < e.ignoredDoors.size(); ++i)
                 if (e.ignoredDoors[i]) s += (s.empty() ? "" : ", ") + item(sys::kDoorContacts, static_cast<int>(i));
             return s.empty() ? std::string("none") : s;
         }},
        {"Distance unit", {10}, [](const E& e, const R&) { return item(sys::kDistanceUnits, e.distance); }},
        {"Volume unit", {10}, [](const E& e, const R&) { return item(sys::kVolumeUnits, e.volume); }},
        {"Temperature unit", {10}, [](const E& e, const R&) { return item(sys::kTemperatureUnits, e.temperature); }},
        {"Pressure unit", {10}, [](const E& e, const R&) { return item(sys::kPressureUnits, e.pressure); }},
        {"Consumption unit", {10}, [](const E& e, const R&) { return item(sys::kConsumptionUnits, e.consumption); }},
        {"Left-side door", {10}, [](const E& e, const R&) { return yesNo(e.leftSideDoor); }},
        {"Speed source", {11}, [](const E& e, const R&) { return item(sys::kSpeedSources, e.speedSource); }},
        {"Orvanta control", {11}, [](const E& e, const R&) { return item(sys::kControls, e.control); }},
        {"On/Off KL15 mode", {12}, [](const E& e, const R&) { return item(sys::kIgnitionModes, e.ignitionMode); }},
        {"Maximum dimmer level", {13}, [](const E& e, const R&) { return std::to_string(e.maxDimmer) + " %"; }},
        {"35 pin MFD remap", {14}, [](const E& e, const R&) { return item(sys::kPin35Remaps, e.pin35Remap); }},
        {"Time format", {15}, [](const E& e, const R&) { return item(sys::kTimeFormats, e.timeFormat); }},
        {"AutoDiag mode", {16}, [](const E& e, const R&) { return item(sys::kAutoDiagModes, e.autoDiagMode); }},
        {"MFD buttons", {18}, [](const E& e, const R&) { return item(sys::kButtonWirings, e.buttonWiring); }},
        {"Boost sensor", {20}, [](const E& e, const R&) { return item(sys::kBoostSensors, e.boostSensor); }},
        {"Control buttons remap", {21}, [](const E& e, const R&) { return item(sys::kButtonRemaps, e.buttonRemap); }},
        {"Language", {22}, [](const E& e, const R&) { return item(sys::kLanguages, e.language); }},
        {"Light sensor calibration", {23, 24},
         [](const E& e, const R&) { return std::to_string(e.adcFirst) + " / " + std::to_string(e.adcSecond); }},
        {"Car model", {25},
         [](const E& e, const R& r) { return e.carModelText.empty() ? "code " + std::to_string(r[25]) : e.carModelText; }},
        {"SD card 4-bit bus", {27}, [](const E& e, const R&) { return yesNo(e.sdBus4Bit.value_or(false)); }},
        {"SD speed divider", {28},
         [](const E& e, const R&) { return e.sdSpeedDivider ? std::to_string(*e.sdSpeedDivider) : std::string("(none)"); }},
        {"Analog fuel consumption signal", {29}, [](const E& e, const R&) { return yesNo(e.analogFuel); }},
        {"Km-to-miles correction", {30, 31, 32, 33, 34, 35, 36, 37},
         [](const E&, const R& r) {
             // Read straight from the raw record at the calibration offsets rather than from the
             // editors; a change here marks all of bytes 30 to 37 as explained.
             return std::to_string(signed32(r, records::calibration::kKmOffset)) + " km = " +
                    std::to_string(signed32(r, records::calibration::kMilesOffset)) + " miles";
         }},
        {"BCD date/time format", {38}, [](const E& e, const R&) { return yesNo(e.bcdDateTime); }},
        {"Mirror screen", {39}, [](const E& e, const R&) { return yesNo(e.mirrorScreen); }},
        {"Right mirror down", {40}, [](const E& e, const R&) { return item(sys::kMirrorDownModes, e.rightMirrorDown); }},
        {"Invert colors", {41}, [](const E& e, const R&) { return yesNo(e.invertColors); }},
        {"Top <-> bottom", {42}, [](const E& e, const R&) { return yesNo(e.upsideDown); }},
    };
}

}  // namespace

std::vector<FieldChange> configChanges(const SysRecord& module, const SysRecord& file) {
    // unpack settles an odd gear display byte in the record it is given: work on copies.
    SysRecord a = module, b = file;
    // Unpacking works on the copies, but the fields are then given the unmodified records, so the
    // raw-byte fallbacks see the bytes as they stand.
    const sys::SysEditors ea = sys::unpack(a), eb = sys::unpack(b);
    std::vector<FieldChange> changes;
    std::set<size_t> explained;
    for (const Field& f : fields()) {
        // Differences are judged by rendered text, so two byte values that render alike produce no
        // entry.
        std::string from = f.value(ea, module), to = f.value(eb, file);
        if (from == to) continue;
        changes.push_back({std::string(f.words), std::move(from), std::move(to)});
        // Only fields whose text changed explain their bytes, so a byte that changed without
        // showing up in any field stays unexplained.
        explained.insert(f.bytes.begin(), f.bytes.end());
    }
    // Bytes no field shows, and differences the fields above show alike (a gear display
    // byte past the list shows as its first item).
    std::string others;
    // Indexes file at module's offsets; both are SysRecord.
    for (size_t i = 0; i < module.size(); ++i) {
        if (module[i] == file[i] || explained.count(i)) continue;
        others += (others.empty() ? "" : ", ") + std::to_string(i);
    }
    // Example: if only byte 26 differs, 4 on the module and 7 in the file, and no changed field
    // covers it, the entry is "Bytes no field shows (26)" with from "4" and to "7".
    if (!others.empty()) {
        std::string from, to;
        for (size_t i = 0; i < module.size(); ++i) {
            if (module[i] == file[i] || explained.count(i)) continue;
            from += (from.empty() ? "" : " ") + std::to_string(module[i]);
            to += (to.empty() ? "" : " ") + std::to_string(file[i]);
        }
        changes.push_back({"Bytes no field shows (" + others + ")", from, to});
    }
    return changes;
}

}  // namespace orvanta::cli
