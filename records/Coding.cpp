/*
 * Packs the editors of the extra coding page into the 16-byte record and reads them back, converts
 * the speed-limit threshold between km/h and mph, and builds the record's field description. pack
 * assigns the bytes that mix fields before packFlags sets the one-bit fields. unpack takes each
 * field as stored, with no range check, and limitToEditors then brings the values within what each
 * editor can hold. description() is built on the first call and adds the mph figure derived from
 * the km/h field.
 */
#include "records/Coding.h"

#include "records/EditorRules.h"

namespace orvanta::records::coding {
namespace {

// Keeps only the low 8 bits, so a value of 300 would be stored as 44.
uint8_t low8(int64_t v) { return static_cast<uint8_t>(v); }

// A list whose entry 1 is stored as 01 in a two-bit field; anything else is entry 0.
uint8_t secondEntryBits(int index, unsigned shift) { return index == 1 ? static_cast<uint8_t>(1u << shift) : 0; }

}  // namespace

int64_t roundHalfEven(int64_t num, int64_t den) {
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) {  // floor division, so that the remainder is never negative
        --q;
        r += den;
    }
    // Rounds up past a half, and on an exact half only from an odd quotient: 245/10 gives 24 and
    // 255/10 gives 26, while -15/10 floors to q=-2, r=5 and stays -2.
    if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
    return q;
}

// 0.6213 mph per km/h, in exact decimal arithmetic: no value in range lands on a half.
int mphFromKmh(int kmh) {
    // 90 km/h gives 559170 / 10000, so 56 mph; 30 km/h gives 19, which the clamp lifts to 30.
    return static_cast<int>(spinValue(roundHalfEven(int64_t{kmh} * 6213, 10000), kSpeedLimitRange.min,
                                      kSpeedLimitRange.max));
}

int kmhFromMph(int mph) {
    // 55 mph gives 550000 / 6213 = 88 remainder 3256, more than half of 6213, so 89 km/h.
    return static_cast<int>(spinValue(roundHalfEven(int64_t{mph} * 10000, 6213), kSpeedLimitRange.min,
                                      kSpeedLimitRange.max));
}

void pack(const CodingEditors& e, CodingRecord& r) {
    // The bytes that carry more than flags get their other fields first; the flags then
    // set their own bits, and every bit no editor names is written 0.
    r[0] = 0;
    r[2] = 0;
    // Bits 0-4 stay 0 here for the flags written afterwards; colour 4 (White) becomes 0x80.
    r[7] = low8(int64_t{indexByte(e.lineColour)} << 5);
    r[1] = low8(e.speedLimit);
    // Byte 3 holds tenths: 600 minutes is stored as 60, and 245 rounds to 24, which unpack reads
    // back as 240.
    r[3] = low8(roundHalfEven(e.breakMinutes, 10));
    r[4] = low8(roundHalfEven(e.breakKm, 10));
    r[8] = e.eu ? 1 : 0;
    // No selection (255) fills its whole nibble.
    r[9] = static_cast<uint8_t>((indexByte(e.longUp) & 0x0F) | ((indexByte(e.longDown) * 16) & 0xF0));
    // 0x40 puts 2 into the three-bit field at bits 5-7, the only value unpack reads as on.
    r[10] = e.repeatedMessagesOff ? 0x40 : 0x00;
    r[11] = static_cast<uint8_t>(indexByte(e.coolantSource) & 7);
    // 0x0B fills the low nibble; entry 1 of a list puts 01 in bits 4-5 (0x10) or in bits 6-7
    // (0x40).
    r[12] = static_cast<uint8_t>((e.oilTempFromG266 ? 0x0B : 0x00) | secondEntryBits(e.inputRemap, 4) |
                                 secondEntryBits(e.fuelGaugeRange, 6));
    r[13] = e.levelWarnings ? 0x00 : 0x0A;
    // Comes last because the assignments above replace whole bytes and would wipe flag bits set
    // before them.
    packFlags(kFlags, e.flags, r);
}

