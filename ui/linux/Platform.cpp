// The window on Linux: stop signals through a socket pair, descriptors through Qt's
// socket notifier.
#include <QSocketNotifier>
#include <QWidget>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "ui/Platform.h"

namespace orvanta::ui::platform {

namespace {

// The handler only writes to a socket the event loop watches.
int signalSocket[2] = {-1, -1};

void onStopSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalSocket[0], &c, 1);
}

}  // namespace

void closeOnStopSignals(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0) return;
    auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(signalSocket[1], &c, 1);
        window.close();
    });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

QObject* watchHandle(serial::NativeHandle handle, QObject* parent, std::function<void()> onReady) {
    auto* notifier = new QSocketNotifier(static_cast<int>(handle), QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [fn = std::move(onReady)] { fn(); });
    return notifier;
}

}  // namespace orvanta::ui::platform
