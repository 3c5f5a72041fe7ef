// What a file would change is shown before it is applied: "4.Read from file" on "Config"
// against the simulated module (Cancel leaves the page, Apply applies, a file like the
// page changes nothing), and the dialog itself (Cancel by default, Escape cancels).
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/ChangesAnswer.h"
#include "tests/support/Files.h"
#include "tests/support/WindowHarness.h"
#include "ui/kit/ChangesDialog.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

TEST(ChangesDialog, AFileIsListedAgainstThePageAndAppliedOnlyOnApply) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    const records::SysRecord module = h.window().session().SysRecord;
    records::SysRecord car = module;
    car[25] = 5;  // [05] VW Polo 4 (immo3)
    const test::ScratchDir dir;
    const QString path = QString::fromStdString(test::writeBytes(dir / "car.cfg78", test::bytesOf(car)).string());
    h.control<QLineEdit>("Edit17")->setText(path);
    const QString before = h.combo("ComboBox8")->text();

    test::ChangesAnswer answer(false);
    h.click("BitBtn75");
    ASSERT_TRUE(answer.asked);
    EXPECT_EQ(answer.asked->file, path);
    const std::vector<records::Change> listed{{"1. Mark and Model", before.toStdString(), "[05] VW Polo 4 (immo3)"}};
    EXPECT_EQ(answer.asked->changes, listed);
    EXPECT_EQ(h.combo("ComboBox8")->text(), before) << "Cancel leaves the page";
    EXPECT_EQ(h.window().session().SysRecord, module);

    answer.answer(true);
    h.click("BitBtn75");
    EXPECT_EQ(answer.times, 2);
    EXPECT_EQ(h.combo("ComboBox8")->text(), "[05] VW Polo 4 (immo3)");
    EXPECT_EQ(h.window().session().SysRecord, car);

    // Now the page holds the file: nothing to ask, nothing changed, and said so.
    h.click("BitBtn75");
    EXPECT_EQ(answer.times, 2);
    EXPECT_EQ(h.window().statusText(1), "car.cfg78 holds the same values as the page: nothing was changed.");
}

// The dialog as the user meets it: Return or Escape leave the page as it is.
TEST(ChangesDialog, CancelIsTheDefaultAndEscapeCancels) {
    const ui::FileChanges changes{"/tmp/car.cfg78", {{"Temp.", "°C", "°F"}, {"18. Serial №", "712345", "1"}}};
    struct Case {
        const char* what;
        std::function<void(QDialog*)> act;
        bool applied;
    };
    const Case cases[] = {
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"Return",
         [](QDialog* d) {
             auto* cancel = d->findChild<QPushButton*>("CancelFile");
             ASSERT_TRUE(cancel);
             EXPECT_TRUE(cancel->isDefault());
             QTest::keyClick(d, Qt::Key_Return);
         },
         false},
        {"Apply",
         [](QDialog* d) {
             auto* list = d->findChild<QTreeWidget*>("ChangesList");
             ASSERT_TRUE(list);
             ASSERT_EQ(list->topLevelItemCount(), 2);
             EXPECT_EQ(list->topLevelItem(0)->text(0), "Temp.");
             EXPECT_EQ(list->topLevelItem(0)->text(1), "°C");
             EXPECT_EQ(list->topLevelItem(0)->text(2), "°F");
             auto* apply = d->findChild<QPushButton*>("ApplyFile");
             ASSERT_TRUE(apply);
             apply->click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->objectName(), "ChangesDialog");
            acted = true;
            c.act(d);
            if (d->isVisible()) d->done(c.applied ? QDialog::Rejected : QDialog::Accepted);  // never hang
        });
        EXPECT_EQ(ui::showChangesDialog(nullptr, changes), c.applied);
        EXPECT_TRUE(acted);
    }
}

}  // namespace
