// The "Screen Setup" page through the real window and the simulated module: the gamma
// sets as the module receives them and the presets that fill them, the start-up logo
// settings read, changed, saved and read back, the LCD type and brightness commands, and
// a page that stays readable at the window's size.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "connection/Requests.h"
#include "tests/support/ModuleSide.h"
#include "tests/support/RequestTable.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

namespace cmd = connection::cmd;
namespace req = connection::req;
using connection::req::commandWithParam;
using test::expectRequest;
using test::kNoParam;

// Each test gets a fresh window harness connected to the simulated module. A failed connect stops
// the test in SetUp.
class ScreenSetupPage : public ::testing::Test {
protected:
    // Subclasses override this to inject faults. It is called in SetUp rather than in the
    // constructor, so the override is the one that runs.
    virtual sim::Faults faults() const { return {}; }
    void SetUp() override {
        harness = std::make_unique<WindowHarness>(faults());
        ASSERT_TRUE(h().connect());
    }

    WindowHarness& h() { return *harness; }
    // Finds the editor named "SpinEdit" followed by the number, so spin(7) finds "SpinEdit7".
    ui::SpinEdit* spin(int number) { return h().spin(QString("SpinEdit%1").arg(number)); }
    ui::RadioGroup* saverType() { return h().radios("RadioGroup14"); }

    std::unique_ptr<WindowHarness> harness;
};

// Changes made after the click still go out, because the set is read only when the loop sends it.
// The module stores it unchanged, and the presets and defaults fill editors whose values the next
// send carries.
TEST_F(ScreenSetupPage, GammaSetsSendWhatTheEditorsHoldWhenTheLoopSends) {
    spin(7)->setValue(3);
    spin(19)->setValue(5);
    spin(12)->setValue(31);
    spin(18)->setValue(0);
    // Marked just before the click, so the frames checked next are the ones that follow it.
    h().mark();
    h().click("Button25");
    // Changed after the click, before the loop's pass: the set is read when it is sent.
    spin(26)->setValue(1);
    const Bytes set12{0x35, 0x77, 0x00, 0x07, 0x0F, 0x1F, 0x00, 0x42, 0x42, 0x71, 0x00, 0x00};
    EXPECT_EQ(test::hex(h().nextFrame()), test::hex(test::withPayload({0xA6, 0x0D, 0x1E}, set12)));
    // Lets the module side take the frame, so its stored gamma can be compared with the same
    // twelve bytes.
    h().settle();
    EXPECT_EQ(test::stateOf(h().sim()).gamma, set12);

    // The default request carries no editor values. Button32 sends the 34 values of defaultD right
    // after it, so the default request has filled those editors.
    EXPECT_EQ(test::hex(h().frameFrom("Button185654444")), "A6 01 3D");
    const Bytes defaultD{11, 12, 17, 29, 37, 55, 67, 75, 78, 71, 65, 57, 53, 49, 46, 33,
                         28, 29, 29, 38, 49, 68, 78, 86, 68, 63, 57, 51, 49, 46, 40, 29, 224, 0};
    EXPECT_EQ(test::hex(h().frameFrom("Button32")), test::hex(test::withPayload({0xA6, 0x23, 0x1E}, defaultD)));

    h().click("Button555121");  // "Def ILI-9486"
    // The ILI-9486 preset is held at this editor's upper limit.
    EXPECT_EQ(spin(82)->value(), 135);
    spin(86)->setValue(99);     // position 12
    h().click("Button1822222");  // "Def R61581": positions 11-15 and 26-30 stay
    // The 99 typed into position 12 survives the R61581 preset and shows as the twelfth byte,
    // set30[11].
    const Bytes set30{0, 8, 22, 107, 4, 9, 25, 7, 0, 50, 16, 99, 15, 7, 0,
                      7, 25, 9, 100, 11, 22, 8, 0, 50, 0, 16, 5, 35, 27, 0};
    EXPECT_EQ(test::hex(h().frameFrom("Button40")), test::hex(test::withPayload({0xA6, 0x1F, 0x1E}, set30)));
    // The module stores the thirty bytes exactly as framed.
    EXPECT_EQ(test::stateOf(h().sim()).gamma, set30);
}

