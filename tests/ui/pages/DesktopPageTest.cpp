// The "Desktop" page through the real window and the simulated module: reading the
// dashboard pages, editing them in their editors, saving them byte for byte, and the
// .dsk backup in the user's data folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>

#include "tests/support/ChangesAnswer.h"
#include "tests/support/ChooserAnswer.h"
#include "tests/support/ModuleSide.h"
#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"
#include "ui/kit/FileChooser.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

using Record = std::array<uint8_t, 108>;

// The module's layout for these tests: page 1 four rectangles, page 2 three round
// gauges, page 3 one big value, the rest off; marks in the array bytes no page uses.
Record moduleLayout() {
    Record r{};
    const uint8_t pages[10][6] = {{17, 2, 1, 3, 25, 164}, {18, 0, 1, 2, 1, 164}, {19, 3, 1, 1, 1, 164},
                                  {16, 1, 2, 3, 4, 0},    {16, 1, 2, 3, 4, 0},   {16, 1, 2, 3, 4, 0},
                                  {16, 1, 2, 3, 4, 0},    {16, 1, 2, 3, 4, 0},   {16, 1, 2, 3, 4, 0},
                                  {20, 1, 2, 1, 1, 7}};  // type 20, but off
    for (size_t p = 0; p < 10; ++p) std::copy_n(pages[p], 6, &r[p * 6]);
    const uint8_t corners[8] = {1, 2, 9, 13, 15, 16, 0x77, 0x88};  // 66 and 67 are not taken
    std::copy_n(corners, 8, &r[60]);
    r[68] = 1;   // page 1: "Speed"
    r[69] = 3;   // page 2: "RPM"
    r[70] = 4;   // page 3: "Voltage"
    r[88] = 1;   // "Param title"
    r[89] = 2;   // "track(radio)info"
    for (size_t i = 10; i < 20; ++i) {
        r[68 + i] = static_cast<uint8_t>(0xA0 + i);
        r[88 + i] = static_cast<uint8_t>(0xB0 + i);
    }
    return r;
}

class DesktopPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.sim().withState([](sim::ModuleState& s) { s.desktop = moduleLayout(); });
        ASSERT_TRUE(h.connect());
    }

    QString editorPage() { return h.find<QTabWidget>("PageControl2")->currentWidget()->objectName(); }
    int radio() { return h.radios("RadioGroup12")->itemIndex(); }
    void selectPage(int row) {
        auto* list = h.find<QListWidget>("ListBox7");
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    void changeTypeTo(int type) {
        h.radios("RadioGroup12")->button(type)->click();
        h.click("BitBtn6598777");
    }
    void read() { h.press("BitBtn65"); }
    Bytes saveFrame() { return h.frameFrom("BitBtn67"); }

    WindowHarness h;
};

