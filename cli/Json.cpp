/*
 * Builds and prints the JSON that the --json outputs write. A Json holds one variant. push and set
 * grow an array or an object in place and return the same value, so calls can be chained. An
 * object is a vector of pairs, so it keeps keys in the order they were set. dump hands the tree to
 * write, which recurses and indents each level two spaces more than its parent.
 */
#include "cli/Json.h"

#include <cstdio>
#include <stdexcept>

namespace orvanta::cli {

Json& Json::push(Json v) {
    auto* a = std::get_if<Array>(&value_);
    // Pushing onto a value built as a plain value is a programming error, not bad input, hence
    // logic_error.
    if (!a) throw std::logic_error("push on a JSON value that is not an array");
    a->push_back(std::move(v));
    return *this;
}

Json& Json::set(std::string key, Json v) {
    auto* o = std::get_if<Object>(&value_);
    if (!o) throw std::logic_error("set on a JSON value that is not an object");
    // emplace_back keeps the order of insertion; setting the same key twice writes it twice.
    o->emplace_back(std::move(key), std::move(v));
    return *this;
}

std::string jsonQuote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        // Taken unsigned so that UTF-8 bytes from 0x80 up are copied unchanged; as a signed char
        // they would compare below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string Json::dump() const {
    std::string out;
    write(out, 0);
    return out;
}

void Json::write(std::string& out, int depth) const {
    // At depth 1, for example, members are indented 4 spaces and the closing bracket 2.
    const std::string inner(static_cast<size_t>(2 * (depth + 1)), ' ');
    const std::string outer(static_cast<size_t>(2 * depth), ' ');
    if (std::holds_alternative<std::nullptr_t>(value_)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&value_)) {
        out += *b ? "true" : "false";
    } else if (const int64_t* i = std::get_if<int64_t>(&value_)) {
        out += std::to_string(*i);
    } else if (const std::string* s = std::get_if<std::string>(&value_)) {
        out += jsonQuote(*s);
    } else if (const Array* a = std::get_if<Array>(&value_)) {
        if (a->empty()) {
            out += "[]";
            return;
        }
        // Arrays of plain values stay on one line: byte lists and small tables read better so.
        bool flat = true;
        // A single nested array or object puts every element of this array on a line of its own.
        for (const Json& v : *a)
            if (std::holds_alternative<Array>(v.value_) || std::holds_alternative<Object>(v.value_)) flat = false;
        out += flat ? "[" : "[\n";
        for (size_t k = 0; k < a->size(); ++k) {
            if (!flat) out += inner;
            (*a)[k].write(out, depth + 1);
            if (k + 1 < a->size()) out += flat ? ", " : ",\n";
        }
        // A flat array reads as [1, 2, 3]; a multi-line one closes on its own line at the outer
        // indentation.
        out += flat ? "]" : "\n" + outer + "]";
    } else if (const Object* o = std::get_if<Object>(&value_)) {
        if (o->empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (size_t k = 0; k < o->size(); ++k) {
            out += inner + jsonQuote((*o)[k].first) + ": ";
            (*o)[k].second.write(out, depth + 1);
            // The comma goes before the newline, so the last member has none.
            if (k + 1 < o->size()) out += ",";
            out += "\n";
        }
        out += outer + "}";
    }
}

}  // namespace orvanta::cli
