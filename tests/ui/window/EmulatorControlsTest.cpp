// The emulator controls through the real window, against the simulated module over a
// pseudo-terminal: each click gives exactly its frame.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/WindowHarness.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

// setValue clamps to the box's range, so a value outside it is stored as the nearest bound. A
// failed ASSERT here leaves only this helper, not the calling test, as gtest fatal assertions do
// in a void function.
void setSpin(WindowHarness& h, const char* name, int value) {
    auto* s = h.find<QSpinBox>(name);
    ASSERT_NE(s, nullptr) << name;
    s->setValue(value);
}

// One row of a click table: a label for the trace, optional setup that runs first, the control to
// click by object name, and the exact frame that click must produce.
struct ClickCase {
    const char* what;
    std::function<void(WindowHarness&)> before;  // editor values; may be empty
    const char* control;
    Bytes frame;
};

// Runs the rows in order on one window, so each row sees whatever state the earlier rows left
// behind. Setup runs before mark and the click, and frames are compared as hex text so that a
// mismatch prints readably.
void runCases(WindowHarness& h, const std::vector<ClickCase>& cases) {
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before(h);
        h.mark();
        h.click(c.control);
        EXPECT_EQ(test::hex(h.nextFrame()), test::hex(c.frame));
    }
}

TEST(EmulatorWindow, KeyButtonsOfThePanelAndTheKeysPage) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // Panel buttons and keys-page buttons that do the same thing must send identical frames; panel
    // up and keys page up both give A6 01 02.
    runCases(h, {
                    {"panel up", {}, "BitBtn21", {0xA6, 0x01, 0x02}},
                    {"panel down", {}, "BitBtn47", {0xA6, 0x01, 0x01}},
                    {"panel LONG upper", {}, "BitBtn52", {0xA6, 0x01, 0x05}},
                    {"panel LONG lower", {}, "BitBtn55", {0xA6, 0x01, 0x06}},
                    {"panel Reset", {}, "BitBtn82", {0xA6, 0x01, 0x03}},
                    {"panel Long Reset", {}, "Button52", {0xA6, 0x01, 0x04}},
                    {"panel Return", {}, "BitBtn81", {0xA6, 0x01, 0x7F}},
                    {"keys page LONG+", {}, "Button24", {0xA6, 0x01, 0x05}},
                    {"keys page up", {}, "Button10", {0xA6, 0x01, 0x02}},
                    {"keys page Reset", {}, "Button11", {0xA6, 0x01, 0x03}},
                    {"keys page Long reset", {}, "Button12", {0xA6, 0x01, 0x04}},
                    {"keys page down", {}, "Button9", {0xA6, 0x01, 0x01}},
                    {"keys page LONG-", {}, "Button23", {0xA6, 0x01, 0x06}},
                    {"heater set", {}, "Button181213", {0xA6, 0x01, 0x38}},
                    {"heater reset", {}, "Button21131231231", {0xA6, 0x01, 0x39}},
                });

    // The key picture is a label, not a button: it answers a mouse click.
    auto* key = h.find<QLabel>("Image63");
    ASSERT_NE(key, nullptr);
    h.mark();
    // A label has no click signal, so it gets a mouse click; it sends the same frame as the Reset
    // buttons.
    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x03}));
}

