// The request controls of the record pages, pressed in the real window connected to
// the simulated module: each posts exactly its state, command and parameter, and where
// the loop already performs that state, the module receives exactly the expected frame.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "tests/support/Records.h"
#include "tests/support/RequestTable.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

namespace cmd = connection::cmd;
namespace rec = connection::rec;
namespace req = connection::req;
using connection::req::command;
using connection::req::commandWithParam;
using test::expectRequest;
using test::kNoParam;
using test::RequestControl;
using test::repeat;
using test::withPayload;

// The installation date as its picker shows it.
std::string shownDate(WindowHarness& h) { return h.control<QDateEdit>("DateTimePicker2")->text().toStdString(); }

// Answers the open confirmation box; false when none is open.
bool answer(WindowHarness& h, QMessageBox::StandardButton choice) { return !h.answerConfirmation(choice).isEmpty(); }

class RecordPageRequests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connect()); }
    WindowHarness h;
};

TEST_F(RecordPageRequests, EveryControlPostsItsRequest) {
    const std::optional<Bytes> notYet;
    const Bytes gamma33Start{0x0F, 0x24, 0x1C, 0x0A, 0x0F, 0x08, 0x44, 0x87, 0x32, 0x0F, 0x10, 0x06, 0x1A, 0x07, 0x00,
                             0x0F, 0x38, 0x30, 0x09, 0x0F, 0x0F, 0x4E, 0x77, 0x3C, 0x07, 0x4C, 0x05, 0x23, 0x1B, 0x00};
    Bytes gamma32Start(34, 0x00);
    gamma32Start[33] = 0x01;
    const std::vector<RequestControl> controls{
        // "Screen Setup" › "Screen size"
        {"BitBtn32", "Screen size setup", command(cmd::ScreenSizeSetup), kNoParam, Bytes{0xA6, 0x01, 0x0A}},
        {"BitBtn77", "", command(cmd::TopLineDown), kNoParam, Bytes{0xA6, 0x01, 0x0B}},
        {"BitBtn64", "", command(cmd::TopLineUp), kNoParam, Bytes{0xA6, 0x01, 0x0C}},
        {"BitBtn60", "", command(cmd::BottomLineDown), kNoParam, Bytes{0xA6, 0x01, 0x0D}},
        {"BitBtn50", "", command(cmd::BottomLineUp), kNoParam, Bytes{0xA6, 0x01, 0x0E}},
        {"BitBtn31", "Save size", command(cmd::SaveScreenSize), kNoParam, Bytes{0xA6, 0x01, 0x0F}},
        {"BitBtn44", "Show Back-nd", commandWithParam(cmd::ShowBackground), 5, Bytes{0xA6, 0x02, 0x29, 0x05}},
        {"BitBtn78", "", commandWithParam(cmd::PreviousBackground), 5, Bytes{0xA6, 0x02, 0x2A, 0x05}},
        {"BitBtn79", "", commandWithParam(cmd::NextBackground), 5, Bytes{0xA6, 0x02, 0x2B, 0x05}},
        {"BitBtn48", "Save Background", commandWithParam(cmd::SaveBackground), 5, Bytes{0xA6, 0x02, 0x2C, 0x05}},
        {"BitBtn30", "Brightness", commandWithParam(cmd::Brightness), 100, Bytes{0xA6, 0x02, 0x32, 0x64}},
        {"Button19", "Sleep In", command(cmd::SleepIn), kNoParam, Bytes{0xA6, 0x01, 0x65}},
        {"Button20", "Sleep Out", command(cmd::SleepOut), kNoParam, Bytes{0xA6, 0x01, 0x64}},
        // Saved before any reply fills the logo editors: no screen saver type is 0xFF.
        {"BitBtn49", "Save", rec::Logo.save, kNoParam, Bytes{0xA6, 0x05, 0x2F, 0x00, 0xFF, 0x01, 0x01}},
        {"BitBtn53", "Read", rec::Logo.read, kNoParam, Bytes{0xA6, 0x01, 0x30}},
        {"CheckBox44", "Terminal 15", command(cmd::IgnitionOn), kNoParam, Bytes{0xA6, 0x01, 0x34}},
        {"CheckBox44", "Terminal 15", command(cmd::IgnitionOff), kNoParam, Bytes{0xA6, 0x01, 0x33}},
        // "Screen Setup" › "GAMMA"; the sets are sent before any preset touches them
        {"Button25", "SET GAMMA", req::SetGamma12, kNoParam,
         Bytes{0xA6, 0x0D, 0x1E, 0x77, 0x77, 0x00, 0x07, 0x0F, 0x00, 0x00, 0x42, 0x42, 0x74, 0x00, 0x1E}},
        {"Button32", "Set GAMMA", req::SetGamma34, kNoParam, withPayload({0xA6, 0x23, 0x1E}, gamma32Start)},
        {"Button40", "Set GAMMA", req::SetGamma30, kNoParam, withPayload({0xA6, 0x1F, 0x1E}, gamma33Start)},
        {"BitBtn33", "Save", req::SaveGamma, kNoParam, Bytes{0xA6, 0x01, 0x1F}},
        {"Button33", "Set default GAMMA", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}},
        {"Button35", "Set default GAMMA С", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}},
        {"Button185654444", "Set default GAMMA D", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}},
        // "Extra Coding"
        {"BitBtn28", "Read Encode", rec::Coding.read, kNoParam, Bytes{0xA6, 0x01, 0x17}},
        // what the read above filled the page with, sent back
        {"BitBtn29", "Save Encode", rec::Coding.save, kNoParam,
         Bytes{0xA6, 0x11, 0x15, 0x15, 90, 0x02, 24, 24, 0, 0, 0x00, 0x01, 0x10, 0x03, 0x01, 0x00, 0x0A, 0, 0}},
        {"BitBtn51", "LONG", command(cmd::LongUp), kNoParam, Bytes{0xA6, 0x01, 0x05}},
        {"BitBtn73", "LONG", command(cmd::LongDown), kNoParam, Bytes{0xA6, 0x01, 0x06}},
        // "TurboTimer"
        // Each save sends what the read before it brought from the simulated module.
        {"BitBtn26", "Read ", rec::TurboTimer.read, kNoParam, Bytes{0xA6, 0x01, 0x26}},
        {"BitBtn27", "Save", rec::TurboTimer.save, kNoParam,
         Bytes{0xA6, 0x15, 0x25, 0x5A, 0x00, 0x5A, 0x00, 0x01, 0x00, 0x2C, 0x01, 0x5A, 0x00, 0x00, 0x00, 0xDC, 0x05,
               0x58, 0x02, 0xDC, 0x05, 0x58, 0x02}},
        {"Button29", "TurboTimer switch ON", command(cmd::TurboTimerOn), kNoParam, Bytes{0xA6, 0x01, 0x07}},
        {"Button30", "TurboTimer switch OFF", command(cmd::TurboTimerOff), kNoParam, Bytes{0xA6, 0x01, 0x08}},
        // "Transmission"
        {"BitBtn24", "Read ", rec::Gears.read, kNoParam, Bytes{0xA6, 0x01, 0x24}},
        {"BitBtn25", "Save", rec::Gears.save, kNoParam,
         Bytes{0xA6, 0x0D, 0x23, 0x5B, 0x00, 0x3D, 0x00, 0x28, 0x00, 0x21, 0x00, 0x1C, 0x00, 0x18, 0x00}},
        // "User Calibration"
        // "Reset Calibration" and "Reset all Log books" ask first (tested below).
        {"BitBtn92222", "Read Calibration", rec::Calibration.read, kNoParam, Bytes{0xA6, 0x01, 0x2E}},
        {"BitBtn20", "Save Calibration", rec::Calibration.save, kNoParam,
         withPayload({0xA6, 0x21, 0x2D}, repeat({0x64, 0x00}, 16))},
        // "Extended"
        {"BitBtn53234242134214", "Read", rec::SensorInputs.read, kNoParam, Bytes{0xA6, 0x01, 0x6E}},
        {"BitBtn60qwrqerqeqw", "Save", rec::SensorInputs.save, kNoParam,
         Bytes{0xA6, 0x17, 0x6F, 0x01, 0x05, 0xE8, 0x03, 0x00, 0x00, 0xEB, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0xBF}},
        // "Installer"
        {"BitBtn61", "Save Installer info", req::SaveInstallerInfo, kNoParam,
         test::withPayload({0xA6, 0x29, 0x61}, test::installerInfo("Installer Name", shownDate(h)))},
    };
    for (const RequestControl& c : controls) expectRequest(h, c);
}

