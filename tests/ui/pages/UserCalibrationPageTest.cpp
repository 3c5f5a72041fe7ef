// "User Calibration" through the real window: K labels in the user's locale, the
// calibration record to the simulated module and back, the km-to-miles check whose
// figures travel with "2.Save Config", and the resets that ask first.
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/support/Print.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

class UserCalibrationPageTest : public ::testing::Test {
protected:
    // Looks a label up through the harness by its object name and returns the text it shows.
    QString text(const char* label) { return h.find<QLabel>(label)->text(); }

    WindowHarness h;
};

// The decimal separator is the user's: a German locale shows a comma.
class LocaleScope {
public:
    // QLocale() is read before setDefault, so old_ holds the default that was in force when the
    // scope opened, and the destructor puts it back. Scopes unwind in reverse, so the German scope
    // below restores English before English restores the original.
    explicit LocaleScope(const QLocale& l) : old_(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

TEST_F(UserCalibrationPageTest, FactorLabelsFollowEitherEditorOfTheirRow) {
    // Each K divides one editor of its row by the other, and all of them start at 100, so every
    // label starts at K=1. Worked cases: 105/100 gives 1.0500, 50/700 gives 0.0714 and 700/50
    // gives 14.0000, each to four decimals.
    for (const char* k : {"Label46", "Label47", "Label49", "Label80", "Label81", "Label84", "Label173", "Label176"})
        EXPECT_EQ(text(k), "K=1") << k;
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* editor;
        int value;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"SpinEdit206", 105, "Label173", "K=1.0500"},
        {"SpinEdit163", 50, "Label46", "K=0.5000"},
        {"SpinEdit164", 700, "Label46", "K=0.0714"},
        {"SpinEdit166", 50, "Label47", "K=2.0000"},
        {"SpinEdit165", 700, "Label47", "K=14.0000"},
        {"SpinEdit168", 150, "Label49", "K=0.6667"},   // only OLD of Odometer speed
        {"SpinEdit209", 200, "Label176", "K=0.5000"},  // only OLD of EGT
    };
    for (const Case& c : cases) {
        h.spin(c.editor)->setValue(c.value);
        EXPECT_EQ(text(c.label), c.shown) << c.editor;
    }
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    // The label is rewritten by an editor change made while the German locale is active: 105/99 =
    // 1.060606 shows as 1,0606.
    h.spin("SpinEdit207")->setValue(99);
    EXPECT_EQ(text("Label173"), "K=1,0606");
    EXPECT_EQ(h.spin("SpinEdit207")->accessibleName(), "Speed (view only) km/h (m/h), OLD value");
}

TEST_F(UserCalibrationPageTest, CalibrationIsSavedAndReadBackWithinEachRowsRange) {
    ASSERT_TRUE(h.connect());
    h.mark();
    h.click("BitBtn20");
    // Sixteen little-endian values of 100 (64 00) make a 32-byte payload, and 0x21 = 33 counts it
    // together with the command byte 0x2D.
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex(test::withPayload({0xA6, 0x21, 0x2D}, test::repeat({0x64, 0x00}, 16))));
    h.settle();

    h.spin("SpinEdit163")->setValue(700);  // Torque NEW, record offset 0
    h.spin("SpinEdit119")->setValue(50);   // Battery OLD, offset 22
    h.spin("SpinEdit208")->setValue(200);  // EGT NEW, offset 28
    // 700 = 0x02BC goes low byte first as BC 02. 50 and 200 fit in their low bytes and leave the
    // high byte zero.
    Bytes payload = test::repeat({0x64, 0x00}, 16);
    payload[0] = 0xBC;
    payload[1] = 0x02;
    payload[22] = 0x32;
    payload[28] = 0xC8;
    h.click("BitBtn20");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex(test::withPayload({0xA6, 0x21, 0x2D}, payload)));
    h.settle();

    // These two are moved off the saved values so the read through BitBtn92222 visibly restores
    // them.
    h.spin("SpinEdit163")->setValue(100);
    h.spin("SpinEdit208")->setValue(100);
    h.click("BitBtn92222");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x2E}));
    h.settle();
    EXPECT_EQ(h.spin("SpinEdit163")->value(), 700);
    EXPECT_EQ(h.spin("SpinEdit119")->value(), 50);
    EXPECT_EQ(h.spin("SpinEdit208")->value(), 200);
    // EGT 200 over EGT OLD 100 gives K=2. The expected text is formatted with the current default
    // locale because this test sets none.
    EXPECT_EQ(text("Label176"), QString("K=") + QLocale().toString(2.0, 'f', 4));

    // 0x012C = 300 fits a 50..700 row and is held at 200 in a 50..200 row.
    h.sim().withState([](sim::ModuleState& s) {
        s.calibration[0] = 0x2C;  // Torque NEW
        s.calibration[1] = 0x01;
        s.calibration[8] = 0x2C;  // Odometer speed NEW
        s.calibration[9] = 0x01;
    });
    h.click("BitBtn92222");
    h.nextFrame();
    h.settle();
    EXPECT_EQ(h.spin("SpinEdit163")->value(), 300);
    EXPECT_EQ(h.spin("SpinEdit167")->value(), 200);
}