TEST(EmulatorWindow, PictureButtonsAreFoundByWhatTheyDo) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // findChildren lists only the widgets that exist when it is called, so every page is built
    // first.
    h.buildEveryPage();
    struct Case {
        const char* accessibleName;
        Bytes frame;
    };
    const Case cases[] = {
        {"↑ key", {0xA6, 0x01, 0x02}},
        {"↓ key", {0xA6, 0x01, 0x01}},
        {"Mirror up", {0xA6, 0x02, 0x1B, 0x01}},
        {"Mirror left", {0xA6, 0x02, 0x1B, 0x04}},
        {"Mirror down", {0xA6, 0x02, 0x1B, 0x02}},
        {"Mirror right", {0xA6, 0x02, 0x1B, 0x08}},
    };
    // Each button is matched by its accessible name. The name must belong to one button only and
    // must equal its tooltip, and the button's visible text must be empty.
    const auto buttons = h.window().findChildren<QAbstractButton*>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessibleName);
        QAbstractButton* found = nullptr;
        for (QAbstractButton* b : buttons) {
            if (b->accessibleName() == QString::fromUtf8(c.accessibleName)) {
                EXPECT_EQ(found, nullptr) << "two buttons share the name";
                found = b;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->toolTip(), QString::fromUtf8(c.accessibleName));
        EXPECT_TRUE(found->text().isEmpty());
        h.mark();
        found->click();
        EXPECT_EQ(h.nextFrame(), c.frame);
    }
}

TEST(EmulatorWindow, ParameterCommandsTakeTheirValueAtTheClick) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // Returns a setup step that picks the side in RadioGroup3 by index: 0 for Left and 1 for
    // Right, as the case labels use them.
    auto side = [](int index) {
        return [index](WindowHarness& w) { w.find<ui::RadioGroup>("RadioGroup3")->setItemIndex(index); };
    };
    // The mirror byte is the direction value from the picture-button case (up 0x01, down 0x02,
    // left 0x04, right 0x08), combined with 0x10 for side 0 or 0x20 for side 1. For example,
    // Right, right is 0x20 | 0x08 = 0x28, and with no side the byte is the direction alone. Spin
    // values go out as one byte: 127 as 0x7F, 12 as 0x0C and 69 as 0x45.
    runCases(h, {
                    {"doors 127", [](WindowHarness& w) { setSpin(w, "SpinEdit1", 127); }, "Button1",
                     {0xA6, 0x02, 0x14, 0x7F}},
                    {"doors start value", [](WindowHarness& w) { setSpin(w, "SpinEdit1", 0); }, "Button1",
                     {0xA6, 0x02, 0x14, 0x00}},
                    {"warning 12", [](WindowHarness& w) { setSpin(w, "SpinEdit122", 12); }, "Button511",
                     {0xA6, 0x02, 0x1D, 0x0C}},
                    {"warning 69", [](WindowHarness& w) { setSpin(w, "SpinEdit122", 69); }, "Button511",
                     {0xA6, 0x02, 0x1D, 0x45}},
                    // No side is chosen at start.
                    {"no side, left", {}, "BitBtn58", {0xA6, 0x02, 0x1B, 0x04}},
                    {"no side, top", {}, "BitBtn56", {0xA6, 0x02, 0x1B, 0x01}},
                    {"Right, right", side(1), "BitBtn59", {0xA6, 0x02, 0x1B, 0x28}},
                    {"Right, down", side(1), "BitBtn57", {0xA6, 0x02, 0x1B, 0x22}},
                    {"Left, top", side(0), "BitBtn56", {0xA6, 0x02, 0x1B, 0x11}},
                    {"Left, left", side(0), "BitBtn58", {0xA6, 0x02, 0x1B, 0x14}},
                });

    // The spin edits keep what is typed within their range.
    setSpin(h, "SpinEdit1", 500);
    // 500 lies above SpinEdit1's range, so clamping leaves 127 and the frame carries 0x7F.
    h.mark();
    h.click("Button1");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x02, 0x14, 0x7F}));

    // Changing the value right after the click does not change what was posted.
    setSpin(h, "SpinEdit1", 5);
    h.mark();
    h.click("Button1");
    // The value changes to 9 after the click, yet 5 is expected, so the frame is packed at the
    // click and not when it is sent.
    setSpin(h, "SpinEdit1", 9);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x02, 0x14, 0x05}));
}

