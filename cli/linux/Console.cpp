// The command line's process on Linux: signals through a pipe, input read from its
// descriptor.
#include "cli/Console.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace orvanta::cli {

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

void setUpProcess(Context& ctx) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
        ctx.interrupt = signalPipe[0];
    }
    // A closed pipe on standard output is a write error the command reports.
    ::signal(SIGPIPE, SIG_IGN);
    ctx.in = STDIN_FILENO;
    ctx.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
    ctx.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
}

int Context::interruption() {
    if (interrupt >= 0) {
        uint8_t b = 0;
        while (::read(static_cast<int>(interrupt), &b, 1) == 1)
            if (!interruptedBy_) interruptedBy_ = b;
    }
    return interruptedBy_;
}

struct LineInput::State {
    int fd;
};

LineInput::LineInput(int in) : state_(std::make_shared<State>(State{in})) {}

LineInput::~LineInput() = default;

serial::NativeHandle LineInput::handle() const { return state_->fd; }

bool LineInput::take(std::string& into) {
    char buf[256];
    const ssize_t n = ::read(state_->fd, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
}

}  // namespace orvanta::cli
