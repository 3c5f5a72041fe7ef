// The "Config" page through the real window: reading, writing and erasing the module's
// configuration over the simulated module, editors that absorb odd values, and the
// backup file.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "records/SysConfig.h"
#include "tests/support/ChangesAnswer.h"
#include "tests/support/Files.h"
#include "tests/support/Print.h"
#include "tests/support/Records.h"
#include "tests/support/WindowHarness.h"
#include "ui/kit/FileChooser.h"
#include "ui/pages/ConfigPage.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using records::SysRecord;
using test::Bytes;
using test::WindowHarness;
namespace fs = std::filesystem;
namespace sys = records::sys;

namespace {

// The module's record for these tests: the marked record with these values in the editors' bytes.
SysRecord moduleRecord() {
    SysRecord r = orvanta::test::markedSysRecord();
    r[5] = 162;  // LCD type 16, "1J0 comfort CAN 62.5kbit filter"
    r[8] = 1;
    r[9] = 0x03;
    r[10] = 0x80 | 0x04;  // left door, °F
    r[11] = 0x12;         // ECU motor speed, CAN right stalk
    r[12] = 1;
    r[13] = 90;
    r[14] = 0;
    r[15] = 1;
    r[18] = 0;
    r[20] = 1;
    r[21] = 2;
    r[28] = 2;
    r[29] = 10;
    r[38] = 5;
    r[40] = 2;
    return r;
}

bool untouchedByEditors(size_t i) { return i == 19 || i == 26 || (i >= 30 && i <= 37) || i >= 43; }

class ConfigPageTest : public ::testing::Test {
protected:
    // What the module does wrong in this test; nothing by default.
    virtual sim::Faults faults() const { return {}; }

    void SetUp() override {
        harness = std::make_unique<WindowHarness>(faults());
        h().sim().withState([](sim::ModuleState& s) { s.sys = moduleRecord(); });
        page = h().find<ui::ConfigPage>("TabSheet1");
        ASSERT_NE(page, nullptr);
    }

    SysRecord& sysRecord() { return h().window().session().SysRecord; }
    connection::RequestFields& request() { return h().window().session().request; }

    // Waits until the module's configuration reply has been shown.
    bool configurationShownAfter(const std::function<void()>& action) {
        QSignalSpy shown(&h().window(), &ui::TForm3::configurationShown);
        action();
        return WindowHarness::waitFor([&] { return shown.count() > 0; }, 5000);
    }

    // What the editors must show for a record: the record's values as the editors keep them.
    sys::SysEditors expectedEditors(SysRecord r) {
        sys::SysEditors e = sys::limitToEditors(sys::unpack(r));
        const sys::SysEditors actual = page->editors();
        // The two "Installer" editors are compared only where that page has them.
        if (!actual.sdBus4Bit) e.sdBus4Bit.reset();
        if (!actual.sdSpeedDivider) e.sdSpeedDivider.reset();
        return e;
    }

    WindowHarness& h() { return *harness; }