// The read fills the editors from the module's logo record, moving out-of-range values to valid
// ones. The save sends what the editors hold, and a later read overwrites edits that were not
// saved.
TEST_F(ScreenSetupPage, LogoSettingsAreReadChangedSavedAndReadBack) {
    // A reply with a type past the list and durations outside 1..10.
    h().sim().withState([](sim::ModuleState& s) { s.logo = {0xA5, 2, 0, 25}; });
    EXPECT_EQ(test::hex(h().frameFrom("BitBtn53")), "A6 01 30");
    EXPECT_TRUE(h().check("CheckBox21")->isChecked());
    EXPECT_FALSE(h().check("CheckBox22")->isChecked());
    EXPECT_TRUE(h().check("CheckBox6")->isChecked());
    EXPECT_TRUE(h().check("CheckBox10")->isChecked());
    EXPECT_TRUE(h().check("CheckBox13")->isChecked());
    // A type past the end of the list shows as the first entry.
    EXPECT_EQ(saverType()->itemIndex(), 0) << "Image";
    // The 0 from the reply is raised to 1 and the 25 lowered to 10, the two ends of the 1..10
    // range.
    EXPECT_EQ(spin(125)->value(), 1);
    EXPECT_EQ(spin(124)->value(), 10);

    h().check("CheckBox21")->click();
    h().check("CheckBox22")->click();
    saverType()->setItemIndex(1);
    spin(125)->setValue(4);
    spin(124)->setValue(7);
    // The frame's last four bytes, A6 01 04 07, are the record the module then stores.
    EXPECT_EQ(test::hex(h().frameFrom("BitBtn49")), "A6 05 2F A6 01 04 07");
    EXPECT_EQ(test::stateOf(h().sim()).logo, (std::array<uint8_t, 4>{0xA6, 1, 4, 7}));

    // Whatever the editors show now, the read brings the saved settings back.
    h().check("CheckBox22")->click();
    saverType()->setItemIndex(0);
    spin(125)->setValue(9);
    h().frameFrom("BitBtn53");
    EXPECT_TRUE(h().check("CheckBox22")->isChecked());
    EXPECT_FALSE(h().check("CheckBox21")->isChecked());
    EXPECT_EQ(saverType()->itemIndex(), 1);
    EXPECT_EQ(spin(125)->value(), 4);
    EXPECT_EQ(spin(124)->value(), 7);
}

// Same page, but the module's reply to ReadLogo comes back two bytes short.
class ScreenSetupShortLogoReply : public ScreenSetupPage {
protected:
    sim::Faults faults() const override {
        sim::Faults f;
        // Keyed by command, so only the logo read is cut short.
        f.shortBy[connection::cmd::ReadLogo] = 2;
        return f;
    }
};

TEST_F(ScreenSetupShortLogoReply, IncompleteReplyChangesNothingAndTheNextRequestGoesOut) {
    spin(124)->setValue(6);
    // Byte count before the request, so the wait below can look for exactly four more.
    const uint32_t before = h().received();
    h().mark();
    h().click("BitBtn53");
    EXPECT_EQ(test::hex(h().nextFrame()), "A6 01 30");
    // Four of the six bytes: the read waits for the rest instead of taking half a record.
    ASSERT_TRUE(h().waitForPassWith(before + 4));
    // The request stays in the logo reply state instead of going back to idle.
    EXPECT_EQ(h().window().session().request.ConnState, connection::rec::Logo.replyState);
    // The edited 6 and the unchecked box show that nothing from the partial reply was applied.
    EXPECT_EQ(spin(124)->value(), 6);
    EXPECT_FALSE(h().check("CheckBox21")->isChecked());
    // A save still goes out while the read waits. It carries the unchanged editors, ending with
    // the 6.
    EXPECT_EQ(test::hex(h().frameFrom("BitBtn49")), "A6 05 2F 00 FF 01 06");
}