TEST_F(RecordPageRequests, ChangeLcdTypeWaitsForTheListAndSendsTheTypeNumber) {
    auto* types = h.find<ui::ComboBox>("ComboBox39");
    auto* change = h.find<QAbstractButton>("Button1854333");
    ASSERT_TRUE(types && change);
    EXPECT_EQ(types->placeholderText(), "Type of Display");
    EXPECT_FALSE(change->isEnabled());
    h.window().loop().Post(connection::kIdleState);
    change->click();
    EXPECT_EQ(h.request().ConnState, connection::kIdleState);

    if (types->count() == 0)
        types->setItems({"10 - LCD 3.2\" ILI9481", "11 - LCD 3.2\" HX8357C", "12 - LCD 3.2\" HX8357B",
                         "13 - LCD 3.2\" ILI9486", "", "15 - LCD 3.2\" ILI9481 (v2)"});
    // Opening and closing the list without a choice is enough to enable the button.
    QComboBox* list = types;
    list->showPopup();
    list->hidePopup();
    EXPECT_TRUE(change->isEnabled());
    const auto tryType = commandWithParam(cmd::TryLcdType);
    expectRequest(h, {"Button1854333", "Change LCD type", tryType, 9, Bytes{0xA6, 0x02, 0x35, 0x09}});
    types->setCurrentIndex(2);
    expectRequest(h, {"Button1854333", "Change LCD type", tryType, 12, Bytes{0xA6, 0x02, 0x35, 0x0C}});
    types->setCurrentIndex(4);  // the empty entry still stands for its type number
    expectRequest(h, {"Button1854333", "Change LCD type", tryType, 14, Bytes{0xA6, 0x02, 0x35, 0x0E}});
}

