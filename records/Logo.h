#pragma once
// The start-up logo settings (LogoRecord, 4 bytes): which logos the module shows at
// ignition on and off, the screen saver's type and how long the welcome and goodbye
// logos stay. Packing and unpacking between the record and what the editors hold.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/BitFields.h"
#include "records/Description.h"

namespace orvanta::records::logo {

constexpr size_t kLogoRecordSize = 4;
using LogoRecord = std::array<uint8_t, kLogoRecordSize>;

// Byte 0: one bit per check box. The captions repeat from group to group; the names
// say which logo.
inline constexpr BitTable<8> kFlags{{
    {"CheckBox21", 0, 0, "animatedLogoIgnitionOn", "ignition ON", "Animated logo at ignition on"},
    {"CheckBox22", 0, 1, "animatedLogoIgnitionOff", "ign. OFF", "Animated logo at ignition off"},
    {"CheckBox6", 0, 2, "welcomeLogoIgnitionOn", "ignition ON", "Welcome logo at ignition on"},
    {"CheckBox7", 0, 3, "welcomeLogoIgnitionOff", "ignition OFF", "Welcome logo at ignition off"},
    {"CheckBox26", 0, 4, "animatedLogoCentred", "Align center", "Animated logo centred"},
    {"CheckBox10", 0, 5, "goodbyeLogoIgnitionOff", "ignition OFF", "Goodbye logo at ignition off"},
    {"CheckBox12", 0, 6, "screenSaverIgnitionOn", "ignition ON", "Screen saver logo at ignition on"},
    {"CheckBox13", 0, 7, "screenSaverIgnitionOff", "ignition OFF", "Screen saver logo at ignition off"},
}};
static_assert(soundBitTable(kFlags, kLogoRecordSize));

// RadioGroup14 "Screen saver type" (byte 1); nothing is selected at start.
inline constexpr std::array<std::string_view, 2> kScreenSaverTypes{"Image", "Date/time"};

// SpinEdit125 (goodbye, byte 2) and SpinEdit124 (welcome, byte 3), in seconds.
constexpr int kMinSeconds = 1;
constexpr int kMaxSeconds = 10;

struct LogoEditors {
    Flags<kFlags.size()> flags{};  // in kFlags order
    int screenSaverType = -1;      // RadioGroup14, -1: none selected
    int goodbyeSeconds = kMinSeconds;  // SpinEdit125
    int welcomeSeconds = kMinSeconds;  // SpinEdit124

    bool operator==(const LogoEditors&) const = default;
};

// Byte 0 from the check boxes alone; byte 1 the low byte of the type's index (no
// selection sends 0xFF); bytes 2 and 3 the durations.
void pack(const LogoEditors& editors, LogoRecord& rec);

// What the editors show: a screen saver type the list does not have is "Image", the
// durations are held within 1..10 s.
LogoEditors unpack(const LogoRecord& rec);

struct Codec {
    using Record = LogoRecord;
    using Editors = LogoEditors;
    static void pack(const Editors& e, Record& r) { logo::pack(e, r); }
    static Editors unpack(Record& r) { return logo::unpack(r); }
};

// The record's fields: key, caption, place and editor of each (records/Description.h).
const CodecDescription<Codec>& description();

}  // namespace orvanta::records::logo
