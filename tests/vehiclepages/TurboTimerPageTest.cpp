// "TurboTimer" through the real window and the simulated module: the record is saved
// byte for byte and read back into the editors, which keep what fits them.
#include <QCheckBox>
#include <gtest/gtest.h>

#include "tests/support/RequestTable.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

// Each test starts connected, and SetUp stops the test if the harness cannot connect. spin and
// check find an editor by its object name. When it is missing they record a failure and hand back
// null. save and read drive the page's two buttons through the simulated module.
class TurboTimerPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connect()); }
    ui::SpinEdit* spin(const char* name) {
        auto* s = h.find<ui::SpinEdit>(name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    QCheckBox* check(const char* name) {
        auto* c = h.find<QCheckBox>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The mark comes before the click so that nextFrame takes the frame this click sends. settle
    // runs after it so the page has handled the module's reply before the caller looks at the
    // editors.
    Bytes save() {
        h.mark();
        h.click("BitBtn27");
        Bytes f = h.nextFrame();
        h.settle();
        return f;
    }
    void read() {
        h.mark();
        h.click("BitBtn26");
        // The read request is the same three bytes every time, whatever the editors hold.
        EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x26}));
        h.settle();
    }

    WindowHarness h;
};

TEST_F(TurboTimerPageTest, SavedRecordIsReadBack) {
    // This is the record as the page holds it right after connecting. In this record and in the
    // changed one, the second byte, 0x15, counts the 21 bytes after it.
    EXPECT_EQ(test::hex(save()), test::hex({0xA6, 0x15, 0x25, 0x5A, 0x00, 0x5A, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x5A,
                                            0x00, 0x00, 0x00, 0xDC, 0x05, 0x58, 0x02, 0xDC, 0x05, 0x58, 0x02}));

    check("CheckBox3")->setChecked(true);
    check("CheckBox15")->setChecked(true);
    check("CheckBox16")->setChecked(true);
    spin("SpinEdit90")->setValue(300);
    spin("SpinEdit106")->setValue(100);
    spin("SpinEdit107")->setValue(1200);
    spin("SpinEdit108")->setValue(50);
    spin("SpinEdit170")->setValue(2000);
    spin("SpinEdit169")->setValue(400);
    spin("SpinEdit171")->setValue(1100);
    spin("SpinEdit172")->setValue(1000);
    // Each number goes out in two bytes, low byte first, in the order the editors were set above:
    // 300 as 2C 01, 100 as 64 00, 1200 as B0 04, and so on to 1000 as E8 03.
    const Bytes changed{0xA6, 0x15, 0x25, 0x2C, 0x01, 0x64, 0x00, 0x01, 0x02, 0xB0, 0x04, 0x32,
                        0x00, 0x00, 0x01, 0xD0, 0x07, 0x90, 0x01, 0x4C, 0x04, 0xE8, 0x03};
    EXPECT_EQ(test::hex(save()), test::hex(changed));

    check("CheckBox3")->setChecked(false);
    check("CheckBox15")->setChecked(false);
    spin("SpinEdit90")->setValue(0);
    spin("SpinEdit172")->setValue(600);
    // Reading back undoes the unsaved edits, because the module kept the saved record. The page
    // shows 300 and 1000 again, and saving once more sends the same bytes.
    read();
    EXPECT_TRUE(check("CheckBox3")->isChecked());
    EXPECT_TRUE(check("CheckBox15")->isChecked());
    EXPECT_FALSE(check("CheckBox4")->isChecked());
    EXPECT_EQ(spin("SpinEdit90")->value(), 300);
    EXPECT_EQ(spin("SpinEdit172")->value(), 1000);
    EXPECT_EQ(test::hex(save()), test::hex(changed));
}

TEST_F(TurboTimerPageTest, RepliesAreHeldWithinTheEditors) {
    // The module's record is loaded with values the editors cannot all show as they are. After the
    // read, the editors must hold 300, 50, 1100 and 400. CheckBox14 and CheckBox15, checked by
    // hand beforehand, must be cleared by the reply.
    h.sim().withState([](sim::ModuleState& s) {
        s.turbo.fill(0);
        s.turbo[0] = 0x10;  // 4112 s
        s.turbo[1] = 0x10;
        s.turbo[2] = 10;    // 10 °C
        s.turbo[4] = 0x07;  // any non-zero value enables
        s.turbo[5] = 0x04;  // no option bit
        s.turbo[11] = 0x03;
    });
    check("CheckBox14")->setChecked(true);
    check("CheckBox15")->setChecked(true);
    read();
    EXPECT_TRUE(check("CheckBox3")->isChecked());
    EXPECT_FALSE(check("CheckBox14")->isChecked());
    EXPECT_FALSE(check("CheckBox15")->isChecked());
    EXPECT_TRUE(check("CheckBox16")->isChecked() && check("CheckBox17")->isChecked());
    EXPECT_EQ(spin("SpinEdit90")->value(), 300);
    EXPECT_EQ(spin("SpinEdit106")->value(), 50);
    EXPECT_EQ(spin("SpinEdit170")->value(), 1100);
    EXPECT_EQ(spin("SpinEdit169")->value(), 400);
}

}  // namespace