// Shows the GAMMA sheet and checks each spin box of the three gamma groups: it must be visible
// inside the viewport, wide enough for its digits and given an accessible name. Its digit label
// must be whole and clear of every editor in its group.
TEST_F(ScreenSetupPage, GammaSheetIsReadableAtTheWindowSize) {
    auto* pages = h().find<QTabWidget>("cxPageControl1");
    auto* scroll = h().find<QScrollArea>("cxTabSheet1_scroll");
    auto* sheets = h().find<QTabWidget>("PageControl1");
    ASSERT_TRUE(pages && scroll && sheets);
    // The geometry checks below are made at this size.
    EXPECT_EQ(h().window().size(), QSize(1201, 720));
    pages->setCurrentWidget(scroll);
    sheets->setCurrentIndex(1);
    // Page and sheet changes show widgets later. Waiting for visibility and then processing events
    // lets the layout settle before any geometry is read.
    WindowHarness::waitFor([&] { return sheets->currentWidget()->isVisible(); });
    QCoreApplication::processEvents();
    // A maximum of 0 means the scroll area has nothing to scroll.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the sheet is wider than the page";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the sheet is taller than the page";

    // Global coordinates, so rectangles of widgets with different parents can be compared.
    const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    int editors = 0;
    for (const char* group : {"GroupBox31", "GroupBox32", "GroupBox33"}) {
        auto* box = h().find<QWidget>(group);
        ASSERT_NE(box, nullptr);
        const auto labels = box->findChildren<QLabel*>();
        const auto spins = box->findChildren<QAbstractSpinBox*>();
        for (QAbstractSpinBox* s : spins) {
            SCOPED_TRACE(s->objectName().toStdString());
            ++editors;
            EXPECT_TRUE(s->isVisible());
            EXPECT_TRUE(view.contains(globalRect(s))) << "editor outside the page";
            EXPECT_GE(s->width(), s->minimumSizeHint().width()) << "editor too narrow for its digits";
            EXPECT_FALSE(s->accessibleName().isEmpty());
            // The last label whose buddy is this editor and whose text starts with a digit is
            // taken as its position number.
            const QLabel* position = nullptr;
            for (QLabel* l : labels)
                if (l->buddy() == s && !l->text().isEmpty() && l->text().front().isDigit()) position = l;
            if (!position) continue;  // the low nibble shares its byte's number
            EXPECT_TRUE(position->isVisible());
            EXPECT_TRUE(view.contains(globalRect(position)));
            EXPECT_GE(position->width(), position->sizeHint().width()) << "position number cut";
            // The loop includes the label's own editor, so a number drawn over the box it names
            // also fails.
            for (QAbstractSpinBox* other : spins)
                EXPECT_FALSE(globalRect(position).intersects(globalRect(other)))
                    << position->text().toStdString() << " overlaps " << other->objectName().toStdString();
        }
    }
    // The three groups hold 20, 34 and 30 spin boxes, 84 in all.
    EXPECT_EQ(editors, 20 + 34 + 30);
}

// Every spin box, combo box, scroll bar and check box on the page must have a non-blank accessible
// name. A check box without one may use its caption instead.
TEST_F(ScreenSetupPage, EveryEditorSaysWhatItHolds) {
    auto* page = h().find<QWidget>("cxTabSheet1");
    ASSERT_NE(page, nullptr);
    int editors = 0;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // The parts Qt builds editors from (line edits, list scroll bars).
        if (w->objectName().startsWith("qt_") || w->parentWidget()->objectName().startsWith("qt_")) continue;
        QString said = w->accessibleName();
        if (auto* c = qobject_cast<QCheckBox*>(w); c && said.isEmpty()) said = c->text();
        if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QScrollBar*>(w) ||
            qobject_cast<QCheckBox*>(w)) {
            ++editors;
            EXPECT_FALSE(said.trimmed().isEmpty()) << w->objectName().toStdString();
        }
    }
    // More than 90 editors must be found, so a lookup that finds nothing cannot pass.
    EXPECT_GT(editors, 90);
}

