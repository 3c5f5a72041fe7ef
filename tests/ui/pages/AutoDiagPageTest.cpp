// The "AutoDiag Setup" page through the real window and the simulated module: the
// polling order and the diagnostic values read, changed, saved and read back, its unit
// pages, and the help pictures that open in the browser.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <array>

#include "tests/support/WindowHarness.h"
#include "ui/Help.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

class AutoDiagPageTest : public ::testing::Test {
protected:
    WindowHarness h;
};

TEST_F(AutoDiagPageTest, PollingOrderIsReadChangedSavedAndReadBack) {
    std::array<uint8_t, 70> module{};
    for (size_t i = 0; i < 70; ++i) module[i] = static_cast<uint8_t>(0x40 + i);  // 0x44..0x6B: groups 68..107
    module[4] = 0;    // shows as 1
    module[5] = 255;  // shows as 250
    h.sim().withState([&](sim::ModuleState& s) { s.polling = module; });
    ASSERT_TRUE(h.connect());
    h.press("BitBtn70");
    EXPECT_EQ(h.spin("SpinEdit191")->value(), 1);
    EXPECT_EQ(h.spin("SpinEdit192")->value(), 250);
    EXPECT_EQ(h.spin("SpinEdit193")->value(), 0x46);
    EXPECT_EQ(h.spin("SpinEdit182")->value(), 0x40 + 43);

    h.spin("SpinEdit135")->setValue(17);   // "AT [2]", row 1
    h.spin("SpinEdit178")->setValue(201);  // "Air Suspension [34]", row 5
    const Bytes frame = h.frameFrom("BitBtn71");
    Bytes expected{0xA6, 0x47, 72, 0x1F, 0x87, 0xAC, 0x34};
    for (size_t i = 4; i < 70; ++i) expected.push_back(module[i]);  // bytes 44..69 as the read brought them
    expected[3 + 4] = 1;
    expected[3 + 5] = 250;
    expected[3 + 12] = 17;
    expected[3 + 36 + 4] = 201;
    EXPECT_EQ(test::hex(frame), test::hex(expected));

    h.spin("SpinEdit135")->setValue(3);
    h.press("BitBtn70");
    EXPECT_EQ(h.spin("SpinEdit135")->value(), 17);
    EXPECT_EQ(h.spin("SpinEdit178")->value(), 201);
}

