// The window on Windows: the console's control events and event handles through Qt's
// Windows event notifier. Written and compiled against the interfaces, not built here:
// no Qt for Windows on the build machine (see "Windows" in the README).
#include <windows.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWinEventNotifier>

#include "ui/Platform.h"

namespace orvanta::ui::platform {

namespace {

// Set on the window's thread, read only there (in the queued call below).
QPointer<QWidget> stopTarget;
// Signalled once the window is gone, so that a console being closed waits for the
// exit frame; Windows ends the process when the handler returns.
HANDLE windowGone = nullptr;
constexpr DWORD kCloseGraceMs = 4500;  // Windows allows a close handler about 5 s

BOOL WINAPI onConsoleControl(DWORD type) {
    // Runs on a thread the system starts: hand the request over to the window's thread.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app, [] {
                if (stopTarget) stopTarget->close();
            },
            Qt::QueuedConnection);
    }
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(windowGone, kCloseGraceMs);
    return TRUE;
}

}  // namespace

void closeOnStopSignals(QWidget& window) {
    stopTarget = &window;
    windowGone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    QObject::connect(&window, &QObject::destroyed, [] {
        if (windowGone) SetEvent(windowGone);
    });
    // A window started without a console has none to hear; that is no error.
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

QObject* watchHandle(serial::NativeHandle handle, QObject* parent, std::function<void()> onReady) {
    auto* notifier = new QWinEventNotifier(reinterpret_cast<HANDLE>(handle), parent);
    QObject::connect(notifier, &QWinEventNotifier::activated, parent, [fn = std::move(onReady)] { fn(); });
    notifier->setEnabled(true);
    return notifier;
}

}  // namespace orvanta::ui::platform
