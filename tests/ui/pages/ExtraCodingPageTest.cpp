// The "Extra Coding" page through the real window and the simulated module: reading,
// changing and saving the extra coding record, the coupled km/h and mph editors, and
// the level warnings the installer codes switch.
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "records/Coding.h"
#include "tests/support/ModuleSide.h"
#include "tests/support/Records.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using records::coding::CodingRecord;
using test::Bytes;
using test::WindowHarness;

namespace {

using test::kCodingRecord;

Bytes saveFrame(const CodingRecord& r) { return test::withPayload({0xA6, 0x11, 0x15}, Bytes(r.begin(), r.end())); }

class ExtraCodingPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.sim().withState([](sim::ModuleState& s) { s.coding = kCodingRecord; });
        ASSERT_TRUE(h.connect());
    }

    void readCoding() { EXPECT_EQ(test::hex(h.frameFrom("BitBtn28")), test::hex({0xA6, 0x01, 0x17})); }
    Bytes saveCoding() { return h.frameFrom("BitBtn29"); }
    CodingRecord moduleCoding() { return test::stateOf(h.sim()).coding; }

    WindowHarness h;
};

TEST_F(ExtraCodingPageTest, ReadChangeSaveAndReadBack) {
    readCoding();
    // The module's threshold stays as it is; the mph editor follows it.
    EXPECT_EQ(h.spin("SpinEdit3")->value(), 120);
    EXPECT_EQ(h.spin("SpinEdit111")->value(), 75);
    EXPECT_EQ(h.spin("SpinEdit39")->value(), 180);
    EXPECT_EQ(h.spin("SpinEdit40")->value(), 350);
    EXPECT_EQ(h.radios("RadioGroup2")->itemIndex(), 3);
    EXPECT_TRUE(h.checked("RadioButton5"));
    EXPECT_FALSE(h.checked("RadioButton6"));
    EXPECT_EQ(h.combo("ComboBox37")->text(), "Set warning speed");
    EXPECT_EQ(h.combo("ComboBox38")->text(), "Set zero level for boost sensor");
    EXPECT_EQ(h.radios("RadioGroup17")->itemIndex(), 2);
    EXPECT_EQ(h.combo("ComboBox13")->itemIndex(), 1);
    EXPECT_EQ(h.combo("ComboBox15")->itemIndex(), 1);
    for (const char* on : {"CheckBox74", "CheckBox70", "CheckBox84", "CheckBox83", "CheckBox23", "CheckBox60",
                           "CheckBox63", "CheckBox43", "CheckBox48", "CheckBox49"})
        EXPECT_TRUE(h.checked(on)) << on;
    for (const char* off : {"CheckBox75", "CheckBox69", "CheckBox80", "CheckBox8", "CheckBox54"})
        EXPECT_FALSE(h.checked(off)) << off;

    // Unchanged, the page sends back exactly what it read.
    EXPECT_EQ(test::hex(saveCoding()), test::hex(saveFrame(kCodingRecord)));

    h.click("CheckBox75");                           // byte 0 bit 1
    h.spin("SpinEdit39")->setValue(245);               // 24 tens
    h.click("RadioButton6");                         // USA
    h.combo("ComboBox38")->setCurrentIndex(6);         // "No action"
    h.radios("RadioGroup2")->button(4)->click();
    h.click("CheckBox54");                           // byte 11 bit 4
    h.combo("ComboBox15")->setCurrentIndex(0);
    EXPECT_FALSE(h.checked("RadioButton5"));
    CodingRecord expected = kCodingRecord;
    expected[0] = 0x97;
    expected[3] = 24;
    expected[7] = 0x99;
    expected[8] = 0xC2;
    expected[9] = 0x62;
    expected[11] = 0x52;
    expected[12] = 0x1B;
    EXPECT_EQ(test::hex(saveCoding()), test::hex(saveFrame(expected)));
    EXPECT_EQ(moduleCoding(), expected);

    // Changed again on the page, then read back from the module.
    h.click("CheckBox75");
    h.click("RadioButton5");
    h.spin("SpinEdit3")->setValue(200);
    readCoding();
    EXPECT_TRUE(h.checked("CheckBox75"));
    EXPECT_TRUE(h.checked("RadioButton6"));
    EXPECT_FALSE(h.checked("RadioButton5"));
    EXPECT_EQ(h.spin("SpinEdit3")->value(), 120);
    EXPECT_EQ(h.spin("SpinEdit39")->value(), 240);
    EXPECT_EQ(h.combo("ComboBox38")->text(), "No action");
    EXPECT_EQ(h.radios("RadioGroup2")->itemIndex(), 4);
}