TEST_F(AutoDiagPageTest, DiagnosticValuesAreReadChangedSavedAndReadBack) {
    // Record order: marker, in use, unit code, group, number.
    std::array<uint8_t, 100> module{};
    const uint8_t entries[11][5] = {
        {0xB7, 1, 23, 7, 2},    // "Oil temp.": dashboard
        {0xB7, 2, 1, 0, 0},     // "Intake temp.": in-use byte 2, group 0, number 0
        {0xB7, 1, 2, 251, 9},   // "Voltage": transmission, group 251, number 9
        {0xB7, 0, 1, 9, 1},     {0xB7, 0, 1, 9, 2}, {0xB7, 0, 1, 31, 4}, {0xB7, 1, 1, 115, 3},
        {0xB7, 1, 1, 5, 1},     // "Transmit temp.": code 1 is not one of its codes
        {0xB7, 0, 23, 3, 4},    // "MAF": code 23 unknown, box not cleared by the read
        {0xB7, 0, 1, 115, 2},   {0xB7, 0, 1, 10, 1}};
    for (size_t e = 0; e < 11; ++e) std::copy_n(entries[e], 5, &module[e * 5]);
    h.sim().withState([&](sim::ModuleState& s) { s.diagParams = module; });
    ASSERT_TRUE(h.connect());
    h.combo("ComboBox47")->setItemIndex(0);
    h.combo("ComboBox12")->setItemIndex(0);
    h.press("BitBtn83");

    EXPECT_TRUE(h.check("CheckBox28")->isChecked());
    EXPECT_EQ(h.combo("ComboBox40")->text(), "17  Dashboard");
    EXPECT_FALSE(h.check("CheckBox29")->isChecked());
    EXPECT_EQ(h.spin("SpinEdit131")->value(), 1);
    EXPECT_EQ(h.spin("SpinEdit134")->value(), 1);
    EXPECT_EQ(h.combo("ComboBox42")->text(), "02 automatic transmition");
    EXPECT_EQ(h.spin("SpinEdit183")->value(), 250);
    EXPECT_EQ(h.spin("SpinEdit184")->value(), 4);
    EXPECT_EQ(h.combo("ComboBox47")->text(), "1 (not in list)");
    EXPECT_EQ(h.combo("ComboBox12")->text(), "23 (not in list)");

    // Change: "Voltage" off, "Req Boost" from the dashboard (which carries no code),
    // "Transmit temp." from its transmission, "Oil temp." group 42.
    h.check("CheckBox30")->click();
    h.combo("ComboBox14")->setItemIndex(1);
    h.combo("ComboBox47")->setItemIndex(0);
    emit h.combo("ComboBox47")->activated(0);  // as the user's choice
    h.spin("SpinEdit132")->setValue(42);
    const Bytes frame = h.frameFrom("BitBtn84");
    Bytes body(module.begin(), module.end());
    body[1 * 5 + 1] = 0;                        // in-use byte 2 was shown as not in use
    body[1 * 5 + 3] = body[1 * 5 + 4] = 1;      // as the boxes hold them
    body[2 * 5 + 1] = 0;
    body[2 * 5 + 3] = 250;
    body[2 * 5 + 4] = 4;
    body[0 * 5 + 3] = 42;
    body[7 * 5 + 2] = 2;
    // "MAF" shows code 23 as it is and sends it back as it came; "Req Boost" from the
    // dashboard, which it has no code for, sends 0.
    body[9 * 5 + 2] = 0;
    EXPECT_EQ(test::hex(frame), test::hex(test::withPayload({0xA6, 0x65, 104}, body)));

    h.spin("SpinEdit132")->setValue(5);
    h.check("CheckBox30")->click();
    h.press("BitBtn83");
    EXPECT_EQ(h.spin("SpinEdit132")->value(), 42);
    EXPECT_FALSE(h.check("CheckBox30")->isChecked());
    EXPECT_EQ(h.combo("ComboBox47")->text(), "02 automatic transmition");
    // "Req Boost" shows what the module now holds: code 0, none of its own.
    EXPECT_EQ(h.combo("ComboBox14")->text(), "0 (not in list)");
}

// A unit code the box has no item for is shown as an item of its own and goes back as
// read, for every entry: screen and module agree. The boxes empty only once the read
// has gone out.
TEST_F(AutoDiagPageTest, EveryUnitCodeIsShownAndSavedBackAsRead) {
    // Record order: marker, in use, unit code, group, number; zeros from byte 55.
    const std::array<uint8_t, 100> module{
        0xB7, 1, 1,  7, 2,   0xB7, 0, 23, 8, 1,   0xB7, 1, 2,  9, 3,   0xB7, 1, 23, 10, 4,
        0xB7, 1, 23, 11, 1,  0xB7, 0, 23, 12, 2,  0xB7, 1, 23, 13, 3,  0xB7, 1, 9,  14, 4,
        0xB7, 1, 23, 15, 1,  0xB7, 1, 23, 16, 2,  0xB7, 0, 23, 17, 3};
    struct Row {
        const char* box;
        const char* shown;
    };
    const Row rows[] = {
        {"ComboBox40", "01  Engine"},      {"ComboBox41", "17  Dashboard"},   {"ComboBox42", "02 automatic transmition"},
        {"ComboBox43", "23 (not in list)"}, {"ComboBox44", "23 (not in list)"}, {"ComboBox45", "23 (not in list)"},
        {"ComboBox46", "23 (not in list)"}, {"ComboBox47", "9 (not in list)"},  {"ComboBox12", "23 (not in list)"},
        {"ComboBox14", "23 (not in list)"}, {"ComboBox17", "23 (not in list)"},
    };
    h.sim().withState([&](sim::ModuleState& s) { s.diagParams = module; });
    ASSERT_TRUE(h.connect());
    for (const char* b : {"ComboBox12", "ComboBox14", "ComboBox17"}) h.combo(b)->setItemIndex(1);  // an earlier unit
    h.press("BitBtn83");
    for (const Row& r : rows) EXPECT_EQ(h.combo(r.box)->text(), r.shown) << r.box;
    const Bytes frame = h.frameFrom("BitBtn84");
    EXPECT_EQ(test::hex(frame), test::hex(test::withPayload({0xA6, 0x65, 104}, Bytes(module.begin(), module.end()))));

    // Without a connection the read goes nowhere, and the boxes keep what they show.
    h.click("Button3");
    ASSERT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
    h.click("BitBtn83");
    for (const Row& r : rows) EXPECT_EQ(h.combo(r.box)->text(), r.shown) << r.box;
}