TEST_F(UserCalibrationPageTest, CalcChecksTheRatioAndOnlyThenLetsItBeStored) {
    ASSERT_TRUE(h.connect());
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Store starts disabled with a non-empty tooltip and the ratio label reads 0 until Calc has
    // checked a pair of figures.
    auto* store = h.find<QPushButton>("Button211231");
    auto* ratio = h.find<QLabel>("Label116");
    ASSERT_TRUE(store && ratio);
    EXPECT_EQ(ratio->text(), "0");
    EXPECT_FALSE(store->isEnabled());
    EXPECT_FALSE(store->toolTip().isEmpty());
    struct Case {
        int km, miles;
        const char* shown;
        bool plausible;
    };
    // Calc shows miles/km to eight decimals. The ratios 0.61, 0.62, 0.64 and 0.621 enable Store,
    // while 0.60, 0.65, 0.6667 and 999999 do not. The label's green outweighs its red only for the
    // accepted ratios.
    const Case cases[] = {{100, 60, "0.60000000", false}, {100, 61, "0.61000000", true},
                          {100, 62, "0.62000000", true},  {100, 64, "0.64000000", true},
                          {100, 65, "0.65000000", false}, {3, 2, "0.66666667", false},
                          {1, 999999, "999999.00000000", false}, {1000, 621, "0.62100000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        h.spin("SpinEdit128")->setValue(c.km);
        h.spin("SpinEdit127")->setValue(c.miles);
        h.click("Button1822");
        EXPECT_EQ(ratio->text(), c.shown);
        EXPECT_EQ(store->isEnabled(), c.plausible);
        const QColor colour = ratio->palette().color(QPalette::WindowText);
        EXPECT_EQ(colour.green() > colour.red(), c.plausible) << colour.name().toStdString();
    }

    // Stored into the configuration, and sent with it.
    h.click("Button211231");
    h.mark();
    h.click("BitBtn23");
    const Bytes frame = h.nextFrame();
    ASSERT_EQ(frame.size(), 55u);
    // Past the three header bytes, payload offsets 30 to 37 carry the pair as 32-bit little-endian
    // values: E8 03 00 00 = 1000 and 6D 02 00 00 = 621.
    EXPECT_EQ(Bytes(frame.begin() + 3 + 30, frame.begin() + 3 + 38),
              (Bytes{0xE8, 0x03, 0x00, 0x00, 0x6D, 0x02, 0x00, 0x00}));

    // A figure changed after "Calc" has not been checked: not stored until "Calc" again.
    h.spin("SpinEdit127")->setValue(900);
    EXPECT_FALSE(store->isEnabled());
    EXPECT_FALSE(store->toolTip().isEmpty());
}

TEST_F(UserCalibrationPageTest, ResetCalibrationResetsAllButSpeedAndEgtBeforeSaving) {
    ASSERT_TRUE(h.connect());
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

    // This is the expected save after Yes. Every value returns to 100 except offset 24, 0x69 = 105
    // from SpinEdit206, and offset 30, 0x5A = 90 from SpinEdit209. SpinEdit168's 150 is among the
    // values reset.
    Bytes payload = test::repeat({0x64, 0x00}, 16);
    payload[24] = 0x69;  // speed NEW
    payload[30] = 0x5A;  // EGT OLD
    // Waiting until no ConfirmBox is found keeps confirmation() below from returning the dialog
    // that was just dismissed.
    WindowHarness::waitFor([&] { return !h.find<QMessageBox>("ConfirmBox"); });
    h.click("BitBtn45");
    box = h.confirmation();
    ASSERT_TRUE(box);
    box->button(QMessageBox::Yes)->click();
    // Yes puts the connection into the calibration save state before the save frame goes out.
    EXPECT_EQ(h.request().ConnState, connection::rec::Calibration.save.state);
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex(test::withPayload({0xA6, 0x21, 0x2D}, payload)));
    for (const char* name : {"SpinEdit163", "SpinEdit164", "SpinEdit165", "SpinEdit166", "SpinEdit167", "SpinEdit168",
                             "SpinEdit114", "SpinEdit115", "SpinEdit116", "SpinEdit117", "SpinEdit118", "SpinEdit119"})
        EXPECT_EQ(h.find<ui::SpinEdit>(name)->value(), 100) << name;
    EXPECT_EQ(h.find<ui::SpinEdit>("SpinEdit206")->value(), 105);
    EXPECT_EQ(h.find<ui::SpinEdit>("SpinEdit209")->value(), 90);
}

TEST_F(UserCalibrationPageTest, ResetAllLogBooksAsksFirst) {
    ASSERT_TRUE(h.connect());
    h.mark();
    h.click("BitBtn9");
    QMessageBox* box = h.confirmation();
    ASSERT_TRUE(box);
    // Only Yes and Cancel are offered. Cancel sends no frame and leaves the connection idle.
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::Cancel);
    box->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_EQ(h.request().ConnState, connection::kIdleState);

    WindowHarness::waitFor([&] { return !h.find<QMessageBox>("ConfirmBox"); });
    h.click("BitBtn9");
    box = h.confirmation();
    ASSERT_TRUE(box);
    // Yes sets both the state and the command of the log-book reset request, and the module
    // receives the header-only frame A6 01 28.
    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(h.request().ConnState, connection::req::ResetLogBooks.state);
    EXPECT_EQ(h.request().RequestCommand, connection::req::ResetLogBooks.command);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x28}));
}

}  // namespace
