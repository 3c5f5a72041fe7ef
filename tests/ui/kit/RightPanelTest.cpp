// The panel beside the pages: its help picture, when no browser takes the address.
#include <QMessageBox>
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"
#include "ui/Help.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

TEST(HelpPictures, WithoutABrowserTheAddressIsShown) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    const auto saved = ui::helpOpener();
    ui::helpOpener() = [](const QUrl&) { return false; };
    h.click("Image83");
    QMessageBox* box = nullptr;
    EXPECT_TRUE(WindowHarness::waitFor([&] { return (box = h.find<QMessageBox>("HelpUnavailableBox")) != nullptr; }));
    ui::helpOpener() = saved;
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text().contains(ui::helpPageUrl("/Installation/Add.htm"))) << box->text().toStdString();
}

}  // namespace