    std::unique_ptr<WindowHarness> harness;
    ui::ConfigPage* page = nullptr;
};

TEST_F(ConfigPageTest, ConnectingShowsTheModulesConfigurationAndVersions) {
    ASSERT_TRUE(h().connect());
    EXPECT_EQ(sysRecord(), moduleRecord());
    EXPECT_EQ(page->editors(), expectedEditors(moduleRecord()));

    EXPECT_EQ(h().spin("SpinEdit4")->value(), 712345);
    EXPECT_EQ(h().combo("ComboBox3")->text(), "78");
    EXPECT_EQ(h().combo("ComboBox4")->text(), "16 - LCD 3.5\" ILI9486 (v2)");
    EXPECT_EQ(h().combo("ComboBox5")->text(), "1J0 comfort CAN 62.5kbit filter");
    EXPECT_EQ(h().combo("ComboBox8")->text(), "[61] VW Golf5");
    EXPECT_EQ(h().combo("ComboBoxEx27")->text(), "27 Српски (km, litr, C, bar, l/100km)");
    EXPECT_FALSE(h().combo("ComboBoxEx27")->itemIcon(26).isNull());
    EXPECT_EQ(h().combo("ComboBox10")->text(), "3 - ECU (1)");
    EXPECT_EQ(h().radios("RadioGroup11")->button(1)->isChecked(), true);
    EXPECT_EQ(h().radios("RadioGroup6")->itemIndex(), 1);
    EXPECT_TRUE(h().control<QRadioButton>("RadioButton9")->isChecked());
    EXPECT_FALSE(h().control<QRadioButton>("RadioButton10")->isChecked());
    EXPECT_TRUE(h().control<ui::CheckListBox>("CheckListBox5")->isChecked(1));
    EXPECT_FALSE(h().control<ui::CheckListBox>("CheckListBox5")->isChecked(2));
    EXPECT_TRUE(h().check("CheckBox58")->isChecked());
    EXPECT_EQ(h().control<QLabel>("Label161")->text(), "Orvanta HW 7.85");
    EXPECT_EQ(h().control<QLabel>("Label170")->text(), "2026-02-22");
}

TEST_F(ConfigPageTest, AChangeIsSavedToTheModuleAndReadBack) {
    ASSERT_TRUE(h().connect());
    h().combo("ComboBoxEx27")->setCurrentIndex(9);
    h().spin("SpinEdit4")->setValue(723456);
    h().check("CheckBox45")->click();
    h().radios("RadioGroup8")->button(3)->click();
    h().control<ui::CheckListBox>("CheckListBox5")->setChecked(5, true);
    h().click("RadioButton10");

    h().click("BitBtn23");
    const Bytes frame = h().nextFrame();
    ASSERT_EQ(frame.size(), 55u) << test::hex(frame);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 3), (Bytes{0xA6, 0x35, 0x16}));
    const Bytes body(frame.begin() + 3, frame.end());
    const SysRecord original = moduleRecord();
    for (size_t i = 0; i < body.size(); ++i)
        if (untouchedByEditors(i)) {
            EXPECT_EQ(body[i], original[i]) << "byte " << i;
        }
    EXPECT_EQ(body[22], 10);
    EXPECT_EQ(body[0] | body[1] << 8 | body[2] << 16 | body[3] << 24, 723456);
    EXPECT_EQ(body[39], 161);
    EXPECT_EQ(body[10], 0x34);  // right-hand door, °F, km/L
    EXPECT_EQ(body[9], 0x23);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), sysRecord().begin()));

    // The editors are changed again and then read back from the module.
    h().combo("ComboBoxEx27")->setCurrentIndex(0);
    h().spin("SpinEdit4")->setValue(700);
    ASSERT_TRUE(configurationShownAfter([&] { h().click("BitBtn22"); }));
    EXPECT_EQ(h().sim().frames()[h().sim().frames().size() - 1].bytes, (Bytes{0xA6, 0x01, 0x18}));
    EXPECT_EQ(h().combo("ComboBoxEx27")->itemIndex(), 9);
    EXPECT_EQ(h().spin("SpinEdit4")->value(), 723456);
    EXPECT_EQ(h().radios("RadioGroup8")->itemIndex(), 3);
    EXPECT_TRUE(h().control<QRadioButton>("RadioButton10")->isChecked());
    EXPECT_FALSE(h().control<QRadioButton>("RadioButton9")->isChecked());
}

TEST_F(ConfigPageTest, EraseConfigShowsTheReplyLikeARead) {
    ASSERT_TRUE(h().connect());
    // It asks first; Cancel sends nothing.
    h().mark();
    h().click("BitBtn34");
    EXPECT_TRUE(h().answerConfirmation(QMessageBox::Cancel).contains("factory settings"));
    EXPECT_TRUE(h().framesBeforeFence().empty());
    ASSERT_TRUE(configurationShownAfter([&] {
        h().click("BitBtn34");
        h().answerConfirmation(QMessageBox::Yes);
    }));
    EXPECT_EQ(h().sim().frames().back().bytes, (Bytes{0xA6, 0x01, 0x10}));
    SysRecord erased{};
    h().sim().withState([&](sim::ModuleState& s) { erased = s.sys; });
    ASSERT_NE(erased, moduleRecord());
    EXPECT_EQ(sysRecord(), erased);
    EXPECT_EQ(page->editors(), expectedEditors(erased));
    EXPECT_EQ(h().control<QLabel>("Label161")->text(), "Orvanta HW 7.85");
}

