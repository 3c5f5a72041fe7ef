#pragma once
// Runs one of the built programs as a user would: its exit status, what it printed on each
// stream, and (optionally) a terminal as its standard input to answer questions on.
#include <sys/types.h>

#include <string>
#include <vector>

namespace orvanta::test {

struct ProgramResult {
    int status = -1;  // exit status; 128 + n when killed by signal n
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Standard input is a pseudo-terminal the test types into; otherwise /dev/null.
    bool stdinTerminal = false;
    std::vector<std::string> environment{};  // NAME=value, in place of the test's own value
    std::vector<std::string> unset{};        // names taken out of it
};

class Program {
public:
    // program: the name of a program of the build (bin/program).
    Program(const std::string& program, const std::vector<std::string>& args, const ProgramOptions& options = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Collects output until stderr contains text (or the time is up).
    bool waitForErr(const std::string& text, int timeoutMs = 8000);
    void type(const std::string& text);
    void signal(int sig);
    // Collects the rest and waits for the exit (killed after timeoutMs).
    ProgramResult finish(int timeoutMs = 20000);

private:
    bool pump(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1, terminal_ = -1;
    ProgramResult result_;
};

// The command line, `orvanta`.
using CliResult = ProgramResult;
class CliProcess : public Program {
public:
    explicit CliProcess(const std::vector<std::string>& args, bool stdinTerminal = false)
        : Program("orvanta", args, {.stdinTerminal = stdinTerminal}) {}
};
inline CliResult runCli(const std::vector<std::string>& args) { return CliProcess(args).finish(); }

// The lines of a text, without their ends.
std::vector<std::string> lines(const std::string& text);

}  // namespace orvanta::test
