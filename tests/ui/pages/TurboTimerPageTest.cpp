// "TurboTimer" through the real window and the simulated module: the record is saved
// byte for byte and read back into the editors, which keep what fits them.
#include <QCheckBox>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

// Each test starts connected. save() returns the frame that clicking BitBtn27 produces, and read()
// checks that clicking BitBtn26 sends only the three bytes A6 01 26, with no payload.
class TurboTimerPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connect()); }
    Bytes save() { return h.frameFrom("BitBtn27"); }
    void read() { EXPECT_EQ(h.frameFrom("BitBtn26"), (Bytes{0xA6, 0x01, 0x26})); }

    WindowHarness h;
};

TEST_F(TurboTimerPageTest, SavedRecordIsReadBack) {
    // After A6, the byte 0x15 = 21 counts the command byte 0x25 plus 20 payload bytes. The
    // defaults are little-endian 16-bit values, e.g. 5A 00 = 90, 2C 01 = 300 and DC 05 = 1500.
    EXPECT_EQ(test::hex(save()), test::hex({0xA6, 0x15, 0x25, 0x5A, 0x00, 0x5A, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x5A,
                                            0x00, 0x00, 0x00, 0xDC, 0x05, 0x58, 0x02, 0xDC, 0x05, 0x58, 0x02}));

    h.check("CheckBox3")->setChecked(true);
    h.check("CheckBox15")->setChecked(true);
    h.check("CheckBox16")->setChecked(true);
    h.spin("SpinEdit90")->setValue(300);
    h.spin("SpinEdit106")->setValue(100);
    h.spin("SpinEdit107")->setValue(1200);
    h.spin("SpinEdit108")->setValue(50);
    h.spin("SpinEdit170")->setValue(2000);
    h.spin("SpinEdit169")->setValue(400);
    h.spin("SpinEdit171")->setValue(1100);
    h.spin("SpinEdit172")->setValue(1000);
    // Traced: SpinEdit90 300 is 2C 01 at payload offset 0 and SpinEdit106 100 is at offset 2.
    // SpinEdit170, 169, 171 and 172 fill offsets 12 to 19. The three checked boxes set byte 4 to
    // 1, byte 5 to 0x02 and byte 11 to 0x01.
    const Bytes changed{0xA6, 0x15, 0x25, 0x2C, 0x01, 0x64, 0x00, 0x01, 0x02, 0xB0, 0x04, 0x32,
                        0x00, 0x00, 0x01, 0xD0, 0x07, 0x90, 0x01, 0x4C, 0x04, 0xE8, 0x03};
    EXPECT_EQ(test::hex(save()), test::hex(changed));

    // These editors are moved off the saved record so the read below has to restore them. The
    // second save matching `changed` shows that a read followed by a save leaves the record as it
    // was.
    h.check("CheckBox3")->setChecked(false);
    h.check("CheckBox15")->setChecked(false);
    h.spin("SpinEdit90")->setValue(0);
    h.spin("SpinEdit172")->setValue(600);
    read();
    EXPECT_TRUE(h.check("CheckBox3")->isChecked());
    EXPECT_TRUE(h.check("CheckBox15")->isChecked());
    EXPECT_FALSE(h.check("CheckBox4")->isChecked());
    EXPECT_EQ(h.spin("SpinEdit90")->value(), 300);
    EXPECT_EQ(h.spin("SpinEdit172")->value(), 1000);
    EXPECT_EQ(test::hex(save()), test::hex(changed));
}

TEST_F(TurboTimerPageTest, RepliesAreHeldWithinTheEditors) {
    // Every byte not set here stays zero. Each editor keeps what fits it: 4112 s shows as 300, 10
    // shows as 50, and the zeros at offsets 12 to 15 show as 1100 and 400.
    h.sim().withState([](sim::ModuleState& s) {
        s.turbo.fill(0);
        s.turbo[0] = 0x10;  // 4112 s
        s.turbo[1] = 0x10;
        s.turbo[2] = 10;    // 10 °C
        s.turbo[4] = 0x07;  // any non-zero value enables
        s.turbo[5] = 0x04;  // no option bit
        s.turbo[11] = 0x03;
    });
    // Both boxes are checked first so the test sees the read clear them. Byte 5 = 0x04 carries
    // neither of their bits, while byte 11 = 0x03 checks both CheckBox16 and CheckBox17.
    h.check("CheckBox14")->setChecked(true);
    h.check("CheckBox15")->setChecked(true);
    read();
    EXPECT_TRUE(h.check("CheckBox3")->isChecked());
    EXPECT_FALSE(h.check("CheckBox14")->isChecked());
    EXPECT_FALSE(h.check("CheckBox15")->isChecked());
    EXPECT_TRUE(h.check("CheckBox16")->isChecked() && h.check("CheckBox17")->isChecked());
    EXPECT_EQ(h.spin("SpinEdit90")->value(), 300);
    EXPECT_EQ(h.spin("SpinEdit106")->value(), 50);
    EXPECT_EQ(h.spin("SpinEdit170")->value(), 1100);
    EXPECT_EQ(h.spin("SpinEdit169")->value(), 400);
}

}  // namespace
