#include "ui/PortWatcher.h"

#include "ui/Platform.h"

namespace orvanta::ui {

PortWatcher::PortWatcher(serial::TnrComm& comm, QObject* parent)
    : PortWatcher(comm, serial::createPlatformPortMonitor(), parent) {}

PortWatcher::PortWatcher(serial::TnrComm& comm, std::unique_ptr<serial::PortMonitor> monitor, QObject* parent)
    : QObject(parent), comm_(comm), monitor_(std::move(monitor)) {
    setObjectName("PortWatcher");
    if (!monitor_ || monitor_->handle() < 0) return;  // no events here: the list stays as built
    watcher_ = platform::watchHandle(monitor_->handle(), this, [this] { onReadable(); });
}

PortWatcher::~PortWatcher() {
    // The watcher must stop before the monitor closes what it watches.
    delete watcher_;
}

void PortWatcher::onReadable() {
    // One rebuild for however many events came together (a dual adapter brings two).
    if (monitor_->takeChanges().empty()) return;
    comm_.Update();
    emit portsChanged();
}

}  // namespace orvanta::ui
