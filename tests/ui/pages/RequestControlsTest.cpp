// The request controls of every page in tables, pressed in the real window connected to
// the simulated module: each posts exactly its state, command and parameter, and where
// the loop already performs that state, the module receives exactly the expected frame.
// Also across the pages: what each read and save says, and the help pictures' pages.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "tests/support/Records.h"
#include "tests/support/RequestTable.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

namespace cmd = connection::cmd;
namespace rec = connection::rec;
namespace req = connection::req;
using connection::req::command;
using connection::req::commandWithParam;
using test::expectRequest;
using test::kNoParam;
using test::RequestControl;
using test::repeat;
using test::withPayload;

// The installation date as its picker shows it.
std::string shownDate(WindowHarness& h) { return h.control<QDateEdit>("DateTimePicker2")->text().toStdString(); }

class RecordPageRequests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connect()); }
    WindowHarness h;
};

TEST_F(RecordPageRequests, EveryControlPostsItsRequest) {
    const std::optional<Bytes> notYet;
    const Bytes gamma33Start{0x0F, 0x24, 0x1C, 0x0A, 0x0F, 0x08, 0x44, 0x87, 0x32, 0x0F, 0x10, 0x06, 0x1A, 0x07, 0x00,
                             0x0F, 0x38, 0x30, 0x09, 0x0F, 0x0F, 0x4E, 0x77, 0x3C, 0x07, 0x4C, 0x05, 0x23, 0x1B, 0x00};
    Bytes gamma32Start(34, 0x00);
    gamma32Start[33] = 0x01;
    const std::vector<RequestControl> controls{
        // "Screen Setup" › "Screen size"
        {"BitBtn32", "Screen size setup", command(cmd::ScreenSizeSetup), kNoParam, Bytes{0xA6, 0x01, 0x0A}},
        {"BitBtn77", "", command(cmd::TopLineDown), kNoParam, Bytes{0xA6, 0x01, 0x0B}},
        {"BitBtn64", "", command(cmd::TopLineUp), kNoParam, Bytes{0xA6, 0x01, 0x0C}},
        {"BitBtn60", "", command(cmd::BottomLineDown), kNoParam, Bytes{0xA6, 0x01, 0x0D}},
        {"BitBtn50", "", command(cmd::BottomLineUp), kNoParam, Bytes{0xA6, 0x01, 0x0E}},
        {"BitBtn31", "Save size", command(cmd::SaveScreenSize), kNoParam, Bytes{0xA6, 0x01, 0x0F}},
        {"BitBtn44", "Show Back-nd", commandWithParam(cmd::ShowBackground), 5, Bytes{0xA6, 0x02, 0x29, 0x05}},
        {"BitBtn78", "", commandWithParam(cmd::PreviousBackground), 5, Bytes{0xA6, 0x02, 0x2A, 0x05}},
        {"BitBtn79", "", commandWithParam(cmd::NextBackground), 5, Bytes{0xA6, 0x02, 0x2B, 0x05}},
        {"BitBtn48", "Save Background", commandWithParam(cmd::SaveBackground), 5, Bytes{0xA6, 0x02, 0x2C, 0x05}},
        {"BitBtn30", "Brightness", commandWithParam(cmd::Brightness), 100, Bytes{0xA6, 0x02, 0x32, 0x64}},
        {"Button19", "Sleep In", command(cmd::SleepIn), kNoParam, Bytes{0xA6, 0x01, 0x65}},
        {"Button20", "Sleep Out", command(cmd::SleepOut), kNoParam, Bytes{0xA6, 0x01, 0x64}},
        // Saved before any reply fills the logo editors: no screen saver type is 0xFF.
        {"BitBtn49", "Save", rec::Logo.save, kNoParam, Bytes{0xA6, 0x05, 0x2F, 0x00, 0xFF, 0x01, 0x01}},
        {"BitBtn53", "Read", rec::Logo.read, kNoParam, Bytes{0xA6, 0x01, 0x30}},
        {"CheckBox44", "Terminal 15", command(cmd::IgnitionOn), kNoParam, Bytes{0xA6, 0x01, 0x34}},
        {"CheckBox44", "Terminal 15", command(cmd::IgnitionOff), kNoParam, Bytes{0xA6, 0x01, 0x33}},
        // "Screen Setup" › "GAMMA"; the sets are sent before any preset touches them
        {"Button25", "SET GAMMA", req::SetGamma12, kNoParam,
         Bytes{0xA6, 0x0D, 0x1E, 0x77, 0x77, 0x00, 0x07, 0x0F, 0x00, 0x00, 0x42, 0x42, 0x74, 0x00, 0x1E}},
        {"Button32", "Set GAMMA", req::SetGamma34, kNoParam, withPayload({0xA6, 0x23, 0x1E}, gamma32Start)},
        {"Button40", "Set GAMMA", req::SetGamma30, kNoParam, withPayload({0xA6, 0x1F, 0x1E}, gamma33Start)},
        {"BitBtn33", "Save", req::SaveGamma, kNoParam, Bytes{0xA6, 0x01, 0x1F}},
        {"Button33", "Set default GAMMA", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}},
        {"Button35", "Set default GAMMA С", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}},
        {"Button185654444", "Set default GAMMA D", req::DefaultGamma, kNoParam, Bytes{0xA6, 0x01, 0x3D}},
        // "Extra Coding"
        {"BitBtn28", "Read Encode", rec::Coding.read, kNoParam, Bytes{0xA6, 0x01, 0x17}},
        // what the read above filled the page with, sent back
        {"BitBtn29", "Save Encode", rec::Coding.save, kNoParam,
         Bytes{0xA6, 0x11, 0x15, 0x15, 90, 0x02, 24, 24, 0, 0, 0x00, 0x01, 0x10, 0x03, 0x01, 0x00, 0x0A, 0, 0}},
        {"BitBtn51", "LONG", command(cmd::LongUp), kNoParam, Bytes{0xA6, 0x01, 0x05}},
        {"BitBtn73", "LONG", command(cmd::LongDown), kNoParam, Bytes{0xA6, 0x01, 0x06}},
        // "TurboTimer"
        // Each save sends what the read before it brought from the simulated module.
        {"BitBtn26", "Read ", rec::TurboTimer.read, kNoParam, Bytes{0xA6, 0x01, 0x26}},
        {"BitBtn27", "Save", rec::TurboTimer.save, kNoParam,
         Bytes{0xA6, 0x15, 0x25, 0x5A, 0x00, 0x5A, 0x00, 0x01, 0x00, 0x2C, 0x01, 0x5A, 0x00, 0x00, 0x00, 0xDC, 0x05,
               0x58, 0x02, 0xDC, 0x05, 0x58, 0x02}},
        {"Button29", "TurboTimer switch ON", command(cmd::TurboTimerOn), kNoParam, Bytes{0xA6, 0x01, 0x07}},
        {"Button30", "TurboTimer switch OFF", command(cmd::TurboTimerOff), kNoParam, Bytes{0xA6, 0x01, 0x08}},
        // "Transmission"
        {"BitBtn24", "Read ", rec::Gears.read, kNoParam, Bytes{0xA6, 0x01, 0x24}},
        {"BitBtn25", "Save", rec::Gears.save, kNoParam,
         Bytes{0xA6, 0x0D, 0x23, 0x5B, 0x00, 0x3D, 0x00, 0x28, 0x00, 0x21, 0x00, 0x1C, 0x00, 0x18, 0x00}},
        // "User Calibration"
        // "Reset Calibration" and "Reset all Log books" ask first (tested below).
        {"BitBtn92222", "Read Calibration", rec::Calibration.read, kNoParam, Bytes{0xA6, 0x01, 0x2E}},
        {"BitBtn20", "Save Calibration", rec::Calibration.save, kNoParam,
         withPayload({0xA6, 0x21, 0x2D}, repeat({0x64, 0x00}, 16))},
        // "Extended"
        {"BitBtn53234242134214", "Read", rec::SensorInputs.read, kNoParam, Bytes{0xA6, 0x01, 0x6E}},
        {"BitBtn60qwrqerqeqw", "Save", rec::SensorInputs.save, kNoParam,
         Bytes{0xA6, 0x17, 0x6F, 0x01, 0x05, 0xE8, 0x03, 0x00, 0x00, 0xEB, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0xBF}},
        // "Installer"
        {"BitBtn61", "Save Installer info", req::SaveInstallerInfo, kNoParam,
         test::withPayload({0xA6, 0x29, 0x61}, test::installerInfo("Installer Name", shownDate(h)))},
    };
    for (const RequestControl& c : controls) expectRequest(h, c);
}

