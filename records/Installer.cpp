#include "records/Installer.h"

#include <algorithm>

#include "records/Convert.h"

namespace orvanta::records::installer {
namespace {

constexpr int kUnlockCode = 39772;
constexpr int kLevelWarningsOffCode = 26328;
constexpr int kLevelWarningsOnCode = 29494;

// For messages only: the editors' text back in UTF-8.
std::string utf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool oneBytePerCharacter(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

void packField(std::u16string_view text, const char* what, uint8_t* field) {
    if (!oneBytePerCharacter(text))
        throw TextFieldError(std::string("The ") + what + " \"" + utf8(text) +
                             "\" cannot be sent: the module takes only characters of one byte (Latin letters, "
                             "digits and Western European accented letters).");
    if (text.size() > kFieldSize)
        throw TextFieldError(std::string("The ") + what + " \"" + utf8(text) + "\" cannot be sent: it has more than " +
                             std::to_string(kFieldSize) + " characters.");
    std::fill_n(field, kFieldSize, uint8_t{0});
    std::transform(text.begin(), text.end(), field, [](char16_t c) { return static_cast<uint8_t>(c); });
}

std::u16string twoDigits(int v) {
    return {static_cast<char16_t>(u'0' + (v / 10) % 10), static_cast<char16_t>(u'0' + v % 10)};
}

}  // namespace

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
        if (v < 0 || v > 255) return std::nullopt;
        return static_cast<uint8_t>(v);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

uint8_t lcdTypeValue(int index) { return static_cast<uint8_t>((index + 10) & 0xFF); }

std::u16string dateText(std::u16string_view localeText, int day, int month, int year) {
    if (localeText.size() <= kFieldSize && oneBytePerCharacter(localeText)) return std::u16string(localeText);
    std::u16string numeric = twoDigits(day) + u"." + twoDigits(month) + u".";
    numeric += twoDigits(year / 100) + twoDigits(year % 100);
    return numeric;
}

InstallerInfo packInfo(std::u16string_view name, std::u16string_view date) {
    InstallerInfo info{};
    packField(name, "installer name", info.data());
    packField(date, "installation date", info.data() + kFieldSize);
    return info;
}

}  // namespace orvanta::records::installer
