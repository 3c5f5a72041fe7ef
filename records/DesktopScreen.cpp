/*
 * Builds a Screen for one dashboard page of a desktop record, and the words a screen reader says
 * for it. screenOf reads the page's entry (type byte, the marker at byte 5, item codes) and
 * decides whether the page is drawn. It places each element with at(), using fractions of the
 * panel. Pages with an editor get a title line and a layout for their type, other pages get a
 * fixed panel of sample rows, and every valid page ends with six corner values. valueElement gives
 * each element a sample value and unit from kSamples by its name, and Screen::description turns
 * the finished elements into one string.
 */
#include "records/DesktopScreen.h"

#include <cmath>
#include <span>
#include <string_view>

namespace orvanta::records::desktop {

namespace {

// A value the module could show for each name its lists offer, with its unit, so that
// the preview reads like a dashboard. Names absent here show without a value.
struct Sample {
    std::string_view name;
    std::string_view value;
    std::string_view unit;
};
// Looked up by exact, whole-name match against list text, so "Oil press." and "Oil press" are
// separate entries and each needs its own line.
constexpr Sample kSamples[] = {
    {"Speed", "87", "km/h"},          {"Boost", "1.2", "bar"},          {"RPM", "2450", "rpm"},
    {"Voltage", "14.1", "V"},         {"InstantFC", "7.8", "l/100km"},  {"AveregeFC", "6.9", "l/100km"},
    {"MaxSpeed", "182", "km/h"},      {"AvrSpeed", "64", "km/h"},       {"Trip distance", "123.4", "km"},
    {"Distance", "45210", "km"},      {"Trip time", "1:24", "h"},       {"Fuel level", "42", "l"},
    {"Fuel range", "510", "km"},      {"Horsepower", "156", "hp"},      {"Torque", "245", "Nm"},
    {"Intake °C/°F", "31", "°C"},     {"Coolant temp.", "90", "°C"},    {"Air temp.", "18", "°C"},
    {"EGT1 temp.", "640", "°C"},      {"EGT2 temp.", "620", "°C"},      {"EGT temp.", "640", "°C"},
    {"Gear Oil temp.", "78", "°C"},   {"Oil temp.", "96", "°C"},        {"Oil level", "85", "%"},
    {"Oil press.", "3.4", "bar"},     {"Oil press", "3.4", "bar"},      {"Date", "13.12.26", ""},
    {"Time", "14:32", ""},            {"TripFC", "8.6", "l"},           {"AFR", "14.7", ""},
    {"Lymbda", "1.00", "λ"},          {"Steering angle°", "-12", "°"},  {"MAF", "18.5", "g/s"},
    {"Throttle", "23", "%"},          {"Fuel press", "4.1", "bar"},     {"LPG", "65", "%"},
    {"Haldex", "30", "%"},
};

// Linear scan that stops at the first match; a name with no match leaves value and unit as they
// were, which is empty for a fresh Element.
void fillSample(Element& e) {
    for (const Sample& s : kSamples)
        if (s.name == e.name) {
            e.value = s.value;
            e.unit = s.unit;
            return;
        }
}

// The item of a list for a stored code: 255 is a box left without a selection.
std::string itemName(std::span<const std::string_view> list, uint8_t code) {
    // 255 is tested before the range check; a code past the list's end, such as 3 in a two-item
    // list, gives "(unknown value 3)" instead of reading out of bounds.
    if (code == 255) return "(none)";
    if (code >= list.size()) return "(unknown value " + std::to_string(code) + ")";
    return std::string(list[code]);
}

// MainShort is a prefix view of kMainList, its first kMainListShort items, so a code past that
// prefix reads as unknown; a kind not handled gives an empty span, making every code but 255
// unknown.
std::span<const std::string_view> listOf(ListKind kind) {
    switch (kind) {
    case ListKind::Cell: return kCellList;
    case ListKind::Main: return kMainList;
    case ListKind::MainShort: return std::span<const std::string_view>(kMainList).first(kMainListShort);
    case ListKind::Round: return kRoundList;
    case ListKind::Graph: return kGraphList;
    }
    return {};
}

// Places are fractions of the panel, so both panels keep the same arrangement.
Box at(PanelSize p, double x, double y, double w, double h) {
    // Both edges are rounded and the size is their difference, so boxes sharing an edge fraction
    // meet exactly; e.g. x 0.02, w 0.3 on 480 gives left lround(9.6)=10, right lround(153.6)=154,
    // width 144.
    const int left = static_cast<int>(std::lround(x * p.width));
    const int top = static_cast<int>(std::lround(y * p.height));
    return {left, top, static_cast<int>(std::lround((x + w) * p.width)) - left,
            static_cast<int>(std::lround((y + h) * p.height)) - top};
}

// The sample is looked up only after name is set, since fillSample matches on it.
Element valueElement(Shape shape, Box box, std::string role, std::string name) {
    Element e;
    e.shape = shape;
    e.box = box;
    e.role = std::move(role);
    e.name = std::move(name);
    fillSample(e);
    return e;
}

// The rows a fixed page shows, as samples.
std::vector<std::string_view> panelRows(int type) {
    switch (type) {
    case AllWarnings: return {"No warnings"};
    case FuelConsumption: return {"InstantFC", "AveregeFC", "TripFC"};
    case Misfire: return {"Cylinder 1", "Cylinder 2", "Cylinder 3", "Cylinder 4"};
    case Retards: return {"Cylinder 1", "Cylinder 2", "Cylinder 3", "Cylinder 4"};
    }
    return {};
}

Element fixedPanel(PanelSize p, int type) {
    Element panel;
    panel.shape = Shape::Panel;
    panel.box = at(p, 0.02, 0.14, 0.96, 0.62);
    panel.role = "Panel";
    // Indexes kPageTypes directly; screenOf only calls this with a type already checked to be
    // above PageOff and below kPageTypeCount.
    panel.name = std::string(kPageTypes[static_cast<size_t>(type)]);
    const std::vector<std::string_view> rows = panelRows(type);
    // The top 20% of the panel's 0.62 height is left for the caption and the rest is split into
    // four slots of 0.124; row i starts at 0.264 + 0.124·i, so a fourth row ends at 0.76, the
    // panel's bottom.
    const double rowHeight = 0.62 * 0.8 / 4;
    for (size_t i = 0; i < rows.size(); ++i) {
        Element r = valueElement(Shape::Cell, at(p, 0.06, 0.14 + 0.62 * 0.2 + rowHeight * static_cast<double>(i), 0.88,
                                                 rowHeight),
                                 "Row " + std::to_string(i + 1), std::string(rows[i]));
        // No kSamples entry is named "Cylinder n", so these rows get their values here;
        // FuelConsumption rows take theirs from kSamples.
        if (type == Misfire) r.value = "0";
        if (type == Retards) {
            r.value = i == 2 ? "-1.5" : "0.0";
            r.unit = "°";
        }
        panel.rows.push_back(std::move(r));
    }
    return panel;
}

// The corner codes are read from kCornerOffset onward, not from the page's entry, so every page
// shows the same six corners.
void addCorners(Screen& s, const DesktopRecord& record) {
    // Top left, top right, bottom left and right on the upper line, then on the lower.
    static constexpr std::string_view keys[6] = {"cornerTopLeft",          "cornerTopRight",
                                                 "cornerBottomLeftUpper",  "cornerBottomRightUpper",
                                                 "cornerBottomLeftLower",  "cornerBottomRightLower"};
    // Each row is x, y, w, h; the top pair sits above the content area that starts at 0.14, and
    // the two lower lines start at 0.77 and 0.88, below content that ends at 0.76.
    static constexpr double places[6][4] = {{0.02, 0.0, 0.3, 0.12},   {0.68, 0.0, 0.3, 0.12},
                                            {0.02, 0.77, 0.46, 0.11}, {0.52, 0.77, 0.46, 0.11},
                                            {0.02, 0.88, 0.46, 0.11}, {0.52, 0.88, 0.46, 0.11}};
    for (size_t i = 0; i < 6; ++i) {
        const Field& f = description().field(keys[i]);
        Element e = valueElement(Shape::Corner, at(s.panel, places[i][0], places[i][1], places[i][2], places[i][3]),
                                 std::string(f.said()), itemName(f.items, record[kCornerOffset + i]));
        // Odd indices are the right-hand corners in keys' order.
        e.alignRight = i % 2 == 1;
        s.elements.push_back(std::move(e));
    }
}

// Reads "role: name value unit"; the unit is added only together with a value, and the value only
// when it is not empty.
std::string said(const Element& e) {
    std::string s = e.role + ": " + e.name;
    if (!e.value.empty()) s += " " + e.value + (e.unit.empty() ? "" : " " + e.unit);
    return s;
}

}  // namespace

// Substring test, so any item text containing "800x480" selects the wide panel and all other text
// the small one.
PanelSize panelForLcdType(std::string_view lcdTypeText) {
    return lcdTypeText.find("800x480") != std::string_view::npos ? kWidePanel : kSmallPanel;
}

// The marker is byte 5 of each kEntrySize-byte entry; pages come out in ascending order.
std::vector<int> pagesInUse(const DesktopRecord& record) {
    std::vector<int> out;
    for (int p = 0; p < static_cast<int>(kPageCount); ++p)
        if (record[static_cast<size_t>(p) * kEntrySize + 5] == kPageOn) out.push_back(p);
    return out;
}

Screen screenOf(const DesktopRecord& record, int page, PanelSize panel) {
    Screen s;
    s.panel = panel;
    s.page = page;
    const size_t entry = static_cast<size_t>(page) * kEntrySize;
    // An invalid page index never reads the record; its type is PageOff.
    const int type = validPage(page) ? static_cast<int>(record[entry]) - kTypeCodeBase : PageOff;
    // A page is drawn only when it is valid, its marker equals kPageOn and its type lies strictly
    // between PageOff and kPageTypeCount.
    s.on = validPage(page) && record[entry + 5] == kPageOn && type > PageOff && type < kPageTypeCount;
    s.type = s.on ? type : PageOff;
    if (!s.on) {
        Element off;
        off.shape = Shape::Off;
        off.box = at(panel, 0.02, 0.14, 0.96, 0.62);
        off.role = "Page";
        off.name = std::string(kPageTypes[PageOff]);
        s.elements.push_back(std::move(off));
        // An invalid page gets only the "off" element, while a valid page that is off still shows
        // its corners.
        if (validPage(page)) addCorners(s, record);
        return s;
    }

    // Types that editorFor returns null for fall through to the fixed panel in the else branch.
    if (const TypeEditorInfo* editor = editorFor(type)) {
        const auto at_ = static_cast<size_t>(page);
        const Field& titleField = description().field("page1TitleLine");
        const Field& mainField = description().field("page1MainValue");
        // The main item code is kept at kMainItemsOffset + page, outside the page's own entry.
        const std::string mainName = itemName(listOf(editor->mainList), record[kMainItemsOffset + at_]);
        // The title line: the main value's name, the radio's track, or nothing.
        Element title;
        title.shape = Shape::Title;
        title.box = at(panel, 0.33, 0.0, 0.34, 0.12);
        title.role = std::string(titleField.caption);
        // Mode 1 repeats the main value's name as the title's value, mode 2 shows a sample radio
        // line, and any other mode shows only the mode's name.
        const uint8_t mode = record[kTitleModesOffset + at_];
        title.name = itemName(titleField.items, mode);
        if (mode == 1) title.value = mainName;
        if (mode == 2) title.value = "FM 101.8 · Track info";
        s.elements.push_back(std::move(title));

        // Item n reads byte entry + 1 + n and resolves it in the editor's nth list.
        auto item = [&](int n) { return itemName(listOf(editor->itemLists[static_cast<size_t>(n)]), record[entry + 1 + static_cast<size_t>(n)]); };
        const std::string mainRole(mainField.caption);
        // A type with an editor but no case here gets only its title line and the corners.
        switch (type) {
        case FourRectangles: {
            static constexpr const char* roles[4] = {"Top left", "Top right", "Bottom left", "Bottom right"};
            // Columns at 0.02 and 0.68, each 0.3 wide, leave 0.34 to 0.66 for the big main value;
            // rows at 0.14 and 0.46, each 0.3 high, end at 0.76.
            static constexpr double places[4][2] = {{0.02, 0.14}, {0.68, 0.14}, {0.02, 0.46}, {0.68, 0.46}};
            s.elements.push_back(valueElement(Shape::Big, at(panel, 0.34, 0.14, 0.32, 0.62), mainRole, mainName));
            for (int n = 0; n < 4; ++n)
                s.elements.push_back(valueElement(Shape::Cell, at(panel, places[n][0], places[n][1], 0.3, 0.3),
                                                  roles[n], item(n)));
            break;
        }
        case ThreeRound: {
            static constexpr const char* roles[3] = {"Left gauge", "Middle gauge", "Right gauge"};
            // Gauges start at x 0.02, 0.34 and 0.66, each 0.32 wide, and the main value strip sits
            // beneath them at 0.63.
            for (int n = 0; n < 3; ++n)
                s.elements.push_back(valueElement(Shape::Gauge, at(panel, 0.02 + 0.32 * n, 0.14, 0.32, 0.48),
                                                  roles[n], item(n)));
            s.elements.push_back(valueElement(Shape::Cell, at(panel, 0.25, 0.63, 0.5, 0.13), mainRole, mainName));
            break;
        }
        case OneBig:
            s.elements.push_back(valueElement(Shape::Big, at(panel, 0.02, 0.14, 0.47, 0.62), mainRole, mainName));
            s.elements.push_back(
                valueElement(Shape::Big, at(panel, 0.51, 0.14, 0.47, 0.62), "Second big value", item(0)));
            break;
        case TwoGraphs:
            s.elements.push_back(valueElement(Shape::Cell, at(panel, 0.25, 0.14, 0.5, 0.13), mainRole, mainName));
            s.elements.push_back(valueElement(Shape::Graph, at(panel, 0.02, 0.29, 0.47, 0.47), "Left graph", item(0)));
            s.elements.push_back(
                valueElement(Shape::Graph, at(panel, 0.51, 0.29, 0.47, 0.47), "Right graph", item(1)));
            break;
        }
    } else {
        s.elements.push_back(fixedPanel(panel, type));
    }
    // Corners are added last, so they come after the content in both elements and the description.
    addCorners(s, record);
    return s;
}

// The page is read 1-based and the "off" element is skipped, so an off page reads its header and
// then its corners; the title reads its role and mode name but not its value, and a panel reads
// its caption followed by its rows, separated by commas.
std::string Screen::description() const {
    std::string s = "Page " + std::to_string(page + 1) + ", " + std::string(kPageTypes[static_cast<size_t>(type)]) +
                    ", " + std::to_string(panel.width) + "x" + std::to_string(panel.height) + ".";
    for (const Element& e : elements) {
        if (e.shape == Shape::Off) continue;
        if (e.shape == Shape::Title) {
            s += " " + e.role + ": " + e.name + ".";
            continue;
        }
        if (e.shape == Shape::Panel) {
            s += " " + e.name + ":";
            for (size_t i = 0; i < e.rows.size(); ++i)
                s += std::string(i ? ", " : " ") + e.rows[i].name +
                     (e.rows[i].value.empty() ? "" : " " + e.rows[i].value) +
                     (e.rows[i].unit.empty() ? "" : " " + e.rows[i].unit);
            s += ".";
            continue;
        }
        s += " " + said(e) + ".";
    }
    return s;
}

}  // namespace orvanta::records::desktop
