// The port source on Windows: the serial-port map and SetupAPI's ports class.
#include "serial/windows/PortList.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <cctype>

#include "serial/PortSource.h"

namespace orvanta::serial {
namespace win {
namespace {

// Strips whitespace from both ends; the unsigned char cast keeps isspace defined for bytes above
// 127, and an all-space string comes back empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The port is expected trimmed and upper-cased, as mergePorts passes it. PortName is compared in
// any case, but the "(COM5)" tag is searched case-sensitively; its closing parenthesis keeps COM5
// from matching "(COM50)".
bool describes(const DeviceRecord& r, const std::string& port) {
    const std::string tag = "(" + port + ")";
    return upper(trim(r.portName)) == port || r.description.find(tag) != std::string::npos ||
           r.friendlyName.find(tag) != std::string::npos;
}

// The record's words for the device: its description, else its friendly name without
// the "(COM5)" Windows puts at its end.
std::string descriptionOf(const DeviceRecord& r, const std::string& port) {
    if (!trim(r.description).empty()) return trim(r.description);
    std::string name = r.friendlyName;
    // The last "(COM5)" is cut with everything after it, so "USB Serial Port (COM5)" becomes "USB
    // Serial Port" once trimmed; a name without the tag is only trimmed.
    const size_t tag = name.rfind("(" + port + ")");
    if (tag != std::string::npos) name.erase(tag);
    return trim(name);
}

// Without a record the port carries only its name; a record adds its description, trimmed
// manufacturer, service as driver and instance id as identity.
FoundPort portOf(const std::string& name, const DeviceRecord* r) {
    FoundPort p{name, name, "", "", ""};
    if (r) {
        p.description = descriptionOf(*r, name);
        p.manufacturer = trim(r->manufacturer);
        p.driver = trim(r->service);
        p.identity = r->instanceId;
    }
    return p;
}

}  // namespace

std::vector<FoundPort> mergePorts(const std::vector<MapPort>& map, std::vector<DeviceRecord> records) {
    std::vector<FoundPort> out;
    // Upper-cased names already put out, so a port named twice in the map, or again by a leftover
    // record, appears once.
    std::vector<std::string> listed;
    for (const MapPort& m : map) {
        const std::string name = upper(trim(m.portName));
        // A negative comPortNumber drops the entry, and a duplicate is skipped before it can claim
        // a record.
        if (comPortNumber(name) < 0 || std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
        listed.push_back(name);
        auto r = std::find_if(records.begin(), records.end(), [&](const DeviceRecord& d) { return describes(d, name); });
        if (r == records.end()) {
            out.push_back(portOf(name, nullptr));
        } else {
            out.push_back(portOf(name, &*r));
            // Erasing the matched record keeps it from describing a second port and from being
            // listed again below.
            records.erase(r);
        }
    }
    for (const DeviceRecord& r : records) {
        // Leftover records keep their trimmed name as written, not upper-cased; the check still
        // compares upper-cased names, so a second record naming COM7 after the map listed COM7 is
        // dropped.
        const std::string name = trim(r.portName);
        if (name.empty() || upper(name).rfind("LPT", 0) == 0) continue;
        if (std::find(listed.begin(), listed.end(), upper(name)) != listed.end()) continue;
        listed.push_back(upper(name));
        out.push_back(portOf(name, &r));
    }
    return out;
}

namespace {

std::vector<MapPort> readMap() {
    std::vector<MapPort> out;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return out;
    // Values are enumerated by index until RegEnumValueA returns anything but success or
    // ERROR_MORE_DATA, normally ERROR_NO_MORE_ITEMS.
    for (DWORD i = 0;; ++i) {
        char name[260];
        BYTE data[260];
        // One byte of data is held back so the terminator at data[dataSize] always fits.
        DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
        const LONG r = RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (r == ERROR_MORE_DATA) continue;  // not a port name: far longer than any
        if (r != ERROR_SUCCESS) break;
        if (type != REG_SZ) continue;
        data[dataSize] = 0;
        // The value's data is the port name and its value name the device object, e.g. COM3 and
        // \Device\Serial0.
        out.push_back({reinterpret_cast<const char*>(data), std::string(name, nameSize)});
    }
    RegCloseKey(key);
    return out;
}

std::string property(HDEVINFO set, SP_DEVINFO_DATA& dev, DWORD which) {
    char buf[256] = "";
    DWORD type = 0;
    // A failed or absent property gives an empty string; the last byte is forced to zero because
    // registry strings need not carry one.
    if (!SetupDiGetDeviceRegistryPropertyA(set, &dev, which, &type, reinterpret_cast<BYTE*>(buf), sizeof buf - 1, nullptr))
        return {};
    buf[sizeof buf - 1] = 0;
    return buf;
}

std::vector<DeviceRecord> readRecords() {
    // The ports setup class (COM and LPT), {4D36E978-E325-11CE-BFC1-08002BE10318}.
    static const GUID kPorts = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    std::vector<DeviceRecord> out;
    HDEVINFO set = SetupDiGetClassDevsA(&kPorts, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return out;
    SP_DEVINFO_DATA dev{};
    dev.cbSize = sizeof dev;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &dev); ++i) {
        DeviceRecord r;
        r.description = property(set, dev, SPDRP_DEVICEDESC);
        r.friendlyName = property(set, dev, SPDRP_FRIENDLYNAME);
        r.manufacturer = property(set, dev, SPDRP_MFG);
        r.service = property(set, dev, SPDRP_SERVICE);
        char id[256] = "";
        if (SetupDiGetDeviceInstanceIdA(set, &dev, id, sizeof id, nullptr)) r.instanceId = id;
        HKEY key = SetupDiOpenDevRegKey(set, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key != INVALID_HANDLE_VALUE) {
            char port[64] = "";
            DWORD size = sizeof port - 1, type = 0;
            if (RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE*>(port), &size) == ERROR_SUCCESS &&
                type == REG_SZ) {
                // Terminates the value inside the buffer even when the stored string has no zero
                // of its own.
                port[size < sizeof port ? size : sizeof port - 1] = 0;
                r.portName = port;
            }
            RegCloseKey(key);
        }
        out.push_back(std::move(r));
    }
    SetupDiDestroyDeviceInfoList(set);
    return out;
}

class SetupApiPortSource final : public PortSource {
public:
    // Each call reads the map and the records afresh, so the list reflects the moment it is asked
    // for.
    std::vector<FoundPort> enumerate() override { return mergePorts(readMap(), readRecords()); }
};

}  // namespace
}  // namespace win

std::unique_ptr<PortSource> createPlatformPortSource() { return std::make_unique<win::SetupApiPortSource>(); }

}  // namespace orvanta::serial
