/*
 * Converts between the two AutoDiag byte records and the values the setup page's editors hold, and
 * builds each record's field description for the generic codec machinery. The polling record keeps
 * bytes it does not edit across a save. The diagnostic record is rebuilt from scratch on every
 * pack. Unit codes go through each entry's code table, and a code with no box item is carried in
 * unshownCode so that it is written back unchanged.
 */
#include "records/AutoDiag.h"

#include <algorithm>
#include <deque>

namespace orvanta::records {

namespace polling {

void pack(const PollingEditors& e, PollingRecord& r) {
    // Bytes 0..3 are overwritten with the fixed lead bytes on every save.
    std::copy(kLeadBytes.begin(), kLeadBytes.end(), r.begin());
    // Only the low byte of each group is kept; the group of unit u, row k goes to byte 4 + 8u + k.
    for (size_t i = 0; i < kGroupCount; ++i) r[kGroupsOffset + i] = static_cast<uint8_t>(e.groups[i]);
}

PollingEditors unpack(const PollingRecord& r) {
    PollingEditors e;
    // The lead bytes and bytes 44..69 are not read.
    for (size_t i = 0; i < kGroupCount; ++i) e.groups[i] = r[kGroupsOffset + i];
    return e;
}

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        // A deque keeps existing elements in place when new ones are appended, so the string_views
        // handed to each Field stay valid for the program's lifetime.
        static std::deque<std::string> texts;  // the generated keys and names
        auto keep = [](std::string s) -> std::string_view { return texts.emplace_back(std::move(s)); };
        CodecDescription<Codec> out("diagnostics polling");
        for (size_t u = 0; u < kUnitCount; ++u)
            for (size_t row = 0; row < kRows; ++row) {
                // Group index in record order, e.g. "AT [2]" row 3 is i = 10, byte 14.
                const size_t i = u * kRows + row;
                Field f{keep(std::string(kUnits[u].key) + "Group" + std::to_string(row + 1)), kUnits[u].caption,
                        bytesAt(static_cast<uint16_t>(kGroupsOffset + i)), Encoding::Unsigned, Shown::Spin,
                        kUnits[u].groupBoxes[row], {}, {}, {kGroupRange.min, kGroupRange.max}};
                // For example "ECU motor [1], row 1: measuring group" for the key ecuMotorGroup1.
                f.name = keep(std::string(kUnits[u].caption) + ", row " + std::to_string(row + 1) + ": measuring group");
                out.add(f, access::element<Codec>(&PollingEditors::groups, i));
            }
        return out;
    }();
    return d;
}

}  // namespace polling

