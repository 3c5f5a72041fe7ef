// The window builds each page the first time it is needed: its tab shown, or the
// handshake's configuration to unpack.
#include <QScrollArea>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"

using namespace orvanta;
using test::WindowHarness;

TEST(PageBuilding, PagesAreBuiltWhenFirstNeededUnderTheirTabsWithTheirNames) {
    WindowHarness h;
    ui::TForm3& w = h.window();
    QTabWidget* pages = w.pageControl();
    ASSERT_TRUE(pages);
    for (int i = 0; i < pages->count(); ++i) EXPECT_FALSE(w.pageBuilt(i)) << pages->tabText(i).toStdString();

    // The configuration goes into "Config" and the "Installer" editors it carries, whose
    // codes switch the level warnings of "Extra Coding".
    ASSERT_TRUE(h.connect());
    const struct {
        const char* caption;
        const char* name;
        bool builtByHandshake;
    } cases[] = {
        {"Config", "TabSheet1", true},        {"Installer", "TabSheet21", true},
        {"Extra Coding", "cxTabSheet5", true}, {"Desktop", "TabSheet10", false},
        {"Maintenance", "TabSheet18", false}, {"IMZ Disk Image Loader", "TabSheet4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        int index = -1;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == c.caption) index = i;
        ASSERT_GE(index, 0);
        EXPECT_EQ(w.pageBuilt(index), c.builtByHandshake);
        pages->setCurrentIndex(index);
        EXPECT_TRUE(w.pageBuilt(index));
        auto* scroll = qobject_cast<QScrollArea*>(pages->widget(index));
        ASSERT_TRUE(scroll && scroll->widget());
        EXPECT_EQ(scroll->widget()->objectName(), c.name);
        EXPECT_TRUE(scroll->widget()->isVisible());
    }
}