TEST_F(RecordPageRequests, BrightnessEditorAndScrollBarFollowEachOther) {
    auto* level = h.find<ui::SpinEdit>("SpinEdit2");
    auto* bar = h.find<QScrollBar>("ScrollBar2");
    ASSERT_TRUE(level && bar);
    bar->setValue(70);
    EXPECT_EQ(level->value(), 70);
    level->setValue(30);
    EXPECT_EQ(bar->value(), 30);
    expectRequest(h, {"BitBtn30", "Brightness", commandWithParam(cmd::Brightness), 30, Bytes{0xA6, 0x02, 0x32, 0x1E}});
}

TEST_F(RecordPageRequests, ProtectedMemoryIsLockedUntilTheInstallerCodeAndEachSetLocksItself) {
    auto* box = h.find<QGroupBox>("GroupBox40");
    auto* code = h.find<ui::SpinEdit>("LoginSpinEdit");
    ASSERT_TRUE(box && code);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(h.find<ui::ComboBox>("ComboBox2")->placeholderText(), "Display type");

    code->setValue(12345);
    h.click("Button18342");
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.find<QMessageBox>("LoginWarning") != nullptr; }));
    EXPECT_EQ(h.find<QMessageBox>("LoginWarning")->text(), "Invalide login");
    EXPECT_EQ(h.find<QMessageBox>("LoginWarning")->standardButtons(), QMessageBox::Ok) << "a message, not a question";
    EXPECT_FALSE(box->isEnabled());

    code->setValue(39772);
    h.click("Button18342");
    EXPECT_TRUE(box->isEnabled());

    struct SetButton {
        const char* name;
        connection::Request request;
        const char* named;  // the value as the confirmation names it
        Bytes frame;
    };
    for (const SetButton& s : {SetButton{"Button5122222", req::SetHardwareVersion, "version 79", {0xA6, 0x03, 0x50, 0x4F, 0x4F}},
                               SetButton{"Button6errr", req::SetLcdType, "type 9", {0xA6, 0x03, 0x51, 0x09, 0x09}}}) {
        SCOPED_TRACE(s.name);
        auto* b = h.find<QAbstractButton>(s.name);
        ASSERT_TRUE(b->isEnabled());
        h.window().loop().Post(connection::kIdleState);
        h.mark();
        // Nothing goes before the value is confirmed; Cancel leaves the button usable.
        b->click();
        ASSERT_TRUE(WindowHarness::waitFor([&] { return h.find<QMessageBox>("ConfirmBox") != nullptr; }));
        EXPECT_TRUE(h.find<QMessageBox>("ConfirmBox")->text().contains(s.named));
        ASSERT_TRUE(answer(h, QMessageBox::Cancel));
        EXPECT_EQ(h.request().ConnState, connection::kIdleState);
        EXPECT_TRUE(b->isEnabled());

        b->click();
        ASSERT_TRUE(answer(h, QMessageBox::Yes));
        EXPECT_EQ(h.request().ConnState, s.request.state);
        EXPECT_EQ(h.request().RequestCommand, s.request.command);
        EXPECT_EQ(test::hex(h.nextFrame()), test::hex(s.frame));
        h.settle();
        EXPECT_TRUE(h.framesBeforeFence().empty()) << "the value goes once";
        EXPECT_FALSE(b->isEnabled());
        b->click();
        EXPECT_EQ(h.find<QMessageBox>("ConfirmBox"), nullptr);
        EXPECT_EQ(h.request().ConnState, connection::kIdleState);
    }

    // The code unlocks both buttons again; each sends what its box holds now.
    h.click("Button18342");
    h.find<ui::ComboBox>("ComboBox7")->setCurrentIndex(0);
    h.find<ui::ComboBox>("ComboBox2")->setCurrentIndex(9);
    h.mark();
    h.click("Button5122222");
    ASSERT_TRUE(answer(h, QMessageBox::Yes));
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x03, 0x50, 0x07, 0x07}));
    h.settle();
    h.click("Button6errr");
    ASSERT_TRUE(answer(h, QMessageBox::Yes));
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x03, 0x51, 0x13, 0x13}));
    h.settle();

    // A wrong code afterwards does not lock the box.
    code->setValue(10000);
    h.click("Button18342");
    EXPECT_TRUE(box->isEnabled());
}

