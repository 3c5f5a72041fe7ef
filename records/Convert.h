#pragma once
// Editor texts that the records carry as numbers.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta::records {

// Raised when an editor's text is not a number; what() is the message the user sees.
class ConversionError : public std::runtime_error {
public:
    // editor: the object name of the editor that holds the text, when known.
    explicit ConversionError(const std::string& text, std::string editor = {});
    const std::string& text() const { return text_; }
    const std::string& editor() const { return editor_; }

private:
    std::string text_;
    std::string editor_;
};

// A decimal integer (leading blanks and a sign allowed, nothing after the digits) that
// fits 32 bits; anything else raises ConversionError naming the text.
int32_t textToInt(std::string_view text);
// The same, naming the editor the text comes from in the error.
int32_t textToInt(std::string_view text, std::string_view editor);

// count characters of UTF-8 text from character from (not bytes: the editors' texts
// may hold Cyrillic or accented letters); shorter when the text ends first.
std::string utf8Mid(std::string_view text, size_t from, size_t count);

// UTF-16 (as Qt's editors hold text) to UTF-8 and back; a lone surrogate passes as
// the code unit it is.
std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

}  // namespace orvanta::records
