#pragma once
// The Windows port list: the registry's serial-port map (HARDWARE\DEVICEMAP\SERIALCOMM)
// names the ports present, and SetupAPI's records of the ports class describe them.
#include <string>
#include <vector>

#include "serial/DeviceList.h"

namespace orvanta::serial::win {

// A value of the serial-port map: the port's name and its device object.
struct MapPort {
    std::string portName;      // COM3
    std::string deviceObject;  // \Device\Serial0
};

// A present device of the ports class, as SetupAPI describes it.
struct DeviceRecord {
    std::string portName;      // the device key's "PortName"
    std::string description;   // USB Serial Port
    std::string friendlyName;  // USB Serial Port (COM5)
    std::string manufacturer;
    std::string service;       // the driver's service name
    std::string instanceId;    // FTDIBUS\VID_0403+PID_6001+A1B2C3\0000
};

// The ports to list, in the order they are numbered. Each port of the map is listed
// under its name, described by the first record that is its device (same "PortName",
// any case, or "(COM5)" in the record's names); a port of the map that no record
// describes (a virtual port pair, say) is still listed, bare. Records left over with a
// port name of their own (not a printer port, LPTn) are listed too. Map names are
// upper-cased and trimmed, and only COM followed by a number counts.
std::vector<FoundPort> mergePorts(const std::vector<MapPort>& map, std::vector<DeviceRecord> records);

}  // namespace orvanta::serial::win
