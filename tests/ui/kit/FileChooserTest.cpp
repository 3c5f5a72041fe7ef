// Choosing a file to open: the toolkit's own dialog behind the default chooser.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

// The toolkit's own dialog behind the default chooser, answered as a user would.
TEST(FileDialogs, DefaultChooserShowsTheNamedDialogInTheHomeFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = test::writeBytes(dir.filePath("disk2.imz"), {'i', 'm', 'a', 'g', 'e'});
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    std::optional<QString> shownIn;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        WindowHarness::waitFor([&] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        });
        if (!dialog) return;
        if (dialog->objectName() == "OD2") shownIn = dialog->directory().absolutePath();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    h.click("BitBtn14");
    ASSERT_TRUE(shownIn);
    EXPECT_EQ(*shownIn, QDir(QDir::homePath()).absolutePath());
    EXPECT_EQ(QDir::fromNativeSeparators(h.find<QLineEdit>("Edit12")->text()), path);
}

}  // namespace
