// "Transmission" through the real window: the speed and ratio columns follow each other
// and come to rest where the rule says, and the ratio values go to the simulated module
// and come back.
#include <gtest/gtest.h>

#include "records/Gears.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

const char* const kSpeeds[6] = {"SpinEdit27", "SpinEdit28", "SpinEdit29", "SpinEdit32", "SpinEdit31", "SpinEdit30"};
const char* const kRatios[6] = {"SpinEdit38", "SpinEdit37", "SpinEdit36", "SpinEdit35", "SpinEdit33", "SpinEdit34"};
const char* const kMph[6] = {"SpinEdit210", "SpinEdit211", "SpinEdit212", "SpinEdit213", "SpinEdit214", "SpinEdit215"};

class TransmissionPageTest : public ::testing::Test {
protected:
    std::pair<int, int> gear(size_t i) { return {h.spin(kSpeeds[i])->value(), h.spin(kRatios[i])->value()}; }

    WindowHarness h;
};

TEST_F(TransmissionPageTest, StartValuesAndAccessibleNames) {
    const std::pair<int, int> start[6] = {{22, 90}, {33, 60}, {50, 40}, {61, 33}, {71, 28}, {84, 24}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(gear(i), start[i]) << "gear " << i + 1;
        EXPECT_EQ(h.spin(kMph[i])->value(), start[i].first);
        EXPECT_EQ(h.spin(kSpeeds[i])->accessibleName(), QString("Gear %1 speed at 2000 RPM, km/h").arg(i + 1));
        EXPECT_FALSE(h.spin(kRatios[i])->accessibleName().isEmpty());
        EXPECT_FALSE(h.spin(kMph[i])->accessibleName().isEmpty());
    }
}

TEST_F(TransmissionPageTest, ThePairRestsWhereAnAssignmentChangesNothing) {
    struct Step {
        const char* what;
        const char* editor;  // of gear 1
        int value;
        std::pair<int, int> rest;
    };
    // Each step starts where the one before came to rest.
    const Step steps[] = {
        {"speed 32 from 22/90", "SpinEdit27", 32, {32, 62}},
        {"back to 22", "SpinEdit27", 22, {22, 91}},
        {"speed 160 bounces once", "SpinEdit27", 160, {167, 12}},
        {"ratio 1 from 167/12", "SpinEdit38", 1, {200, 10}},
        {"ratio 1 from 200/10: the speed text stays", "SpinEdit38", 1, {200, 1}},
        {"the m/h column recomputes the ratio from km/h", "SpinEdit210", 55, {200, 10}},
        {"ratio 90", "SpinEdit38", 90, {22, 91}},
    };
    for (const Step& s : steps) {
        h.spin(s.editor)->setValue(s.value);
        EXPECT_EQ(gear(0), s.rest) << s.what;
    }
    EXPECT_EQ(h.spin(kMph[0])->value(), 55) << "the m/h value itself takes no part";
    EXPECT_EQ(gear(1), (std::pair{33, 60})) << "the other gears are left alone";
}

TEST_F(TransmissionPageTest, RatioValuesAreSavedAndReadBack) {
    ASSERT_TRUE(h.connect());
    // At start, gears 1 and 2 disagree with the rule; they go as shown.
    h.mark();
    h.click("BitBtn25");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x0D, 0x23, 0x5A, 0x00, 0x3C, 0x00, 0x28, 0x00, 0x21, 0x00,
                                                    0x1C, 0x00, 0x18, 0x00}));
    h.settle();

    h.spin(kSpeeds[5])->setValue(10);  // no sixth gear
    h.spin(kSpeeds[2])->setValue(45);
    EXPECT_EQ(gear(5), (std::pair{10, 200}));
    h.click("BitBtn25");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x0D, 0x23, 0x5A, 0x00, 0x3C, 0x00, 0x2C, 0x00, 0x21, 0x00,
                                                    0x1C, 0x00, 0xC8, 0x00}));
    h.settle();

    // Changed again, then read: the ratio values come back and the speeds follow them.
    h.spin(kRatios[2])->setValue(100);
    h.spin(kRatios[5])->setValue(24);
    h.click("BitBtn24");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x01, 0x24}));
    h.settle();
    EXPECT_EQ(gear(2), (std::pair{45, 44}));
    EXPECT_EQ(gear(5), (std::pair{10, 200}));
    EXPECT_EQ(gear(0), (std::pair{22, 90}));

    // Out-of-range bytes are held within 1..200, and the speeds follow.
    h.sim().withState([](sim::ModuleState& s) { s.gears = {0, 255, 91, 61, 12, 200}; });
    h.click("BitBtn24");
    h.nextFrame();
    h.settle();
    EXPECT_EQ(gear(0), (std::pair{200, 1})) << "0 is held at 1, whose speed is 200";
    EXPECT_EQ(gear(1), (std::pair{10, 200}));
    EXPECT_EQ(gear(4), (std::pair{167, 12}));
}

// A read shows the module's ratio values as they are, whatever the editors held before,
// and a save right after sends them back unchanged: reading never rewrites the table.
TEST_F(TransmissionPageTest, AReadShowsTheModulesRatiosAndTheNextSaveSendsThemBack) {
    ASSERT_TRUE(h.connect());
    for (size_t i = 0; i < 6; ++i) h.spin(kSpeeds[i])->setValue(40);  // an earlier edit
    h.sim().withState([](sim::ModuleState& s) { s.gears = {90, 150, 44, 61, 12, 200}; });
    h.click("BitBtn24");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x01, 0x24}));
    h.settle();
    const std::pair<int, int> shown[6] = {{22, 90}, {13, 150}, {45, 44}, {33, 61}, {167, 12}, {10, 200}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(gear(i), shown[i]) << "gear " << i + 1;
    h.click("BitBtn25");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x0D, 0x23, 0x5A, 0x00, 0x96, 0x00, 0x2C, 0x00, 0x3D, 0x00,
                                                    0x0C, 0x00, 0xC8, 0x00}));
}

// The sixth gear starts at 84 km/h with the ratio value 24, whose speed is Round(2000 / 24)
// = 83. A read of 24 leaves the ratio editor as it was, yet the speed follows the value
// read: the window shows what "orvanta read gears --json" derives from the same bytes.
TEST_F(TransmissionPageTest, AReadShowsTheSpeedsTheCommandLineDerives) {
    ASSERT_TRUE(h.connect());
    std::array<uint8_t, 6> ratios{};
    h.sim().withState([&](sim::ModuleState& s) { ratios = s.gears; });
    ASSERT_EQ(ratios, (std::array<uint8_t, 6>{91, 61, 40, 33, 28, 24}));
    EXPECT_EQ(gear(5), (std::pair{84, 24}));
    h.click("BitBtn24");
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex({0xA6, 0x01, 0x24}));
    h.settle();
    const int speeds[6] = {22, 33, 50, 61, 71, 83};
    const auto& d = records::gears::description();
    const auto derived = d.shownValues(ratios);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(gear(i), (std::pair{speeds[i], int(ratios[i])})) << "gear " << i + 1;
        const auto cli = d.derived()[i].compute(d, derived);
        ASSERT_TRUE(cli);
        EXPECT_EQ(std::get<int64_t>(*cli), speeds[i]) << "gear " << i + 1;
    }
}

}  // namespace