CodingEditors unpack(const CodingRecord& r) {
    CodingEditors e;
    // Raw values: a speed byte of 255, or a break byte of 200 (2000 minutes), stays outside the
    // spin ranges until limitToEditors.
    e.speedLimit = r[1];
    e.breakMinutes = int64_t{r[3]} * 10;
    e.breakKm = int64_t{r[4]} * 10;
    e.flags = unpackFlags(kFlags, std::span<const uint8_t>(r));
    e.lineColour = r[7] >> 5;
    e.eu = (r[8] & 1) != 0;
    // A nibble of 15 is what pack writes for no selection.
    e.longUp = r[9] & 0x0F;
    e.longDown = r[9] >> 4;
    // Any other value of the three-bit field, such as 1 (0x20) or 3 (0x60), reads as off.
    e.repeatedMessagesOff = ((r[10] >> 5) & 7) == 2;
    e.coolantSource = r[11] & 3;
    // Only an exact 0x0B counts, so 0x0A or 0x0F read as off.
    e.oilTempFromG266 = (r[12] & 0x0F) == 0x0B;
    e.inputRemap = (r[12] & 0x30) == 0x10 ? 1 : 0;
    e.fuelGaugeRange = (r[12] & 0xC0) == 0x40 ? 1 : 0;
    // Every low nibble but 0x0A reads as on, so 0x00 and 0x05 both give true.
    e.levelWarnings = (r[13] & 0x0F) != 0x0A;
    return e;
}

CodingEditors limitToEditors(CodingEditors e) {
    e.speedLimit = spinValue(e.speedLimit, kSpeedLimitRange.min, kSpeedLimitRange.max);
    e.breakMinutes = spinValue(e.breakMinutes, kCoffeeBreakRange.min, kCoffeeBreakRange.max);
    e.breakKm = spinValue(e.breakKm, kCoffeeBreakRange.min, kCoffeeBreakRange.max);
    // An index past the end becomes the last item, so a colour of 7 from the record becomes 4
    // (White).
    e.lineColour = radioIndex(e.lineColour, static_cast<int>(kLineColours.size()));
    e.coolantSource = radioIndex(e.coolantSource, static_cast<int>(kCoolantSources.size()));
    e.longUp = listIndex(e.longUp, static_cast<int>(kLongPressActions.size()));
    e.longDown = listIndex(e.longDown, static_cast<int>(kLongPressActions.size()));
    e.inputRemap = listIndex(e.inputRemap, static_cast<int>(kInputRemaps.size()));
    e.fuelGaugeRange = listIndex(e.fuelGaugeRange, static_cast<int>(kFuelGaugeRanges.size()));
    return e;
}

}  // namespace orvanta::records::coding

namespace orvanta::records::coding {

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        using E = CodingEditors;
        using access::member;
        CodecDescription<Codec> out("extra coding");
        std::vector<Row<Codec>> rows;
        addFlagRows<Codec>(rows, kFlags, &E::flags);
        auto add = [&](Field f, auto access) { rows.push_back({f, access}); };
        Field f;