TEST_F(DesktopPageTest, ReadEditApplySaveAndReadBack) {
    // Page 1 is selected before the read: it shows the module's layout as soon as it arrives.
    selectPage(0);
    EXPECT_EQ(editorPage(), "PageOff");
    read();
    EXPECT_EQ(editorPage(), "Type4");
    EXPECT_EQ(radio(), 1);
    EXPECT_EQ(h.combo("ComboBoxEx7")->text(), "RPM");
    EXPECT_EQ(h.combo("ComboBoxEx9")->text(), "Boost");
    EXPECT_EQ(h.combo("ComboBoxEx8")->text(), "Voltage");
    EXPECT_EQ(h.combo("ComboBoxEx10")->text(), "AFR");
    EXPECT_EQ(h.combo("ComboBoxEx11")->text(), "Speed");
    EXPECT_EQ(h.combo("ComboBox27")->text(), "Param title");
    const char* corners[] = {"Boost", "Voltage", "Coolant temp.", "Oil temp.", "Date", "Time"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(h.combo(QString("ComboBoxEx%1").arg(i + 1))->text(), corners[i]);

    // "Cancel" throws away what was not applied.
    h.combo("ComboBoxEx7")->setItemIndex(13);
    h.click("Button13");
    EXPECT_EQ(h.combo("ComboBoxEx7")->text(), "RPM");
    h.combo("ComboBoxEx7")->setItemIndex(13);     // "Torque"
    h.combo("ComboBoxEx11")->setItemIndex(22);    // "MAF"
    h.click("Button733333");

    selectPage(1);
    EXPECT_EQ(editorPage(), "Type3r");
    EXPECT_EQ(h.combo("ComboBox29")->text(), "track(radio)info");
    h.combo("ComboBoxEx16")->setItemIndex(2);  // left "Torque"
    h.combo("ComboBoxEx18")->setItemIndex(0);  // middle "Boost"
    h.combo("ComboBoxEx17")->setItemIndex(5);  // right "Voltage"
    h.click("Button5343444");

    // A page whose marker is off opens as "page OFF" whatever its type.
    selectPage(9);
    EXPECT_EQ(editorPage(), "PageOff");
    EXPECT_EQ(radio(), 0);
    selectPage(6);
    changeTypeTo(5);
    EXPECT_EQ(editorPage(), "Warns");
    selectPage(2);
    EXPECT_EQ(editorPage(), "TypeBig");
    changeTypeTo(0);
    h.combo("ComboBoxEx6")->setItemIndex(0);

    Record expected = moduleLayout();
    const uint8_t page1[6] = {17, 13, 1, 3, 25, 164}, page2[6] = {18, 2, 0, 5, 1, 164},
                  page3[6] = {16, 1, 2, 3, 4, 0}, page7[6] = {21, 1, 2, 3, 4, 164};
    std::copy_n(page1, 6, &expected[0]);
    std::copy_n(page2, 6, &expected[6]);
    std::copy_n(page3, 6, &expected[12]);
    std::copy_n(page7, 6, &expected[36]);
    expected[65] = 0;
    expected[66] = 22;  // the four-rectangle editor's main value and title line, as they stand
    expected[67] = 1;
    expected[68] = 22;
    const Bytes frame = saveFrame();
    ASSERT_EQ(frame.size(), 111u);
    EXPECT_EQ(test::hex(frame), test::hex(test::withPayload({0xA6, 0x6D, 98}, Bytes(expected.begin(), expected.end()))));
    EXPECT_EQ(test::stateOf(h.sim()).desktop, expected);

    // Changed here, then read back from the module.
    selectPage(0);
    changeTypeTo(0);
    h.combo("ComboBoxEx1")->setItemIndex(-1);
    read();
    EXPECT_EQ(editorPage(), "Type4");
    EXPECT_EQ(h.combo("ComboBoxEx7")->text(), "Torque");
    EXPECT_EQ(h.combo("ComboBoxEx11")->text(), "MAF");
    EXPECT_EQ(h.combo("ComboBoxEx1")->text(), "Boost");
    selectPage(2);
    EXPECT_EQ(editorPage(), "PageOff");
    // What the module sent is what the next save sends; bytes 66 and 67 come from the
    // four-rectangle editor, which shows the same page 1 again.
    const Bytes again = saveFrame();
    EXPECT_EQ(test::hex(again), test::hex(frame));
}

TEST_F(DesktopPageTest, AReplyIsTakenOnlyWhenAll108BytesAreIn) {
    h.sim().setFaults([] {
        sim::Faults f;
        f.shortBy[99] = 1;
        return f;
    }());
    selectPage(0);
    const uint32_t before = h.received();
    h.click("BitBtn65");
    ASSERT_TRUE(h.waitForPassWith(before + 107));
    EXPECT_EQ(editorPage(), "PageOff");
    EXPECT_EQ(h.window().session().request.ConnState, 403);
    EXPECT_EQ(h.combo("ComboBoxEx1")->itemIndex(), -1);
}

TEST_F(DesktopPageTest, BackupFileIsSavedIntoTheUsersDataFolderAndReadBack) {
    test::DataFolder data;
    test::ChangesAnswer changes(true);
    selectPage(0);
    read();
    h.find<QLineEdit>("Edit16")->setText("bench");
    h.click("BitBtn69");
    const QString path = QDir(data.appFolder()).filePath("bench.dsk");
    const Bytes saved = test::readBytes(path);
    ASSERT_FALSE(saved.empty()) << path.toStdString();
    EXPECT_TRUE(h.window().statusText(1).contains(QDir::toNativeSeparators(path)));
    // The file holds exactly what a save to the module sends.
    const Bytes frame = saveFrame();
    ASSERT_EQ(frame.size(), 111u);
    EXPECT_EQ(test::hex(saved), test::hex(Bytes(frame.begin() + 3, frame.end())));

    // The layout is changed here, and the file brings it back into the selected page at once.
    changeTypeTo(0);
    h.combo("ComboBoxEx3")->setItemIndex(0);
    // Cancelled, the list of what the file would change leaves the page as it is.
    changes.answer(false);
    {
        test::ChooserAnswer chooser(path);
        h.click("BitBtn68");
    }
    ASSERT_EQ(changes.times, 1);
    EXPECT_NE(editorPage(), "Type4");
    EXPECT_EQ(h.combo("ComboBoxEx3")->itemIndex(), 0);
    changes.answer(true);
    {
        test::ChooserAnswer chooser(path);
        h.click("BitBtn68");
        ASSERT_TRUE(chooser.asked);
        EXPECT_EQ(chooser.asked->directory, data.appFolder());
    }
    EXPECT_EQ(editorPage(), "Type4");
    EXPECT_EQ(h.combo("ComboBoxEx7")->text(), "RPM");
    EXPECT_EQ(h.combo("ComboBoxEx3")->text(), "Coolant temp.");
    EXPECT_EQ(test::hex(saveFrame()), test::hex(frame));

    // A short file replaces only the bytes it has.
    const QString shortPath = QDir(data.appFolder()).filePath("short.dsk");
    test::writeBytes(shortPath, {0x10, 0x01, 0x02, 0x03, 0x04, 0x00, 0x11});
    {
        test::ChooserAnswer chooser(shortPath);
        h.click("BitBtn68");
    }
    EXPECT_EQ(editorPage(), "PageOff");
    EXPECT_TRUE(h.window().statusText(1).contains("only 7 of 108 bytes"));
    Bytes expected(frame.begin(), frame.end());
    const uint8_t head[7] = {0x10, 1, 2, 3, 4, 0, 0x11};
    std::copy_n(head, 7, expected.begin() + 3);
    EXPECT_EQ(test::hex(saveFrame()), test::hex(expected));

    // An empty name saves nothing; a cancelled dialog reads nothing.
    const QStringList before = QDir(data.appFolder()).entryList(QDir::Files);
    const QString status = h.window().statusText(1);
    h.find<QLineEdit>("Edit16")->clear();
    h.click("BitBtn69");
    {
        test::ChooserAnswer chooser;
        h.click("BitBtn68");
    }
    EXPECT_EQ(QDir(data.appFolder()).entryList(QDir::Files), before);
    EXPECT_EQ(h.window().statusText(1), status);
    EXPECT_EQ(h.takeError(), "");
}

TEST_F(DesktopPageTest, ABackupThatCannotBeWrittenOrReadSaysSoAndKeepsTheLayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The data folder's place is taken by a file: no folder can be made there.
    const QString blocker = dir.filePath("blocked");
    test::writeBytes(blocker, {});
    read();
    {
        test::DataFolder data(blocker);
        h.click("BitBtn69");
        EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().findChildren<QMessageBox*>("ErrorBox").isEmpty(); }));
        EXPECT_TRUE(h.takeError().startsWith("Cannot create folder"));
    }
    const Bytes before = saveFrame();
    {
        test::ChooserAnswer chooser(dir.filePath("missing.dsk"));
        h.click("BitBtn68");
    }
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().findChildren<QMessageBox*>("ErrorBox").isEmpty(); }));
    EXPECT_TRUE(h.takeError().startsWith("Cannot open file"));
    EXPECT_EQ(test::hex(saveFrame()), test::hex(before));
}