// The module never answers the read that ends the handshake, so the editors keep their
// start values while the page can be used.
class UnansweredReadTest : public ConfigPageTest {
protected:
    sim::Faults faults() const override {
        sim::Faults f;
        f.noReply.insert(24);
        return f;
    }
};

TEST_F(UnansweredReadTest, SavingStartEditorsFailsOnTheCarModelUntilOneIsChosen) {
    h().window().connectToModule();
    // Wake-up, capacities, and the read that stays unanswered.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return h().sim().frames().size() >= 3; }, 5000));
    ASSERT_TRUE(WindowHarness::waitFor([&] { return request().ConnState == 65; }, 5000));
    h().mark();
    h().click("BitBtn23");
    EXPECT_EQ(h().takeError(), "1. Mark and Model: 'ar' is not a valid integer value.\nNothing was sent: choose a value "
                           "in the outlined field.");
    EXPECT_EQ(request().ConnState, 65);  // nothing posted
    // The field that holds it is shown, focused and outlined until it changes.
    EXPECT_EQ(QApplication::focusWidget(), h().combo("ComboBox8"));
    EXPECT_TRUE(h().combo("ComboBox8")->styleSheet().contains("border"));
    // Packed up to the failing text, not beyond it.
    EXPECT_EQ(sysRecord()[0] | sysRecord()[1] << 8, 700);
    EXPECT_EQ(sysRecord()[17], 1);
    EXPECT_EQ(sysRecord()[18], 241);
    EXPECT_EQ(sysRecord()[20], 0);

    h().combo("ComboBox8")->setCurrentIndex(4);
    EXPECT_FALSE(h().combo("ComboBox8")->styleSheet().contains("border"));
    h().click("BitBtn23");
    EXPECT_EQ(h().takeError(), "");
    const Bytes frame = h().nextFrame();
    ASSERT_EQ(frame.size(), 55u) << test::hex(frame);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 3), (Bytes{0xA6, 0x35, 0x16}));
    const SysRecord& r = sysRecord();
    EXPECT_TRUE(std::equal(r.begin(), r.end(), frame.begin() + 3));
    for (size_t i : {8, 12, 15, 16, 20, 21, 40}) EXPECT_EQ(r[i], 255) << "byte " << i;
    EXPECT_EQ(r[22], 0);
    EXPECT_EQ(r[18], 241);
    EXPECT_EQ(r[5], 99);
    EXPECT_EQ(r[10], 0xFF);
    EXPECT_EQ(r[11], 1);
    EXPECT_EQ(r[25], 61);
}

TEST_F(ConfigPageTest, EditorsKeepWhatFitsThemAndTheNextSaveSendsThat) {
    ASSERT_TRUE(h().connect());
    SysRecord r = moduleRecord();
    r[8] = 9;
    r[10] = 0x60;
    r[11] = 0x30;
    r[13] = 20;
    r[18] = 200;
    r[22] = 0;
    r[38] = 0;
    sysRecord() = r;
    h().check("CheckBox53")->setChecked(true);  // carries no field: left alone
    page->ParseSys();
    EXPECT_TRUE(h().check("CheckBox53")->isChecked());
    EXPECT_EQ(sysRecord()[8], 0);
    EXPECT_EQ(h().radios("RadioGroup9")->itemIndex(), 0);
    EXPECT_EQ(h().radios("RadioGroup8")->itemIndex(), 3);
    EXPECT_TRUE(h().radios("RadioGroup8")->button(3)->isChecked());
    EXPECT_EQ(h().radios("RadioGroup11")->itemIndex(), -1);
    EXPECT_EQ(h().radios("RadioGroup10")->itemIndex(), 3);
    EXPECT_EQ(h().spin("SpinEdit109")->value(), 50);
    EXPECT_EQ(h().combo("ComboBox6")->itemIndex(), -1);
    EXPECT_EQ(h().combo("ComboBox6")->text(), "");
    EXPECT_EQ(h().combo("ComboBoxEx27")->text(), "");  // not the start text either
    EXPECT_TRUE(h().check("CheckBox42")->isChecked());

    h().click("BitBtn23");
    EXPECT_EQ(h().takeError(), "");
    EXPECT_EQ(sysRecord()[8], 0);
    EXPECT_EQ(sysRecord()[10] & 0x70, 0x30);
    EXPECT_EQ(sysRecord()[11], 0x30);
    EXPECT_EQ(sysRecord()[13], 50);
    EXPECT_EQ(sysRecord()[18], 241);
    EXPECT_EQ(sysRecord()[38], 7);
}

