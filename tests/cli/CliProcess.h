#pragma once
// Runs the built `orvanta` program as a user would: its exit status, what it printed on
// each stream, and (optionally) a terminal as its standard input to answer questions on.
#include <sys/types.h>

#include <string>
#include <vector>

namespace orvanta::test {

struct CliResult {
    int status = -1;  // exit status; 128 + n when killed by signal n
    std::string out;
    std::string err;
};

class CliProcess {
public:
    // stdinTerminal: standard input is a pseudo-terminal the test types into;
    // otherwise it is /dev/null.
    explicit CliProcess(const std::vector<std::string>& args, bool stdinTerminal = false);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Collects output until stderr contains text (or the time is up).
    bool waitForErr(const std::string& text, int timeoutMs = 8000);
    void type(const std::string& text);
    void signal(int sig);
    // Collects the rest and waits for the exit (killed after timeoutMs).
    CliResult finish(int timeoutMs = 20000);

private:
    bool pump(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1, terminal_ = -1;
    CliResult result_;
};

inline CliResult runCli(const std::vector<std::string>& args) { return CliProcess(args).finish(); }

// The lines of a text, without their ends.
std::vector<std::string> lines(const std::string& text);

}  // namespace orvanta::test
