// The "Installer" page through the real window and the simulated module: the protected
// memory behind the installer code, each Set sending once and locking itself, the codes
// that switch the level warnings, and the installer's name and date.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "tests/support/Records.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

namespace req = connection::req;

// Answers the open confirmation box; false when none is open.
bool answer(WindowHarness& h, QMessageBox::StandardButton choice) { return !h.answerConfirmation(choice).isEmpty(); }

// Every test starts with the window connected to the simulated module.
class InstallerPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connect()); }
    WindowHarness h;
};

TEST_F(InstallerPageTest, ProtectedMemoryIsLockedUntilTheInstallerCodeAndEachSetLocksItself) {
    auto* box = h.find<QGroupBox>("GroupBox40");
    auto* code = h.find<ui::SpinEdit>("LoginSpinEdit");
    ASSERT_TRUE(box && code);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(h.find<ui::ComboBox>("ComboBox2")->placeholderText(), "Display type");

    // 12345 is not an accepted code: it brings up the "LoginWarning" box with only Ok, and the
    // protected memory box stays disabled.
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
    // Each Set sends its value twice, in the frame's last two bytes: version 79 goes as 0x4F 0x4F,
    // and type 9 goes as 0x09 0x09.
    for (const SetButton& s : {SetButton{"Button5122222", req::SetHardwareVersion, "version 79", {0xA6, 0x03, 0x50, 0x4F, 0x4F}},
                               SetButton{"Button6errr", req::SetLcdType, "type 9", {0xA6, 0x03, 0x51, 0x09, 0x09}}}) {
        SCOPED_TRACE(s.name);
        auto* b = h.find<QAbstractButton>(s.name);
        ASSERT_TRUE(b->isEnabled());
        // Resetting ConnState to idle first lets the checks after Cancel prove that the
        // confirmation alone posted nothing.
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
        // After one confirmed send, the button disables itself; a further click opens no
        // confirmation and posts nothing.
        EXPECT_FALSE(b->isEnabled());
        b->click();
        EXPECT_EQ(h.find<QMessageBox>("ConfirmBox"), nullptr);
        EXPECT_EQ(h.request().ConnState, connection::kIdleState);
    }

    // The code unlocks both buttons again; each sends what its box holds now.
    h.click("Button18342");
    // The code unlocks both buttons again. ComboBox7 at index 0 goes as 0x07, and ComboBox2 at
    // index 9 goes as 0x13 (19), each value sent twice.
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
TEST_F(InstallerPageTest, ASetConfirmedWithoutAConnectionStaysUsable) {
    // Button3 stops the connection loop, and the wait makes sure it has stopped, so the Sets below
    // are confirmed with no connection.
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
    // Connecting again sends nothing queued from those confirmations, and the Set buttons stay
    // enabled.
    ASSERT_TRUE(h.connect());
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_TRUE(h.find<QAbstractButton>("Button5122222")->isEnabled());
}

TEST_F(InstallerPageTest, HardwareVersionThatIsNoNumberIsRefusedBeforePosting) {
    h.find<ui::SpinEdit>("LoginSpinEdit")->setValue(39772);
    h.click("Button18342");
    // Text that is not a number, or a number outside 0 to 255 (the value goes as one byte), is
    // refused before any confirmation. Nothing is posted, and the error quotes the text.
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

// A name with characters outside Latin-1 cannot go as one byte per character and is refused
// without posting; Latin-1 letters such as ü and ß go as single bytes, as the expected payload
// built with toLatin1 shows.
TEST_F(InstallerPageTest, InstallerNameThatCannotGoAsOneBytePerCharacterIsRefused) {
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
                                          test::installerInfo(name->text().toLatin1().toStdString(),
                                                              h.control<QDateEdit>("DateTimePicker2")->text().toStdString()))));
    EXPECT_EQ(h.takeError(), "");
}

// The level warning boxes start checked and disabled. Code 26328 unchecks both, and code 29494
// checks them again; the ExtraCoding test shows the same codes setting byte 13 of the saved
// record.
TEST_F(InstallerPageTest, LevelWarningCodesSwitchBothExtraCodingBoxes) {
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
    // Neither level warning code unlocks the protected memory box.
    EXPECT_FALSE(h.find<QGroupBox>("GroupBox40")->isEnabled());
}

}  // namespace