// Confirmed while there is no connection, a Set sends nothing and so does not lock
// itself: it is still there to use once connected, and nothing goes out by surprise.
TEST_F(RecordPageRequests, ASetConfirmedWithoutAConnectionStaysUsable) {
    h.click("Button3");
    ASSERT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
    h.find<ui::SpinEdit>("LoginSpinEdit")->setValue(39772);
    h.click("Button18342");
    for (const char* set : {"Button5122222", "Button6errr"}) {
        SCOPED_TRACE(set);
        h.click(set);
        ASSERT_TRUE(answer(h, QMessageBox::Yes));
        EXPECT_TRUE(h.find<QAbstractButton>(set)->isEnabled());
        EXPECT_EQ(h.window().statusText(1), "Not connected: press \"Connect\" first. Nothing was sent.");
    }
    ASSERT_TRUE(h.connect());
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_TRUE(h.find<QAbstractButton>("Button5122222")->isEnabled());
}

// Each read and save says what it did once it has: what the reply brought, or what went
// out. A message about another page does not stay when the page changes.
TEST_F(RecordPageRequests, EveryReadAndSaveSaysWhatItDid) {
    struct Row {
        const char* button;
        const char* says;
    };
    const Row rows[] = {
        {"BitBtn22", "Read the configuration from the module"},
        {"BitBtn23", "Sent the configuration to the module"},
        {"BitBtn53", "Read the start-up logo settings from the module"},
        {"BitBtn49", "Sent the start-up logo settings to the module"},
        {"BitBtn28", "Read the extra coding from the module"},
        {"BitBtn29", "Sent the extra coding to the module"},
        {"BitBtn26", "Read the turbo timer from the module"},
        {"BitBtn27", "Sent the turbo timer to the module"},
        {"BitBtn24", "Read the gear ratios from the module"},
        {"BitBtn25", "Sent the gear ratios to the module"},
        {"BitBtn53234242134214", "Read the extended sensor inputs from the module"},
        {"BitBtn60qwrqerqeqw", "Sent the extended sensor inputs to the module"},
        {"BitBtn92222", "Read the user calibration from the module"},
        {"BitBtn20", "Sent the user calibration to the module"},
        {"BitBtn61", "Sent the installer's name and date to the module"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        h.click(r.button);
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == r.says; }))
            << h.window().statusText(1).toStdString();
        h.settle();
    }
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    pages->setCurrentIndex(pages->currentIndex() == 0 ? 2 : 0);
    EXPECT_EQ(h.window().statusText(1), "") << "the message went with its page";
}

