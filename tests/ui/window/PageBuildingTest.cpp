// The window builds each page the first time it is needed (its tab shown, or the
// handshake's configuration to unpack), or in the pauses after it first shows.
#include <QScrollArea>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"

using namespace orvanta;
using test::WindowHarness;

TEST(PageBuilding, NoPageBeforeTheFirstPaintThenEachUnderItsTabWithItsName) {
    WindowHarness h;
    ui::TForm3& w = h.window();
    QTabWidget* pages = w.pageControl();
    ASSERT_TRUE(pages);
    for (int i = 0; i < pages->count(); ++i) EXPECT_FALSE(w.pageBuilt(i)) << pages->tabText(i).toStdString();

    // Shown before the pauses have built it.
    pages->setCurrentIndex(4);
    EXPECT_TRUE(w.pageBuilt(4));
    EXPECT_FALSE(w.pageBuilt(5));

    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.everyPageBuilt(); }))
        << "the pages were not all built after the window showed";
    const char* names[] = {"TabSheet1",  "cxTabSheet1", "cxTabSheet5", "TabSheet8",  "TabSheet10", "TabSheet4",
                           "TabSheet3",  "cxTabSheet2", "TabSheet2",   "TabSheet16", "TabSheet17", "TabSheet19",
                           "TabSheet18", "TabSheet22",  "TabSheet28",  "TabSheet29", "TabSheet20", "TabSheet21"};
    ASSERT_EQ(pages->count(), static_cast<int>(std::size(names)));
    for (int i = 0; i < pages->count(); ++i) {
        auto* scroll = qobject_cast<QScrollArea*>(pages->widget(i));
        ASSERT_TRUE(scroll && scroll->widget()) << names[i];
        EXPECT_EQ(scroll->widget()->objectName(), names[i]);
    }
}

TEST(PageBuilding, TheHandshakeBuildsThePagesTheConfigurationGoesInto) {
    // Never shown: no pauses build pages, the configuration's reply does.
    WindowHarness h;
    h.window().hide();
    ASSERT_TRUE(h.connect());
    // "Config", the "Installer" editors it carries, and "Extra Coding" whose level
    // warnings the installer codes switch; no other.
    for (int i = 0; i < h.window().pageControl()->count(); ++i)
        EXPECT_EQ(h.window().pageBuilt(i), i == 0 || i == 2 || i == 17) << i;
}
