// Edits not yet saved to the module, through the real window on the simulated module:
// each changed editor is marked and the count shown beside Save; a read or a save clears
// them; before the first read nothing is compared.
#include <QAccessible>
#include <QAccessibleInterface>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"
#include "ui/kit/ChangeMarks.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/ValueLabel.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

class ChangeMarksTest : public ::testing::Test {
protected:
    // Whether the editor shows its mark (the window may not be on screen: not hidden).
    bool marked(const QString& editor) {
        QWidget* w = h.control(editor);
        if (!w) return false;
        QWidget* mark = w->findChild<QWidget*>(ui::kit::kChangeMarkName, Qt::FindDirectChildrenOnly);
        const bool shown = mark && !mark->isHidden();
        EXPECT_EQ(w->accessibleDescription(), shown ? QString(ui::kit::kChangedDescription) : QString()) << editor.toStdString();
        return shown;
    }
    // The count beside the Save button of the page that holds `save`; "" while hidden.
    QString count(const QString& save) {
        QWidget* button = h.control(save);
        if (!button) return "missing";
        auto* label = button->parentWidget()->findChild<ui::ValueLabel*>(ui::kit::kChangeCountName);
        if (!label) return "no count beside " + save;
        if (label->isHidden()) return "";
        EXPECT_TRUE(label->spokenName().startsWith(label->text())) << "spoken with its value";
        return label->text();
    }

    WindowHarness h;
};

TEST_F(ChangeMarksTest, AnEditIsMarkedUntilAReadOrASave) {
    ASSERT_TRUE(h.connect());  // the configuration is read at connecting
    EXPECT_FALSE(marked("SpinEdit4"));
    EXPECT_EQ(count("BitBtn23"), "");

    h.spin("SpinEdit4")->setValue(1234);
    EXPECT_TRUE(marked("SpinEdit4"));
    EXPECT_FALSE(marked("RadioGroup6"));
    EXPECT_EQ(count("BitBtn23"), "1 change not yet saved to the module");
    h.radios("RadioGroup6")->setItemIndex(1);  // °F
    EXPECT_TRUE(marked("RadioGroup6"));
    EXPECT_EQ(count("BitBtn23"), "2 changes not yet saved to the module");
    // Back to the module's value: no longer a change.
    h.radios("RadioGroup6")->setItemIndex(0);
    EXPECT_FALSE(marked("RadioGroup6"));
    EXPECT_EQ(count("BitBtn23"), "1 change not yet saved to the module");

    h.press("BitBtn22");  // "1.Read Config"
    EXPECT_TRUE(WindowHarness::waitFor([&] { return count("BitBtn23").isEmpty(); }));
    EXPECT_FALSE(marked("SpinEdit4"));

    h.spin("SpinEdit4")->setValue(4321);
    EXPECT_TRUE(marked("SpinEdit4"));
    h.press("BitBtn23");  // "2.Save Config": the module has it now
    EXPECT_TRUE(WindowHarness::waitFor([&] { return count("BitBtn23").isEmpty(); }));
    EXPECT_FALSE(marked("SpinEdit4"));
    EXPECT_EQ(h.spin("SpinEdit4")->value(), 4321);
}

// "SD Speed divider" belongs to the configuration but sits on "Installer", a page built
// after "Config": its edit is counted on "Config" and marked where it is.
TEST_F(ChangeMarksTest, AnEditorOfTheRecordOnAnotherPageIsMarkedThere) {
    ASSERT_TRUE(h.connect());
    auto* divider = h.spin("SpinEdit112");
    ASSERT_TRUE(divider);
    divider->setValue(divider->value() == 1 ? 2 : 1);
    EXPECT_TRUE(marked("SpinEdit112"));
    EXPECT_EQ(count("BitBtn23"), "1 change not yet saved to the module");
}

TEST_F(ChangeMarksTest, NothingIsComparedBeforeTheFirstRead) {
    ASSERT_TRUE(h.connect());
    h.spin("SpinEdit38")->setValue(70);  // gear 1's ratio, never read
    EXPECT_FALSE(marked("SpinEdit38"));
    EXPECT_EQ(count("BitBtn25"), "");

    h.press("BitBtn24");  // "Read "
    EXPECT_FALSE(marked("SpinEdit38"));
    h.spin("SpinEdit38")->setValue(h.spin("SpinEdit38")->value() + 1);
    EXPECT_TRUE(marked("SpinEdit38"));
    EXPECT_EQ(count("BitBtn25"), "1 change not yet saved to the module");
}

}  // namespace