TEST_F(RecordPageRequests, HardwareVersionThatIsNoNumberIsRefusedBeforePosting) {
    h.find<ui::SpinEdit>("LoginSpinEdit")->setValue(39772);
    h.click("Button18342");
    for (const char* text : {"7x", "256", "-1", ""}) {
        SCOPED_TRACE(text);
        h.find<ui::ComboBox>("ComboBox7")->setText(text);
        h.window().loop().Post(connection::kIdleState);
        h.click("Button5122222");
        EXPECT_EQ(h.request().ConnState, connection::kIdleState);
        EXPECT_TRUE(h.find<QAbstractButton>("Button5122222")->isEnabled());
        EXPECT_EQ(h.find<QMessageBox>("ConfirmBox"), nullptr);
        EXPECT_TRUE(h.takeError().contains(QString("\"%1\"").arg(text)));
    }
}

TEST_F(RecordPageRequests, InstallerNameThatCannotGoAsOneBytePerCharacterIsRefused) {
    auto* name = h.find<QLineEdit>("Edit15");
    name->setText(QString::fromUtf8("Иван Петров"));
    h.window().loop().Post(connection::kIdleState);
    h.mark();
    h.click("BitBtn61");
    EXPECT_EQ(h.request().ConnState, connection::kIdleState);
    EXPECT_TRUE(h.takeError().contains(QString::fromUtf8("\"Иван Петров\"")));

    // Western European letters go as their own byte.
    name->setText(QString::fromUtf8("Jürgen Weiß"));
    h.click("BitBtn61");
    EXPECT_EQ(test::hex(h.nextFrame()),
              test::hex(test::withPayload({0xA6, 0x29, 0x61},
                                          test::installerInfo(name->text().toLatin1().toStdString(), shownDate(h)))));
    EXPECT_EQ(h.takeError(), "");
}

TEST_F(RecordPageRequests, LevelWarningCodesSwitchBothExtraCodingBoxes) {
    auto* coolant = h.find<QCheckBox>("CheckBox48");
    auto* oil = h.find<QCheckBox>("CheckBox49");
    ASSERT_TRUE(coolant && oil);
    EXPECT_TRUE(coolant->isChecked() && oil->isChecked());
    EXPECT_FALSE(coolant->isEnabled() || oil->isEnabled());
    auto* code = h.find<ui::SpinEdit>("LoginSpinEdit");
    code->setValue(26328);
    h.click("Button18342");
    EXPECT_FALSE(coolant->isChecked() || oil->isChecked());
    code->setValue(29494);
    h.click("Button18342");
    EXPECT_TRUE(coolant->isChecked() && oil->isChecked());
    EXPECT_FALSE(h.find<QGroupBox>("GroupBox40")->isEnabled());
}

TEST_F(RecordPageRequests, ResetCalibrationResetsAllButSpeedAndEgtBeforeSaving) {
    h.find<ui::SpinEdit>("SpinEdit163")->setValue(300);
    h.find<ui::SpinEdit>("SpinEdit168")->setValue(150);
    h.find<ui::SpinEdit>("SpinEdit206")->setValue(105);
    h.find<ui::SpinEdit>("SpinEdit209")->setValue(90);
    // Cancel (the default) leaves the editors and the module as they were.
    h.mark();
    h.click("BitBtn45");
    QMessageBox* box = h.confirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
    box->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_EQ(h.find<ui::SpinEdit>("SpinEdit163")->value(), 300);

    Bytes payload = repeat({0x64, 0x00}, 16);
    payload[24] = 0x69;  // speed NEW
    payload[30] = 0x5A;  // EGT OLD
    WindowHarness::waitFor([&] { return !h.find<QMessageBox>("ConfirmBox"); });
    h.click("BitBtn45");
    box = h.confirmation();
    ASSERT_TRUE(box);
    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(h.request().ConnState, rec::Calibration.save.state);
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex(withPayload({0xA6, 0x21, 0x2D}, payload)));
    for (const char* name : {"SpinEdit163", "SpinEdit164", "SpinEdit165", "SpinEdit166", "SpinEdit167", "SpinEdit168",
                             "SpinEdit114", "SpinEdit115", "SpinEdit116", "SpinEdit117", "SpinEdit118", "SpinEdit119"})
        EXPECT_EQ(h.find<ui::SpinEdit>(name)->value(), 100) << name;
    EXPECT_EQ(h.find<ui::SpinEdit>("SpinEdit206")->value(), 105);
    EXPECT_EQ(h.find<ui::SpinEdit>("SpinEdit209")->value(), 90);
}

