// The orvanta-shell program itself: its arguments, and how it ends on a stop signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "sim/PtyServer.h"
#include "tests/support/Program.h"

using orvanta::test::Program;
using orvanta::test::ProgramResult;

namespace {

// The shell with these arguments and environment; the cases choose their display
// themselves.
Program shell(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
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
    const Case cases[] = {
        {{"--help"}, 0, "--simulate"},
        {{"--no-such-option"}, 2, "Unknown option 'no-such-option'"},
        {{"--port", ""}, 2, "--port needs the path of a serial device"},
        {{"stray"}, 2, "unexpected argument \"stray\""},
        {{}, 1, "no display"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = shell(c.args).finish();
        EXPECT_EQ(r.status, c.code) << said(r);
        EXPECT_NE(said(r).find(c.says), std::string::npos) << said(r);
    }
}

TEST(ShellProgram, AScreenshotThatCannotBeWrittenFailsWithTheReason) {
    const ProgramResult r =
        shell({"--simulate", "--check-screenshot", "/proc/orvanta-check.png"}, {"QT_QPA_PLATFORM=offscreen"}).finish();
    EXPECT_EQ(r.status, 1) << said(r);
    EXPECT_NE(said(r).find("cannot"), std::string::npos) << said(r);
}

TEST(ShellProgram, StopSignalsEndTheConnectionLikeClosingTheWindow) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto module = orvanta::sim::startModuleOnPty();
        Program program = shell({"--port", module->portPath(), "--connect"}, {"QT_QPA_PLATFORM=offscreen"});
        // Wake-up, capacities, configuration read: then the signal.
        ASSERT_TRUE(module->waitForFrames(3, 10000));
        module->clearFrames();
        program.signal(sig);
        const ProgramResult r = program.finish();
        EXPECT_EQ(r.status, 0) << said(r);
        ASSERT_TRUE(module->waitForFrames(1, 2000)) << "the exit frame";
        EXPECT_EQ(module->frames().back().bytes, (std::vector<uint8_t>{0xAE, 0x00, 0x55}));
    }
}

}  // namespace
