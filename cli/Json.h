#pragma once
// Just enough JSON for the command line's --json output: null, booleans, integers,
// strings (UTF-8), arrays and objects that keep their keys in the order given.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvanta::cli {

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : value_(nullptr) {}
    Json(std::nullptr_t) : value_(nullptr) {}
    Json(bool b) : value_(b) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Json(T v) : value_(static_cast<int64_t>(v)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(std::string_view s) : value_(std::string(s)) {}
    Json(const char* s) : value_(std::string(s)) {}

    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }

    // Appends to an array.
    Json& push(Json v);
    // Adds a key to an object (in order; keys are not checked for repeats).
    Json& set(std::string key, Json v);

    // Two-space indentation, one member or element a line; a trailing newline is the caller's.
    std::string dump() const;

private:
    explicit Json(Array a) : value_(std::move(a)) {}
    explicit Json(Object o) : value_(std::move(o)) {}
    void write(std::string& out, int depth) const;

    std::variant<std::nullptr_t, bool, int64_t, std::string, Array, Object> value_;
};

// A JSON string literal, quotes included.
std::string jsonQuote(std::string_view s);

}  // namespace orvanta::cli
