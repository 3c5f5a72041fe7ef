// The orvanta-shell program itself: its arguments, and how it ends on a stop signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sim/PtyServer.h"

// This is the test process's own environment, which each child receives minus its display
// variables.
extern char** environ;

namespace {

// status is the raw waitpid status and stays -1 until the child is reaped. out holds stdout and
// stderr together, in the order they reached the pipe.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Starts the program with args and extra environment; returns its pid, stdout/stderr in fd.
pid_t spawnShell(const std::vector<std::string>& args, const std::vector<std::string>& env, int& outFd) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Both output streams go to the one pipe, and the child drops its copy of the read end.
    posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipeFds[0]);
    const std::string exe = std::string(ORVANTA_BIN_DIR) + "/orvanta-shell";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The case's own variables come first, then the inherited ones without DISPLAY,
    // WAYLAND_DISPLAY or QT_QPA_PLATFORM. A case that names no platform therefore runs with no
    // display at all, which the "no display" case needs.
    std::vector<std::string> envStore = env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // The cases choose their display themselves.
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        envStore.push_back(v);
    }
    std::vector<char*> envp;
    // These pointers point into envStore's strings, so envStore must not grow until posix_spawn
    // has run.
    for (auto& v : envStore) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn reports failure through its return value. pid is then -1, and the caller's pid
    // check fails.
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipeFds[1]);
    outFd = pipeFds[0];
    return pid;
}

// Reads the pipe to end of file before waiting, so a child with a lot of output never blocks on a
// full pipe while the parent waits for it.
ProgramRun finish(pid_t pid, int fd) {
    ProgramRun r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    ::waitpid(pid, &r.status, 0);
    return r;
}

ProgramRun runShell(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    int fd = -1;
    const pid_t pid = spawnShell(args, env, fd);
    EXPECT_GT(pid, 0);
    return finish(pid, fd);
}

// A normal exit gives its exit code, and death by a signal gives 128 plus the signal's number. For
// example, SIGTERM's 15 gives 143, so a program that did not handle the signal fails the check for
// 0.
int exitCode(const ProgramRun& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : 128 + WTERMSIG(r.status); }

TEST(ShellProgram, ArgumentsAreCheckedBeforeAnyDisplayIsNeeded) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // Argument errors exit with 2 and --help exits with 0, even though no display variable is set.
    // Only an empty, valid command line gets as far as the display check and exits with 1.
    const Case cases[] = {
        {{"--help"}, 0, "--simulate"},
        {{"--no-such-option"}, 2, "Unknown option 'no-such-option'"},
        {{"--port", ""}, 2, "--port needs the path of a serial device"},
        {{"stray"}, 2, "unexpected argument \"stray\""},
        {{}, 1, "no display"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runShell(c.args);
        EXPECT_EQ(exitCode(r), c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST(ShellProgram, AScreenshotThatCannotBeWrittenFailsWithTheReason) {
    // /proc refuses new files, so the screenshot cannot be saved. The offscreen platform lets the
    // program get that far.
    const ProgramRun r = runShell({"--simulate", "--check-screenshot", "/proc/orvanta-check.png"},
                           {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(exitCode(r), 1) << r.out;
    EXPECT_NE(r.out.find("cannot"), std::string::npos) << r.out;
}

TEST(ShellProgram, StopSignalsEndTheConnectionLikeClosingTheWindow) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto module = orvanta::sim::startModuleOnPty();
        int fd = -1;
        const pid_t pid = spawnShell({"--port", module->portPath(), "--connect"}, {"QT_QPA_PLATFORM=offscreen"}, fd);
        ASSERT_GT(pid, 0);
        // Wake-up, capacities, configuration read: then the signal.
        ASSERT_TRUE(module->waitForFrames(3, 10000));
        // Clearing the handshake's frames makes frames().back() the frame the program sends while
        // ending.
        module->clearFrames();
        ::kill(pid, sig);
        const ProgramRun r = finish(pid, fd);
        EXPECT_EQ(exitCode(r), 0) << r.out;
        // The module reads on its own, so the exit frame may arrive after the process is gone; it
        // gets two seconds.
        ASSERT_TRUE(module->waitForFrames(1, 2000)) << "the exit frame";
        EXPECT_EQ(module->frames().back().bytes, (std::vector<uint8_t>{0xAE, 0x00, 0x55}));
    }
}

}  // namespace