        f = {"speedLimitKmh", "Km/h", bytesAt(1), Encoding::Unsigned, Shown::Spin, "SpinEdit3", {}, "km/h",
             {kSpeedLimitRange.min, kSpeedLimitRange.max}};
        f.name = "Speed-limit warning threshold, km/h";
        add(f, member<Codec>(&E::speedLimit));
        // The trailing 10 matches the factor that pack divides by and unpack multiplies by for
        // this byte.
        f = {"coffeeBreakMinutes", "Min", bytesAt(3), Encoding::Unsigned, Shown::Spin, "SpinEdit39", {}, "min",
             {kCoffeeBreakRange.min, kCoffeeBreakRange.max}, 10};
        f.name = "Coffee-break reminder after driving, minutes";
        add(f, member<Codec>(&E::breakMinutes));
        f = {"coffeeBreakKm", "Km", bytesAt(4), Encoding::Unsigned, Shown::Spin, "SpinEdit40", {}, "km",
             {kCoffeeBreakRange.min, kCoffeeBreakRange.max}, 10};
        f.name = "Coffee-break reminder after driving, km";
        add(f, member<Codec>(&E::breakKm));
        add({"lineColour", "Line color", bitsAt(7, 5, 3), Encoding::Item, Shown::Radio, "RadioGroup2", kLineColours},
            member<Codec>(&E::lineColour));
        // Two radio buttons, "EU" (RadioButton5) and "USA" (RadioButton6), in the box "Speed limit".
        f = {"speedLimitRegion", "Speed limit", bitsAt(8, 0), Encoding::Item, Shown::Radio, "RadioButton5",
             kSpeedLimitRegions};
        f.name = "Speed limit region";
        // eu is a bool but the field is an item of kSpeedLimitRegions, so this pair maps true to 1
        // (EU) and false to 0 (USA); writing any value but 1 selects USA.
        add(f, std::pair{[](const E& e, const CodingRecord&) { return Value{int64_t{e.eu ? 1 : 0}}; },
                         [](E& e, CodingRecord&, const Value& v) { e.eu = std::get<int64_t>(v) == 1; }});
        add({"longUpPress", "Long Up press", bitsAt(9, 0, 4), Encoding::Item, Shown::List, "ComboBox37",
             kLongPressActions},
            member<Codec>(&E::longUp));
        add({"longDownPress", "Long DW press", bitsAt(9, 4, 4), Encoding::Item, Shown::List, "ComboBox38",
             kLongPressActions},
            member<Codec>(&E::longDown));
        add({"repeatedMessagesOff", "Turn off repeated messages", bitsAt(10, 5, 3), Encoding::Flag, Shown::Check,
             "CheckBox63"},
            member<Codec>(&E::repeatedMessagesOff));
        add({"coolantSource", "Coolant temperature source", bitsAt(11, 0, 3), Encoding::Item, Shown::Radio,
             "RadioGroup17", kCoolantSources},
            member<Codec>(&E::coolantSource));
        add({"oilTempFromG266", "Oil temp. directly from G266 sensor ", bitsAt(12, 0, 4), Encoding::Flag,
             Shown::Check, "CheckBox43"},
            member<Codec>(&E::oilTempFromG266));
        add({"inputRemap", "Extended input 1 remap", bitsAt(12, 4, 2), Encoding::Item, Shown::List, "ComboBox13",
             kInputRemaps},
            member<Codec>(&E::inputRemap));
        add({"fuelGaugeRange", "Instant fuel consumption", bitsAt(12, 6, 2), Encoding::Item, Shown::List,
             "ComboBox15", kFuelGaugeRanges},
            member<Codec>(&E::fuelGaugeRange));
        // Two check boxes that always change together, one byte.
        add({"coolantLowLevel", "Coolant low level", bytesAt(13), Encoding::Flag, Shown::Check, "CheckBox48"},
            member<Codec>(&E::levelWarnings));
        // Both rows read and write the same member over the same byte, so a change there is listed
        // under both captions.
        add({"lowOilLevel", "Low Oil level", bytesAt(13), Encoding::Flag, Shown::Check, "CheckBox49"},
            member<Codec>(&E::levelWarnings));
        addInRecordOrder(out, std::move(rows));

        // Finds the km/h value by key in the same value list, so the figure follows the stored
        // byte: 100 gives 621300 / 10000, shown as 62 mph.
        out.addDerived({"speedLimitMph", "M/h", "mph", [](const Description& d, const std::vector<Value>& v) {
                            const int64_t kmh = std::get<int64_t>(v[d.indexOf("speedLimitKmh")]);
                            return std::optional<Value>(int64_t{mphFromKmh(static_cast<int>(kmh))});
                        }});
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::coding
