#include "cli/RecordCatalogue.h"

#include <algorithm>
#include <array>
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

template <class Codec>
concept HasSavePayload = requires(const typename Codec::Record& r) {
    { Codec::savePayload(r) };
};

template <class Codec>
typename Codec::Record recordOf(std::span<const uint8_t> bytes) {
    typename Codec::Record r{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), r.size()), r.begin());
    return r;
}

template <class Codec>
std::vector<uint8_t> payloadOf(std::span<const uint8_t> bytes) {
    const auto r = recordOf<Codec>(bytes);
    if constexpr (HasSavePayload<Codec>) {
        const auto p = Codec::savePayload(r);
        return {p.begin(), p.end()};
    } else {
        return {r.begin(), r.end()};
    }
}

template <class Codec>
typename Codec::Editors editorsOf(std::span<const uint8_t> bytes) {
    auto r = recordOf<Codec>(bytes);
    return Codec::unpack(r);
}

// A list selection: the item's text, null for none or an index the list does not have.
template <size_t N>
Json item(const std::array<std::string_view, N>& list, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(N)) return nullptr;
    return list[static_cast<size_t>(index)];
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Check boxes by the object name the window gives them.
template <size_t N>
Json flags(const BitTable<N>& table, const Flags<N>& values) {
    Json o = Json::object();
    for (size_t i = 0; i < N; ++i) o.set(std::string(table[i].editor), values[i]);
    return o;
}

Json codingFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<coding::Codec>(bytes);
    Json o = Json::object();
    o.set("flags", flags(coding::kFlags, e.flags));
    o.set("speedLimit", e.speedLimit);
    o.set("eu", e.eu);
    o.set("breakMinutes", e.breakMinutes);
    o.set("breakKm", e.breakKm);
    o.set("lineColour", item(coding::kLineColours, e.lineColour));
    o.set("longUp", item(coding::kLongPressActions, e.longUp));
    o.set("longDown", item(coding::kLongPressActions, e.longDown));
    o.set("repeatedMessagesOff", e.repeatedMessagesOff);
    o.set("coolantSource", item(coding::kCoolantSources, e.coolantSource));
    o.set("oilTempFromG266", e.oilTempFromG266);
    o.set("inputRemap", item(coding::kInputRemaps, e.inputRemap));
    o.set("fuelGaugeRange", item(coding::kFuelGaugeRanges, e.fuelGaugeRange));
    o.set("levelWarnings", e.levelWarnings);
    return o;
}

Json logoFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<logo::Codec>(bytes);
    Json o = Json::object();
    o.set("flags", flags(logo::kFlags, e.flags));
    o.set("screenSaverType", item(logo::kScreenSaverTypes, e.screenSaverType));
    o.set("goodbyeSeconds", e.goodbyeSeconds);
    o.set("welcomeSeconds", e.welcomeSeconds);
    return o;
}

Json gearsFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<gears::Codec>(bytes);
    Json ratios = Json::array(), speeds = Json::array();
    for (int64_t r : e.ratios) {
        ratios.push(r);
        const auto s = gears::speedForRatio(r);
        speeds.push(s ? Json(*s) : Json());
    }
    Json o = Json::object();
    o.set("ratios", std::move(ratios));
    o.set("speedsAt2000Rpm", std::move(speeds));
    return o;
}

Json turboHalf(const turbo::Half& h) {
    Json o = Json::object();
    o.set("enabled", h.enabled);
    o.set("time", h.time);
    o.set("temperature", h.temperature);
    o.set("rpmMax", h.rpmMax);
    o.set("rpmMin", h.rpmMin);
    return o;
}

Json turboFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<turbo::Codec>(bytes);
    Json o = Json::object();
    o.set("cooling", turboHalf(e.cooling));
    o.set("heating", turboHalf(e.heating));
    o.set("options", flags(turbo::kOptions, e.options));
    return o;
}

Json calibrationFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<calibration::Codec>(bytes);
    Json pairs = Json::array();
    for (size_t i = 0; i < calibration::kPairs; ++i) {
        Json p = Json::object();
        p.set("row", trimmed(calibration::kRows[i].caption));
        p.set("new", e.pairs[i].newer);
        p.set("old", e.pairs[i].older);
        pairs.push(std::move(p));
    }
    Json o = Json::object();
    o.set("pairs", std::move(pairs));
    return o;
}