// Each read and save says what it did once it has: what the reply brought, or what went
// out. A message about another page does not stay when the page changes.
TEST_F(RecordPageRequests, EveryReadAndSaveSaysWhatItDid) {
    struct Row {
        const char* button;
        const char* says;
    };
    const Row rows[] = {
        {"BitBtn22", "Read the configuration from the module"},
        {"BitBtn23", "Sent the configuration to the module"},
        {"BitBtn53", "Read the start-up logo settings from the module"},
        {"BitBtn49", "Sent the start-up logo settings to the module"},
        {"BitBtn28", "Read the extra coding from the module"},
        {"BitBtn29", "Sent the extra coding to the module"},
        {"BitBtn26", "Read the turbo timer from the module"},
        {"BitBtn27", "Sent the turbo timer to the module"},
        {"BitBtn24", "Read the gear ratios from the module"},
        {"BitBtn25", "Sent the gear ratios to the module"},
        {"BitBtn53234242134214", "Read the extended sensor inputs from the module"},
        {"BitBtn60qwrqerqeqw", "Sent the extended sensor inputs to the module"},
        {"BitBtn92222", "Read the user calibration from the module"},
        {"BitBtn20", "Sent the user calibration to the module"},
        {"BitBtn61", "Sent the installer's name and date to the module"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        h.click(r.button);
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == r.says; }))
            << h.window().statusText(1).toStdString();
        h.settle();
    }
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    pages->setCurrentIndex(pages->currentIndex() == 0 ? 2 : 0);
    EXPECT_EQ(h.window().statusText(1), "") << "the message went with its page";
}

