/*
 * Serves the installer page of the module. It maps login codes to actions, parses hardware version
 * text, turns an LCD type index into its stored value and builds the installation date text.
 * packInfo and InfoCodec::unpack convert the two fixed-size text fields of the installer record to
 * and from UTF-16, one byte per character. infoDescription binds those fields to the editors
 * through UTF-8 values.
 */
#include "records/Installer.h"

#include <algorithm>

#include "records/Convert.h"

namespace orvanta::records::installer {
namespace {

constexpr int kUnlockCode = 39772;
constexpr int kLevelWarningsOffCode = 26328;
constexpr int kLevelWarningsOnCode = 29494;

// True for empty text; only code points up to 0xFF fit one byte.
bool oneBytePerCharacter(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

// Both checks run before anything is written, so failing text leaves the field unchanged; shorter
// text is zero-padded, and text of exactly kFieldSize characters has no terminating zero.
void packField(std::u16string_view text, const char* what, uint8_t* field) {
    if (!oneBytePerCharacter(text))
        throw TextFieldError(std::string("The ") + what + " \"" + toUtf8(text) +
                             "\" cannot be sent: the module takes only characters of one byte (Latin letters, "
                             "digits and Western European accented letters).");
    if (text.size() > kFieldSize)
        throw TextFieldError(std::string("The ") + what + " \"" + toUtf8(text) + "\" cannot be sent: it has more than " +
                             std::to_string(kFieldSize) + " characters.");
    std::fill_n(field, kFieldSize, uint8_t{0});
    std::transform(text.begin(), text.end(), field, [](char16_t c) { return static_cast<uint8_t>(c); });
}

std::u16string fieldText(const InstallerInfo& r, size_t at) {
    std::u16string out;
    // Reading stops at a zero byte or at the field's end, so a full field is read whole; each byte
    // becomes the code point with the same value.
    for (size_t i = at; i < at + kFieldSize && r[i] != 0; ++i) out += static_cast<char16_t>(r[i]);
    return out;
}

std::u16string twoDigits(int v) {
    // Keeps only the last two digits; 2026 is split by the caller into 20 and 26.
    return {static_cast<char16_t>(u'0' + (v / 10) % 10), static_cast<char16_t>(u'0' + v % 10)};
}

}  // namespace

// Any code other than these three is Invalid.
Login login(int code) {
    switch (code) {
    case kUnlockCode: return Login::Unlock;
    case kLevelWarningsOffCode: return Login::LevelWarningsOff;
    case kLevelWarningsOnCode: return Login::LevelWarningsOn;
    default: return Login::Invalid;
    }
}

std::optional<uint8_t> hardwareVersion(std::string_view text) {
    // textToInt also takes a sign; a version has none.
    if (text.find_first_of("+-") != std::string_view::npos) return std::nullopt;
    std::string trimmed(text);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    try {
        const int32_t v = textToInt(trimmed);
        // Values outside 0 to 255 are refused instead of wrapped.
        if (v < 0 || v > 255) return std::nullopt;
        return static_cast<uint8_t>(v);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// The index is offset by 10 and wraps within a byte; e.g. index 0 gives 10 and index 246 gives 0.
uint8_t lcdTypeValue(int index) { return static_cast<uint8_t>((index + 10) & 0xFF); }

std::u16string dateText(std::u16string_view localeText, int day, int month, int year) {
    // Locale text is kept if it fits the field and is one byte per character; otherwise e.g. day
    // 5, month 3, year 2026 gives "05.03.2026", which is exactly ten characters.
    if (localeText.size() <= kFieldSize && oneBytePerCharacter(localeText)) return std::u16string(localeText);
    std::u16string numeric = twoDigits(day) + u"." + twoDigits(month) + u".";
    numeric += twoDigits(year / 100) + twoDigits(year % 100);
    return numeric;
}

InstallerInfo packInfo(std::u16string_view name, std::u16string_view date) {
    InstallerInfo info{};
    packField(name, "installer name", info.data());
    // The name is packed first, so an error about the name is thrown before the date is checked.
    packField(date, "installation date", info.data() + kFieldSize);
    return info;
}

InfoEditors InfoCodec::unpack(Record& r) { return {fieldText(r, 0), fieldText(r, kFieldSize)}; }

const CodecDescription<InfoCodec>& infoDescription() {
    static const CodecDescription<InfoCodec> d = [] {
        CodecDescription<InfoCodec> out("installer information");
        // Builds a getter and setter pair for one UTF-16 member; both ignore the record, and the
        // setter expects the Value to hold a string.
        auto text = [](std::u16string InfoEditors::*m) {
            return std::pair{[m](const InfoEditors& e, const InstallerInfo&) { return Value{toUtf8(e.*m)}; },
                             [m](InfoEditors& e, InstallerInfo&, const Value& v) {
                                 e.*m = toUtf16(std::get<std::string>(v));
                             }};
        };
        Field name{"installerName", "Installer information", bytesAt(0, kFieldSize), Encoding::Text, Shown::Text,
                   "Edit15"};
        name.name = "Installer name";
        out.add(name, text(&InfoEditors::name));
        out.add({"installationDate", "Date installation Orvanta", bytesAt(kFieldSize, kFieldSize), Encoding::Text,
                 Shown::Text, "DateTimePicker2"},
                text(&InfoEditors::date));
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::installer