Json sensorFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<sensors::Codec>(bytes);
    Json coefficients = Json::object();
    for (size_t i = 0; i < 3; ++i) coefficients.set(std::string(sensors::kCoefficientNames[i]), e.coefficients[i]);
    Json o = Json::object();
    o.set("channel1Type", item(sensors::kChannel1Types, e.channel1Type));
    o.set("referenceVoltage", e.referenceVoltage);
    o.set("upperResistor", e.upperResistor);
    o.set("channel14Type", item(sensors::kChannel14Types, e.channel14Type));
    o.set("coefficientsThousandths", std::move(coefficients));
    return o;
}

Json desktopFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<desktop::Codec>(bytes);
    const desktop::DesktopLayout& l = e.layout;
    Json pages = Json::array();
    for (int p = 0; p < static_cast<int>(desktop::kPageCount); ++p) {
        Json page = Json::object();
        page.set("page", p + 1);
        page.set("on", l.marker(p) == desktop::kPageOn);
        page.set("type", item(desktop::kPageTypes, int64_t(l.typeCode(p)) - desktop::kTypeCodeBase));
        Json items = Json::array();
        for (int n = 1; n <= 4; ++n) items.push(l.item(p, n));
        page.set("items", std::move(items));
        page.set("mainValue", item(desktop::kMainList, l.mainItems[static_cast<size_t>(p)]));
        page.set("titleLine", item(desktop::kTitleModes, l.titleModes[static_cast<size_t>(p)]));
        pages.push(std::move(page));
    }
    Json corners = Json::array();
    for (int c : e.corners) corners.push(item(desktop::kCornerList, c));
    Json o = Json::object();
    o.set("pages", std::move(pages));
    o.set("corners", std::move(corners));
    return o;
}

Json pollingFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<polling::Codec>(bytes);
    Json units = Json::array();
    for (size_t u = 0; u < polling::kUnitCount; ++u) {
        Json groups = Json::array();
        for (size_t row = 0; row < polling::kRows; ++row) groups.push(e.groups[u * polling::kRows + row]);
        Json unit = Json::object();
        unit.set("unit", polling::kUnits[u].caption);
        unit.set("groups", std::move(groups));
        units.push(std::move(unit));
    }
    Json o = Json::object();
    o.set("units", std::move(units));
    return o;
}

Json diagFields(std::span<const uint8_t> bytes) {
    const auto e = editorsOf<diag::Codec>(bytes);
    Json values = Json::array();
    for (size_t i = 0; i < diag::kEntryCount; ++i) {
        const diag::Entry& entry = diag::kEntries[i];
        const diag::DiagValue& v = e.values[i];
        Json value = Json::object();
        value.set("value", entry.caption);
        value.set("inUse", v.inUse);
        const int unit = v.unit.value_or(-1);
        value.set("unit", unit >= 0 && unit < entry.unitCount ? Json(entry.units[static_cast<size_t>(unit)]) : Json());
        value.set("unitCode", bytes.size() > i * diag::kEntrySize + 2 ? bytes[i * diag::kEntrySize + 2] : 0);
        value.set("group", v.group);
        value.set("number", v.number);
        values.push(std::move(value));
    }
    Json o = Json::object();
    o.set("values", std::move(values));
    return o;
}

template <class Codec>
constexpr size_t sizeOf() {
    return std::tuple_size_v<typename Codec::Record>;
}

}  // namespace

const std::vector<RecordKind>& recordKinds() {
    static const std::vector<RecordKind> kinds{
        {"coding", "extra coding", &rec::Coding, sizeOf<coding::Codec>(), codingFields, payloadOf<coding::Codec>},
        {"logo", "start-up logo", &rec::Logo, sizeOf<logo::Codec>(), logoFields, payloadOf<logo::Codec>},
        {"gears", "gear ratio", &rec::Gears, sizeOf<gears::Codec>(), gearsFields, payloadOf<gears::Codec>},
        {"turbo-timer", "turbo timer", &rec::TurboTimer, sizeOf<turbo::Codec>(), turboFields, payloadOf<turbo::Codec>},
        {"calibration", "user calibration", &rec::Calibration, sizeOf<calibration::Codec>(), calibrationFields,
         payloadOf<calibration::Codec>},
        {"sensor-inputs", "sensor input", &rec::SensorInputs, sizeOf<sensors::Codec>(), sensorFields,
         payloadOf<sensors::Codec>},
        {"desktop", "dashboard page", &rec::Desktop, sizeOf<desktop::Codec>(), desktopFields, payloadOf<desktop::Codec>},
        {"polling", "diagnostics polling", &rec::Polling, sizeOf<polling::Codec>(), pollingFields,
         payloadOf<polling::Codec>},
        {"diag-params", "diagnostic value", &rec::DiagParams, sizeOf<diag::Codec>(), diagFields, payloadOf<diag::Codec>},
    };
    return kinds;
}

const RecordKind* findRecord(std::string_view name) {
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
