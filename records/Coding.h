#pragma once
// The extra coding record (16 bytes) and the editors of the "Extra Coding" page: which
// warnings the module shows, vehicle options, the speed-limit threshold, the coffee-break
// limits, the line colour, the long-press actions and the sensor options. No widgets
// here: the page copies its editors into CodingEditors and back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/BitFields.h"
#include "records/Description.h"

namespace orvanta::records::coding {

constexpr size_t kCodingSize = 16;
using CodingRecord = std::array<uint8_t, kCodingSize>;

struct Range {
    int min;
    int max;
};

constexpr Range kSpeedLimitRange{30, 250};  // SpinEdit3 (km/h) and SpinEdit111 (mph)
constexpr int kSpeedLimitStep = 5;
constexpr int kSpeedLimitStart = 90;
constexpr int kSpeedLimitMphStart = 55;
constexpr Range kCoffeeBreakRange{0, 600};  // SpinEdit39 (minutes), SpinEdit40 (km)
constexpr int kCoffeeBreakStep = 10;
constexpr int kCoffeeBreakStart = 240;

// RadioGroup2 in the "Line color" box: bits 5-7 of byte 7.
inline constexpr std::array<std::string_view, 5> kLineColours{"Blue", "Red", "Yellow", "Green", "White"};
// RadioGroup17: bits 0-2 of byte 11 (bits 0-1 when read).
inline constexpr std::array<std::string_view, 3> kCoolantSources{"Dashboard (G2)", "Motor ECU (G62)", "CAN comfort"};
// ComboBox37 (low nibble of byte 9) and ComboBox38 (high nibble); the last entry is empty.
inline constexpr std::array<std::string_view, 8> kLongPressActions{
    "Dimmer form", "Oil level form", "Set warning speed", "Fast menu", "Acceleration 0-100 km / h",
    "Set zero level for boost sensor", "No action", ""};
inline constexpr std::string_view kStartLongUp = "Dimmer form";
inline constexpr std::string_view kStartLongDown = "Oil level form";
// RadioButton6 and RadioButton5 in the "Speed limit" box: bit 0 of byte 8 is 1 for "EU".
inline constexpr std::array<std::string_view, 2> kSpeedLimitRegions{"USA", "EU"};
// ComboBox13 (bits 4-5 of byte 12) and ComboBox15 (bits 6-7).
inline constexpr std::array<std::string_view, 2> kInputRemaps{"No remap", "Remap 29pin -> 33pin"};
inline constexpr std::array<std::string_view, 2> kFuelGaugeRanges{"99 l/100km", "30 l/100km"};

// The one-bit fields: bytes 0 and 2 whole, bits 0-4 of byte 7, bits 1-7 of byte 8,
// bits 0-4 of byte 10 and bits 4 and 6 of byte 11.
inline constexpr BitTable<35> kFlags{{
    {"CheckBox74", 0, 0, "brakePads", "Brake Pads"},
    {"CheckBox75", 0, 1, "washFluidLevel", "Wash flude level"},
    {"CheckBox62", 0, 2, "brakeFluidLevel", "Brake flude level"},
    {"CheckBox66", 0, 3, "handBrake", "Hand Brake"},
    {"CheckBox70", 0, 4, "speedLimit", "Speed limit"},
    {"CheckBox73", 0, 5, "tirePressure", "Tire pressure"},
    {"CheckBox61", 0, 6, "bonnetOpen", "Opening the bonnet"},
    {"CheckBox68", 0, 7, "minimumOilPressureIcon", "Real-time Mininum oil press. icon"},
    {"CheckBox69", 2, 0, "mirrorsHeater", "Mirrors Heater"},
    {"CheckBox67", 2, 1, "coffeeBreak", "CoffeeBreak"},
    {"CheckBox71", 2, 2, "immoActive", "IMMO active"},
    {"CheckBox72", 2, 3, "halfFisOilLevelWarning", "No/Half FIS Oil Level Warn."},
    {"CheckBox77", 2, 4, "fullFisOilLevelWarning", "Full FIS Oil Level Warn."},
    {"CheckBox81", 2, 5, "cruiseControl", "Tempomat GRA Cruise Control"},
    {"CheckBox84", 2, 6, "immo2CcmCruiseControl", "IMMO2 1J0 CCM Tempomat GRA "},
    {"CheckBox76", 2, 7, "seatBeltWarning", "Seat belt warning"},
    {"CheckBox79", 7, 0, "noClutchSensorImmo2", "without clutch sensor IMMO2"},
    {"CheckBox80", 7, 1, "doubleFuelConsumption", "Fuel consumption *2 (A4 B7)"},
    {"CheckBox78", 7, 2, "mirrorsMoveTogether", "Together mirrors move "},
    {"CheckBox82", 7, 3, "headOrReverseLampFault", "Fault head or reverse light lamp"},
    {"CheckBox83", 7, 4, "brakeLampFault", "Fault brake light lamp"},
    {"CheckBox5", 8, 1, "headlightRangeFault", "Fault headlight range control"},
    {"CheckBox8", 8, 2, "immo2CoolantFromLed", "IMMO2 Fault coolant from LED "},
    {"CheckBox9", 8, 3, "immo2WashFluidFromLed", "IMMO2 Wash fluid level from LED "},
    {"CheckBox18", 8, 4, "highBeamFromLed", "High beam indicator from LED "},
    {"CheckBox19", 8, 5, "tankTightness", "Tank tightness, Refuiling"},
    {"CheckBox20", 8, 6, "iceWarning", "Ice (snowflake) warning"},
    {"CheckBox23", 8, 7, "canParktronic", "CAN Parktronic (A6/A8)"},
    {"CheckBox24", 10, 0, "parkingShowDistance", "Show distance "},
    {"CheckBox25", 10, 1, "parkingFrontAndRear", "Front + Rear "},
    {"CheckBox27", 10, 2, "airbagOffWarning", "Airbag off warning"},
    {"CheckBox35", 10, 3, "invertWashSensor", "Invert Wash sensor (Audi A6 C5)"},
    {"CheckBox36", 10, 4, "fogLampsControl", "2 pin Orvanta - Fog lamps control"},
    {"CheckBox54", 11, 4, "hideGears", "Hide gears gearbox"},
    {"CheckBox60", 11, 6, "arrowTest", "The arrow test"},
}};
static_assert(soundBitTable(kFlags, kCodingSize));

// What the editors of the record hold. Indices are item indices, -1 for no selection.
// Unpacking fills it with what each editor is given, which may not fit the editor
// (see limitToEditors).
struct CodingEditors {
    Flags<kFlags.size()> flags{};
    int64_t speedLimit = kSpeedLimitStart;        // SpinEdit3, km/h
    int64_t breakMinutes = kCoffeeBreakStart;     // SpinEdit39
    int64_t breakKm = kCoffeeBreakStart;          // SpinEdit40
    int lineColour = 0;                           // RadioGroup2
    bool eu = false;                              // RadioButton5 checked ("USA" otherwise)
    int longUp = -1;                              // ComboBox37
    int longDown = -1;                            // ComboBox38
    bool repeatedMessagesOff = false;             // CheckBox63
    int coolantSource = -1;                       // RadioGroup17
    bool oilTempFromG266 = false;                 // CheckBox43
    int inputRemap = 0;                           // ComboBox13
    int fuelGaugeRange = 0;                       // ComboBox15
    // CheckBox48 and CheckBox49 always change together; packing consults CheckBox49,
    // unpacking sets both.
    bool levelWarnings = true;