TEST_F(ConfigPageTest, UnknownLcdTypeOrCarModelLeaveTheirBoxEmptyAndStopTheSave) {
    ASSERT_TRUE(h().connect());
    struct Case {
        size_t offset;
        uint8_t value;
        const char* box;
        const char* caption;
    };
    for (const Case& c : {Case{25, 99, "ComboBox8", "1. Mark and Model"}, Case{5, 255, "ComboBox4", "19. LCD type"},
                          Case{5, 140, "ComboBox4", "19. LCD type"}}) {
        SysRecord r = moduleRecord();
        r[c.offset] = c.value;
        sysRecord() = r;
        page->ParseSys();
        EXPECT_EQ(h().combo(c.box)->text(), "") << c.box << " " << int(c.value);
        request().ConnState = connection::kIdleState;
        h().click("BitBtn23");
        EXPECT_EQ(h().takeError(), QString("%1: '' is not a valid integer value.\nNothing was sent: choose a value in the "
                                       "outlined field.")
                                   .arg(c.caption))
            << c.box << " " << int(c.value);
        EXPECT_EQ(request().ConnState, connection::kIdleState);
    }
    SysRecord r = moduleRecord();
    r[25] = 5;
    sysRecord() = r;
    page->ParseSys();
    EXPECT_EQ(h().combo("ComboBox8")->text(), "[05] VW Polo 4 (immo3)");
    r[25] = 0;
    sysRecord() = r;
    page->ParseSys();
    EXPECT_EQ(h().combo("ComboBox8")->text(), "[00] Undefined");
}

TEST_F(ConfigPageTest, DoorSideButtonsAlwaysShowOppositeSides) {
    ASSERT_TRUE(h().connect());
    auto* left = h().control<QRadioButton>("RadioButton9");
    auto* right = h().control<QRadioButton>("RadioButton10");
    left->click();
    EXPECT_TRUE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    QTest::mouseClick(h().control<QLabel>("Label95"), Qt::LeftButton);
    EXPECT_TRUE(right->isChecked());
    EXPECT_FALSE(left->isChecked());
    left->click();

    SysRecord r = moduleRecord();
    r[10] &= 0x7F;
    sysRecord() = r;
    page->ParseSys();
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(right->isChecked());
    r[10] |= 0x80;
    sysRecord() = r;
    page->ParseSys();
    EXPECT_TRUE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
}

TEST_F(ConfigPageTest, DisplayTypeListsOfOtherPagesAreCopiesOfTheLcdTypes) {
    const QStringList lcd = h().combo("ComboBox4")->items();
    ASSERT_EQ(lcd.size(), 13);
    EXPECT_EQ(lcd[4], "");
    const std::pair<const char*, const char*> boxes[] = {{"ComboBox39", "Type of Display"},
                                                         {"ComboBox2", "Display type"}};
    for (const auto& [name, shownText] : boxes) {
        auto* box = h().control<QComboBox>(name);
        if (!box) continue;
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, lcd) << name;
        EXPECT_EQ(box->currentIndex(), -1) << name;
        if (auto* ours = qobject_cast<ui::ComboBox*>(box)) {
            EXPECT_EQ(ours->text(), shownText) << name;
        }
    }
}

