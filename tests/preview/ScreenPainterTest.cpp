// The painter against pictures looked at once and kept: one page of each type. Fonts
// differ between machines, so a picture may differ in a few pixels, not in its shapes.
// `make goldens` (ORVANTA_REGENERATE_GOLDENS=1) writes them anew: look at them.
#include <QImage>
#include <gtest/gtest.h>

#include <array>

#include "preview/ScreenPainter.h"

using namespace orvanta;
namespace dt = records::desktop;

namespace {

// Pages 1 to 9: one of each type, page 9 off; corners Voltage, Time, Coolant temp., Oil
// press, Empty, Fuel range.
dt::DesktopRecord sampleLayout() {
    dt::DesktopRecord r{};
    const uint8_t pages[9][6] = {{17, 1, 2, 14, 33, 164}, {18, 2, 0, 5, 1, 164}, {19, 22, 1, 1, 1, 164},
                                 {20, 4, 12, 1, 1, 164},  {21, 1, 2, 3, 4, 164}, {22, 1, 2, 3, 4, 164},
                                 {23, 1, 2, 3, 4, 164},   {24, 1, 2, 3, 4, 164}, {17, 1, 2, 3, 4, 0}};
    for (size_t p = 0; p < 9; ++p) std::copy_n(pages[p], 6, &r[p * 6]);
    const uint8_t corners[6] = {2, 16, 9, 19, 0, 7};
    std::copy_n(corners, 6, &r[60]);
    const uint8_t mains[4] = {1, 2, 14, 3}, titles[4] = {1, 2, 0, 1};
    std::copy_n(mains, 4, &r[68]);
    std::copy_n(titles, 4, &r[88]);
    return r;
}

// Pixels that differ by more than a quarter of the scale in any colour.
double differingShare(const QImage& a, const QImage& b) {
    size_t differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(ScreenPainter, EachPageTypeLooksAsItsGolden) {
    const bool regenerate = qEnvironmentVariableIsSet("ORVANTA_REGENERATE_GOLDENS");
    const dt::DesktopRecord record = sampleLayout();
    struct Case {
        int page;
        dt::PanelSize panel;
        const char* golden;
    };
    const Case cases[] = {
        {0, dt::kSmallPanel, "four-rectangles"}, {1, dt::kSmallPanel, "three-round"},
        {2, dt::kSmallPanel, "one-big"},         {3, dt::kSmallPanel, "two-graphs"},
        {4, dt::kSmallPanel, "all-warnings"},    {5, dt::kSmallPanel, "fuel-consumption"},
        {6, dt::kSmallPanel, "misfire"},         {7, dt::kSmallPanel, "retards"},
        {8, dt::kSmallPanel, "page-off"},        {0, dt::kWidePanel, "four-rectangles-800x480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString path = QString(ORVANTA_FIXTURES "/preview/%1.png").arg(c.golden);
        const QImage drawn = preview::drawScreen(dt::screenOf(record, c.page, c.panel));
        if (regenerate) {
            ASSERT_TRUE(preview::writePng(dt::screenOf(record, c.page, c.panel), path).isEmpty());
            continue;
        }
        const QImage golden = QImage(path).convertToFormat(drawn.format());
        ASSERT_FALSE(golden.isNull()) << "no golden " << path.toStdString();
        ASSERT_EQ(golden.size(), drawn.size());
        EXPECT_LT(differingShare(golden, drawn), 0.03);
    }
}

// A different page is no near match: the tolerance still sees what moved.
TEST(ScreenPainter, ToleranceStillTellsPagesApart) {
    const dt::DesktopRecord record = sampleLayout();
    const QImage four = preview::drawScreen(dt::screenOf(record, 0, dt::kSmallPanel));
    const QImage big = preview::drawScreen(dt::screenOf(record, 2, dt::kSmallPanel));
    EXPECT_GT(differingShare(four, big), 0.03);
}

}  // namespace
