// orvanta-bench: what the tool costs while connected and idle, how long a configuration
// read takes through a pseudo-terminal, and how fast an image upload runs: against a
// simulated module paced at the real line rate (with and without the window drawn), and
// the host's own turnaround per chunk against a module that answers at once, and the
// same upload through a WiFi bridge (ser2net over TCP) against straight to the
// pseudo-terminal. First of all, how long orvanta-shell takes from start to a shown
// window against a bare Qt window, and how much memory it then holds. It prints its
// figures and their goals.
//
//   orvanta-bench [--startup-runs N] [--startup-only] [--idle-seconds N] [--reads N] [--upload-kib N] [--bridge-kib N]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sim/PtyServer.h"
#include "sim/Ser2netBridge.h"
#include "ui/MainWindow.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/StartupTrace.h"
#include "ui/Style.h"
#include "ui/UploadProgress.h"
#include "ui/kit/FileChooser.h"

using namespace orvanta;

namespace {

double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The simulated module runs as its own process, so its work is not counted as ours.
struct SimProcess {
    pid_t pid = -1;
    std::string port;
    bool start(const char* baud = nullptr) {
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        std::string exe = (self.parent_path() / "orvanta-sim").string();
        int out[2];
        if (::pipe(out) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            if (baud) ::execl(exe.c_str(), "orvanta-sim", "--baud", baud, static_cast<char*>(nullptr));
            else ::execl(exe.c_str(), "orvanta-sim", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char line[256] = {};
        FILE* f = ::fdopen(out[0], "r");
        bool ok = f && std::fgets(line, sizeof line, f);
        if (f) std::fclose(f);
        if (!ok) return false;
        port = line;
        while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
        return true;
    }
    ~SimProcess() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Runs the event loop until the window shows a configuration or the time is up; no polling.
bool waitForConfiguration(ui::TForm3& w, int timeoutMs) {
    QEventLoop loop;
    bool got = false;
    auto c = QObject::connect(&w, &ui::TForm3::configurationShown, &loop, [&] {
        got = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return got;
}

void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// linkType: the "Link" group's item (0 UART, 1 Bluetooth, 2 WiFi).
std::unique_ptr<ui::TForm3> connectedWindow(const std::string& port, bool shown, int linkType = 0) {
    ui::WindowOptions options;
    options.extraPorts.push_back({port, port, "simulated module", "", ""});
    auto w = std::make_unique<ui::TForm3>(std::move(options));
    w->findChild<ui::RadioGroup*>("RadioGroup1")->setItemIndex(linkType);
    if (shown) w->show();
    w->connectToModule();
    if (!waitForConfiguration(*w, 10000)) return nullptr;
    idleFor(300);
    return w;
}

// Sends the file from row 1 through the page ("..." then "Send") and waits for the outcome.
// Returns the seconds from the click to "written", or a negative number on failure.
double uploadThroughThePage(ui::TForm3& w, const std::string& path) {
    // The page is built when its tab is first shown.
    QTabWidget* pages = w.pageControl();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "IMZ Disk Image Loader") pages->setCurrentIndex(i);
    ui::openFileChooser() = [path](QWidget*, const ui::OpenDialogSettings&) { return QString::fromStdString(path); };
    w.findChild<QPushButton*>("BitBtn10")->click();
    auto* progress = w.findChild<ui::UploadProgress*>("UploadProgress");
    QEventLoop loop;
    QString outcome;
    auto c = QObject::connect(progress, &ui::UploadProgress::messageShown, &loop, [&](const QString& m) {
        if (m.startsWith("Loading")) return;
        outcome = m;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    w.findChild<QPushButton*>("BitBtn11")->click();
    loop.exec();
    const double secs = t.nsecsElapsed() / 1e9;
    QObject::disconnect(c);
    if (!outcome.endsWith("written")) {
        std::fprintf(stderr, "orvanta-bench: upload ended with \"%s\"\n", outcome.toStdString().c_str());
        return -1;
    }
    return secs;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// The floor to compare the start with: what the bench runs as `orvanta-bench --bare-window`.
int bareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel("Orvanta"));
    ui::startup::markWhenShown(window);
    window.show();
    return app.exec();
}

// orvanta-shell's resident set after start before it built its pages after the first
// paint, measured under Xvfb half a second after it showed (median of 9).
constexpr double kRssBeforeMib = 63.9;

struct StartFigures {
    double ms = 0;      // from fork to the "shown" line
    double rssMib = 0;  // resident set once the start's work is done
};

// Starts a program with ORVANTA_STARTUP_TRACE=1, waits for its "shown" line, then for
// its settled line (or half a second without one), notes its resident set and stops it.
std::optional<StartFigures> timeStart(const std::string& exe, const std::vector<std::string>& args,
                                      const char* settled = nullptr) {
    int err[2];
    if (::pipe(err) != 0) return std::nullopt;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 1);
        ::setenv("ORVANTA_STARTUP_TRACE", "1", 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    if (pid < 0) {
        ::close(err[0]);
        return std::nullopt;
    }
    std::optional<StartFigures> out;
    std::string pending;
    const std::string settledEnd = settled ? std::string("  ") + settled : std::string();
    for (bool done = false; !done;) {
        pollfd p{err[0], POLLIN, 0};
        if (::poll(&p, 1, out ? 5000 : 20000) <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(err[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string line = pending.substr(0, nl);
            if (!line.starts_with("startup")) continue;
            if (line.ends_with("  shown"))
                out = StartFigures{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(), 0};
            if (out && (!settled || line.ends_with(settledEnd))) done = true;
        }
    }
    if (out) {
        if (!settled) idleFor(500);
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) out->rssMib = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(err[0]);
    return out;
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// orvanta-shell and the bare window started in turns; returns false when one never showed.
bool startupFigures(int runs) {
    const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string shell = (dir / "orvanta-shell").string();
    const std::string self = (dir / "orvanta-bench").string();
    std::vector<double> shellMs, bareMs, shellRss, bareRss;
    for (int i = 0; i < runs; ++i) {
        const auto s = timeStart(shell, {}, "every page built");
        const auto b = timeStart(self, {"--bare-window"});
        if (!s || !b) {
            std::fprintf(stderr, "orvanta-bench: %s did not show its window within 20 s\n", s ? "the bare window" : "orvanta-shell");
            return false;
        }
        shellMs.push_back(s->ms);
        bareMs.push_back(b->ms);
        shellRss.push_back(s->rssMib);
        bareRss.push_back(b->rssMib);
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::printf("start to shown window (%s, median of %d): orvanta-shell %.0f ms (%.0f-%.0f), bare Qt window %.0f ms "
                "(%.0f-%.0f), ratio %.2f (goal: at most 2.0)\n",
                platform.isEmpty() ? "on the display" : platform.constData(), runs, median(shellMs),
                *std::min_element(shellMs.begin(), shellMs.end()), *std::max_element(shellMs.begin(), shellMs.end()),
                median(bareMs), *std::min_element(bareMs.begin(), bareMs.end()),
                *std::max_element(bareMs.begin(), bareMs.end()), median(shellMs) / median(bareMs));
    std::printf("resident memory after start: orvanta-shell %.1f MiB once every page is built, bare Qt window %.1f MiB "
                "(goal: at most 1.5 x %.1f MiB = %.1f MiB, the window before it built pages after the first paint)\n",
                median(shellRss), median(bareRss), kRssBeforeMib, 1.5 * kRssBeforeMib);
    return true;
}

const char* kUsage =
    "usage: orvanta-bench [--startup-runs N] [--startup-only] [--idle-seconds N] [--reads N] [--upload-kib N]\n"
    "                     [--bridge-kib N]\n"
    "\n"
    "Measures the tool against a simulated module and prints each figure with its goal:\n"
    "  --startup-runs N   starts of orvanta-shell and of a bare Qt window to time, in turns (7);\n"
    "                     on the display in DISPLAY, offscreen without one\n"
    "  --startup-only     stop after the start-up figures\n"
    "  --idle-seconds N   how long to measure the CPU used while connected and idle (10)\n"
    "  --reads N          configuration reads to time through a pseudo-terminal (200)\n"
    "  --upload-kib N     size of the image file uploaded at the real line rate (1024)\n"
    "  --bridge-kib N     size of the image uploaded at 230400 bit/s through a ser2net WiFi\n"
    "                     bridge and straight to the pseudo-terminal, to compare (256)\n";

// A whole positive number, or nothing.
std::optional<int> positive(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 1'000'000) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--bare-window") return bareWindow(argc, argv);
    int idleSeconds = 10, reads = 200, uploadKib = 1024, bridgeKib = 256, startupRuns = 7;
    bool startupOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--startup-only") {
            startupOnly = true;
            continue;
        }
        int* target = a == "--startup-runs" ? &startupRuns
                      : a == "--idle-seconds" ? &idleSeconds
                      : a == "--reads"      ? &reads
                      : a == "--upload-kib" ? &uploadKib
                      : a == "--bridge-kib" ? &bridgeKib
                                            : nullptr;
        if (!target) {
            std::fprintf(stderr, "orvanta-bench: unknown option \"%s\"\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "orvanta-bench: missing value for %s\n", a.c_str());
            return 2;
        }
        const std::optional<int> v = positive(argv[++i]);
        if (!v) {
            std::fprintf(stderr, "orvanta-bench: %s needs a whole number from 1, not \"%s\"\n", a.c_str(), argv[i]);
            return 2;
        }
        *target = *v;
    }
    const bool platformGiven = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!platformGiven) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows started for the start-up figures show on the display when there is one.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!platformGiven && display) qunsetenv("QT_QPA_PLATFORM");
    const bool started = startupFigures(startupRuns);
    if (!platformGiven) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!started) return 1;
    if (startupOnly) return 0;
    ui::applyCharcoalDarkSlate(app);

    SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "orvanta-bench: cannot start orvanta-sim\n");
        return 1;
    }
    ui::WindowOptions options;
    options.extraPorts.push_back({sim.port, sim.port, "simulated module", "", ""});
    ui::TForm3 window(std::move(options));
    window.show();

    window.connectToModule();
    if (!waitForConfiguration(window, 10000)) {
        std::fprintf(stderr, "orvanta-bench: the module did not answer\n");
        return 1;
    }
    idleFor(300);

    // 1. Connected and idle.
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    idleFor(idleSeconds * 1000);
    const double cpu = cpuSeconds() - cpu0;
    const double secs = wall.elapsed() / 1000.0;
    std::printf("idle while connected: %.3f s of CPU in %.1f s = %.3f %% of one core (goal: under 1 %%)\n", cpu, secs,
                100.0 * cpu / secs);

    // 2. Configuration read round trip: request posted -> reply unpacked.
    std::vector<double> ms;
    for (int i = 0; i < reads; ++i) {
        QElapsedTimer t;
        t.start();
        window.loop().Post(55, 24);
        if (!waitForConfiguration(window, 5000)) {
            std::fprintf(stderr, "orvanta-bench: read %d got no reply\n", i);
            return 1;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * (ms.size() - 1) + 0.5))]; };
    std::printf("configuration read (A6 01 18 -> 80-byte reply), %d reads: min %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms\n",
                reads, ms.front(), pct(0.5), pct(0.95), ms.back());
    window.loop().Shutdown();