class ConfigBackupTest : public ConfigPageTest {
protected:
    void SetUp() override {
        ConfigPageTest::SetUp();
        // Both backup dialogs, told apart by name; where each opened, as one path. Only
        // "5.Save to file" may name a file that does not exist yet.
        savedChooser = ui::openFileChooser();
        ui::openFileChooser() = [this](QWidget*, const ui::OpenDialogSettings& s) {
            const QString start = s.fileName.isEmpty() ? s.directory : QDir(s.directory).filePath(s.fileName);
            EXPECT_EQ(s.save, s.name == "SDC") << s.name.toStdString();
            if (s.name == "SDC") {
                ++sdcShown;
                sdcStart = start;
                return sdcChoice;
            }
            ++odcShown;
            odcStart = start;
            return odcChoice;
        };
        // The backup buttons work without a connection, once the pages have been shown.
        ASSERT_TRUE(h().connect());
        h().disconnect();
    }
    void TearDown() override {
        if (savedChooser) ui::openFileChooser() = savedChooser;
        if (!oldCurrent.isEmpty()) QDir::setCurrent(oldCurrent);
    }

    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    QLineEdit* edit17() { return h().control<QLineEdit>("Edit17"); }

    test::ScratchDir dir;
    QString oldCurrent;
    QString sdcChoice, odcChoice;
    QString sdcStart, odcStart;  // where each dialog opened
    ui::OpenFileChooser savedChooser;
    int sdcShown = 0, odcShown = 0;
    test::ChangesAnswer changes{true};  // a file that changes the page is applied
};

TEST_F(ConfigBackupTest, SavedFileLoadsBackEveryByte) {
    SysRecord r = moduleRecord();
    r[8] = 7;  // shown as "PRNDS" and loaded back as 0
    sysRecord() = r;
    // An edit not yet saved with "2.Save Config" is not in the file.
    h().spin("SpinEdit4")->setValue(799000);
    sdcChoice = path("car.cfg78");
    h().click("BitBtn76");
    EXPECT_EQ(sdcShown, 1);
    EXPECT_EQ(sdcStart, QDir::current().filePath("Config.Cfg")) << "the dialog offers the box's name";
    EXPECT_EQ(h().takeError(), "");
    EXPECT_EQ(test::readBytes(dir / "car.cfg78"), test::bytesOf(r));
    EXPECT_EQ(edit17()->text(), sdcChoice) << "the box names the file saved";

    sysRecord() = SysRecord{};
    edit17()->setText(sdcChoice);
    h().click("BitBtn75");
    EXPECT_EQ(odcShown, 0);
    SysRecord expected = r;
    expected[8] = 0;
    EXPECT_EQ(sysRecord(), expected);
    EXPECT_EQ(h().spin("SpinEdit4")->value(), 712345);
    EXPECT_EQ(page->editors(), expectedEditors(expected));
}

TEST_F(ConfigBackupTest, ConfigCfgInTheCurrentFolderLoadsWithoutADialogAndShortFilesReplaceTheirBytes) {
    oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));
    const std::string tenBytes = {'\x10', '\x27', '\x00', '\x00', 75, 110, 1, 1, 2, 0x07};
    std::ofstream(dir / "Config.Cfg", std::ios::binary) << tenBytes;
    sysRecord() = moduleRecord();

    // A file of another size is loaded only once the user has been told its size.
    h().click("BitBtn75");
    EXPECT_TRUE(h().answerConfirmation(QMessageBox::Cancel).contains("has 10 bytes"));
    EXPECT_EQ(sysRecord(), moduleRecord());
    h().click("BitBtn75");
    EXPECT_FALSE(h().answerConfirmation(QMessageBox::Yes).isEmpty());
    EXPECT_EQ(odcShown, 0);
    EXPECT_EQ(h().takeError(), "");
    const SysRecord before = moduleRecord();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(sysRecord()[i], i < 10 ? uint8_t(tenBytes[i]) : before[i]) << "byte " << i;
    EXPECT_EQ(h().spin("SpinEdit4")->value(), 10000);
    EXPECT_EQ(h().combo("ComboBox3")->text(), "75");
    EXPECT_EQ(h().combo("ComboBox4")->text(), "11 - LCD 3.2\" HX8357C");
    EXPECT_EQ(h().radios("RadioGroup9")->itemIndex(), 2);
}