TEST_F(RecordPageRequests, ResetAllLogBooksAsksFirst) {
    h.mark();
    h.click("BitBtn9");
    QMessageBox* box = h.confirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::Cancel);
    box->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_EQ(h.request().ConnState, connection::kIdleState);

    WindowHarness::waitFor([&] { return !h.find<QMessageBox>("ConfirmBox"); });
    h.click("BitBtn9");
    box = h.confirmation();
    ASSERT_TRUE(box);
    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(h.request().ConnState, req::ResetLogBooks.state);
    EXPECT_EQ(h.request().RequestCommand, req::ResetLogBooks.command);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x28}));
}

TEST_F(RecordPageRequests, GammaPresetsFillTheirGroupHeldWithinEachEditorsRange) {
    auto value = [&](int n) { return h.find<ui::SpinEdit>(QString("SpinEdit%1").arg(n))->value(); };
    h.click("Button34");  // "Def HX-8375B": byte 2 is 6/7, byte 6 is 30
    EXPECT_EQ(value(8), 6);
    EXPECT_EQ(value(20), 7);
    EXPECT_EQ(value(12), 30);
    h.click("Button36");  // "Def ILI-9481"
    EXPECT_EQ(value(8), 3);
    EXPECT_EQ(value(17), 12);

    h.click("Button555121");  // "Def ILI-9486": 136 does not fit the 0..135 editor
    EXPECT_EQ(value(82), 135);
    EXPECT_EQ(value(101), 16);
    h.find<ui::SpinEdit>("SpinEdit86")->setValue(99);
    h.find<ui::SpinEdit>("SpinEdit101")->setValue(98);
    h.click("Button1822222");  // "Def R61581" leaves positions 11-15 and 26-30 alone
    EXPECT_EQ(value(75), 0);
    EXPECT_EQ(value(84), 50);
    EXPECT_EQ(value(86), 99);
    EXPECT_EQ(value(100), 0);
    EXPECT_EQ(value(101), 98);

    // Both default buttons of the first group fill the HX-8357 editors.
    expectRequest(h, {"Button185654444", "Set default GAMMA D", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}});
    EXPECT_EQ(value(41), 11);
    EXPECT_EQ(value(73), 224);
    EXPECT_EQ(value(74), 0);
    expectRequest(h, {"Button33", "Set default GAMMA", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}});
    EXPECT_EQ(value(41), 0);
    EXPECT_EQ(value(57 + 15), 3);
    EXPECT_EQ(value(74), 1);
}

TEST(RecordPageFrames, ScreenSetupKeepsItsGammaSheetsHidden) {
    WindowHarness h;
    auto* tabs = h.find<QTabWidget>("PageControl1");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 4);
    const char* captions[4] = {"Screen size", "GAMMA", "GAMMA HX8357C", "GAMMA ILI9486"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabText(i).toStdString(), captions[i]);
        EXPECT_EQ(tabs->isTabVisible(i), i < 2) << captions[i];
    }
}

TEST(RecordPageFrames, HelpPicturesNameTheirPages) {
    WindowHarness h;
    const std::pair<const char*, const char*> pictures[] = {{"Image127", "/Installation/Turbotimer.htm"},
                                                            {"Image35", "/Installation/Turbotimer.htm"},
                                                            {"Image40", "/Installation/Webasto.htm"},
                                                            {"Image4", "/Installation/Add.htm"}};
    for (auto [name, path] : pictures) {
        auto* picture = h.find<QWidget>(name);
        ASSERT_TRUE(picture) << name;
        EXPECT_TRUE(picture->toolTip().endsWith(path)) << name << ": " << picture->toolTip().toStdString();
    }
}

}  // namespace
