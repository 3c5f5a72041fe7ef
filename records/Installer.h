#pragma once
// What the "Installer" page sends: the two values of the module's protected memory
// (hardware version, LCD type), the installer's name and date, and what the login codes
// do. No widgets here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "records/Description.h"

namespace orvanta::records::installer {

// LoginSpinEdit.
constexpr int kLoginMin = 10000;
constexpr int kLoginMax = 99999;
enum class Login { Unlock, LevelWarningsOff, LevelWarningsOn, Invalid };
Login login(int code);

// ComboBox7: hardware versions; the box can be typed into, its text is sent.
inline constexpr std::array<std::string_view, 7> kHwVersions{"7", "72", "75", "76", "77", "78", "79"};
inline constexpr std::string_view kStartHwVersion = "79";
inline constexpr std::string_view kStartLcdType = "Display type";  // ComboBox2, no entry selected

// The hardware version the protected memory takes: a decimal number 0..255 (blanks
// around it allowed); nullopt for anything else.
std::optional<uint8_t> hardwareVersion(std::string_view text);
// The LCD type of a display-type list entry: its index + 10; no entry (-1) gives 9.
uint8_t lcdTypeValue(int index);
// Both protected values go twice.
inline std::array<uint8_t, 2> protectedPayload(uint8_t value) { return {value, value}; }

// The installer information: name and date, one byte per character, each field padded
// with zero bytes to 20.
constexpr size_t kFieldSize = 20;
constexpr size_t kInfoSize = 2 * kFieldSize;
constexpr size_t kNameMaxLength = 18;  // Edit15
using InstallerInfo = std::array<uint8_t, kInfoSize>;

// A text that cannot go as one byte per character, or that does not fit its field;
// what() is the message the user sees.
class TextFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The date text to send: the locale's short date when it fits the field one byte per
// character, else the numeric form DD.MM.YYYY, which always does.
std::u16string dateText(std::u16string_view localeText, int day, int month, int year);

// Packs name and date (UTF-16 code units, as the editors hold them). A character above
// U+00FF, or a text longer than its field, raises TextFieldError naming the field.
InstallerInfo packInfo(std::u16string_view name, std::u16string_view date);

// The installer information as a record: the two texts, as their editors hold them.
struct InfoEditors {
    std::u16string name;  // Edit15
    std::u16string date;  // DateTimePicker2, as the date text sent
    bool operator==(const InfoEditors&) const = default;
};

struct InfoCodec {
    using Record = InstallerInfo;
    using Editors = InfoEditors;
    // Raises TextFieldError as packInfo does.
    static void pack(const Editors& e, Record& r) { r = packInfo(e.name, e.date); }
    // Each field's characters up to its first zero byte.
    static Editors unpack(Record& r);
};

// The installer information's fields: key, caption, place and editor of each.
const CodecDescription<InfoCodec>& infoDescription();

}  // namespace orvanta::records::installer
