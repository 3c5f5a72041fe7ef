#pragma once
// What the tool knows about each record's fields, written once beside the record's
// codec: a stable key, the caption the window shows, where the field lives in the
// record, how it is encoded, its unit and range, and the object name of the editor that
// shows it. The window takes its captions from here, the command line its JSON keys and
// texts, and a diff of two records its words; the codec's own test edits each field and
// checks that exactly the bits described here change.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "records/BitFields.h"

namespace orvanta::records {

// Where a field lives: whole bytes (multi-byte values little-endian), or some bits of
// one byte.
struct Place {
    uint16_t byte = 0;  // the first byte
    uint8_t width = 1;  // bytes
    uint8_t bit = 0;    // the lowest bit, for a field of some bits of one byte
    uint8_t bits = 0;   // how many bits; 0: the whole bytes

    // The bits of record byte `at` that the field occupies.
    constexpr uint8_t maskAt(size_t at) const {
        if (at < byte || at >= size_t{byte} + width) return 0;
        if (bits == 0) return 0xFF;
        return static_cast<uint8_t>(((1u << bits) - 1u) << bit);
    }
};
constexpr Place bytesAt(uint16_t byte, uint8_t width = 1) { return {byte, width, 0, 0}; }
constexpr Place bitsAt(uint16_t byte, uint8_t bit, uint8_t bits = 1) { return {byte, 1, bit, bits}; }

// How the bytes hold the value.
enum class Encoding : uint8_t {
    Flag,      // on or off (the codec names the values it writes for each)
    Unsigned,  // a whole number
    Signed,    // a whole number, two's complement
    Float,     // IEEE 754 single precision
    Item,      // the index of an item of the field's list (the codec may add an offset)
    Text,      // one byte a character, zero bytes after it
};

// The kind of editor that shows the value, which decides what it makes of a value that
// does not fit: a spin edit clamps, a radio group shows an index past its end as its
// last item, a list shows no entry for an index outside it.
enum class Shown : uint8_t { Check, Spin, Radio, List, Text, Plain };

struct Range {
    int64_t min = 0;
    int64_t max = 0;
    constexpr bool empty() const { return min == 0 && max == 0; }
};

struct Field {
    std::string_view key;      // stable, camelCase: JSON keys, lookups by the pages
    std::string_view caption;  // the text the window shows for it, character for character
    Place where;
    Encoding encoding;
    Shown shown;
    std::string_view editor = {};                  // the editor's object name, where the window has one
    std::span<const std::string_view> items = {};  // Item: the list, by index
    std::string_view unit = {};                    // "km/h", "s", "%"
    Range range = {};                              // the editor's, for numbers
    int scale = 1;                                 // the record counts units of this many (10 minutes)
    // How messages and diffs name the field where the caption alone does not say which
    // (the caption "ignition ON" of several logos). Empty: the caption.
    std::string_view name = {};

    // The name, or the caption as a label reads it aloud: without the colon and blanks
    // that end it ("Temp.:" is "Temp.").
    constexpr std::string_view said() const {
        if (!name.empty()) return name;
        std::string_view s = caption;
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        if (!s.empty() && s.back() == ':') s.remove_suffix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    }
};

// A field's value as its editor holds it: on/off, a number or an item index (-1: no
// item chosen), or a text (also the text of an entry a list shows for a code it lacks).
using Value = std::variant<bool, int64_t, std::string>;

// What an editor shows of a value it is handed (see Shown).
Value shown(const Field& f, const Value& v);
// A value in words, as the window words it: "on"/"off", "90 km/h", the item's text
// (trimmed; "(none)" with no item chosen, "(unknown value N)" for an index past the
// list), the text. text(f, shown(f, v)) is what the window shows of v; text(f, v) says
// what the record holds, also where an editor would show it otherwise (a diff).
std::string text(const Field& f, const Value& v);
// The text of an item field's chosen item, trimmed; empty when it has none.
std::string itemText(const Field& f, const Value& v);
// The same blanks-off rule for any text the module or the window carries.
std::string trimmed(std::string_view s);

class Description;

// Figures the window computes from a record's fields and shows beside them (a gear's
// speed from its ratio value, a calibration row's K): one function, which the window
// and the command line both call.
struct Derived {
    std::string_view key;
    std::string_view caption;
    std::string_view unit;
    // From the values the editors show; none where the window shows nothing.
    std::function<std::optional<Value>(const Description&, const std::vector<Value>& shownValues)> compute;
};

class Description {
public:
    Description(std::string_view record, size_t size) : record_(record), size_(size) {}
    virtual ~Description() = default;
    Description(const Description&) = default;
    Description(Description&&) = default;

