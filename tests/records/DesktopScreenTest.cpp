// What the module's screen shows for a dashboard page, read from the 108 bytes: which
// value sits where, with which name, sample and unit, the title line and the corners.
#include <gtest/gtest.h>

#include <array>

#include "records/DesktopScreen.h"

using namespace orvanta::records::desktop;

namespace {

using Entry = std::array<uint8_t, 6>;

// Page 3 set as given; corners Voltage, Empty, Time, Oil press, (none), Fuel range.
DesktopRecord recordWith(const Entry& entry, uint8_t main, uint8_t title) {
    // The record starts all zero, so every page except index 2 has marker byte 0 and stays off;
    // only the entry, the corners and the two stores of page 2 are written.
    DesktopRecord r{};
    // Each page owns six bytes of the page table, so page index 2 fills bytes 12 to 17. screenOf
    // is later asked for page 2, which the description calls "Page 3".
    std::copy(entry.begin(), entry.end(), r.begin() + 2 * 6);
    const uint8_t corners[6] = {2, 0, 16, 19, 255, 7};
    // The corners fill bytes 60 to 65. Code 0 reads as "Empty" and 255 reads as "(none)" in
    // kCorners, so both cases are covered.
    std::copy(std::begin(corners), std::end(corners), r.begin() + 60);
    // The main items start at byte 68 and the title modes at byte 88, one byte per page index. The
    // offset +2 therefore picks the same page as the entry.
    r[68 + 2] = main;
    r[88 + 2] = title;
    return r;
}

// Every expected text ends with this suffix, the off pages included, so the corners are described
// whatever the page type.
const std::string kCorners =
    " Corner value, top left: Voltage 14.1 V. Corner value, top right: Empty."
    " Corner value, bottom left, upper line: Time 14:32. Corner value, bottom right, upper line: Oil press 3.4 bar."
    " Corner value, bottom left, lower line: (none). Corner value, bottom right, lower line: Fuel range 510 km.";

// Each case changes only the page entry, the main item and the title mode. This lets a difference
// in the text point to one of those three inputs.
TEST(DesktopScreen, EachPageTypeShowsItsValuesByName) {
    struct Case {
        Entry entry;
        uint8_t main;
        uint8_t title;
        std::string expected;  // before the corners
    };
    // The entries are type code, four item codes, then the marker. Type codes 17 to 24 give the
    // eight page types, and 16 is "page OFF". Main item 255 shows as "(none)", and title mode 7
    // has no name here.
    const Case cases[] = {
        {{17, 1, 2, 14, 33, 164}, 1, 1,
         "Page 3, 4 rectangular, 480x320. Title line: Param title. Main value: Speed 87 km/h."
         " Top left: Boost 1.2 bar. Top right: RPM 2450 rpm. Bottom left: Intake °C/°F 31 °C."
         " Bottom right: Haldex 30 %."},
        // Code 2 is "RPM" as a cell but "Boost" as a main value; item 4 is not a gauge.
        {{18, 2, 0, 5, 1, 164}, 2, 2,
         "Page 3, 3 round, 480x320. Title line: Track(radio)info. Left gauge: Torque 245 Nm."
         " Middle gauge: Boost 1.2 bar. Right gauge: Voltage 14.1 V. Main value: Boost 1.2 bar."},
        {{19, 22, 1, 1, 1, 164}, 14, 0,
         "Page 3, 1 big param, 480x320. Title line: Empty. Main value: Coolant temp. 90 °C."
         " Second big value: MAF 18.5 g/s."},
        // The right graph offers the main list's first 21 entries only.
        {{20, 4, 21, 1, 1, 164}, 255, 7,
         "Page 3, 2 graphics, 480x320. Title line: (unknown value 7). Main value: (none)."
         " Left graph: Torque 245 Nm. Right graph: (unknown value 21)."},
        {{21, 1, 2, 3, 4, 164}, 0, 0, "Page 3, All warnings, 480x320. All warnings: No warnings."},
        {{22, 1, 2, 3, 4, 164}, 0, 0,
         "Page 3, Fuel consumption, 480x320. Fuel consumption: InstantFC 7.8 l/100km, AveregeFC 6.9 l/100km,"
         " TripFC 8.6 l."},
        {{23, 1, 2, 3, 4, 164}, 0, 0,
         "Page 3, Misfire, 480x320. Misfire: Cylinder 1 0, Cylinder 2 0, Cylinder 3 0, Cylinder 4 0."},
        {{24, 1, 2, 3, 4, 164}, 0, 0,
         "Page 3, Retards, 480x320. Retards: Cylinder 1 0.0 °, Cylinder 2 0.0 °, Cylinder 3 -1.5 °,"
         " Cylinder 4 0.0 °."},
        // Off: by the marker, by the type "page OFF", or by a type code no page has.
        {{16, 1, 2, 3, 4, 0}, 1, 1, "Page 3, page OFF, 480x320."},
        {{17, 1, 2, 3, 4, 163}, 1, 1, "Page 3, page OFF, 480x320."},
        {{16, 1, 2, 3, 4, 164}, 1, 1, "Page 3, page OFF, 480x320."},
        {{40, 1, 2, 3, 4, 164}, 1, 1, "Page 3, page OFF, 480x320."},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels each failure with the expected text, so the failing case is known
        // without an index.
        SCOPED_TRACE(c.expected);
        const Screen s = screenOf(recordWith(c.entry, c.main, c.title), 2, kSmallPanel);
        // A page is on only when its marker is 164 and its code is 17 to 24. For example, {16,
        // ..., 164} is off because 16 is the off type, and {40, ..., 164} is off because no page
        // has that code.
        EXPECT_EQ(s.on, c.entry[5] == 164 && c.entry[0] > 16 && c.entry[0] <= 24);
        EXPECT_EQ(s.description(), c.expected + kCorners);
    }
}

// For both panels and each code 16 to 24, every element box must be non-empty, lie inside the
// panel and share no area with any other box.
TEST(DesktopScreen, EverythingFitsThePanelWithoutOverlapping) {
    for (const PanelSize panel : {kSmallPanel, kWidePanel}) {
        for (uint8_t code = 16; code <= 24; ++code) {
            SCOPED_TRACE(std::to_string(panel.width) + " type code " + std::to_string(code));
            const Screen s = screenOf(recordWith({code, 1, 2, 3, 4, 164}, 1, 1), 2, panel);
            for (size_t i = 0; i < s.elements.size(); ++i) {
                const Box& a = s.elements[i].box;
                EXPECT_GT(a.w, 0);
                EXPECT_GT(a.h, 0);
                EXPECT_GE(a.x, 0);
                EXPECT_GE(a.y, 0);
                EXPECT_LE(a.x + a.w, panel.width);
                EXPECT_LE(a.y + a.h, panel.height);
                for (size_t j = i + 1; j < s.elements.size(); ++j) {
                    const Box& b = s.elements[j].box;
                    // Two boxes are apart when one lies wholly left, right, above or below the
                    // other. Shared edges count as apart: if a spans x from 0 to 100, a box
                    // starting at x 100 passes.
                    const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                    EXPECT_TRUE(apart) << s.elements[i].role << " overlaps " << s.elements[j].role;
                }
            }
        }
    }
}

TEST(DesktopScreen, PanelFollowsTheLcdTypeAndPagesInUseFollowTheMarker) {
    // Only the "800x480" entry gives the wide panel here. The R61581 text and the empty string
    // both fall back to 480x320.
    EXPECT_EQ(panelForLcdType("20 - LCD 800x480"), (PanelSize{800, 480}));
    EXPECT_EQ(panelForLcdType("19 - LCD 3.2\" R61581"), (PanelSize{480, 320}));
    EXPECT_EQ(panelForLcdType(""), (PanelSize{480, 320}));
    // Only the first 34 characters are compared, which is enough to show that the description's
    // resolution follows the panel.
    EXPECT_EQ(screenOf(recordWith({17, 1, 2, 3, 4, 164}, 1, 1), 2, kWidePanel).description().substr(0, 34),
              "Page 3, 4 rectangular, 800x480. Ti");

    // The marker is byte 5 of each six-byte entry. Pages 0, 4 and 9 carry 164, and page 6 carries
    // 163 and is left out. The result lists page indexes in ascending order.
    DesktopRecord r{};
    r[5] = 164;
    r[4 * 6 + 5] = 164;
    r[9 * 6 + 5] = 164;
    r[6 * 6 + 5] = 163;
    EXPECT_EQ(pagesInUse(r), (std::vector<int>{0, 4, 9}));
}

}  // namespace