namespace diag {

// Any index outside 0..codeCount-1, including -1 for no selection, yields 0.
uint8_t unitCode(const Entry& e, int itemIndex) {
    return itemIndex >= 0 && itemIndex < e.codeCount ? e.codes[static_cast<size_t>(itemIndex)] : uint8_t{0};
}

std::optional<int> unitItem(const Entry& e, uint8_t code) {
    // Both limits apply: EGT1 maps code 23 to item 1, but its box has only one item, so code 23
    // finds no item there and returns nullopt.
    for (int i = 0; i < e.codeCount && i < e.unitCount; ++i)
        if (e.codes[static_cast<size_t>(i)] == code) return i;
    return std::nullopt;
}

std::string unlistedUnitText(uint8_t code) { return std::to_string(code) + " (not in list)"; }

void pack(const DiagEditors& e, DiagParamRecord& r) {
    // Zero-filling first leaves bytes 55..99 at 0 and clears anything left over from an earlier
    // read.
    r.fill(0);
    for (size_t i = 0; i < kEntryCount; ++i) {
        const DiagValue& v = e.values[i];
        // Entry i occupies 5 bytes from i*5, e.g. Voltage (i = 2) uses bytes 10..14.
        uint8_t* p = r.data() + i * kEntrySize;
        p[0] = kEntryMarker;
        p[1] = v.inUse ? 1 : 0;
        // An unlisted code read earlier is written back as it was; otherwise the chosen item maps
        // to its code, and no selection becomes 0.
        p[2] = v.unshownCode ? *v.unshownCode : unitCode(kEntries[i], v.unit.value_or(-1));
        p[3] = static_cast<uint8_t>(v.group);
        // Group and number keep only their low bytes.
        p[4] = static_cast<uint8_t>(v.number);
    }
}

DiagEditors unpack(const DiagParamRecord& r) {
    DiagEditors e;
    for (size_t i = 0; i < kEntryCount; ++i) {
        const uint8_t* p = r.data() + i * kEntrySize;
        DiagValue& v = e.values[i];
        // Any byte other than 1 reads as not in use.
        v.inUse = p[1] == 1;
        v.unit = unitItem(kEntries[i], p[2]);
        // A code without an item is kept raw, so pack can reproduce it.
        if (!v.unit) v.unshownCode = p[2];
        v.group = p[3];
        v.number = p[4];
    }
    return e;
}

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        using E = DiagEditors;
        using R = DiagParamRecord;
        using access::elementMember;
        static std::deque<std::string> texts;  // the generated keys and names
        auto keep = [](std::string s) -> std::string_view { return texts.emplace_back(std::move(s)); };
        CodecDescription<Codec> out("diagnostic value");
        for (size_t i = 0; i < kEntryCount; ++i) {
            const Entry& entry = kEntries[i];
            const std::string key(entry.key), caption(entry.caption);
            // The field offsets are counted from the start of the entry; byte at + 0 is the marker
            // and has no field.
            const auto at = static_cast<uint16_t>(i * kEntrySize);
            // The first three fields of Field are reused for every later field of this entry
            // through whole assignments.
            Field f{keep(key + "InUse"), entry.caption, bytesAt(static_cast<uint16_t>(at + 1)), Encoding::Flag,
                    Shown::Check, entry.checkBox};
            f.name = keep(caption + " from diagnostics");
            out.add(f, elementMember<Codec>(&E::values, i, &DiagValue::inUse));

            f = {keep(key + "Unit"), "ECU", bytesAt(static_cast<uint16_t>(at + 2)), Encoding::Item, Shown::List,
                 entry.unitBox, std::span<const std::string_view>(entry.units.data(), static_cast<size_t>(entry.unitCount))};
            f.name = keep(caption + ": control unit");
            // A code the box has no item for shows as an entry of its own.
            out.add(f, [i](const E& e, const R&) {
                           const DiagValue& v = e.values[i];
                           // The getter returns text for an unlisted code and an item index
                           // otherwise, so the list can show the extra entry.
                           if (v.unshownCode) return Value{unlistedUnitText(*v.unshownCode)};
                           return Value{int64_t{v.unit.value_or(-1)}};
                       },
                    [i](E& e, R&, const Value& v) {
                        // Choosing any listed item drops the unlisted code, and the next pack
                        // writes that item's mapped code instead.
                        e.values[i].unit = static_cast<int>(std::get<int64_t>(v));
                        e.values[i].unshownCode.reset();
                    });

            // Groups are limited to 1..250 and numbers to 1..4 by their spin boxes.
            f = {keep(key + "Group"), "Group", bytesAt(static_cast<uint16_t>(at + 3)), Encoding::Unsigned, Shown::Spin,
                 entry.groupBox, {}, {}, {kGroupRange.min, kGroupRange.max}};
            f.name = keep(caption + ": measuring group");
            out.add(f, elementMember<Codec>(&E::values, i, &DiagValue::group));

            f = {keep(key + "Number"), "Number", bytesAt(static_cast<uint16_t>(at + 4)), Encoding::Unsigned,
                 Shown::Spin, entry.numberBox, {}, {}, {kNumberRange.min, kNumberRange.max}};
            f.name = keep(caption + ": value number in the group");
            out.add(f, elementMember<Codec>(&E::values, i, &DiagValue::number));
        }
        return out;
    }();
    return d;
}

}  // namespace diag
}  // namespace orvanta::records