    std::string_view record() const { return record_; }  // "extra coding"
    size_t size() const { return size_; }
    const std::vector<Field>& fields() const { return fields_; }
    const std::vector<Derived>& derived() const { return derived_; }

    // The field with this key; a key no field has throws std::out_of_range naming it (a
    // page built with a wrong key fails at once).
    const Field& field(std::string_view key) const;
    size_t indexOf(std::string_view key) const;
    std::string_view caption(std::string_view key) const { return field(key).caption; }
    // The derived figure with this key; throws std::out_of_range as field() does.
    const Derived& derivedOf(std::string_view key) const;

    // Every field's value as the codec unpacks these bytes (missing bytes are zeros),
    // in field order; and as the editors show them.
    std::vector<Value> values(std::span<const uint8_t> bytes) const;
    std::vector<Value> shownValues(std::span<const uint8_t> bytes) const;

protected:
    virtual std::vector<Value> unpacked(std::span<const uint8_t> bytes) const = 0;
    void addField(const Field& f);
    void addDerived(Derived d) { derived_.push_back(std::move(d)); }

private:
    std::string_view record_;
    size_t size_;
    std::vector<Field> fields_;
    std::vector<Derived> derived_;
};

// One line of a diff: the field as messages name it, its value before and after.
struct Change {
    std::string field;
    std::string from;
    std::string to;
    bool operator==(const Change&) const = default;
};

// Every field whose value (in words, as the record holds it) differs between a and b,
// in field order. Bytes that differ and that no changed field covers (bytes no field
// shows, or differences the codec reads alike) follow as one more line naming their
// offsets, so that nothing differs unmentioned.
std::vector<Change> diff(const Description& d, std::span<const uint8_t> a, std::span<const uint8_t> b);
// The fields diff lists, by index into d.fields(): what marks an editor by its key.
std::vector<size_t> changedFields(const Description& d, std::span<const uint8_t> a, std::span<const uint8_t> b);
// A change as the command line and the window word it: "Caption: old -> new".
std::string changeLine(const Change& c);

// A description bound to a codec: each field reads its value from what the codec's
// unpack gives (or, for a field no editor struct member holds, from the record itself)
// and writes it back for pack.
template <class Codec>
class CodecDescription final : public Description {
public:
    using Editors = typename Codec::Editors;
    using Record = typename Codec::Record;
    using Get = std::function<Value(const Editors&, const Record&)>;
    using Set = std::function<void(Editors&, Record&, const Value&)>;

    explicit CodecDescription(std::string_view record) : Description(record, std::tuple_size_v<Record>) {}

    void add(const Field& f, Get get, Set set) {
        addField(f);
        get_.push_back(std::move(get));
        set_.push_back(std::move(set));
    }
    void add(const Field& f, std::pair<Get, Set> a) { add(f, std::move(a.first), std::move(a.second)); }
    using Description::addDerived;

    Value get(size_t field, const Editors& e, const Record& r) const { return get_.at(field)(e, r); }
    void set(size_t field, Editors& e, Record& r, const Value& v) const { set_.at(field)(e, r, v); }

private:
    std::vector<Value> unpacked(std::span<const uint8_t> bytes) const override {
        Record r{};
        for (size_t i = 0; i < r.size() && i < bytes.size(); ++i) r[i] = bytes[i];
        Record kept = r;  // unpack may settle a value in the record it is given
        const Editors e = Codec::unpack(r);
        std::vector<Value> out;
        out.reserve(get_.size());
        for (const Get& g : get_) out.push_back(g(e, kept));
        return out;
    }

