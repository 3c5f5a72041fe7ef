/*
 * Renders field values as texts for messages, limits them to what their editors show, and lists
 * the changes between two records. Description keeps one record's fields and derived figures,
 * refuses a duplicate key, and throws out_of_range for an unknown one. diff compares two byte
 * images field by field through changedFields and then reports the changed bits that no listed
 * field covers.
 */
#include "records/Description.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "records/EditorRules.h"

namespace orvanta::records {

// Strips only spaces, so captions and items with trailing blanks print and compare without them.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

Value shown(const Field& f, const Value& v) {
    const auto* n = std::get_if<int64_t>(&v);
    if (!n) return v;
    const int count = static_cast<int>(f.items.size());
    switch (f.shown) {
    // An empty range leaves the number as it is; otherwise it is clamped as the spin edit does.
    case Shown::Spin: return f.range.empty() ? *n : spinValue(*n, f.range.min, f.range.max);
    case Shown::Radio: return int64_t{radioIndex(*n, count)};
    case Shown::List: return int64_t{listIndex(*n, count)};
    default: return v;
    }
}

std::string itemText(const Field& f, const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return trimmed(*s);
    const auto* n = std::get_if<int64_t>(&v);
    // A number outside the items gives an empty text.
    if (!n || *n < 0 || *n >= static_cast<int64_t>(f.items.size())) return {};
    return trimmed(f.items[static_cast<size_t>(*n)]);
}

std::string text(const Field& f, const Value& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "on" : "off";
    if (const auto* s = std::get_if<std::string>(&v)) return trimmed(*s);
    const int64_t n = std::get<int64_t>(v);
    if (f.encoding == Encoding::Item) {
        if (n >= 0 && n < static_cast<int64_t>(f.items.size())) return itemText(f, v);
        // Say what it is, so that two codes no item stands for do not read alike.
        return n < 0 ? "(none)" : "(unknown value " + std::to_string(n) + ")";
    }
    // 90 with the unit km/h gives "90 km/h".
    return f.unit.empty() ? std::to_string(n) : std::to_string(n) + " " + std::string(f.unit);
}

const Field& Description::field(std::string_view key) const { return fields_[indexOf(key)]; }

// Linear search; addField keeps keys unique, so at most one field matches.
size_t Description::indexOf(std::string_view key) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].key == key) return i;
    throw std::out_of_range("the " + std::string(record_) + " record has no field \"" + std::string(key) + "\"");
}

const Derived& Description::derivedOf(std::string_view key) const {
    for (const Derived& d : derived_)
        if (d.key == key) return d;
    throw std::out_of_range("the " + std::string(record_) + " record has no figure \"" + std::string(key) + "\"");
}

void Description::addField(const Field& f) {
    for (const Field& other : fields_)
        if (other.key == f.key) throw std::logic_error("two fields \"" + std::string(f.key) + "\"");
    fields_.push_back(f);
}

std::vector<Value> Description::values(std::span<const uint8_t> bytes) const { return unpacked(bytes); }

std::vector<Value> Description::shownValues(std::span<const uint8_t> bytes) const {
    std::vector<Value> v = unpacked(bytes);
    // Each value goes through shown with the field at the same index, so values and fields must
    // stay in step.
    for (size_t i = 0; i < v.size(); ++i) v[i] = shown(fields_[i], v[i]);
    return v;
}

std::vector<size_t> changedFields(const Description& d, std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const std::vector<Value> va = d.values(a), vb = d.values(b);
    std::vector<size_t> changed;
    for (size_t i = 0; i < d.fields().size(); ++i)
        if (text(d.fields()[i], va[i]) != text(d.fields()[i], vb[i])) changed.push_back(i);
    return changed;
}

std::string changeLine(const Change& c) { return c.field + ": " + c.from + " -> " + c.to; }

std::vector<Change> diff(const Description& d, std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const std::vector<Value> va = d.values(a), vb = d.values(b);
    std::vector<Change> changes;
    std::vector<uint8_t> explained(d.size(), 0);  // bits of the fields listed
    for (size_t i : changedFields(d, a, b)) {
        const Field& f = d.fields()[i];
        changes.push_back({std::string(f.said()), text(f, va[i]), text(f, vb[i])});
        // Marks the field's bits in every byte, so they are not reported again below.
        for (size_t at = 0; at < explained.size(); ++at) explained[at] |= f.where.maskAt(at);
    }
    // A span shorter than the record reads as zeros past its end.
    auto byte = [](std::span<const uint8_t> s, size_t i) { return i < s.size() ? s[i] : uint8_t{0}; };
    std::string offsets, from, to;
    for (size_t i = 0; i < d.size(); ++i) {
        const uint8_t x = byte(a, i), y = byte(b, i);
        // Only differing bits outside the listed fields count: if byte 5 goes from 3 to 7 and no
        // listed field covers it, the last change reads "Bytes no field shows (5): 3 -> 7". A
        // field whose bits changed but whose text did not is not listed, so its bits appear here
        // too.
        if ((x ^ y) & ~explained[i]) {
            const char* sep = offsets.empty() ? "" : ", ";
            offsets += sep + std::to_string(i);
            from += (from.empty() ? "" : " ") + std::to_string(x);
            to += (to.empty() ? "" : " ") + std::to_string(y);
        }
    }
    if (!offsets.empty()) changes.push_back({"Bytes no field shows (" + offsets + ")", from, to});
    return changes;
}

}  // namespace orvanta::records
