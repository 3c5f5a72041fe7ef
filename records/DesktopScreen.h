#pragma once
// What the module's screen shows for one dashboard page: the rectangles of its cells,
// gauges, big values, graphs or fixed panel, each with the value's name, a sample value
// and its unit, the title line, and the six corner values in their corners. A pure
// function of the 108-byte record and the panel's size, so the window's preview and
// `orvanta preview` draw the same thing and a test can read it without pixels.
#include <string>
#include <string_view>
#include <vector>

#include "records/Desktop.h"

namespace orvanta::records::desktop {

// The module's panels: the 3.2"/3.5" ones, and the 800x480 one.
struct PanelSize {
    int width = 480;
    int height = 320;
    bool operator==(const PanelSize&) const = default;
};
constexpr PanelSize kSmallPanel{480, 320};
constexpr PanelSize kWidePanel{800, 480};
// The panel of an LCD type of the system configuration, by the type's item text
// ("20 - LCD 800x480"): the 800x480 one says so; every other type is a 480x320 panel.
PanelSize panelForLcdType(std::string_view lcdTypeText);

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

enum class Shape {
    Cell,    // a rectangle with a value
    Gauge,   // a round gauge
    Big,     // a big value
    Graph,   // a value over time
    Panel,   // a fixed page's panel: its caption, rows of sample values
    Title,   // the title line
    Corner,  // a corner value
    Off,     // "page OFF"
};

// One thing on the screen. name: the value's name as the editor's list calls it (the
// fixed panel's caption, the title line's mode); empty where the list has no such item.
struct Element {
    Shape shape = Shape::Cell;
    Box box;
    std::string role;    // where it is: "Top left", "Main value", "Left gauge", ...
    std::string name;    // "Boost"
    std::string value;   // a sample the module could show: "1.2"
    std::string unit;    // "bar"
    bool alignRight = false;  // the right-hand corners
    std::vector<Element> rows;  // a panel's sample rows (their boxes are inside the panel's)
};

struct Screen {
    PanelSize panel;
    int page = 0;  // 0..9
    bool on = false;
    int type = PageOff;        // the page type number, PageOff for a page not in use
    std::vector<Element> elements;

    // In words, as a screen reader says it and a test compares it:
    // "Page 2, 4 rectangular, 480x320. Title line: Param title. Main value: Speed 87 km/h. ..."
    std::string description() const;
};

// The screen of page (0..9) of the record, on that panel. A page whose marker is not
// 164, or whose type is no page to draw, is off: only its corner values and "page OFF".
Screen screenOf(const DesktopRecord& record, int page, PanelSize panel);

// The pages the module shows (marker 164), in order.
std::vector<int> pagesInUse(const DesktopRecord& record);

}  // namespace orvanta::records::desktop