    std::vector<Get> get_;
    std::vector<Set> set_;
};

// A description's rows before they are added: the builders of the records write them
// in the order of the page or of the tables at hand, and addInRecordOrder adds them in
// the order of the bytes (then bits) they live in, which diffs and JSON follow.
template <class Codec>
struct Row {
    Field field;
    std::pair<typename CodecDescription<Codec>::Get, typename CodecDescription<Codec>::Set> access;
};

template <class Codec>
void addInRecordOrder(CodecDescription<Codec>& d, std::vector<Row<Codec>> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row<Codec>& a, const Row<Codec>& b) {
        return std::pair(a.field.where.byte, a.field.where.bit) < std::pair(b.field.where.byte, b.field.where.bit);
    });
    for (Row<Codec>& r : rows) d.add(r.field, std::move(r.access));
}

namespace access {
template <class Codec, class A>
std::pair<typename CodecDescription<Codec>::Get, typename CodecDescription<Codec>::Set> element(
    A Codec::Editors::*array, size_t i);
}

// The rows of a bit table's check boxes, whose values are the elements of `flags`.
template <class Codec, size_t N, class A>
void addFlagRows(std::vector<Row<Codec>>& rows, const BitTable<N>& table, A Codec::Editors::*flags) {
    for (size_t i = 0; i < N; ++i) {
        const BitField& b = table[i];
        Field f{b.key, b.caption, bitsAt(b.byte, b.bit), Encoding::Flag, Shown::Check, b.editor};
        f.name = b.name;
        rows.push_back({f, access::element<Codec>(flags, i)});
    }
}

// Accessors for the common shapes of an editors struct: a member, an element of an
// array member, a member of a member. Values convert to bool, whole numbers and texts.
namespace access {

template <class T>
Value toValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return v;
    else if constexpr (std::is_integral_v<T>) return static_cast<int64_t>(v);
    else return std::string(v);
}

template <class T>
T fromValue(const Value& v) {
    if constexpr (std::is_same_v<T, bool>) return std::get<bool>(v);
    else if constexpr (std::is_integral_v<T>) return static_cast<T>(std::get<int64_t>(v));
    else return T(std::get<std::string>(v));
}

template <class Codec, class T>
std::pair<typename CodecDescription<Codec>::Get, typename CodecDescription<Codec>::Set> member(
    T Codec::Editors::*m) {
    using E = typename Codec::Editors;
    using R = typename Codec::Record;
    return {[m](const E& e, const R&) { return toValue(e.*m); },
            [m](E& e, R&, const Value& v) { e.*m = fromValue<T>(v); }};
}

template <class Codec, class A>
std::pair<typename CodecDescription<Codec>::Get, typename CodecDescription<Codec>::Set> element(
    A Codec::Editors::*array, size_t i) {
    using E = typename Codec::Editors;
    using R = typename Codec::Record;
    using T = std::decay_t<decltype((std::declval<E&>().*array)[0])>;
    return {[array, i](const E& e, const R&) { return toValue((e.*array)[i]); },
            [array, i](E& e, R&, const Value& v) { (e.*array)[i] = fromValue<T>(v); }};
}

// A member of a member (a half of the turbo timer), or of an array member's element (a
// calibration row's NEW value).
template <class Codec, class O, class T>
std::pair<typename CodecDescription<Codec>::Get, typename CodecDescription<Codec>::Set> nested(
    O Codec::Editors::*outer, T O::*m) {
    using E = typename Codec::Editors;
    using R = typename Codec::Record;
    return {[outer, m](const E& e, const R&) { return toValue((e.*outer).*m); },
            [outer, m](E& e, R&, const Value& v) { (e.*outer).*m = fromValue<T>(v); }};
}

template <class Codec, class A, class O, class T>
std::pair<typename CodecDescription<Codec>::Get, typename CodecDescription<Codec>::Set> elementMember(
    A Codec::Editors::*array, size_t i, T O::*m) {
    using E = typename Codec::Editors;
    using R = typename Codec::Record;
    return {[array, i, m](const E& e, const R&) { return toValue((e.*array)[i].*m); },
            [array, i, m](E& e, R&, const Value& v) { (e.*array)[i].*m = fromValue<T>(v); }};
}

}  // namespace access

}  // namespace orvanta::records
