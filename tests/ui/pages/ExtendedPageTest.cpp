// "Extended" through the real window and the simulated module: both inputs saved byte
// for byte and read back, replies the editors cannot show as they are, and the one
// message about coefficients that had to be clamped.
#include <QMessageBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

class ExtendedPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connect()); }
    Bytes save() { return h.frameFrom("BitBtn60qwrqerqeqw"); }
    // Each read must first send the three-byte request A6 01 6E; the module's reply then fills the
    // editors.
    void read() { EXPECT_EQ(h.frameFrom("BitBtn53234242134214"), (Bytes{0xA6, 0x01, 0x6E})); }

    WindowHarness h;
};

TEST_F(ExtendedPageTest, BothInputsAreSavedAndReadBack) {
    // Defaults after the three header bytes: RadioGroup16's index, SpinEdit130, SpinEdit129 as
    // 32-bit little-endian (0xF0 = 240), 1000 plus RadioGroup18's index (0x3E8), then three floats
    // of the thousandths spins, each 0.005 (shown as 5).
    EXPECT_EQ(test::hex(save()), test::hex({0xA6, 0x17, 0x6F, 0x00, 0x05, 0xF0, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00,
                                            0x00, 0x0A, 0xD7, 0xA3, 0x3B, 0x0A, 0xD7, 0xA3, 0x3B, 0x0A, 0xD7, 0xA3,
                                            0x3B}));

    h.radios("RadioGroup16")->button(5)->click();
    h.spin("SpinEdit130")->setValue(12);
    h.spin("SpinEdit129")->setValue(4700);
    h.radios("RadioGroup18")->button(6)->click();
    h.spin("SpinEdit110")->setValue(-1500);
    h.spin("SpinEdit113")->setValue(100000);
    h.spin("SpinEdit203")->setValue(0);
    // Traced: index 5, 12, 4700 = 0x125C, 1000 + 6 = 0x3EE, then -1.5 (BFC00000), 100.0 (42C80000)
    // and 0.0, each float little-endian.
    const Bytes changed{0xA6, 0x17, 0x6F, 0x05, 0x0C, 0x5C, 0x12, 0x00, 0x00, 0xEE, 0x03, 0x00, 0x00,
                        0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(test::hex(save()), test::hex(changed));

    // Fields are scrambled before the read, so the checks below pass only if the module's stored
    // copy of the last save overwrites them.
    h.radios("RadioGroup16")->setItemIndex(0);
    h.radios("RadioGroup18")->setItemIndex(0);
    h.spin("SpinEdit110")->setValue(5);
    h.spin("SpinEdit129")->setValue(240);
    read();
    EXPECT_EQ(h.radios("RadioGroup16")->itemIndex(), 5);
    EXPECT_EQ(h.radios("RadioGroup18")->itemIndex(), 6);
    EXPECT_EQ(h.spin("SpinEdit110")->value(), -1500);
    EXPECT_EQ(h.spin("SpinEdit129")->value(), 4700);
    EXPECT_EQ(test::hex(save()), test::hex(changed));
    EXPECT_TRUE(h.takeErrors().isEmpty());
}

TEST_F(ExtendedPageTest, RepliesAreHeldWithinTheEditors) {
    struct Case {
        uint8_t channel1, uref;
        uint32_t channel14;
        int shown1, shownUref, shown14;
    };
    // The cases trace the holds: U ref stays within 1 to 15, channel 1 at most index 5, and
    // channel 14 is shown as value minus 1000, where 999 and 0x80000000 select nothing while 1010
    // takes the last item.
    const Case cases[] = {
        {0, 0, 999, 0, 1, -1},        // U ref 0 is held at 1; 999 selects nothing
        {6, 16, 1010, 5, 15, 6},      // past the end: the last item
        {255, 5, 0x80000000u, 5, 5, -1},
        {1, 5, 1003, 1, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel14);
        h.sim().withState([&](sim::ModuleState& s) {
            s.sensors[0] = c.channel1;
            s.sensors[1] = c.uref;
            // Channel 14 sits in sensor bytes 6 to 9, little-endian, the same layout as in the
            // save frame.
            for (size_t i = 0; i < 4; ++i) s.sensors[6 + i] = static_cast<uint8_t>(c.channel14 >> (8 * i));
        });
        read();
        EXPECT_EQ(h.radios("RadioGroup16")->itemIndex(), c.shown1);
        EXPECT_EQ(h.spin("SpinEdit130")->value(), c.shownUref);
        EXPECT_EQ(h.radios("RadioGroup18")->itemIndex(), c.shown14);
    }
    // The simulated module's own coefficients: 0, 1.75 and -0.5.
    EXPECT_EQ(h.spin("SpinEdit110")->value(), 0);
    EXPECT_EQ(h.spin("SpinEdit113")->value(), 1750);
    EXPECT_EQ(h.spin("SpinEdit203")->value(), -500);
    EXPECT_EQ(h.radios("RadioGroup18")->button(6)->text(), "EGT (K-type with AD8495)");
    EXPECT_TRUE(h.takeErrors().isEmpty());
}

TEST_F(ExtendedPageTest, CoefficientsThatCannotBeShownAreClampedAndReportedOnce) {
    // Coefficient index 0 to 2 is written to sensor bytes 10 + 4*index onward as raw little-endian
    // float bits.
    auto put = [](sim::ModuleState& s, size_t index, float f) {
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        for (size_t i = 0; i < 4; ++i) s.sensors[10 + 4 * index + i] = static_cast<uint8_t>(bits >> (8 * i));
    };
    h.sim().withState([&](sim::ModuleState& s) {
        put(s, 0, std::numeric_limits<float>::quiet_NaN());
        put(s, 1, -std::numeric_limits<float>::infinity());
        put(s, 2, 250.0f);
    });
    read();
    // NaN is shown as 0, minus infinity as the lower bound -100000, and 250 (250000 thousandths)
    // as the upper bound 100000.
    EXPECT_EQ(h.spin("SpinEdit110")->value(), 0);
    EXPECT_EQ(h.spin("SpinEdit113")->value(), -100000);
    EXPECT_EQ(h.spin("SpinEdit203")->value(), 100000);
    const QStringList errors = h.takeErrors();
    // All three clamps arrive in a single message rather than one per spin.
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    for (const char* part : {"A = not a number", "B = minus infinity", "C = 250", "C*1000 = 100000"})
        EXPECT_TRUE(errors[0].contains(part)) << part << " in " << errors[0].toStdString();

    // What is shown is what the next save sends.
    const Bytes frame = save();
    ASSERT_EQ(frame.size(), 25u);
    // The coefficient bytes carry 0.0, -100.0 (C2C80000) and 100.0, the clamped values shown, not
    // the module's originals.
    EXPECT_EQ(Bytes(frame.begin() + 13, frame.end()),
              (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0xC2, 0x00, 0x00, 0xC8, 0x42}));
}

}  // namespace
