#pragma once
// What a command runs with: its standard streams, whether they are terminals, where
// interruptions (Ctrl-C, SIGTERM) arrive, and where the port list comes from. The
// program fills it from the process; tests give their own.
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "records/DesktopScreen.h"
#include "serial/NativeHandle.h"
#include "serial/PortSource.h"

namespace orvanta::cli {

// Exit status of the commands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 128;  // plus the signal number, as shells report it

struct Context {
    FILE* out = stdout;
    FILE* err = stderr;
    int in = 0;
    bool inIsTerminal = false;
    bool outIsTerminal = false;
    // Ready once an interruption arrived (cli/Console.h); kNoHandle: none come.
    serial::NativeHandle interrupt = serial::kNoHandle;
    std::function<std::unique_ptr<serial::PortSource>()> portSource = serial::createPlatformPortSource;
    // Draws dashboard screens into PNG files ("orvanta preview"): an empty string, or why
    // not. Set by a program built with Qt (preview/); empty otherwise.
    std::function<std::string(const std::vector<std::pair<records::desktop::Screen, std::string>>&)> writeScreens;

    // The signal that interrupted the command, 0 while none did. Does not block.
    // (Defined with the platform's handlers, cli/linux and cli/windows.)
    int interruption();

private:
    int interruptedBy_ = 0;
};

// A command failed: the message is the one line shown on standard error.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message, int exitCode = kExitFailed)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// Interrupted by this signal: the command ends, the exit status says by what.
Failure interrupted(int signal);

}  // namespace orvanta::cli