TEST_F(ScreenSetupPage, ChangeLcdTypeWaitsForTheListAndSendsTheTypeNumber) {
    auto* types = h().find<ui::ComboBox>("ComboBox39");
    auto* change = h().find<QAbstractButton>("Button1854333");
    ASSERT_TRUE(types && change);
    EXPECT_EQ(types->placeholderText(), "Type of Display");
    EXPECT_FALSE(change->isEnabled());
    // Posts idle, so the state check after clicking the disabled button proves the click sent
    // nothing.
    h().window().loop().Post(connection::kIdleState);
    change->click();
    EXPECT_EQ(h().request().ConnState, connection::kIdleState);

    // Fills the list only when the window has not. The empty fifth entry checks that a gap keeps
    // the numbering.
    if (types->count() == 0)
        types->setItems({"10 - LCD 3.2\" ILI9481", "11 - LCD 3.2\" HX8357C", "12 - LCD 3.2\" HX8357B",
                         "13 - LCD 3.2\" ILI9486", "", "15 - LCD 3.2\" ILI9481 (v2)"});
    // Opening and closing the list without a choice is enough to enable the button.
    QComboBox* list = types;
    list->showPopup();
    list->hidePopup();
    EXPECT_TRUE(change->isEnabled());
    // The parameter follows the list: 9 before any choice, 12 at index 2 and 14 at index 4. Each
    // value is sent as the frame's last byte.
    const auto tryType = commandWithParam(cmd::TryLcdType);
    expectRequest(h(), {"Button1854333", "Change LCD type", tryType, 9, Bytes{0xA6, 0x02, 0x35, 0x09}});
    types->setCurrentIndex(2);
    expectRequest(h(), {"Button1854333", "Change LCD type", tryType, 12, Bytes{0xA6, 0x02, 0x35, 0x0C}});
    types->setCurrentIndex(4);  // the empty entry still stands for its type number
    expectRequest(h(), {"Button1854333", "Change LCD type", tryType, 14, Bytes{0xA6, 0x02, 0x35, 0x0E}});
}

TEST_F(ScreenSetupPage, BrightnessEditorAndScrollBarFollowEachOther) {
    auto* level = h().find<ui::SpinEdit>("SpinEdit2");
    auto* bar = h().find<QScrollBar>("ScrollBar2");
    ASSERT_TRUE(level && bar);
    // Each control moves the other: the bar sets the editor and the editor sets the bar.
    bar->setValue(70);
    EXPECT_EQ(level->value(), 70);
    level->setValue(30);
    EXPECT_EQ(bar->value(), 30);
    // The level 30 travels as the frame's last byte, 0x1E.
    expectRequest(h(), {"BitBtn30", "Brightness", commandWithParam(cmd::Brightness), 30, Bytes{0xA6, 0x02, 0x32, 0x1E}});
}

// Presets write only into their own group and keep values within each editor's range. The R61581
// preset leaves some positions untouched.
TEST_F(ScreenSetupPage, GammaPresetsFillTheirGroupHeldWithinEachEditorsRange) {
    auto value = [&](int n) { return h().find<ui::SpinEdit>(QString("SpinEdit%1").arg(n))->value(); };
    h().click("Button34");  // "Def HX-8375B": byte 2 is 6/7, byte 6 is 30
    EXPECT_EQ(value(8), 6);
    EXPECT_EQ(value(20), 7);
    EXPECT_EQ(value(12), 30);
    h().click("Button36");  // "Def ILI-9481"
    EXPECT_EQ(value(8), 3);
    EXPECT_EQ(value(17), 12);

    h().click("Button555121");  // "Def ILI-9486": 136 does not fit the 0..135 editor
    EXPECT_EQ(value(82), 135);
    EXPECT_EQ(value(101), 16);
    h().find<ui::SpinEdit>("SpinEdit86")->setValue(99);
    h().find<ui::SpinEdit>("SpinEdit101")->setValue(98);
    h().click("Button1822222");  // "Def R61581" leaves positions 11-15 and 26-30 alone
    EXPECT_EQ(value(75), 0);
    EXPECT_EQ(value(84), 50);
    // The 99 and 98 typed in before the R61581 preset survive it.
    EXPECT_EQ(value(86), 99);
    EXPECT_EQ(value(100), 0);
    EXPECT_EQ(value(101), 98);

    // Both default buttons of the first group fill the HX-8357 editors.
    expectRequest(h(), {"Button185654444", "Set default GAMMA D", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}});
    EXPECT_EQ(value(41), 11);
    EXPECT_EQ(value(73), 224);
    EXPECT_EQ(value(74), 0);
    // Same request and frame, other values: Button33 puts 0 in editor 41, 3 in editor 72 and 1 in
    // editor 74.
    expectRequest(h(), {"Button33", "Set default GAMMA", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}});
    EXPECT_EQ(value(41), 0);
    EXPECT_EQ(value(57 + 15), 3);
    EXPECT_EQ(value(74), 1);
}

// Without connecting, all four tabs exist, but only the first two are shown.
TEST(ScreenSetupPageFrame, KeepsItsGammaSheetsHidden) {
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

}  // namespace