    // 3. Image upload through the page to a module paced at 921600 bit/s, 11 bits a byte.
    const std::filesystem::path image =
        std::filesystem::temp_directory_path() / ("orvanta-bench-" + std::to_string(::getpid()) + ".imz");
    {
        std::vector<char> bytes(static_cast<size_t>(uploadKib) * 1024);
        std::mt19937 random(12345);
        for (char& b : bytes) b = static_cast<char>(random());
        std::ofstream(image, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const double fileBytes = uploadKib * 1024.0;
    struct Removal {
        std::filesystem::path p;
        ~Removal() { std::filesystem::remove(p); }
    } removal{image};
    constexpr double kRate = 921600;
    // Stop-and-wait: one 1026-byte chunk out, a 2-byte answer back, 1024 file bytes each.
    const double bound = 1024.0 / (1028.0 * 11.0 / kRate);
    SimProcess paced;
    if (!paced.start("921600")) {
        std::fprintf(stderr, "orvanta-bench: cannot start orvanta-sim --baud 921600\n");
        return 1;
    }
    auto pacedWindow = connectedWindow(paced.port, false);
    if (!pacedWindow) {
        std::fprintf(stderr, "orvanta-bench: the paced module did not answer\n");
        return 1;
    }
    const double hiddenSecs = uploadThroughThePage(*pacedWindow, image.string());
    pacedWindow->show();
    idleFor(300);
    const double shownSecs = uploadThroughThePage(*pacedWindow, image.string());
    // The traffic monitor open: every chunk becomes a row while the upload runs.
    auto* trafficButton = pacedWindow->findChild<QPushButton*>("TrafficButton");
    if (!trafficButton) {
        std::fprintf(stderr, "orvanta-bench: the window has no \"Traffic\" button\n");
        return 1;
    }
    trafficButton->click();
    idleFor(300);
    const double trafficSecs = uploadThroughThePage(*pacedWindow, image.string());
    pacedWindow->loop().Shutdown();
    if (hiddenSecs <= 0 || shownSecs <= 0 || trafficSecs <= 0) return 1;
    const double trafficRatio = fileBytes / trafficSecs / bound;
    const double hiddenRatio = fileBytes / hiddenSecs / bound;
    const double shownRatio = fileBytes / shownSecs / bound;
    std::printf("image upload of %d KiB to a module paced at 921600 bit/s (8N2): stop-and-wait bound %.0f B/s\n",
                uploadKib, bound);
    std::printf("  window not drawn: %.2f s, %.0f B/s = %.3f of the bound (goal: at least 0.95)\n", hiddenSecs,
                fileBytes / hiddenSecs, hiddenRatio);
    std::printf("  window shown:     %.2f s, %.0f B/s = %.3f of the bound, %+.1f points against not drawn "
                "(goal: no more than 2 points lower)\n",
                shownSecs, fileBytes / shownSecs, shownRatio, 100.0 * (shownRatio - hiddenRatio));
    std::printf("  \"Traffic\" view open: %.2f s, %.0f B/s = %.3f of the bound, %+.1f points against the window shown "
                "(goal: no more than 1 point lower)\n",
                trafficSecs, fileBytes / trafficSecs, trafficRatio, 100.0 * (trafficRatio - shownRatio));

    // 4. The host's turnaround per chunk: a module that answers at once, on a pseudo-terminal
    // in this process, notes when each answer left and when the next chunk's first byte came.
    for (bool shown : {false, true}) {
        std::unique_ptr<sim::PtyServer> started;
        try {
            started = sim::startModuleOnPty();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvanta-bench: %s\n", e.what());
            return 1;
        }
        sim::PtyServer& instant = *started;
        auto w = connectedWindow(instant.portPath(), shown);
        if (!w) {
            std::fprintf(stderr, "orvanta-bench: the module did not answer\n");
            return 1;
        }
        instant.clearFrames();
        const double secs = uploadThroughThePage(*w, image.string());
        w->loop().Shutdown();
        const std::vector<sim::Frame> frames = instant.frames();
        instant.stop();
        if (secs <= 0) return 1;
        std::vector<double> us;
        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            const sim::Frame& ack = frames[i];
            const sim::Frame& next = frames[i + 1];
            if (ack.bytes[0] != 0xA4 || next.bytes[0] != 0xA4 || ack.repliedAt.time_since_epoch().count() == 0) continue;
            us.push_back(std::chrono::duration<double, std::micro>(next.firstAt - ack.repliedAt).count());
        }
        if (us.empty()) return 1;
        std::printf("host turnaround per chunk (acknowledgement out -> next chunk's first byte in), window %s, "
                    "%zu chunks: median %.0f us, p99 %.0f us, max %.0f us (goal: median under 200 us); "
                    "the whole upload %.0f B/s\n",
                    shown ? "shown" : "not drawn", us.size(), percentile(us, 0.5), percentile(us, 0.99),
                    *std::max_element(us.begin(), us.end()), fileBytes / secs);
    }

    // 5. The same upload through a WiFi bridge: ser2net over TCP in front of a module
    // paced at the bridge's 230400 bit/s, against straight to its pseudo-terminal.
    const std::filesystem::path bridgeImage =
        std::filesystem::temp_directory_path() / ("orvanta-bench-bridge-" + std::to_string(::getpid()) + ".imz");
    {
        std::vector<char> bytes(static_cast<size_t>(bridgeKib) * 1024);
        std::mt19937 random(54321);
        for (char& b : bytes) b = static_cast<char>(random());
        std::ofstream(bridgeImage, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Removal bridgeRemoval{bridgeImage};
    SimProcess wifi;
    if (!wifi.start("230400")) {
        std::fprintf(stderr, "orvanta-bench: cannot start orvanta-sim --baud 230400\n");
        return 1;
    }
    double straightSecs = -1;
    if (auto w = connectedWindow(wifi.port, false, 2)) {
        straightSecs = uploadThroughThePage(*w, bridgeImage.string());
        w->loop().Shutdown();
    }
    // Through the bridge twice: passing each byte on at once, and with ser2net's default
    // of holding the module's bytes a millisecond or more to fill its packets.
    double bridgedSecs[2] = {-1, -1};
    std::string address;
    for (bool charDelay : {false, true}) {
        sim::Ser2netBridge bridge;
        try {
            bridge.start(wifi.port, 230400, charDelay);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvanta-bench: %s\n", e.what());
            return 1;
        }
        address = bridge.address();
        if (auto w = connectedWindow(bridge.address(), false, 2)) {
            bridgedSecs[charDelay ? 1 : 0] = uploadThroughThePage(*w, bridgeImage.string());
            w->loop().Shutdown();
        }
    }
    if (straightSecs <= 0 || bridgedSecs[0] <= 0 || bridgedSecs[1] <= 0) {
        std::fprintf(stderr, "orvanta-bench: the upload %s did not complete\n",
                     straightSecs <= 0 ? "to the pseudo-terminal" : "through the bridge");
        return 1;
    }
    const double bridgeBytes = bridgeKib * 1024.0;
    std::printf("image upload of %d KiB to a module paced at 230400 bit/s (8N2), window not drawn:\n", bridgeKib);
    std::printf("  straight to the pseudo-terminal: %.2f s, %.0f B/s\n", straightSecs, bridgeBytes / straightSecs);
    std::printf("  through a ser2net WiFi bridge over TCP (%s, chardelay off): %.2f s, %.0f B/s = %.3f of the "
                "pseudo-terminal's (goal: at least 0.95)\n",
                address.c_str(), bridgedSecs[0], bridgeBytes / bridgedSecs[0], straightSecs / bridgedSecs[0]);
    std::printf("  the same with ser2net's default chardelay (the bridge holds each answer 1 ms or more): %.2f s, "
                "%.0f B/s = %.3f (the bridge's cost, no goal)\n",
                bridgedSecs[1], bridgeBytes / bridgedSecs[1], straightSecs / bridgedSecs[1]);
    return 0;
}
