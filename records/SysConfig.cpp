/*
 * Converts between the system configuration record and the editors of its page. pack writes each
 * byte from the editors, parsing the hardware version, LCD type and car model from their box
 * texts; unpack reads the bytes back and fills those texts from the list items, and limitToEditors
 * then brings every number and index within what its editor can show. invalidFields checks
 * beforehand the same three texts that pack converts. pack reads the record's current byte 5 and
 * leaves every byte it does not write, and bytes 27 and 28 when their values are absent, as they
 * were, so it expects the record last read or loaded. description lists every field, including the
 * two calibration figures kept only in the record.
 */
#include "records/SysConfig.h"

#include <cmath>

#include "records/Calibration.h"
#include "records/EditorRules.h"

namespace orvanta::records::sys {
namespace {

template <size_t N>
std::string itemText(const std::array<std::string_view, N>& items, int index) {
    // Gives empty text for -1 or for any index past the list.
    return index >= 0 && static_cast<size_t>(index) < N ? std::string(items[static_cast<size_t>(index)]) : std::string();
}

template <size_t N>
int fit(int index, const std::array<std::string_view, N>& items) {
    // Only the list's size N is used.
    return listIndex(index, static_cast<int>(N));
}

template <size_t N>
int fitRadio(int index, const std::array<std::string_view, N>& items) {
    return radioIndex(index, static_cast<int>(N));
}

// Keeps the low 8 bits, so 300 gives 44.
uint8_t low8(int64_t v) { return static_cast<uint8_t>(v); }

}  // namespace

int carModelIndex(uint8_t code) {
    // Codes below 10 are padded to two digits, so 7 looks for "[07]" and 123 for "[123]"; the
    // first item containing the tag wins, and -1 means that no item does.
    const std::string tag = code < 10 ? "[0" + std::to_string(code) + "]" : "[" + std::to_string(code) + "]";
    for (size_t i = 0; i < kCarModels.size(); ++i)
        if (kCarModels[i].find(tag) != std::string_view::npos) return static_cast<int>(i);
    return -1;
}

// An empty result means all three texts convert.
std::vector<InvalidField> invalidFields(const SysEditors& e) {
    struct Text {
        std::string_view key;
        std::string text;
    };
    // The texts pack turns into numbers, in its order.
    const Text texts[] = {{"hwVersion", e.hwVersionText},
                          {"lcdType", utf8Mid(e.lcdTypeText, 0, 2)},
                          {"carModel", utf8Mid(e.carModelText, 1, 2)}};
    std::vector<InvalidField> out;
    // A text that textToInt rejects is reported under its field's editor and said() text, looked
    // up by key in description, together with the conversion error's message.
    for (const Text& t : texts) {
        try {
            textToInt(t.text);
        } catch (const ConversionError& err) {
            const Field& f = description().field(t.key);
            out.push_back({f.editor, f.said(), err.what()});
        }
    }
    return out;
}

void pack(const SysEditors& e, SysRecord& r) {
    // The serial number goes in bytes 0..3, low byte first.
    const auto serial = static_cast<uint32_t>(e.serialNumber);
    for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(serial >> (8 * i));
    // Only the parsed number's low byte is kept.
    r[4] = low8(textToInt(e.hwVersionText, "ComboBox3"));
    // A CAN digit the list has no item for (a newer firmware's) shows as no selection;
    // while the LCD type stays, it is sent back as the module gave it, or every save
    // would lower the LCD type by one.
    const int64_t lcd = textToInt(utf8Mid(e.lcdTypeText, 0, 2), "ComboBox4");
    // Byte 5 is LCD type * 10 + CAN index. The record's old byte is kept only when no CAN item is
    // selected, its tens still equal the LCD text's number, and its units digit lies past the CAN
    // list. For example, with an LCD text starting "12" and a module byte of 128, the 128 stays if
    // the list has no item 8.
    const bool unknownCan = e.canType < 0 && r[5] / 10 == lcd && r[5] % 10 >= kCanTypes.size();
    r[5] = unknownCan ? r[5] : low8(lcd * 10 + indexByte(e.canType));
    // Bytes 6, 7 and 17 are always written as 1, whatever the record held.
    r[6] = 1;
    r[7] = 1;
    r[12] = indexByte(e.ignitionMode);
    r[13] = low8(e.maxDimmer);
    // Only index 1 is sent as 1; any other index, -1 included, goes as 0.
    r[14] = e.pin35Remap == 1 ? 1 : 0;
    r[8] = indexByte(e.gearDisplay);
    r[16] = indexByte(e.autoDiagMode);
    r[17] = 1;
    // Stored as the item index times 15, so item 2 goes as 30; unpack divides back.
    r[18] = low8(indexByte(e.buttonWiring) * 15);
    // Stored one above the index; unpack takes the 1 off again.
    r[22] = low8(indexByte(e.language) + 1);
    r[23] = low8(e.adcFirst);
    r[24] = low8(e.adcSecond);
    // Taken from the digits of the car model text, not from the carModel index.
    r[25] = low8(textToInt(utf8Mid(e.carModelText, 1, 2), "ComboBox8"));
    r[20] = indexByte(e.boostSensor);
    r[21] = indexByte(e.buttonRemap);

    // An unselected group (255) sets its own bit and every bit above it.
    unsigned units = e.leftSideDoor ? 0x80u : 0u;
    // In byte 10, distance, volume, temperature and pressure take bits 0..3, consumption starts at
    // bit 4 (unpack reads it as three bits), and the door side takes bit 7.
    units |= indexByte(e.distance);
    units |= indexByte(e.volume) * 2u;
    units |= indexByte(e.temperature) * 4u;
    units |= indexByte(e.pressure) * 8u;
    units |= indexByte(e.consumption) * 16u;
    r[10] = low8(units);

    unsigned doors = 0;
    // Each ignored door sets its own bit of byte 9, door i at bit i.
    for (size_t i = 0; i < e.ignoredDoors.size(); ++i)
        if (e.ignoredDoors[i]) doors |= 1u << i;
    r[9] = low8(doors);

    // The speed source index + 1 goes in the low nibble and the control index in the high nibble,
    // so source 0 with control 2 gives 0x21.
    r[11] = low8((indexByte(e.speedSource) + 1u) | (indexByte(e.control) * 16u));

    // An absent SD value leaves its byte as the record had it.
    if (e.sdSpeedDivider) r[28] = low8(*e.sdSpeedDivider);
    if (e.sdBus4Bit) r[27] = *e.sdBus4Bit ? 1 : 0;

    // Each on/off goes as the pair of byte values shown, and unpack tests the same values, except
    // that the BCD format is judged by the low nibble of byte 38.
    r[29] = e.analogFuel ? 11 : 10;
    r[38] = e.bcdDateTime ? 7 : 5;
    r[39] = e.mirrorScreen ? 161 : 0;
    r[41] = e.invertColors ? 85 : 0;
    r[42] = e.upsideDown ? 85 : 0;
    r[15] = indexByte(e.timeFormat);
    r[40] = indexByte(e.rightMirrorDown);
}

// Reads each field back with the inverse of pack's encoding. The record is taken by reference
// because a byte 8 above 3 is set to 0 in the caller's record itself.
SysEditors unpack(SysRecord& r) {
    SysEditors e;
    // The serial is read as an unsigned 32-bit value held in int64_t, so 0xFFFFFFFF stays
    // positive.
    e.serialNumber = int64_t{r[0]} | int64_t{r[1]} << 8 | int64_t{r[2]} << 16 | int64_t{r[3]} << 24;
    e.hwVersionText = std::to_string(r[4]);
    // A byte of 128 gives LCD index 2 (tens 12 less 10) and CAN index 8.
    e.lcdType = r[5] / 10 - 10;
    e.canType = r[5] % 10;
    e.buttonWiring = static_cast<int>(std::lround(r[18] / 15.0));  // never a half: 15 is odd
    // A language byte of 0 gives index -1.
    e.language = r[22] - 1;
    e.adcFirst = r[23];
    e.adcSecond = r[24];
    e.buttonRemap = r[21];
    e.autoDiagMode = r[16];
    e.ignitionMode = r[12];
    e.maxDimmer = r[13];
    e.pin35Remap = r[14] == 1 ? 1 : 0;
    // Resolved by the "[NN]" tag in the item texts, not by position.
    e.carModel = carModelIndex(r[25]);
    e.boostSensor = r[20];
    if (r[8] > 3) r[8] = 0;
    e.gearDisplay = r[8];
    // A low nibble of 0 gives -1.
    e.speedSource = (r[11] & 0x0F) - 1;
    e.control = r[11] >> 4;
    e.leftSideDoor = (r[10] & 0x80) != 0;
    e.distance = r[10] & 1;
    e.volume = (r[10] >> 1) & 1;
    e.temperature = (r[10] >> 2) & 1;
    e.pressure = (r[10] >> 3) & 1;
    // Three bits, so consumption reads 0..7 whatever the list's length.
    e.consumption = (r[10] >> 4) & 7;
    e.timeFormat = r[15];
    e.rightMirrorDown = r[40];
    for (size_t i = 0; i < e.ignoredDoors.size(); ++i) e.ignoredDoors[i] = (r[9] >> i) & 1;
    // Only the boxes whose text is packed carry it; the others show their item.
    e.lcdTypeText = itemText(kLcdTypes, e.lcdType);
    e.carModelText = itemText(kCarModels, e.carModel);
    // The SD values are always present after unpack, so a following pack writes bytes 27 and 28.
    e.sdSpeedDivider = r[28];
    e.sdBus4Bit = r[27] != 0;
    e.analogFuel = r[29] == 11;
    // Only the low nibble counts: 0x15 reads as off, while 7 and 0x17 read as on.
    e.bcdDateTime = (r[38] & 0x0F) != 5;
    e.mirrorScreen = r[39] == 161;
    e.invertColors = r[41] == 85;
    e.upsideDown = r[42] == 85;
    return e;
}

// Numbers are held within their spin ranges and indexes within their list sizes by listIndex or
// radioIndex; the function works on a copy and returns it.
SysEditors limitToEditors(SysEditors e) {
    e.serialNumber = spinValue(e.serialNumber, kSerialRange.min, kSerialRange.max);
    e.maxDimmer = spinValue(e.maxDimmer, kDimmerRange.min, kDimmerRange.max);
    e.adcFirst = spinValue(e.adcFirst, kAdcRange.min, kAdcRange.max);
    e.adcSecond = spinValue(e.adcSecond, kAdcRange.min, kAdcRange.max);
    // The SD divider is limited only when present.
    if (e.sdSpeedDivider) e.sdSpeedDivider = spinValue(*e.sdSpeedDivider, kSdDividerRange.min, kSdDividerRange.max);

    // Indexes beyond a list, such as an LCD index from a byte the list does not cover, are fitted
    // here and not in unpack.
    e.lcdType = fit(e.lcdType, kLcdTypes);
    e.canType = fit(e.canType, kCanTypes);
    e.ignitionMode = fit(e.ignitionMode, kIgnitionModes);
    e.pin35Remap = fit(e.pin35Remap, kPin35Remaps);
    e.autoDiagMode = fit(e.autoDiagMode, kAutoDiagModes);
    e.buttonWiring = fit(e.buttonWiring, kButtonWirings);
    e.language = fit(e.language, kLanguages);
    e.carModel = fit(e.carModel, kCarModels);
    e.boostSensor = fit(e.boostSensor, kBoostSensors);
    e.buttonRemap = fit(e.buttonRemap, kButtonRemaps);

    e.gearDisplay = fitRadio(e.gearDisplay, kGearDisplays);
    e.distance = fitRadio(e.distance, kDistanceUnits);
    e.volume = fitRadio(e.volume, kVolumeUnits);
    e.temperature = fitRadio(e.temperature, kTemperatureUnits);
    e.pressure = fitRadio(e.pressure, kPressureUnits);
    e.consumption = fitRadio(e.consumption, kConsumptionUnits);
    e.speedSource = fitRadio(e.speedSource, kSpeedSources);
    e.control = fitRadio(e.control, kControls);
    e.timeFormat = fitRadio(e.timeFormat, kTimeFormats);
    e.rightMirrorDown = fitRadio(e.rightMirrorDown, kMirrorDownModes);
    return e;
}

}  // namespace orvanta::records::sys

