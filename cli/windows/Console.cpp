// The command line's process on Windows: the console's control events, and standard
// input read by a thread of its own, because a console or a pipe cannot be waited on
// for "readable" the way a descriptor can.
#include "cli/Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace orvanta::cli {

namespace {

// The first interruption, as the signal number a shell would report for it (Ctrl-C is
// SIGINT, 2, so the exit status is 130 as on Linux).
std::atomic<int> interruptedBy{0};
HANDLE interruptEvent = nullptr;
constexpr int kSigInt = 2;
constexpr int kSigTerm = 15;
constexpr int kSigBreak = 21;
// Windows ends the process about 5 s after a close event; the command needs far less
// to send the exit frame and close the port.
constexpr DWORD kCloseGraceMs = 4500;

UINT consoleCodePage = 0;

BOOL WINAPI onConsoleControl(DWORD type) {
    int sig = kSigTerm;
    if (type == CTRL_C_EVENT) sig = kSigInt;
    else if (type == CTRL_BREAK_EVENT) sig = kSigBreak;
    int none = 0;
    interruptedBy.compare_exchange_strong(none, sig);
    SetEvent(interruptEvent);
    // The process ends when this returns from a close: give the command its time.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(kCloseGraceMs);
    return TRUE;
}

void restoreCodePage() {
    if (consoleCodePage) SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

void setUpProcess(Context& ctx) {
    interruptEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (interruptEvent && SetConsoleCtrlHandler(onConsoleControl, TRUE))
        ctx.interrupt = reinterpret_cast<serial::NativeHandle>(interruptEvent);
    // Record bytes go to standard output unchanged, never with line ends translated.
    _setmode(_fileno(stdout), _O_BINARY);
    ctx.in = _fileno(stdin);
    ctx.inIsTerminal = _isatty(ctx.in) != 0;
    ctx.outIsTerminal = _isatty(_fileno(stdout)) != 0;
    // The module's texts are printed as UTF-8; a console shows them so only in that code
    // page, which is given back at the end.
    if (ctx.outIsTerminal) {
        consoleCodePage = GetConsoleOutputCP();
        if (SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreCodePage);
        else consoleCodePage = 0;
    }
}

int Context::interruption() {
    if (interrupt != serial::kNoHandle && !interruptedBy_) interruptedBy_ = interruptedBy.load();
    return interruptedBy_;
}

// What the reading thread hands over. One reader per input for the life of the process:
// a read in progress cannot always be cancelled (a pipe), and two readers would take
// each other's lines. What is typed while no question waits is kept for the next one.
struct LineInput::State {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE ready = nullptr;  // auto-reset: set when text came or the input ended
    std::mutex mutex;
    std::string text;
    bool ended = false;
};

namespace {

DWORD WINAPI readLines(void* arg) {
    auto* s = static_cast<LineInput::State*>(arg);
    char buf[256];
    for (;;) {
        DWORD n = 0;
        const BOOL ok = ReadFile(s->in, buf, sizeof buf, &n, nullptr);
        {
            std::lock_guard lock(s->mutex);
            // A console gives 0 bytes for Ctrl-Z; a pipe ends with an error once closed.
            if (ok && n > 0) s->text.append(buf, n);
            else s->ended = true;
        }
        SetEvent(s->ready);
        if (!ok || n == 0) return 0;
    }
}

std::mutex readersMutex;
std::map<HANDLE, std::shared_ptr<LineInput::State>> readers;

}  // namespace

LineInput::LineInput(int in) {
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(in));
    std::lock_guard lock(readersMutex);
    auto& reader = readers[h];
    if (!reader) {
        auto s = std::make_shared<State>();
        s->in = h;
        s->ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!s->ready) throw std::runtime_error("cannot read standard input: Windows error " + std::to_string(GetLastError()));
        // The state is kept in the table for good, so the thread may use it to the end.
        const HANDLE thread = CreateThread(nullptr, 0, readLines, s.get(), 0, nullptr);
        if (thread) {
            CloseHandle(thread);
        } else {
            s->ended = true;
            SetEvent(s->ready);
        }
        reader = s;
    }
    state_ = reader;
}

LineInput::~LineInput() = default;

serial::NativeHandle LineInput::handle() const { return reinterpret_cast<serial::NativeHandle>(state_->ready); }

bool LineInput::take(std::string& into) {
    std::lock_guard lock(state_->mutex);
    into += state_->text;
    state_->text.clear();
    return !state_->ended;
}

}  // namespace orvanta::cli