TEST(EmulatorWindow, EachIgnitionBoxSendsItsOwnNewState) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto* kl15 = h.find<QCheckBox>("CheckBox1");
    auto* copy = h.find<QCheckBox>("CheckBox46");
    ASSERT_TRUE(kl15 && copy);
    EXPECT_EQ(kl15->text(), "Terminal 15 (KL15)");
    EXPECT_EQ(copy->text(), "Terminal 15 (KL15)");

    // Each box sends the state it has just toggled to, 0x34 for on and 0x33 for off, without
    // looking at its twin.
    runCases(h, {
                    {"KL15 on", {}, "CheckBox1", {0xA6, 0x01, 0x34}},
                    // The copy is not kept in step: it is still clear, so it turns on too.
                    {"copy on while KL15 is on", {}, "CheckBox46", {0xA6, 0x01, 0x34}},
                    {"KL15 off", {}, "CheckBox1", {0xA6, 0x01, 0x33}},
                    {"copy off", {}, "CheckBox46", {0xA6, 0x01, 0x33}},
                    {"parking switch on", {}, "CheckBox57", {0xA6, 0x01, 0x78}},
                    {"parking switch off", {}, "CheckBox57", {0xA6, 0x01, 0x79}},
                });

    // The "Terminal s86" boxes send nothing.
    h.mark();
    // Both clicks come after one mark, so neither one may produce a frame.
    h.click("CheckBox2");
    h.click("CheckBox47");
    EXPECT_TRUE(h.framesBeforeFence().empty());

    // Setting a box from code is not a click and sends nothing.
    kl15->setChecked(true);
    // setChecked emits toggled but not clicked, so an empty result shows that sending is tied to
    // clicks only.
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

TEST(EmulatorWindow, ScreenSetupIgnitionBoxIsNotKeptInStepWithThePanel) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    ASSERT_NE(h.find<QCheckBox>("CheckBox44"), nullptr) << "the \"Screen size\" page's ignition box";
    auto* kl15 = h.find<QCheckBox>("CheckBox1");
    ASSERT_FALSE(kl15->isChecked());
    h.mark();
    // The Screen size page's box sends on, yet KL15 stays unchecked, so the next KL15 click is an
    // on as well.
    h.click("CheckBox44");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x34}));
    EXPECT_FALSE(kl15->isChecked());
    h.mark();
    h.click("CheckBox1");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x34}));
}

TEST(EmulatorWindow, EmulatorButtonsOnOtherPages) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // The LONG buttons on this page give the same frames as the panel's LONG upper and LONG lower.
    runCases(h, {
                    {"Extra Coding LONG up", {}, "BitBtn51", {0xA6, 0x01, 0x05}},
                    {"Extra Coding LONG down", {}, "BitBtn73", {0xA6, 0x01, 0x06}},
                    {"turbo timer on", {}, "Button29", {0xA6, 0x01, 0x07}},
                    {"turbo timer off", {}, "Button30", {0xA6, 0x01, 0x08}},
                });
}

TEST(EmulatorWindow, SendParkingPacksTheEditorsAtTheClick) {
    WindowHarness h;
    // Start values, as the page shows them before any change.
    EXPECT_EQ(h.find<QSpinBox>("SpinEdit173")->value(), 255);
    EXPECT_EQ(h.find<QSpinBox>("SpinEdit177")->value(), 255);
    EXPECT_EQ(h.find<QSpinBox>("SpinEdit179")->value(), 1);
    EXPECT_EQ(h.find<ui::RadioGroup>("RadioGroup15")->itemIndex(), 1);
    ASSERT_TRUE(h.connect());

    h.click("Button5121");
    // With the default values the frame is 21 bytes: a three-byte head and 18 payload bytes.
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex(Bytes{0xA6, 0x13, 0x3E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                        0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                                                        0x01}));

    // "KLINE" and "Reverce" 0; what the editors hold at the click is sent, not what they
    // hold when the loop gets to it.
    h.click("RadioGroup15_0");
    // Moving the radio group to index 0 and SpinEdit179 to 0 turns the final pair of bytes from 00
    // 01 in the default frame into 01 00.
    setSpin(h, "SpinEdit179", 0);
    setSpin(h, "SpinEdit177", 0);  // held at the lowest value, 1
    setSpin(h, "SpinEdit173", 10);
    setSpin(h, "SpinEdit174", 20);
    setSpin(h, "SpinEdit175", 30);
    setSpin(h, "SpinEdit176", 40);
    h.mark();
    h.click("Button5121");
    // SpinEdit173 is set to 99 after the click, yet the payload still starts with 10, the value it
    // held at the click.
    setSpin(h, "SpinEdit173", 99);
    EXPECT_EQ(test::hex(h.nextFrame()), test::hex(Bytes{0xA6, 0x13, 0x3E, 10, 20, 30, 40, 1, 1, 1, 0x00, 10, 20, 30,
                                                        40, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}));
    Bytes stored;
    h.sim().withState([&](sim::ModuleState& m) { stored = m.parking; });
    // The module stores the 18 payload bytes, which is the frame without its three-byte head.
    EXPECT_EQ(stored.size(), 18u);
}

