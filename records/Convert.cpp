/*
 * Turns editor texts into 32-bit integers, raising ConversionError with the text and, through the
 * two-argument overload, the editor's name. It also cuts UTF-8 text by characters and converts
 * between UTF-16 and UTF-8 one code point at a time.
 */
#include "records/Convert.h"

#include <limits>

namespace orvanta::records {

ConversionError::ConversionError(const std::string& text, std::string editor)
    : std::runtime_error("'" + text + "' is not a valid integer value"), text_(text), editor_(std::move(editor)) {}

int32_t textToInt(std::string_view text, std::string_view editor) {
    try {
        return textToInt(text);
    } catch (const ConversionError& e) {
        // Keeps the inner error's text and adds the editor, so the message the user sees is the
        // same.
        throw ConversionError(e.text(), std::string(editor));
    }
}

int32_t textToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Only one sign is taken; a text that is empty, all blanks or only a sign is refused by the
    // next check.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) throw ConversionError(std::string(text));
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Trailing blanks are refused as well, since only digits may follow the sign.
        if (c < '0' || c > '9') throw ConversionError(std::string(text));
        value = value * 10 + (c - '0');
        // Allows one past the int32 maximum so that -2147483648 can be read; a positive 2147483648
        // is refused after the loop. The check also keeps long digit strings from growing the sum
        // further.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) throw ConversionError(std::string(text));
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) throw ConversionError(std::string(text));
    return static_cast<int32_t>(value);
}

std::string utf8Mid(std::string_view text, size_t from, size_t count) {
    auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    size_t pos = 0;
    size_t ch = 0;
    // One step passes a lead byte and every continuation byte after it, counting one character.
    auto advance = [&] {
        ++pos;
        while (pos < text.size() && isContinuation(text[pos])) ++pos;
        ++ch;
    };
    while (pos < text.size() && ch < from) advance();
    const size_t start = pos;
    const size_t stop = from + count;
    while (pos < text.size() && ch < stop) advance();
    // When from is past the end, start is the text size and the result is empty; "héllo" from 1
    // for 2 gives "él".
    return std::string(text.substr(start, pos - start));
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A high surrogate joins the next unit only when that unit is a low surrogate; otherwise
        // each unit is encoded alone as three bytes.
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

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte alone; a sequence cut short at the end keeps only
        // the bits present.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
        for (size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return out;
}

}  // namespace orvanta::records
