// orvanta: the command line of the Orvanta display module's tool.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "serial/Trace.h"

namespace {

int signalPipe[2] = {-1, -1};

// Only hands the signal over: the command ends itself at its next step, with the exit
// frame and the port closed, and a file it writes is never cut short.
extern "C" void onSignal(int sig) {
    const int saved = errno;
    const auto b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &b, 1);
    errno = saved;
}

}  // namespace

int main(int argc, char** argv) {
    // ORVANTA_DEBUG=serial,loop: the serial traffic and the loop's states on stderr.
    orvanta::trace::configureFromEnvironment();
    orvanta::cli::Context ctx;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
        ctx.interruptFd = signalPipe[0];
    }
    // A closed pipe on standard output is a write error the command reports.
    ::signal(SIGPIPE, SIG_IGN);
    ctx.in = STDIN_FILENO;
    ctx.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
    ctx.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    return orvanta::cli::run(std::vector<std::string>(argv + 1, argv + argc), ctx);
}
