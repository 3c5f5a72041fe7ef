// The orvanta-shell program itself: its arguments, and how it ends on a stop signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include <fstream>

#include "sim/PtyServer.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"

using orvanta::test::Program;
using orvanta::test::ProgramResult;

namespace {

// The shell with these arguments and environment; the cases choose their display
// themselves.
Program shell(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    // The display variables are unset for every run, so a case gets a display only through the
    // environment it passes.
    return Program("orvanta-shell", args, {.environment = env, .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}});
}

// What it printed on either stream.
std::string said(const ProgramResult& r) { return r.out + r.err; }

TEST(ShellProgram, ArgumentsAreCheckedBeforeAnyDisplayIsNeeded) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // Argument errors end with status 2 and a missing display with status 1, which shows the
    // arguments are checked first. Help succeeds with status 0.
    const Case cases[] = {
        {{"--help"}, 0, "--simulate"},
        {{"--no-such-option"}, 2, "Unknown option 'no-such-option'"},
        {{"--port", ""}, 2, "--port needs the path of a serial device"},
        {{"stray"}, 2, "unexpected argument \"stray\""},
        {{}, 1, "no display"},
    };
    for (const Case& c : cases) {
        // finish waits for the program to end and collects its status and both output streams.
        const ProgramResult r = shell(c.args).finish();
        EXPECT_EQ(r.status, c.code) << said(r);
        EXPECT_NE(said(r).find(c.says), std::string::npos) << said(r);
    }
}

TEST(ShellProgram, AScreenshotThatCannotBeWrittenFailsWithTheReason) {
    // A file cannot be created under /proc, so the screenshot write fails, and the status and
    // output must say so.
    const ProgramResult r =
        shell({"--simulate", "--check-screenshot", "/proc/orvanta-check.png"}, {"QT_QPA_PLATFORM=offscreen"}).finish();
    EXPECT_EQ(r.status, 1) << said(r);
    EXPECT_NE(said(r).find("cannot"), std::string::npos) << said(r);
}

// On a 1024x600 screen the window opens within it (the designed size is 1201x720).
TEST(ShellProgram, TheFirstWindowFitsASmallScreen) {
    orvanta::test::ScratchDir dir;
    const std::string screens = (dir / "screen.json").string();
    // The offscreen platform reads this file and reports a single 1024x600 screen.
    std::ofstream(screens) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 600,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    const std::string picture = (dir / "window.png").string();
    const ProgramResult r =
        shell({"--simulate", "--check-screenshot", picture}, {"QT_QPA_PLATFORM=offscreen:configfile=" + screens}).finish();
    ASSERT_EQ(r.status, 0) << said(r);
    const QImage shot(QString::fromStdString(picture));
    ASSERT_FALSE(shot.isNull()) << said(r);
    EXPECT_LE(shot.width(), 1024);
    EXPECT_LE(shot.height(), 600);
    // The window is shrunk to fit the screen, not shrunk far below it.
    EXPECT_GE(shot.width(), 1000) << "the window uses the screen it has";
}

TEST(ShellProgram, StopSignalsEndTheConnectionLikeClosingTheWindow) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto module = orvanta::sim::startModuleOnPty();
        Program program = shell({"--port", module->portPath(), "--connect"}, {"QT_QPA_PLATFORM=offscreen"});
        // Wake-up, capacities, configuration read: then the signal.
        ASSERT_TRUE(module->waitForFrames(3, 10000));
        // Clearing the recorded frames makes the next frame recorded the one sent on the signal.
        module->clearFrames();
        program.signal(sig);
        const ProgramResult r = program.finish();
        EXPECT_EQ(r.status, 0) << said(r);
        ASSERT_TRUE(module->waitForFrames(1, 2000)) << "the exit frame";
        // The last frame must match these exact bytes.
        EXPECT_EQ(module->frames().back().bytes, (std::vector<uint8_t>{0xAE, 0x00, 0x55}));
    }
}

}  // namespace
