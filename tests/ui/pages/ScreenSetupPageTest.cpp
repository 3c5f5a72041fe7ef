// The "Screen Setup" page through the real window and the simulated module: the gamma
// sets as the module receives them, the start-up logo settings read, changed, saved
// and read back, and a page that stays readable at the window's size.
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
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

class ScreenSetupPage : public ::testing::Test {
protected:
    virtual sim::Faults faults() const { return {}; }
    void SetUp() override {
        harness = std::make_unique<WindowHarness>(faults());
        ASSERT_TRUE(h().connect());
    }

    WindowHarness& h() { return *harness; }
    ui::SpinEdit* spin(int number) { return h().spin(QString("SpinEdit%1").arg(number)); }
    ui::RadioGroup* saverType() { return h().radios("RadioGroup14"); }

    std::unique_ptr<WindowHarness> harness;
};

TEST_F(ScreenSetupPage, GammaSetsSendWhatTheEditorsHoldWhenTheLoopSends) {
    spin(7)->setValue(3);
    spin(19)->setValue(5);
    spin(12)->setValue(31);
    spin(18)->setValue(0);
    h().mark();
    h().click("Button25");
    // Changed after the click, before the loop's pass: the set is read when it is sent.
    spin(26)->setValue(1);
    const Bytes set12{0x35, 0x77, 0x00, 0x07, 0x0F, 0x1F, 0x00, 0x42, 0x42, 0x71, 0x00, 0x00};
    EXPECT_EQ(test::hex(h().nextFrame()), test::hex(test::withPayload({0xA6, 0x0D, 0x1E}, set12)));
    h().settle();
    EXPECT_EQ(test::stateOf(h().sim()).gamma, set12);

    EXPECT_EQ(test::hex(h().frameFrom("Button185654444")), "A6 01 3D");
    const Bytes defaultD{11, 12, 17, 29, 37, 55, 67, 75, 78, 71, 65, 57, 53, 49, 46, 33,
                         28, 29, 29, 38, 49, 68, 78, 86, 68, 63, 57, 51, 49, 46, 40, 29, 224, 0};
    EXPECT_EQ(test::hex(h().frameFrom("Button32")), test::hex(test::withPayload({0xA6, 0x23, 0x1E}, defaultD)));

    h().click("Button555121");  // "Def ILI-9486"
    EXPECT_EQ(spin(82)->value(), 135);
    spin(86)->setValue(99);     // position 12
    h().click("Button1822222");  // "Def R61581": positions 11-15 and 26-30 stay
    const Bytes set30{0, 8, 22, 107, 4, 9, 25, 7, 0, 50, 16, 99, 15, 7, 0,
                      7, 25, 9, 100, 11, 22, 8, 0, 50, 0, 16, 5, 35, 27, 0};
    EXPECT_EQ(test::hex(h().frameFrom("Button40")), test::hex(test::withPayload({0xA6, 0x1F, 0x1E}, set30)));
    EXPECT_EQ(test::stateOf(h().sim()).gamma, set30);
}

TEST_F(ScreenSetupPage, LogoSettingsAreReadChangedSavedAndReadBack) {
    // A reply with a type past the list and durations outside 1..10.
    h().sim().withState([](sim::ModuleState& s) { s.logo = {0xA5, 2, 0, 25}; });
    EXPECT_EQ(test::hex(h().frameFrom("BitBtn53")), "A6 01 30");
    EXPECT_TRUE(h().check("CheckBox21")->isChecked());
    EXPECT_FALSE(h().check("CheckBox22")->isChecked());
    EXPECT_TRUE(h().check("CheckBox6")->isChecked());
    EXPECT_TRUE(h().check("CheckBox10")->isChecked());
    EXPECT_TRUE(h().check("CheckBox13")->isChecked());
    EXPECT_EQ(saverType()->itemIndex(), 0) << "Image";
    EXPECT_EQ(spin(125)->value(), 1);
    EXPECT_EQ(spin(124)->value(), 10);

    h().check("CheckBox21")->click();
    h().check("CheckBox22")->click();
    saverType()->setItemIndex(1);
    spin(125)->setValue(4);
    spin(124)->setValue(7);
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

class ScreenSetupShortLogoReply : public ScreenSetupPage {
protected:
    sim::Faults faults() const override {
        sim::Faults f;
        f.shortBy[connection::cmd::ReadLogo] = 2;
        return f;
    }
};

TEST_F(ScreenSetupShortLogoReply, IncompleteReplyChangesNothingAndTheNextRequestGoesOut) {
    spin(124)->setValue(6);
    const uint32_t before = h().received();
    h().mark();
    h().click("BitBtn53");
    EXPECT_EQ(test::hex(h().nextFrame()), "A6 01 30");
    // Four of the six bytes: the read waits for the rest instead of taking half a record.
    ASSERT_TRUE(h().waitForPassWith(before + 4));
    EXPECT_EQ(h().window().session().request.ConnState, connection::rec::Logo.replyState);
    EXPECT_EQ(spin(124)->value(), 6);
    EXPECT_FALSE(h().check("CheckBox21")->isChecked());
    EXPECT_EQ(test::hex(h().frameFrom("BitBtn49")), "A6 05 2F 00 FF 01 06");
}

TEST_F(ScreenSetupPage, GammaSheetIsReadableAtTheWindowSize) {
    auto* pages = h().find<QTabWidget>("cxPageControl1");
    auto* scroll = h().find<QScrollArea>("cxTabSheet1_scroll");
    auto* sheets = h().find<QTabWidget>("PageControl1");
    ASSERT_TRUE(pages && scroll && sheets);
    EXPECT_EQ(h().window().size(), QSize(1201, 720));
    pages->setCurrentWidget(scroll);
    sheets->setCurrentIndex(1);
    WindowHarness::waitFor([&] { return sheets->currentWidget()->isVisible(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the sheet is wider than the page";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the sheet is taller than the page";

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
            const QLabel* position = nullptr;
            for (QLabel* l : labels)
                if (l->buddy() == s && !l->text().isEmpty() && l->text().front().isDigit()) position = l;
            if (!position) continue;  // the low nibble shares its byte's number
            EXPECT_TRUE(position->isVisible());
            EXPECT_TRUE(view.contains(globalRect(position)));
            EXPECT_GE(position->width(), position->sizeHint().width()) << "position number cut";
            for (QAbstractSpinBox* other : spins)
                EXPECT_FALSE(globalRect(position).intersects(globalRect(other)))
                    << position->text().toStdString() << " overlaps " << other->objectName().toStdString();
        }
    }
    EXPECT_EQ(editors, 20 + 34 + 30);
}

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
    EXPECT_GT(editors, 90);
}

}  // namespace