TEST_F(ExtraCodingPageTest, ValuesTheEditorsCannotShowAreSavedAsTheEditorsKeepThem) {
    const CodingRecord odd{0x00, 20, 0x00, 70, 61, 1, 2, 0xE0, 0x00, 0x9E, 0x60, 0x07, 0x3A, 0x1A, 3, 4};
    h.sim().withState([&](sim::ModuleState& s) { s.coding = odd; });
    readCoding();
    EXPECT_EQ(h.spin("SpinEdit3")->value(), 30);
    EXPECT_EQ(h.spin("SpinEdit39")->value(), 600);
    EXPECT_EQ(h.radios("RadioGroup2")->itemIndex(), 4) << "White";
    EXPECT_EQ(h.combo("ComboBox37")->itemIndex(), -1);
    EXPECT_EQ(h.combo("ComboBox37")->text(), "");
    EXPECT_EQ(h.radios("RadioGroup17")->itemIndex(), 2) << "CAN comfort";
    EXPECT_EQ(h.combo("ComboBox13")->text(), "No remap");
    EXPECT_FALSE(h.checked("CheckBox63"));
    EXPECT_FALSE(h.checked("CheckBox43"));
    EXPECT_FALSE(h.checked("CheckBox48") || h.checked("CheckBox49"));
    const CodingRecord kept{0x00, 30, 0x00, 60, 60, 1, 2, 0x80, 0x00, 0xFF, 0x00, 0x02, 0x00, 0x0A, 3, 4};
    EXPECT_EQ(test::hex(saveCoding()), test::hex(saveFrame(kept)));
}

TEST_F(ExtraCodingPageTest, SavingBeforeAnyReadSendsTheStartStateAndTheLevelWarningCodesReachByte13) {
    // Nothing read yet: bytes 5, 6, 14 and 15 are zeros, "USA", no coolant source (7),
    // no long-press entries (15 and 15), level warnings on.
    const CodingRecord start{0x00, 90, 0x00, 24, 24, 0, 0, 0x00, 0x00, 0xFF, 0x00, 0x07, 0x00, 0x00, 0, 0};
    EXPECT_EQ(test::hex(saveCoding()), test::hex(saveFrame(start)));

    auto* code = h.spin("LoginSpinEdit");
    code->setValue(26328);
    h.click("Button18342");
    EXPECT_EQ(saveCoding().at(3 + 13), 0x0A);
    code->setValue(29494);
    h.click("Button18342");
    EXPECT_EQ(saveCoding().at(3 + 13), 0x00);
}

TEST_F(ExtraCodingPageTest, KmhAndMphComeToRestWhereTheConversionsAgree) {
    struct Step {
        const char* editor;
        int value;
        int kmh, mph;
    };
    // In order: each step starts where the one before rested.
    const Step steps[] = {
        {"SpinEdit111", 56, 90, 56},
        {"SpinEdit3", 91, 92, 57},   // 57 mph gives back 92, which gives 57 again
        {"SpinEdit3", 90, 90, 56},
        {"SpinEdit3", 95, 95, 59},
        {"SpinEdit3", 90, 90, 56},
        {"SpinEdit3", 40, 48, 30},   // 25 mph is held at 30, which gives back 48
        {"SpinEdit3", 40, 40, 30},   // 30 mph again: nothing bounces back
        {"SpinEdit111", 160, 249, 155},
        {"SpinEdit3", 245, 245, 152},
        {"SpinEdit3", 250, 249, 155},
    };
    for (const Step& s : steps) {
        h.spin(s.editor)->setValue(s.value);
        EXPECT_EQ(h.spin("SpinEdit3")->value(), s.kmh) << s.editor << " = " << s.value;
        EXPECT_EQ(h.spin("SpinEdit111")->value(), s.mph) << s.editor << " = " << s.value;
    }
}

}  // namespace
