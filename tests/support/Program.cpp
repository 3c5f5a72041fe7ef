/*
 * Runs a built program as a child process: the constructor prepares argv and the environment,
 * forks, and connects stdin to /dev/null or a pseudo-terminal and stdout and stderr to pipes. pump
 * reads whichever pipes are ready into result_, and waitForErr and finish call it until a
 * deadline; finish then reaps the child and records its status. The destructor kills and reaps a
 * child finish has not reaped, and closes the descriptors still open.
 */
#include "tests/support/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace orvanta::test {

Program::Program(const std::string& program, const std::vector<std::string>& args, const ProgramOptions& options) {
    const bool stdinTerminal = options.stdinTerminal;
    int out[2], err[2];
    // On a pipe or pty failure pid_ stays -1 and no stream is open, so finish returns status -1
    // with no output.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    int slave = -1;
    if (stdinTerminal && ::openpty(&terminal_, &slave, nullptr, nullptr, nullptr) != 0) return;
    // The program is looked up in ORVANTA_BIN_DIR; args follow its path.
    std::vector<std::string> argv{ORVANTA_BIN_DIR "/" + program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // cargv points into argv's strings, which live past the fork.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // The environment is made here: after fork() only async-signal-safe calls are sound.
    std::vector<std::string> dropped = options.unset;
    // A NAME=value given also drops the inherited NAME, so it appears once.
    for (const std::string& v : options.environment) dropped.push_back(v.substr(0, v.find('=')));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool drop = false;
        // A name matches only when followed by '=', so dropping PATH keeps PATHEXT.
        for (const std::string& name : dropped) drop = drop || v.rfind(name + "=", 0) == 0;
        if (!drop) env.push_back(v);
    }
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> cenv;
    for (std::string& v : env) cenv.push_back(v.data());
    cenv.push_back(nullptr);
    const int devNull = stdinTerminal ? -1 : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_ = ::fork();
    // dup2's copies lack close-on-exec, so only stdin, stdout and stderr survive execve.
    if (pid_ == 0) {
        ::dup2(stdinTerminal ? slave : devNull, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Signals the test process ignores or blocks must reach the program as usual.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    // The parent closes the child's ends, so the pipes report end of file once the child and its
    // descendants close them.
    if (devNull >= 0) ::close(devNull);
    if (slave >= 0) ::close(slave);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

Program::~Program() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_, terminal_})
        if (fd >= 0) ::close(fd);
}

bool Program::pump(int timeoutMs) {
    // A stream already closed has fd -1, which poll skips.
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // A timeout or poll error reads nothing.
    if (::poll(fds, 2, timeoutMs) <= 0) return false;
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !fds[i].revents) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        // A read of 0 (end of file) or an error closes that stream and marks it -1.
        if (n > 0) {
            (i == 0 ? result_.out : result_.err).append(buf, static_cast<size_t>(n));
            any = true;
        } else {
            ::close(fds[i].fd);
            (i == 0 ? out_ : err_) = -1;
        }
    }
    // True while data came or a stream is still open.
    return any || out_ >= 0 || err_ >= 0;
}

bool Program::waitForErr(const std::string& text, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (result_.err.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Gives up at the deadline or when both streams have ended.
        if (left.count() <= 0 || (out_ < 0 && err_ < 0)) return false;
        pump(static_cast<int>(left.count()));
    }
    return true;
}

void Program::type(const std::string& text) {
    // Without a terminal nothing is typed; the write's result is ignored.
    if (terminal_ >= 0) [[maybe_unused]] ssize_t n = ::write(terminal_, text.data(), text.size());
}

void Program::signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

ProgramResult Program::finish(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out_ >= 0 || err_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // At the deadline the child is killed; the note goes after what it printed, and its status
        // then comes out as 137.
        if (left.count() <= 0) {
            ::kill(pid_, SIGKILL);
            result_.err += "[killed: no exit within the test's time]";
            break;
        }
        pump(static_cast<int>(left.count()));
    }
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
        // E.g. exit(3) gives 3, SIGKILL (9) gives 137.
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // With pid_ at -1 the destructor kills and reaps nothing more.
        pid_ = -1;
    }
    return result_;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline splits at '\n'; "a\n\nb\n" gives "a", "" and "b", with no empty last line.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace orvanta::test