TEST_F(ConfigBackupTest, AMissingFileIsAskedForAndFailuresChangeNothing) {
    sysRecord() = moduleRecord();
    page->ParseSys();
    const sys::SysEditors shown = page->editors();

    // Edit17 names no file: the dialog is shown; cancelling it does nothing.
    edit17()->setText(path("gone.cfg78"));
    h().click("BitBtn75");
    EXPECT_EQ(odcShown, 1);
    EXPECT_EQ(edit17()->text(), path("gone.cfg78"));

    // A chosen file that cannot be read.
    odcChoice = path("also-gone.cfg78");
    h().click("BitBtn75");
    EXPECT_EQ(odcShown, 2);
    EXPECT_EQ(edit17()->text(), odcChoice);
    EXPECT_EQ(h().takeError(), "Cannot open file \"" + odcChoice + "\". No such file or directory");

    // A target that cannot be created; a cancelled save writes nothing.
    sdcChoice = path("no-such-folder/x.cfg78");
    h().click("BitBtn76");
    EXPECT_EQ(h().takeError(), "Cannot create file \"" + sdcChoice + "\". No such file or directory");
    sdcChoice.clear();
    h().click("BitBtn76");
    EXPECT_EQ(sdcShown, 2);
    EXPECT_EQ(h().takeError(), "");

    EXPECT_EQ(sysRecord(), moduleRecord());
    EXPECT_EQ(page->editors(), shown);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The backup box is where both buttons start: a folder in it is said to be one and the
// dialog opens there; an empty file is not a backup and changes nothing.
TEST_F(ConfigBackupTest, TheBoxLeadsBothDialogsAndAnEmptyFileIsRefused) {
    sysRecord() = moduleRecord();
    page->ParseSys();
    const sys::SysEditors shown = page->editors();
    std::ofstream(dir / "empty.cfg78", std::ios::binary);
    struct Case {
        const char* what;
        const char* button;
        QString box;
        QString start;   // where the dialog opened; empty: none
        QString status;  // panel 1
        QString error;
    };
    const QString folder = QString::fromStdString(dir.path().string());
    const Case cases[] = {
        {"save, a folder in the box", "BitBtn76", folder, folder,
         "\"" + folder + "\" is a folder: choose a name for the backup file in it.", {}},
        {"read, a folder in the box", "BitBtn75", folder, folder,
         "\"" + folder + "\" is a folder, not a backup file: choose a backup file in it.", {}},
        {"read, an empty file", "BitBtn75", path("empty.cfg78"), {}, {},
         "\"empty.cfg78\" is empty: it holds no configuration. Nothing was loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdcStart.clear();
        odcStart.clear();
        edit17()->setText(c.box);
        h().click(c.button);
        EXPECT_EQ(std::string(c.button) == "BitBtn76" ? sdcStart : odcStart, c.start);
        if (!c.status.isEmpty()) {
            EXPECT_EQ(h().window().statusText(1), c.status);
        }
        EXPECT_EQ(h().takeError(), c.error);
        EXPECT_TRUE(h().find<QMessageBox>("ConfirmBox") == nullptr) << "nothing is offered for loading";
        EXPECT_EQ(sysRecord(), moduleRecord());
        EXPECT_EQ(page->editors(), shown);
    }
}

// Every field the record cannot carry is named by its caption and outlined, not only the
// first one; nothing is sent.
TEST_F(ConfigPageTest, ASaveNamesAndOutlinesEveryFieldItCannotCarry) {
    ASSERT_TRUE(h().connect());
    SysRecord r = moduleRecord();
    r[25] = 99;  // a car model the list lacks
    r[5] = 255;  // an LCD type the list lacks
    sysRecord() = r;
    page->ParseSys();
    h().combo("ComboBox3")->setText("7x");
    h().click("BitBtn23");
    EXPECT_EQ(h().takeError(), "17. HW Ver.: '7x' is not a valid integer value.\n"
                           "19. LCD type: '' is not a valid integer value.\n"
                           "1. Mark and Model: '' is not a valid integer value.\n"
                           "Nothing was sent: choose a value in each outlined field.");
    for (const char* box : {"ComboBox3", "ComboBox4", "ComboBox8"})
        EXPECT_TRUE(h().combo(box)->styleSheet().contains("border")) << box;
    EXPECT_EQ(QApplication::focusWidget(), h().combo("ComboBox3")) << "the first one has the focus";
    EXPECT_TRUE(h().framesBeforeFence().empty());
}

}  // namespace
