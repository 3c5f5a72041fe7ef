// The window's frame: caption, size, the tab row before and after connecting, the
// status bar's menu.
#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"
#include "ui/kit/RecordPageKit.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

const std::vector<std::pair<std::string, bool>> kTabs = {
    {"Config", true},          {"Screen Setup", true},     {"Extra Coding", true},
    {"TurboTimer", true},      {"Desktop", true},          {"IMZ Disk Image Loader", true},
    {"Transmission", true},    {"Keys emul", false},       {"Firmware load", false},
    {"Diagnostics", false},    {"TabSheet17", false},      {"User Calibration", true},
    {"Maintenance", true},     {"AutoDiag Setup", true},   {"Protected settings", false},
    {"Extended", true},        {"PDC ", true},             {"Installer", true},
};

std::vector<std::pair<std::string, bool>> tabRow(QTabWidget* pages) {
    std::vector<std::pair<std::string, bool>> row;
    for (int i = 0; i < pages->count(); ++i) row.emplace_back(pages->tabText(i).toStdString(), pages->isTabVisible(i));
    return row;
}

TEST(WindowFrame, CaptionSizeAndPlace) {
    WindowHarness h;
    EXPECT_EQ(h.window().windowTitle(), "Shell Orvanta (HW ver. 7.x)  22/02/2026");
    EXPECT_EQ(h.window().size(), QSize(1201, 720));
    EXPECT_EQ(h.window().pos(), QPoint(0, 0));
}

TEST(WindowFrame, NeverShownTabsStayOutOfTheRowAlsoAfterConnecting) {
    WindowHarness h;
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    ASSERT_TRUE(pages);
    EXPECT_EQ(tabRow(pages), kTabs);
    EXPECT_FALSE(pages->widget(8)->isEnabled()) << "\"Firmware load\" is disabled";
    ASSERT_TRUE(h.connect());
    EXPECT_EQ(tabRow(pages), kTabs);
    EXPECT_EQ(pages->currentIndex(), 0);

    // The status bar's only menu item changes nothing that can be seen.
    auto* menu = h.find<QMenu>("PopupMenu1");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Visible");
    menu->actions()[0]->trigger();
    EXPECT_EQ(tabRow(pages), kTabs);
}

// From 1024×600 up everything is in view: the side panels whole, no scroll bars around
// the window's content (the pages scroll on their own).
TEST(WindowFrame, UsableFrom1024x600Up) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    for (QSize size : {QSize(1024, 600), QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        h.window().resize(size);
        WindowHarness::waitFor([] { return false; }, 100);
        auto* outer = h.find<QScrollArea>("ScrollBox1");
        ASSERT_TRUE(outer);
        EXPECT_FALSE(outer->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(outer->verticalScrollBar()->isVisible());
        for (const char* panel : {"Panel1", "Panel2"}) {
            QWidget* w = h.find<QWidget>(panel);
            const QRect inWindow(w->mapTo(&h.window(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(h.window().rect().contains(inWindow)) << panel;
        }
        // The pages take the height there is: no empty band under them.
        auto* pages = h.find<QTabWidget>("cxPageControl1");
        const int bottom = pages->mapTo(&h.window(), QPoint(0, pages->height())).y();
        EXPECT_GT(bottom, h.find<QWidget>("ProgressBar1")->mapTo(&h.window(), QPoint(0, 0)).y() - 40);
    }
}

// No control posts a state the loop cannot perform: such a control is disabled and says
// why, whatever page it is on and whatever enables its neighbours.
TEST(WindowFrame, EveryRequestControlIsPerformedOrSaysItIsNotAvailable) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    h.buildEveryPage();
    const auto& states = h.window().loop().states();
    int declared = 0;
    for (QWidget* w : h.window().findChildren<QWidget*>()) {
        const QVariant state = w->property(ui::kit::kRequestStateProperty);
        if (!state.isValid()) continue;
        ++declared;
        SCOPED_TRACE(w->objectName().toStdString());
        if (states.has(state.toInt())) {
            EXPECT_FALSE(ui::kit::isUnavailable(w));
            continue;
        }
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(w->toolTip().toStdString(), ui::kit::kNotAvailableTip);
    }
    EXPECT_GT(declared, 50) << "the request controls declare their states";
}

}  // namespace