TEST(PageControls, DesktopEditorTabsAreHiddenAndTheFirstPageShown) {
    WindowHarness h;
    auto* editors = h.find<QTabWidget>("PageControl2");
    ASSERT_TRUE(editors);
    EXPECT_EQ(editors->count(), 9);
    for (int i = 0; i < editors->count(); ++i) EXPECT_FALSE(editors->isTabVisible(i)) << i;
    EXPECT_EQ(editors->currentIndex(), 0);
    EXPECT_EQ(editors->tabPosition(), QTabWidget::South);

    // Shown after connecting, the Desktop tab has no visible tab row of its own.
    ASSERT_TRUE(h.connect());
    h.showPageOf("TabSheet10");
    EXPECT_TRUE(WindowHarness::waitFor([&] { return editors->isVisible(); }));
    EXPECT_FALSE(editors->tabBar()->isVisible());
    EXPECT_TRUE(editors->widget(0)->isVisible());
}

TEST(FileDialogs, DesktopBackupIsChosenWithItsFilterInTheUsersDataFolder) {
    test::DataFolder data;
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    test::ChooserAnswer chooser;
    h.click("BitBtn68");
    ASSERT_TRUE(chooser.asked);
    EXPECT_EQ(chooser.asked->name, "OpenDialog1");
    EXPECT_EQ(chooser.asked->filter, "Descktop config (*.dsk)");
    EXPECT_EQ(chooser.asked->defaultSuffix, "dsk");
    EXPECT_EQ(chooser.asked->directory, data.appFolder());
    EXPECT_TRUE(QFileInfo(chooser.asked->directory).isDir());
    EXPECT_EQ(h.find<QLineEdit>("Edit16")->text(), "Desktop.Cfg");
}

}  // namespace

