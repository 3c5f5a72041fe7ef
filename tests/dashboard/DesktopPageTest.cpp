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
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

#include "tests/support/RequestTable.h"
#include "tests/support/WindowHarness.h"
#include "ui/pages/FileChooser.h"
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

// Answers "OpenDialog1" in place of the user while it lives.
class ChooserAnswer {
public:
    explicit ChooserAnswer(QString answer) : saved_(ui::openFileChooser()), answer_(std::move(answer)) {
        ui::openFileChooser() = [this](QWidget*, const ui::OpenDialogSettings& s) {
            asked = s;
            return answer_;
        };
    }
    ~ChooserAnswer() { ui::openFileChooser() = saved_; }
    std::optional<ui::OpenDialogSettings> asked;

private:
    ui::OpenFileChooser saved_;
    QString answer_;
};

// Points the user's data folder at a folder of the test's own while it lives.
class DataFolder {
public:
    DataFolder() : saved_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path())); }
    explicit DataFolder(const QString& xdg) : saved_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    }
    ~DataFolder() {
        if (saved_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", saved_);
    }
    QString appFolder() const { return QDir(dir_.path()).filePath(QCoreApplication::applicationName()); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

class DesktopPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.sim().withState([](sim::ModuleState& s) { s.desktop = moduleLayout(); });
        ASSERT_TRUE(h.connect());
    }

    ui::ComboBox* box(const char* name) {
        auto* b = h.find<ui::ComboBox>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    QString editorPage() { return h.find<QTabWidget>("PageControl2")->currentWidget()->objectName(); }
    int radio() { return h.find<ui::RadioGroup>("RadioGroup12")->itemIndex(); }
    void selectPage(int row) {
        auto* list = h.find<QListWidget>("ListBox7");
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    void changeTypeTo(int type) {
        h.find<ui::RadioGroup>("RadioGroup12")->button(type)->click();
        h.click("BitBtn6598777");
    }
    void read() {
        h.click("BitBtn65");
        h.settle();
    }
    Bytes saveFrame() {
        h.mark();
        h.click("BitBtn67");
        return h.nextFrame();
    }
    QString takeError() {
        QString text;
        for (QMessageBox* b : h.window().findChildren<QMessageBox*>("ErrorBox")) {
            text = b->text();
            delete b;
        }
        return text;
    }

    WindowHarness h;
};

TEST_F(DesktopPageTest, ReadEditApplySaveAndReadBack) {
    // Page 1 is selected before the read: it shows the module's layout as soon as it arrives.
    selectPage(0);
    EXPECT_EQ(editorPage(), "PageOff");
    read();
    EXPECT_EQ(editorPage(), "Type4");
    EXPECT_EQ(radio(), 1);
    EXPECT_EQ(box("ComboBoxEx7")->text(), "RPM");
    EXPECT_EQ(box("ComboBoxEx9")->text(), "Boost");
    EXPECT_EQ(box("ComboBoxEx8")->text(), "Voltage");
    EXPECT_EQ(box("ComboBoxEx10")->text(), "AFR");
    EXPECT_EQ(box("ComboBoxEx11")->text(), "Speed");
    EXPECT_EQ(box("ComboBox27")->text(), "Param title");
    const char* corners[] = {"Boost", "Voltage", "Coolant temp.", "Oil temp.", "Date", "Time"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box(QString("ComboBoxEx%1").arg(i + 1).toUtf8().constData())->text(), corners[i]);

    // "Cancel" throws away what was not applied.
    box("ComboBoxEx7")->setItemIndex(13);
    h.click("Button13");
    EXPECT_EQ(box("ComboBoxEx7")->text(), "RPM");
    box("ComboBoxEx7")->setItemIndex(13);     // "Torque"
    box("ComboBoxEx11")->setItemIndex(22);    // "MAF"
    h.click("Button733333");

    selectPage(1);
    EXPECT_EQ(editorPage(), "Type3r");
    EXPECT_EQ(box("ComboBox29")->text(), "track(radio)info");
    box("ComboBoxEx16")->setItemIndex(2);  // left "Torque"
    box("ComboBoxEx18")->setItemIndex(0);  // middle "Boost"
    box("ComboBoxEx17")->setItemIndex(5);  // right "Voltage"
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
    box("ComboBoxEx6")->setItemIndex(0);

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
    h.settle();
    Record kept{};
    h.sim().withState([&](sim::ModuleState& s) { kept = s.desktop; });
    EXPECT_EQ(kept, expected);

    // Changed here, then read back from the module.
    selectPage(0);
    changeTypeTo(0);
    box("ComboBoxEx1")->setItemIndex(-1);
    read();
    EXPECT_EQ(editorPage(), "Type4");
    EXPECT_EQ(box("ComboBoxEx7")->text(), "Torque");
    EXPECT_EQ(box("ComboBoxEx11")->text(), "MAF");
    EXPECT_EQ(box("ComboBoxEx1")->text(), "Boost");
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
    EXPECT_EQ(box("ComboBoxEx1")->itemIndex(), -1);
}

TEST_F(DesktopPageTest, BackupFileIsSavedIntoTheUsersDataFolderAndReadBack) {
    DataFolder data;
    selectPage(0);
    read();
    h.find<QLineEdit>("Edit16")->setText("bench");
    h.click("BitBtn69");
    const QString path = QDir(data.appFolder()).filePath("bench.dsk");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray saved = file.readAll();
    file.close();
    EXPECT_TRUE(h.window().statusText(1).contains(QDir::toNativeSeparators(path)));
    // The file holds exactly what a save to the module sends.
    const Bytes frame = saveFrame();
    ASSERT_EQ(frame.size(), 111u);
    EXPECT_EQ(test::hex(Bytes(saved.begin(), saved.end())), test::hex(Bytes(frame.begin() + 3, frame.end())));
    h.settle();

    // The layout is changed here, and the file brings it back into the selected page at once.
    changeTypeTo(0);
    box("ComboBoxEx3")->setItemIndex(0);
    {
        ChooserAnswer chooser(path);
        h.click("BitBtn68");
        ASSERT_TRUE(chooser.asked);
        EXPECT_EQ(chooser.asked->directory, data.appFolder());
    }
    EXPECT_EQ(editorPage(), "Type4");
    EXPECT_EQ(box("ComboBoxEx7")->text(), "RPM");
    EXPECT_EQ(box("ComboBoxEx3")->text(), "Coolant temp.");
    EXPECT_EQ(test::hex(saveFrame()), test::hex(frame));
    h.settle();

    // A short file replaces only the bytes it has.
    const QString shortPath = QDir(data.appFolder()).filePath("short.dsk");
    QFile shortFile(shortPath);
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray::fromHex("10010203040011"));
    shortFile.close();
    {
        ChooserAnswer chooser(shortPath);
        h.click("BitBtn68");
    }
    EXPECT_EQ(editorPage(), "PageOff");
    EXPECT_TRUE(h.window().statusText(1).contains("only 7 of 108 bytes"));
    Bytes expected(frame.begin(), frame.end());
    const uint8_t head[7] = {0x10, 1, 2, 3, 4, 0, 0x11};
    std::copy_n(head, 7, expected.begin() + 3);
    EXPECT_EQ(test::hex(saveFrame()), test::hex(expected));
    h.settle();

    // An empty name saves nothing; a cancelled dialog reads nothing.
    const QStringList before = QDir(data.appFolder()).entryList(QDir::Files);
    const QString status = h.window().statusText(1);
    h.find<QLineEdit>("Edit16")->clear();
    h.click("BitBtn69");
    {
        ChooserAnswer chooser({});
        h.click("BitBtn68");
    }
    EXPECT_EQ(QDir(data.appFolder()).entryList(QDir::Files), before);
    EXPECT_EQ(h.window().statusText(1), status);
    EXPECT_EQ(takeError(), "");
}

TEST_F(DesktopPageTest, ABackupThatCannotBeWrittenOrReadSaysSoAndKeepsTheLayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The data folder's place is taken by a file: no folder can be made there.
    const QString blocker = dir.filePath("blocked");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    read();
    {
        DataFolder data(blocker);
        h.click("BitBtn69");
        EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().findChildren<QMessageBox*>("ErrorBox").isEmpty(); }));
        EXPECT_TRUE(takeError().startsWith("Cannot create folder"));
    }
    const Bytes before = saveFrame();
    h.settle();
    {
        ChooserAnswer chooser(dir.filePath("missing.dsk"));
        h.click("BitBtn68");
    }
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().findChildren<QMessageBox*>("ErrorBox").isEmpty(); }));
    EXPECT_TRUE(takeError().startsWith("Cannot open file"));
    EXPECT_EQ(test::hex(saveFrame()), test::hex(before));
}

}  // namespace