    bool operator==(const CodingEditors&) const = default;
};

// Packs the editors over rec ("Save Encode"). Bytes 5, 6, 14 and 15 are left as they
// are, so they keep what the module last sent.
void pack(const CodingEditors& editors, CodingRecord& rec);

// What each editor is given by the record ("Read Encode").
CodingEditors unpack(const CodingRecord& rec);

// What the editors keep of the values unpack gave them: spin edits clamp, radio groups
// take an index past the end as their last item, lists drop an index outside them.
CodingEditors limitToEditors(CodingEditors e);

// The record's codec, as every record page binds one.
struct Codec {
    using Record = CodingRecord;
    using Editors = CodingEditors;
    static void pack(const Editors& e, Record& r) { coding::pack(e, r); }
    static Editors unpack(Record& r) { return coding::unpack(r); }
};

// The record's fields: key, caption, place and editor of each (records/Description.h),
// and the threshold in mph that the page shows beside the km/h one.
const CodecDescription<Codec>& description();

// Nearest integer of num / den (den > 0), a half going to the even neighbour.
int64_t roundHalfEven(int64_t num, int64_t den);

// The speed-limit threshold in the other unit, as the coupled editors show it: rounded
// to the nearest integer (halves to even) and held within 30..250.
int mphFromKmh(int kmh);
int kmhFromMph(int mph);

}  // namespace orvanta::records::coding
