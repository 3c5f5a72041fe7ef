// The command line and the window share their files: a configuration backup the program
// writes loads in the window's "Config" page, and one the window writes restores with
// the program, byte for byte; a service database the program downloads is the window's
// "to.bin".
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/ChangesAnswer.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"
#include "tests/support/WindowHarness.h"
#include "ui/kit/FileChooser.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
namespace fs = std::filesystem;

namespace {

using test::readBytes;

TEST(CliAndWindow, BackupsGoBothWaysWithTheSameBytes) {
    const test::ScratchDir dir;
    const std::string cliFile = (dir / "cli.cfg78").string(), windowFile = (dir / "window.cfg78").string();

    test::WindowHarness h;
    const std::string port = h.sim().portPath();
    records::SysRecord car{};
    h.sim().withState([&](sim::ModuleState& s) {
        s.sys[25] = 5;      // [05] VW Polo 4 (immo3)
        s.sys[47] = 0x11;   // a byte no editor shows
        car = s.sys;
    });

    // The program's backup, loaded by "4.Read from file".
    const test::CliResult backup = test::runCli({"backup", cliFile, "--port", port});
    ASSERT_EQ(backup.status, 0) << backup.err;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    h.window().session().SysRecord = records::SysRecord{};
    h.find<QLineEdit>("Edit17")->setText(QString::fromStdString(cliFile));
    {
        test::ChangesAnswer changes(true);
        h.click("BitBtn75");
    }
    EXPECT_EQ(h.window().session().SysRecord, car);
    EXPECT_EQ(h.find<ui::ComboBox>("ComboBox8")->text(), "[05] VW Polo 4 (immo3)");

    // The window's backup ("5.Save to file"), restored by the program onto a module
    // that has gone back to its factory configuration.
    const ui::OpenFileChooser chooser = ui::openFileChooser();
    ui::openFileChooser() = [&](QWidget*, const ui::OpenDialogSettings&) { return QString::fromStdString(windowFile); };
    h.click("BitBtn76");
    ui::openFileChooser() = chooser;
    EXPECT_EQ(readBytes(windowFile), readBytes(cliFile));
    h.sim().withState([](sim::ModuleState& s) { s.sys = sim::ModuleState::factorySys(s.sys); });
    const test::CliResult restore = test::runCli({"restore", windowFile, "--yes", "--port", port});
    ASSERT_EQ(restore.status, 0) << restore.err;
    // The module reads the save (and the exit frame after it) once the program has sent them.
    EXPECT_TRUE(test::WindowHarness::waitFor([&] {
        bool restored = false;
        h.sim().withState([&](sim::ModuleState& s) { restored = s.sys == car; });
        return restored;
    }));
}

TEST(CliAndWindow, ADownloadedServiceDatabaseIsTheWindowsToBin) {
    const test::ScratchDir dir;
    const std::string cliFile = (dir / "service.bin").string();

    test::WindowHarness h;
    h.sim().withState([](sim::ModuleState& s) { s.serviceDb.pop_back(); });
    const test::CliResult download = test::runCli({"db", "download", cliFile, "--port", h.sim().portPath()});
    ASSERT_EQ(download.status, 0) << download.err;

    ASSERT_TRUE(h.connect());
    h.click("BitBtn54");  // "1.Download DB"
    const fs::path toBin = QDir(h.dataFolder()).filePath("to.bin").toStdString();
    ASSERT_TRUE(test::WindowHarness::waitFor([&] {
        return fs::exists(toBin) && h.window().session().request.ConnState == connection::kIdleState;
    }));
    EXPECT_EQ(readBytes(toBin), readBytes(cliFile));
    EXPECT_EQ(readBytes(cliFile).size(), 4u * 128);
}

}  // namespace
