/*
 * Builds the table of records the read and write commands know and turns a record's bytes into
 * JSON. Each row pairs a command-line name and message words with its request set, its byte size,
 * its description accessor and a save-payload function, all taken from that record's codec.
 * RecordKind::fields and RecordKind::derived both get the description's shown values for the bytes
 * and then set one JSON member per field key or per derived key. findRecord and recordNames walk
 * the same static table in its row order.
 */
#include "cli/RecordCatalogue.h"

#include <algorithm>
#include <tuple>

#include "records/AutoDiag.h"
#include "records/Calibration.h"
#include "records/Coding.h"
#include "records/Desktop.h"
#include "records/Gears.h"
#include "records/Logo.h"
#include "records/SensorInputs.h"
#include "records/TurboTimer.h"

namespace orvanta::cli {
namespace {

namespace rec = connection::rec;
using namespace records;

// True when the codec declares savePayload for its Record; payloadOf uses it to choose its branch
// at compile time.
template <class Codec>
concept HasSavePayload = requires(const typename Codec::Record& r) {
    { Codec::savePayload(r) };
};

template <class Codec>
std::vector<uint8_t> payloadOf(std::span<const uint8_t> bytes) {
    // Starts zeroed: with 3 bytes given for an 8-byte record, the last 5 stay 0, and bytes past
    // the record's size are dropped.
    typename Codec::Record r{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), r.size()), r.begin());
    if constexpr (HasSavePayload<Codec>) {
        const auto p = Codec::savePayload(r);
        return {p.begin(), p.end()};
    } else {
        return {r.begin(), r.end()};
    }
}

template <class Codec>
constexpr size_t sizeOf() {
    // The element count of the codec's Record type, which is also the span payloadOf fills.
    return std::tuple_size_v<typename Codec::Record>;
}

// A record's description as the catalogue holds it.
template <auto describe>
const Description& as() {
    return describe();
}

Json valueJson(const Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    if (const int64_t* n = std::get_if<int64_t>(&v)) return *n;
    return trimmed(std::get<std::string>(v));
}

}  // namespace

Json fieldJson(const Field& f, const Value& shown) {
    // Other encodings, and an item the description already shows as text, pass through unchanged.
    if (f.encoding != Encoding::Item || std::holds_alternative<std::string>(shown)) return valueJson(shown);
    const int64_t index = std::get<int64_t>(shown);
    // An index outside the list gives null: with 3 items, index 3 or -1 has no text.
    if (index < 0 || index >= static_cast<int64_t>(f.items.size())) return nullptr;
    return itemText(f, shown);
}

Json RecordKind::fields(std::span<const uint8_t> record) const {
    const Description& d = description();
    const std::vector<Value> values = d.shownValues(record);
    Json o = Json::object();
    // The i-th shown value goes with the i-th field.
    for (size_t i = 0; i < values.size(); ++i) o.set(std::string(d.fields()[i].key), fieldJson(d.fields()[i], values[i]));
    return o;
}

Json RecordKind::derived(std::span<const uint8_t> record) const {
    const Description& d = description();
    const std::vector<Value> values = d.shownValues(record);
    Json o = Json::object();
    for (const Derived& x : d.derived()) {
        const std::optional<Value> v = x.compute(d, values);
        // A derived figure whose compute returns nothing becomes null.
        o.set(std::string(x.key), v ? valueJson(*v) : Json());
    }
    return o;
}

const std::vector<RecordKind>& recordKinds() {
    // Built once, on the first call; its row order is the order recordNames lists.
    static const std::vector<RecordKind> kinds{
        {"coding", "extra coding", &rec::Coding, sizeOf<coding::Codec>(), as<coding::description>,
         payloadOf<coding::Codec>},
        {"logo", "start-up logo", &rec::Logo, sizeOf<logo::Codec>(), as<logo::description>, payloadOf<logo::Codec>},
        {"gears", "gear ratio", &rec::Gears, sizeOf<gears::Codec>(), as<gears::description>, payloadOf<gears::Codec>},
        {"turbo-timer", "turbo timer", &rec::TurboTimer, sizeOf<turbo::Codec>(), as<turbo::description>,
         payloadOf<turbo::Codec>},
        {"calibration", "user calibration", &rec::Calibration, sizeOf<calibration::Codec>(),
         as<calibration::description>, payloadOf<calibration::Codec>},
        {"sensor-inputs", "sensor input", &rec::SensorInputs, sizeOf<sensors::Codec>(), as<sensors::description>,
         payloadOf<sensors::Codec>},
        {"desktop", "dashboard page", &rec::Desktop, sizeOf<desktop::Codec>(), as<desktop::description>,
         payloadOf<desktop::Codec>},
        {"polling", "diagnostics polling", &rec::Polling, sizeOf<polling::Codec>(), as<polling::description>,
         payloadOf<polling::Codec>},
        {"diag-params", "diagnostic value", &rec::DiagParams, sizeOf<diag::Codec>(), as<diag::description>,
         payloadOf<diag::Codec>},
    };
    return kinds;
}

const RecordKind* findRecord(std::string_view name) {
    // The first row with that name is returned.
    for (const RecordKind& k : recordKinds())
        if (k.name == name) return &k;
    return nullptr;
}

std::string recordNames() {
    std::string s;
    for (const RecordKind& k : recordKinds()) {
        if (!s.empty()) s += ", ";
        s += k.name;
    }
    return s;
}

}  // namespace orvanta::cli