TEST_F(AutoDiagPageTest, ValuesAreShownInTheScreensOrder) {
    auto* page = h.find<QWidget>("TabSheetDesktopParams");
    ASSERT_TRUE(page);
    auto* grid = page->findChild<QGridLayout*>();
    ASSERT_TRUE(grid);
    QStringList rows;
    for (int row = 1; row <= 11; ++row) rows << grid->itemAtPosition(row, 0)->widget()->objectName();
    EXPECT_EQ(rows, (QStringList{"CheckBox28", "CheckBox29", "CheckBox37", "CheckBox31", "CheckBox32", "CheckBox33",
                                 "CheckBox41", "CheckBox34", "CheckBox30", "CheckBox52", "CheckBox55"}));
    EXPECT_EQ(h.combo("ComboBox43")->items(), QStringList{"01  Engine"});
    EXPECT_EQ(h.combo("ComboBox17")->items(),
              (QStringList{"01  Engine", "17  Dashboard", "02 automatic transmition"}));
}

TEST(PageControls, AutoDiagUnitPagesAndDesktopParams) {
    WindowHarness h;
    auto* units = h.find<QTabWidget>("PageControl3");
    auto* params = h.find<QTabWidget>("PageControl4");
    ASSERT_TRUE(units && params);
    QStringList captions;
    for (int i = 0; i < units->count(); ++i) captions << units->tabText(i);
    EXPECT_EQ(captions, (QStringList{"ECU motor [1]", "AT [2]", "Dashboard [17]", "PDC - Park Assist [76]",
                                     "Air Suspension [34]"}));
    ASSERT_EQ(params->count(), 1);
    EXPECT_EQ(params->tabText(0), "Desktop Params");
    for (const char* name : {"BitBtn83", "BitBtn84"})
        EXPECT_TRUE(params->widget(0)->findChild<QPushButton*>(name)) << name;
}

// Receives what the help pictures hand to the desktop's browser.
class BrowserSpy : public QObject {
    Q_OBJECT
public:
    explicit BrowserSpy(QString scheme) : scheme_(std::move(scheme)) {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    ~BrowserSpy() override { QDesktopServices::unsetUrlHandler(scheme_); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString scheme_;
};

TEST(HelpPictures, AutoDiagPicturesOpenTheirPagesInTheBrowser) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    BrowserSpy spy(QUrl(ui::helpPageUrl("/")).scheme());
    struct Row {
        int page;  // of PageControl3
        const char* picture;
        const char* path;
    };
    const Row rows[] = {
        {0, "Image90", "/Installation/Auto-Diag_20set.htm"}, {1, "Image91", "/Installation/ATF.htm"},
        {2, "Image92", "/Installation/Auto-Diag_20set.htm"}, {3, "Image94", "/Installation/Auto-Diag_20set.htm"},
        {4, "Image93", "/Installation/Auto-Diag_20set.htm"},
    };
    auto* units = h.find<QTabWidget>("PageControl3");
    ASSERT_TRUE(units);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        auto* picture = units->widget(r.page)->findChild<QAbstractButton*>(r.picture);
        ASSERT_TRUE(picture);
        spy.opened.clear();
        QTest::mouseClick(picture, Qt::LeftButton);
        ASSERT_EQ(spy.opened.size(), 1);
        EXPECT_EQ(spy.opened.front(), QUrl(ui::helpPageUrl(r.path)));
        // Without a mouse: it takes the focus and Space opens it.
        EXPECT_NE(picture->focusPolicy() & Qt::TabFocus, 0);
        QTest::keyClick(picture, Qt::Key_Space);
        EXPECT_EQ(spy.opened.size(), 2);
    }
}

}  // namespace

#include "AutoDiagPageTest.moc"
