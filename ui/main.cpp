// orvanta-shell: the configuration and service tool of the Orvanta display module.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTabBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "serial/Trace.h"
#include "sim/SimulatedModule.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/StartupTrace.h"
#include "ui/Style.h"
#include "ui/widgets/TabRows.h"

using namespace orvanta;

namespace {

// Saves a picture of the window; the reason when it could not be written, else empty.
QString savePicture(QWidget& w, const QString& path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return QString("cannot create the folder %1").arg(info.absolutePath());
    const QString suffix = info.suffix().toLower();
    if (suffix != "png" && suffix != "jpg" && suffix != "jpeg" && suffix != "bmp")
        return QString("cannot save %1: name a .png (or .jpg, .bmp) file").arg(path);
    if (!w.grab().save(path)) return QString("cannot write %1 (is the folder writable?)").arg(info.absoluteFilePath());
    return {};
}

// Connects to the module, waits for the configuration read, saves a picture of the
// window and prints what it shows. Used by `make run` where there is no display.
void scriptedCheck(ui::TForm3& w, const QString& screenshot, QApplication& app) {
    auto done = std::make_shared<bool>(false);
    auto finish = [&w, &app, screenshot, done](bool ok) {
        if (*done) return;
        *done = true;
        const QString why = savePicture(w, screenshot);
        if (why.isEmpty()) std::printf("Screenshot: %s\n", qPrintable(QFileInfo(screenshot).absoluteFilePath()));
        else std::fprintf(stderr, "orvanta-shell: %s\n", qPrintable(why));
        QStringList panels;
        for (int i = 0; i < 7; ++i) panels << QString("[%1]").arg(w.statusText(i));
        std::printf("Status bar: %s\n", qPrintable(panels.join(' ')));
        const char* disks[5] = {"Disk 0", "Disk 1", "Disk 2", "Disk 3", "SD"};
        QStringList caps;
        for (int i = 0; i < 5; ++i) caps << QString("%1: %2 Mb").arg(disks[i], w.capacityShown(i));
        std::printf("Capacities: %s\n", qPrintable(caps.join(", ")));
        std::printf("Version: \"%s\" / \"%s\"\n", qPrintable(w.versionShown()), qPrintable(w.versionDateShown()));
        std::printf("%s\n", ok ? "Check passed: connected and read the configuration." : "Check FAILED: no configuration within 15 s.");
        std::fflush(stdout);
        w.loop().Shutdown();
        app.exit(ok && why.isEmpty() ? 0 : 1);
    };
    QObject::connect(&w, &ui::TForm3::configurationShown, &w, [finish] {
        // Let the window paint what it was just given before the picture is taken.
        QTimer::singleShot(200, [finish] { finish(true); });
    });
    QTimer::singleShot(15000, &w, [finish] { finish(false); });
    QTimer::singleShot(100, &w, [&w] { w.connectToModule(); });
}

// A nested page control whose tabs the user can see: its own tab bar, or a wrapping tab
// row beside it on the page.
bool tabsInView(QTabWidget* tabs, QWidget* page) {
    if (!tabs->isVisible()) return false;
    if (tabs->tabBar()->isVisible()) return true;
    for (ui::TabRows* rows : page->findChildren<ui::TabRows*>())
        if (rows->tabs() == tabs && rows->isVisible()) return true;
    return false;
}

QString fileSafe(QString s) {
    s = s.trimmed();
    for (QChar& c : s)
        if (!c.isLetterOrNumber()) c = '-';
    return s;
}

// Connects, then saves a picture of the window for every tab a user can reach,
// nested tabs included. Used by scripts/screenshots.sh under a virtual display.
void screenshotTabs(ui::TForm3& w, const QString& dir, QApplication& app) {
    QObject::connect(&w, &ui::TForm3::configurationShown, &w, [&w, &app, dir] {
        QTabWidget* pages = w.pageControl();
        int shot = 0;
        QString failed;
        auto save = [&](const QString& name) {
            QCoreApplication::processEvents();
            QString path = QString("%1/%2-%3.png").arg(dir).arg(++shot, 2, 10, QChar('0')).arg(fileSafe(name));
            const QString why = savePicture(w, path);
            if (why.isEmpty()) std::printf("%s\n", qPrintable(QFileInfo(path).absoluteFilePath()));
            else if (failed.isEmpty()) failed = why;
        };
        for (int i = 0; pages && i < pages->count(); ++i) {
            if (!pages->isTabVisible(i)) continue;
            pages->setCurrentIndex(i);
            save(pages->tabText(i));
            for (QTabWidget* inner : pages->widget(i)->findChildren<QTabWidget*>()) {
                if (!tabsInView(inner, pages->widget(i))) continue;
                for (int j = 1; j < inner->count(); ++j) {
                    if (!inner->isTabVisible(j)) continue;
                    inner->setCurrentIndex(j);
                    save(pages->tabText(i) + "-" + inner->tabText(j));
                }
                inner->setCurrentIndex(0);
            }
        }
        if (pages) pages->setCurrentIndex(0);
        // Last, the traffic monitor open over the first page, once it has taken the
        // handshake's frames (the configuration's reply is complete after this signal).
        auto* traffic = w.findChild<QPushButton*>("TrafficButton");
        if (traffic) traffic->click();
        const QString trafficPath = QString("%1/%2-Traffic.png").arg(dir).arg(shot + 1, 2, 10, QChar('0'));
        QTimer::singleShot(traffic ? 300 : 0, &w, [&w, &app, traffic, trafficPath, failed]() mutable {
            if (traffic) {
                const QString why = savePicture(w, trafficPath);
                if (why.isEmpty()) std::printf("%s\n", qPrintable(QFileInfo(trafficPath).absoluteFilePath()));
                else if (failed.isEmpty()) failed = why;
            }
            std::fflush(stdout);
            w.loop().Shutdown();
            if (!failed.isEmpty()) std::fprintf(stderr, "orvanta-shell: %s\n", qPrintable(failed));
            app.exit(failed.isEmpty() ? 0 : 1);
        });
    });
    QTimer::singleShot(15000, &w, [&app] {
        std::fprintf(stderr, "no configuration from the module within 15 s\n");
        app.exit(1);
    });
    QTimer::singleShot(100, &w, [&w] { w.connectToModule(); });
}

}  // namespace

