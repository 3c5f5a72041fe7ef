#include "records/AutoDiag.h"

#include <algorithm>

namespace orvanta::records {

namespace polling {

void pack(const PollingEditors& e, PollingRecord& r) {
    std::copy(kLeadBytes.begin(), kLeadBytes.end(), r.begin());
    for (size_t i = 0; i < kGroupCount; ++i) r[kGroupsOffset + i] = static_cast<uint8_t>(e.groups[i]);
}

PollingEditors unpack(const PollingRecord& r) {
    PollingEditors e;
    for (size_t i = 0; i < kGroupCount; ++i) e.groups[i] = r[kGroupsOffset + i];
    return e;
}

}  // namespace polling

namespace diag {

uint8_t unitCode(const Entry& e, int itemIndex) {
    return itemIndex >= 0 && itemIndex < e.codeCount ? e.codes[static_cast<size_t>(itemIndex)] : uint8_t{0};
}

std::optional<int> unitItem(const Entry& e, uint8_t code) {
    for (int i = 0; i < e.codeCount && i < e.unitCount; ++i)
        if (e.codes[static_cast<size_t>(i)] == code) return i;
    return std::nullopt;
}

std::string unlistedUnitText(uint8_t code) { return std::to_string(code) + " (not in list)"; }

void pack(const DiagEditors& e, DiagParamRecord& r) {
    r.fill(0);
    for (size_t i = 0; i < kEntryCount; ++i) {
        const DiagValue& v = e.values[i];
        uint8_t* p = r.data() + i * kEntrySize;
        p[0] = kEntryMarker;
        p[1] = v.inUse ? 1 : 0;
        p[2] = v.unshownCode ? *v.unshownCode : unitCode(kEntries[i], v.unit.value_or(-1));
        p[3] = static_cast<uint8_t>(v.group);
        p[4] = static_cast<uint8_t>(v.number);
    }
}

DiagEditors unpack(const DiagParamRecord& r) {
    DiagEditors e;
    for (size_t i = 0; i < kEntryCount; ++i) {
        const uint8_t* p = r.data() + i * kEntrySize;
        DiagValue& v = e.values[i];
        v.inUse = p[1] == 1;
        v.unit = unitItem(kEntries[i], p[2]);
        if (!v.unit) v.unshownCode = p[2];
        v.group = p[3];
        v.number = p[4];
    }
    return e;
}

}  // namespace diag
}  // namespace orvanta::records