namespace orvanta::records::sys {
namespace {

// Little-endian bytes read as signed 32 bits, so FF FF FF FF gives -1.
int64_t signed32(const SysRecord& r, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t{r[at + i]} << (8 * i);
    return static_cast<int32_t>(v);
}

// Only the low 32 bits of v are written.
void putSigned32(SysRecord& r, size_t at, int64_t v) {
    for (size_t i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

}  // namespace

const CodecDescription<Codec>& description() {
    // Built on the first call and shared afterwards; rows are gathered first and then added
    // through addInRecordOrder.
    static const CodecDescription<Codec> d = [] {
        using E = SysEditors;
        using R = SysRecord;
        using access::member;
        using access::element;
        CodecDescription<Codec> out("system configuration");
        std::vector<Row<Codec>> rows;
        auto add = [&](Field f, auto access) { rows.push_back({f, access}); };
        auto named = [](Field f, std::string_view name) {
            f.name = name;
            return f;
        };
        // A combo box whose text is packed: choosing an item also puts its text there.
        auto itemWithText = [](int E::*index, std::string E::*text, std::span<const std::string_view> items) {
            return std::pair{[index](const E& e, const R&) { return Value{int64_t{e.*index}}; },
                             [index, text, items](E& e, R&, const Value& v) {
                                 e.*index = static_cast<int>(std::get<int64_t>(v));
                                 e.*text = e.*index >= 0 && static_cast<size_t>(e.*index) < items.size()
                                               ? std::string(items[static_cast<size_t>(e.*index)])
                                               : std::string();
                             }};
        };
        // Reads and writes the record directly at byte at, since these figures have no value in
        // SysEditors.
        auto figure = [](size_t at) {
            return std::pair{[at](const E&, const R& r) { return Value{signed32(r, at)}; },
                             [at](E&, R& r, const Value& v) { putSigned32(r, at, std::get<int64_t>(v)); }};
        };

        add({"serialNumber", "18. Serial №", bytesAt(0, 4), Encoding::Unsigned, Shown::Spin, "SpinEdit4", {}, {},
             {kSerialRange.min, kSerialRange.max}},
            member<Codec>(&E::serialNumber));
        // The version box is text-based, and its text is what pack parses.
        add({"hwVersion", "17. HW Ver.", bytesAt(4), Encoding::Unsigned, Shown::Text, "ComboBox3", kHwVersions},
            member<Codec>(&E::hwVersionText));
        // LCD type and CAN type share byte 5, as its tens and units.
        add({"lcdType", "19. LCD type", bytesAt(5), Encoding::Item, Shown::List, "ComboBox4", kLcdTypes},
            itemWithText(&E::lcdType, &E::lcdTypeText, kLcdTypes));
        add(named({"canType", "2.", bytesAt(5), Encoding::Item, Shown::List, "ComboBox5", kCanTypes},
                  "2. Comfort CAN type"),
            member<Codec>(&E::canType));
        add({"gearDisplay", "GEAR display", bytesAt(8), Encoding::Item, Shown::Radio, "RadioGroup9", kGearDisplays},
            member<Codec>(&E::gearDisplay));
        // One key per door contact, in the order of kDoorContacts and of the bits of byte 9.
        constexpr std::array<std::string_view, kDoorContacts.size()> doorKeys{
            "doorOffDriver", "doorOffPassenger", "doorOffLeftRear", "doorOffRightRear", "doorOffBonnet",
            "doorOffLuggage"};
        for (size_t i = 0; i < kDoorContacts.size(); ++i)
            add({doorKeys[i], kDoorContacts[i], bitsAt(9, static_cast<uint8_t>(i)), Encoding::Flag, Shown::Check,
                 "CheckListBox5"},
                element<Codec>(&E::ignoredDoors, i));
        add({"distanceUnit", "Distance:", bitsAt(10, 0), Encoding::Item, Shown::Radio, "RadioGroup4", kDistanceUnits},
            member<Codec>(&E::distance));
        add({"volumeUnit", "Volume:", bitsAt(10, 1), Encoding::Item, Shown::Radio, "RadioGroup5", kVolumeUnits},
            member<Codec>(&E::volume));
        add({"temperatureUnit", "Temp.:", bitsAt(10, 2), Encoding::Item, Shown::Radio, "RadioGroup6",
             kTemperatureUnits},
            member<Codec>(&E::temperature));
        add({"pressureUnit", "Pressure:", bitsAt(10, 3), Encoding::Item, Shown::Radio, "RadioGroup7", kPressureUnits},
            member<Codec>(&E::pressure));
        add({"consumptionUnit", "Consumption:", bitsAt(10, 4, 3), Encoding::Item, Shown::Radio, "RadioGroup8",
             kConsumptionUnits},
            member<Codec>(&E::consumption));
        // Two radio buttons, RadioButton9 "Left-side door" and RadioButton10.
        add({"driverDoor", "Driver's door", bitsAt(10, 7), Encoding::Item, Shown::Radio, "RadioButton9", kDoorSides},
            std::pair{[](const E& e, const R&) { return Value{int64_t{e.leftSideDoor ? 1 : 0}}; },
                      [](E& e, R&, const Value& v) { e.leftSideDoor = std::get<int64_t>(v) == 1; }});
        add({"speedSource", "11. Speed source", bitsAt(11, 0, 4), Encoding::Item, Shown::Radio, "RadioGroup11",
             kSpeedSources},
            member<Codec>(&E::speedSource));
        add({"orvantaControl", "12. Orvanta control :", bitsAt(11, 4, 4), Encoding::Item, Shown::Radio,
             "RadioGroup10", kControls},
            member<Codec>(&E::control));
        add({"ignitionMode", "23. On/Off KL15 Mode", bytesAt(12), Encoding::Item, Shown::List, "ComboBox11",
             kIgnitionModes},
            member<Codec>(&E::ignitionMode));
        add(named({"maxDimmer", "14. Max", bytesAt(13), Encoding::Unsigned, Shown::Spin, "SpinEdit109", {}, "%",
                   {kDimmerRange.min, kDimmerRange.max}},
                  "14. Max dimmer level"),
            member<Codec>(&E::maxDimmer));
        add({"pin35Remap", "24. 35 pin MFD (Brake fluid)* remap to ->", bytesAt(14), Encoding::Item, Shown::List,
             "ComboBox16", kPin35Remaps},
            member<Codec>(&E::pin35Remap));
        add({"timeFormat", "Time format", bytesAt(15), Encoding::Item, Shown::Radio, "RadioGroup13", kTimeFormats},
            member<Codec>(&E::timeFormat));
        add({"autoDiagMode", "22. AutoDiag Mode", bytesAt(16), Encoding::Item, Shown::List, "ComboBox10",
             kAutoDiagModes},
            member<Codec>(&E::autoDiagMode));
        add({"buttonWiring", "25. MFD Buttons **", bytesAt(18), Encoding::Item, Shown::List, "ComboBox6",
             kButtonWirings},
            member<Codec>(&E::buttonWiring));
        add(named({"boostSensor", "21. Turbo", bytesAt(20), Encoding::Item, Shown::List, "ComboBox9", kBoostSensors},
                  "21. Turbo, Boost Sensor"),
            member<Codec>(&E::boostSensor));
        add({"buttonRemap", "20. Remap Orvanta controll buttons / Перенос кнопок управл.", bytesAt(21),
             Encoding::Item, Shown::List, "ComboBox1", kButtonRemaps},
            member<Codec>(&E::buttonRemap));
        add({"language", kStartLanguage, bytesAt(22), Encoding::Item, Shown::List, "ComboBoxEx27", kLanguages},
            member<Codec>(&E::language));
        add(named({"adcFirst", "15. ADC", bytesAt(23), Encoding::Unsigned, Shown::Spin, "SpinEdit5", {}, {},
                   {kAdcRange.min, kAdcRange.max}},
                  "15. ADC calibration, first value"),
            member<Codec>(&E::adcFirst));
        add(named({"adcSecond", "/", bytesAt(24), Encoding::Unsigned, Shown::Spin, "SpinEdit6", {}, {},
                   {kAdcRange.min, kAdcRange.max}},
                  "15. ADC calibration, second value"),
            member<Codec>(&E::adcSecond));
        // Car model, like LCD type, keeps its text in step with the chosen item through
        // itemWithText.
        add(named({"carModel", "1.", bytesAt(25), Encoding::Item, Shown::List, "ComboBox8", kCarModels},
                  "1. Mark and Model"),
            itemWithText(&E::carModel, &E::carModelText, kCarModels));
        // An absent value reads as false here, and setting it makes the value present.
        add({"sdBus4Bit", "SD Card 4bit buswide", bytesAt(27), Encoding::Flag, Shown::Check, "CheckBox11"},
            std::pair{[](const E& e, const R&) { return Value{e.sdBus4Bit.value_or(false)}; },
                      [](E& e, R&, const Value& v) { e.sdBus4Bit = std::get<bool>(v); }});
        // An absent divider reads as 0.
        add({"sdSpeedDivider", "SD Speed divider", bytesAt(28), Encoding::Unsigned, Shown::Spin, "SpinEdit112", {},
             {}, {kSdDividerRange.min, kSdDividerRange.max}},
            std::pair{[](const E& e, const R&) { return Value{e.sdSpeedDivider.value_or(0)}; },
                      [](E& e, R&, const Value& v) { e.sdSpeedDivider = std::get<int64_t>(v); }});
        add({"analogFuel", "Enable analog signal fuel consumption", bytesAt(29), Encoding::Flag, Shown::Check, "Ch123"},
            member<Codec>(&E::analogFuel));
        // On the "User Calibration" page, whose editors a read of the record does not set.
        add({"kmToMilesKm", "KM(look at Orvanta)", bytesAt(calibration::kKmOffset, 4), Encoding::Signed, Shown::Plain,
             "SpinEdit128", {}, "km", {calibration::kDistanceMin, calibration::kDistanceMax}},
            figure(calibration::kKmOffset));
        add({"kmToMilesMiles", "ML (mileage on the standard display)", bytesAt(calibration::kMilesOffset, 4),
             Encoding::Signed, Shown::Plain, "SpinEdit127", {}, "miles",
             {calibration::kDistanceMin, calibration::kDistanceMax}},
            figure(calibration::kMilesOffset));
        add({"bcdDateTime", "BCD DateTime Format", bytesAt(38), Encoding::Flag, Shown::Check, "CheckBox42"},
            member<Codec>(&E::bcdDateTime));
        add({"mirrorScreen", "Mirror screen", bytesAt(39), Encoding::Flag, Shown::Check, "CheckBox45"},
            member<Codec>(&E::mirrorScreen));
        add({"rightMirrorDown", "Right mirror down", bytesAt(40), Encoding::Item, Shown::Radio, "RadioGroup21",
             kMirrorDownModes},
            member<Codec>(&E::rightMirrorDown));
        add({"invertColors", "Invert colors", bytesAt(41), Encoding::Flag, Shown::Check, "CheckBox58"},
            member<Codec>(&E::invertColors));
        add({"upsideDown", "Top <-> Bottom", bytesAt(42), Encoding::Flag, Shown::Check, "CheckBox59"},
            member<Codec>(&E::upsideDown));
        addInRecordOrder(out, std::move(rows));
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::sys
