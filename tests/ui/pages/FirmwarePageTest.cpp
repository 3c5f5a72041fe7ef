// "Firmware load" through the real window: the page stays out of the tab row, and even
// reached, its rows post nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/ChooserAnswer.h"
#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

TEST(FirmwareRows, StayHiddenDisabledAndUnavailable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    auto* page = h.find<QWidget>("TabSheet2");
    ASSERT_TRUE(page);
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    const int index = pages->indexOf(page->parentWidget()->parentWidget());
    ASSERT_GE(index, 0);
    EXPECT_FALSE(pages->isTabVisible(index));
    EXPECT_FALSE(page->isEnabled());

    // Even reached and given a file, its Send buttons post nothing: the module's
    // firmware is not written by this tool.
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    page->setEnabled(true);
    test::ChooserAnswer chooser;
    auto& rq = h.window().session().request;
    const int32_t before = rq.ConnState;
    const std::pair<const char*, const char*> rows[] = {{"BitBtn1", "BitBtn2"}, {"BitBtn3", "BitBtn4"},
                                                        {"BitBtn5", "BitBtn6"}};
    for (auto [choose, send] : rows) {
        SCOPED_TRACE(send);
        chooser.answer(test::writeBytes(dir.filePath(QString(send) + ".bin"), {'i', 'm', 'a', 'g', 'e'}));
        h.click(choose);
        EXPECT_FALSE(h.find<QPushButton>(send)->isEnabled());
        h.find<QPushButton>(send)->click();
        EXPECT_EQ(rq.ConnState, before);
    }
    EXPECT_FALSE(h.find<QLineEdit>("Edit4")->isEnabled());
    EXPECT_FALSE(h.find<QPushButton>("BitBtn7")->isEnabled());
    EXPECT_FALSE(h.find<QPushButton>("BitBtn8")->isEnabled());
}

}  // namespace