struct Options {
    QString port;
    bool portGiven = false;
    bool simulate = false;
    bool connect = false;
    QString checkScreenshot;
    QString screenshotTabs;
};

// Arguments are read before the window system starts, so --help and argument errors
// work without a display. Returns an exit code when the program should stop here.
std::optional<int> parseArguments(int argc, char** argv, Options& out) {
    QCoreApplication::setApplicationName("orvanta-shell");
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription("Configuration and service tool of the Orvanta display module.");
    const QCommandLineOption helpOpt({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption portOpt("port",
                                     "Open the serial device PATH (a pty, /dev/rfcomm0, ...), or the WiFi bridge at "
                                     "tcp://HOST:PORT, instead of the selector's choice.",
                                     "PATH");
    const QCommandLineOption simOpt("simulate", "Start a simulated module on a pseudo-terminal and select its port.");
    const QCommandLineOption connectOpt("connect", "Press \"Connect\" at start.");
    const QCommandLineOption checkOpt("check-screenshot",
                                      "Connect, wait for the configuration, save a screenshot to FILE (.png), print what the window shows, and exit.",
                                      "FILE");
    const QCommandLineOption tabsOpt("screenshot-tabs", "Connect, save a screenshot of every reachable tab into DIR, and exit.", "DIR");
    for (const auto& o : {helpOpt, portOpt, simOpt, connectOpt, checkOpt, tabsOpt}) parser.addOption(o);
    // Qt's own options (-platform, -style, ...) are the toolkit's; let them through.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    if (!parser.parse(args)) {
        const bool qtOption = std::any_of(args.begin() + 1, args.end(), [](const QString& a) {
            return a == "-platform" || a == "-style" || a == "-display" || a == "-qwindowgeometry";
        });
        if (!qtOption) {
            std::fprintf(stderr, "orvanta-shell: %s\nTry 'orvanta-shell --help'.\n", qPrintable(parser.errorText()));
            return 2;
        }
    }
    if (parser.isSet(helpOpt)) {
        std::printf("%s", qPrintable(parser.helpText().replace("<executable_name>", "orvanta-shell")));
        std::printf("\nEnvironment:\n  ORVANTA_DEBUG=serial,loop   print the serial traffic and the connection loop's states on stderr\n"
                    "  ORVANTA_STARTUP_TRACE=1     print how long each phase of the start took on stderr\n");
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "orvanta-shell: unexpected argument \"%s\"\nTry 'orvanta-shell --help'.\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    out.portGiven = parser.isSet(portOpt);
    out.port = parser.value(portOpt);
    if (out.portGiven && out.port.trimmed().isEmpty()) {
        std::fprintf(stderr, "orvanta-shell: --port needs the path of a serial device, for example /dev/ttyUSB0, "
                             "or tcp://HOST:PORT\n");
        return 2;
    }
    out.simulate = parser.isSet(simOpt);
    out.connect = parser.isSet(connectOpt);
    out.checkScreenshot = parser.value(checkOpt);
    out.screenshotTabs = parser.value(tabsOpt);
    const bool headless = !out.checkScreenshot.isEmpty() || !out.screenshotTabs.isEmpty();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (!headless) {
            std::fprintf(stderr,
                         "orvanta-shell: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                         "Run it in a desktop session, or check it without one: "
                         "QT_QPA_PLATFORM=offscreen orvanta-shell --simulate --check-screenshot shot.png\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::nullopt;
}

int main(int argc, char** argv) {
    // ORVANTA_DEBUG=serial,loop: the serial traffic and the loop's states on stderr.
    trace::configureFromEnvironment();
    ui::startup::mark("main");
    Options opts;
    if (auto rc = parseArguments(argc, argv, opts)) return *rc;

    QApplication app(argc, argv);
    ui::startup::mark("application");
    QApplication::setApplicationName("orvanta-shell");
#ifdef ORVANTA_APP_ID
    // Ties the window to the installed desktop entry and its icon: Wayland docks take the
    // icon from the entry, X11 from the window.
    QGuiApplication::setDesktopFileName(ORVANTA_APP_ID);
    QApplication::setWindowIcon(QIcon::fromTheme(ORVANTA_APP_ID));
#endif
    ui::applyCharcoalDarkSlate(app);
    ui::startup::mark("style");

    ui::WindowOptions options;
    std::unique_ptr<sim::SimulatedModule> simulator;
    if (opts.simulate) {
        try {
            simulator = sim::startSimulatedModule();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvanta-shell: %s\n", e.what());
            return 1;
        }
        options.extraPorts.push_back(simulator->portEntry());
        std::printf("Simulated module on %s\n", simulator->portPath().c_str());
        std::fflush(stdout);
    }
    if (opts.portGiven) {
        const std::string path = QFile::encodeName(opts.port).toStdString();
        options.extraPorts.insert(options.extraPorts.begin(), {path, path, "", "", ""});
    }

    int rc;
    {
        ui::TForm3 window(std::move(options));
        ui::startup::mark("window built");
        // Stop signals end the tool as closing the window does (exit frame, port closed).
        ui::platform::closeOnStopSignals(window);
        window.fitToScreen();
        ui::startup::markWhenShown(window);
        window.show();
        ui::startup::mark("show() returned");
        if (!opts.checkScreenshot.isEmpty()) scriptedCheck(window, opts.checkScreenshot, app);
        else if (!opts.screenshotTabs.isEmpty()) screenshotTabs(window, opts.screenshotTabs, app);
        else if (opts.connect) QTimer::singleShot(0, &window, [&window] { window.connectToModule(); });
        rc = app.exec();
    }
    if (simulator) simulator->stop();
    return rc;
}