TEST(EmulatorWindow, AirSuspensionSendsOnlyAFullFrame) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto* send = h.find<QPushButton>("Button147687687");
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->text(), "Send ");
    // RadioGroup19 and RadioGroup23 start with a choice while RadioGroup20 and RadioGroup22 start
    // at -1, so the button is enabled only once both of those are picked.
    EXPECT_EQ(h.find<ui::RadioGroup>("RadioGroup19")->itemIndex(), 1);
    EXPECT_EQ(h.find<ui::RadioGroup>("RadioGroup20")->itemIndex(), -1);
    EXPECT_EQ(h.find<ui::RadioGroup>("RadioGroup22")->itemIndex(), -1);
    EXPECT_EQ(h.find<ui::RadioGroup>("RadioGroup23")->itemIndex(), 0);
    // Groups "3" and "4" have no choice yet: the button waits for them.
    EXPECT_FALSE(send->isEnabled());
    h.click("RadioGroup20_0");
    EXPECT_FALSE(send->isEnabled());
    h.click("RadioGroup22_0");
    EXPECT_TRUE(send->isEnabled());

    h.click("RadioGroup19_0");
    h.mark();
    h.click("Button147687687");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x05, 0x3F, 0x12, 0xC7, 0x01, 0x00}));

    h.click("RadioGroup19_7");
    h.click("RadioGroup20_3");
    h.click("RadioGroup22_2");
    h.click("RadioGroup23_2");
    h.mark();
    h.click("Button147687687");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x05, 0x3F, 0x05, 0x3B, 0x08, 0x05}));
    Bytes stored;
    // The module keeps the four choice bytes that follow the three-byte head.
    h.sim().withState([&](sim::ModuleState& m) { stored = m.airSuspension; });
    EXPECT_EQ(stored, (Bytes{0x05, 0x3B, 0x08, 0x05}));

    // A group emptied after the click changes nothing of the frame already packed; the
    // button waits again for a full choice.
    h.mark();
    h.click("Button147687687");
    // Clearing RadioGroup22 after the click disables the button again, but it does not change the
    // frame already packed, which still matches the previous one.
    h.find<ui::RadioGroup>("RadioGroup22")->setItemIndex(-1);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x05, 0x3F, 0x05, 0x3B, 0x08, 0x05}));
}

TEST(EmulatorWindow, PanelConnectAndReboot) {
    WindowHarness h;
    // The spy is attached before the click so that an early configurationShown is not missed; the
    // whole handshake is given 8000 ms.
    QSignalSpy shown(&h.window(), &ui::TForm3::configurationShown);
    h.click("Button4");
    ASSERT_TRUE(WindowHarness::waitFor([&] { return shown.count() > 0; }, 8000));
    h.mark();
    // The panel's reboot button sends the same two frames as BitBtn72, and after them the loop
    // stops.
    h.click("BitBtn19");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x1A}));
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
}

}  // namespace