// The preview follows an edit before "2. Apply", and a thumbnail selects its page.
TEST_F(DesktopPageTest, PreviewFollowsEditsAndThumbnailsSelectPages) {
    read();
    selectPage(0);
    auto* preview = h.find<QWidget>("PagePreview");
    EXPECT_EQ(preview->accessibleName(), "Page preview");
    auto described = [&] { return preview->accessibleDescription(); };
    EXPECT_TRUE(described().startsWith("Page 1, 4 rectangular, 480x320. Title line: Param title. Main value: Speed"))
        << described().toStdString();
    EXPECT_TRUE(described().contains("Top left: RPM 2450 rpm.")) << described().toStdString();

    h.combo("ComboBoxEx7")->setItemIndex(13);  // "Torque", not applied yet
    QCoreApplication::processEvents();
    EXPECT_TRUE(described().contains("Top left: Torque 245 Nm.")) << described().toStdString();

    auto* thumbnail = h.find<QToolButton>("PageThumbnail2");
    EXPECT_EQ(thumbnail->accessibleName(), "Page 2");
    EXPECT_TRUE(thumbnail->accessibleDescription().startsWith("Page 2, 3 round")) << thumbnail->accessibleDescription().toStdString();
    thumbnail->click();
    EXPECT_EQ(h.find<QListWidget>("ListBox7")->currentRow(), 1);
    EXPECT_EQ(editorPage(), "Type3r");
    EXPECT_TRUE(thumbnail->isChecked());
    EXPECT_FALSE(h.find<QToolButton>("PageThumbnail1")->isChecked());
    EXPECT_TRUE(described().startsWith("Page 2, 3 round")) << described().toStdString();

    // The module's panel follows "19. LCD type" on "Config".
    h.combo("ComboBox4")->setItemIndex(10);  // "20 - LCD 800x480"
    QCoreApplication::processEvents();
    EXPECT_TRUE(described().startsWith("Page 2, 3 round, 800x480.")) << described().toStdString();
}