TEST(RecordPageFrames, HelpPicturesNameTheirPages) {
    WindowHarness h;
    const std::pair<const char*, const char*> pictures[] = {{"Image127", "/Installation/Turbotimer.htm"},
                                                            {"Image35", "/Installation/Turbotimer.htm"},
                                                            {"Image40", "/Installation/Webasto.htm"},
                                                            {"Image4", "/Installation/Add.htm"}};
    for (auto [name, path] : pictures) {
        auto* picture = h.find<QWidget>(name);
        ASSERT_TRUE(picture) << name;
        EXPECT_TRUE(picture->toolTip().endsWith(path)) << name << ": " << picture->toolTip().toStdString();
    }
}

// Every posting control of these pages: its caption, the request it posts and the
// frame the module receives, or that it is not available yet.
TEST(RequestControls, EachButtonPostsItsStateCommandAndFrame) {
    namespace rec = connection::rec;
    namespace req = connection::req;
    const std::optional<Bytes> notYet;
    const test::RequestControl rows[] = {
        {"BitBtn65", "1.Read Config<-Orvanta", rec::Desktop.read, test::kNoParam, Bytes{0xA6, 0x01, 99}},
        {"Button182312312321", "Format flash1", req::FormatFlash1, test::kNoParam, Bytes{0xA6, 0x01, 102}, true},
        {"Button18sss333", "Low spi speed", req::LowSpiSpeed, test::kNoParam, Bytes{0xA6, 0x01, 103}},
        {"BitBtn35", "Wipe system sector", req::EraseConfig, test::kNoParam, Bytes{0xA6, 0x01, 16}, true},
        // The download writes "to.bin" into the window's data folder; the upload sends it.
        {"BitBtn54", "1.Download DB", req::DownloadDb, test::kNoParam, Bytes{0xA6, 0x01, 66}},
        {"BitBtn63", "3.Upload DB", req::UploadDb, test::kNoParam, Bytes{0xA6, 0x01, 69}, true},
        {"BitBtn70", "1. Read Config", rec::Polling.read, test::kNoParam, Bytes{0xA6, 0x01, 73}},
        {"BitBtn83", "4. Read ", rec::DiagParams.read, test::kNoParam, Bytes{0xA6, 0x01, 105}},
        {"BitBtn18", "Reboot", req::Reboot, test::kNoParam, Bytes{0xA6, 0x01, 26}},  // last: it ends the connection
    };
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    for (const test::RequestControl& r : rows) test::expectRequest(h, r);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
}

// The saves before any read: the editors as the window starts, and what the record
// keeps of no read (zeros).
TEST(RequestControls, SavesBeforeAnyReadSendTheStartingEditors) {
    namespace rec = connection::rec;
    // Desktop: zero page entries and arrays; corners and bytes 66, 67 without selection.
    const Bytes desktop = withPayload(Bytes(60, 0), withPayload(Bytes(8, 0xFF), Bytes(40, 0)));
    // Polling: the lead bytes, every group at 1, zeros where no read brought bytes.
    const Bytes polling = withPayload({0x1F, 0x87, 0xAC, 0x34}, withPayload(Bytes(40, 1), Bytes(26, 0)));
    // Diagnostic values: eleven cleared entries at group 1, number 1, then zeros.
    const Bytes diag = withPayload(test::repeat({0xB7, 0, 0, 1, 1}, 11), Bytes(45, 0));
    const test::RequestControl rows[] = {
        {"BitBtn67", "3.Save Config->Orvanta", rec::Desktop.save, test::kNoParam,
         withPayload({0xA6, 0x6D, 98}, desktop)},
        {"BitBtn71", "3. Save Config", rec::Polling.save, test::kNoParam, withPayload({0xA6, 0x47, 72}, polling)},
        {"BitBtn84", "6. Save", rec::DiagParams.save, test::kNoParam, withPayload({0xA6, 0x65, 104}, diag)},
    };
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    for (const test::RequestControl& r : rows) test::expectRequest(h, r);
}

}  // namespace
