#pragma once
// What the window needs of the operating system, one file per platform (ui/linux,
// ui/windows); everything else under ui/ is portable Qt.
#include <QObject>
#include <functional>

#include "serial/NativeHandle.h"

class QWidget;

namespace orvanta::ui::platform {

// Stop requests from outside (Linux: SIGINT and SIGTERM; Windows: the console's Ctrl-C,
// Ctrl-Break and close) close the window as its close button does: the exit frame is
// sent and the port closed.
void closeOnStopSignals(QWidget& window);

// Calls onReady on the window's thread each time the handle is ready (Linux: a readable
// descriptor; Windows: a signalled event). The returned watcher, a child of parent,
// watches until it is deleted.
QObject* watchHandle(serial::NativeHandle handle, QObject* parent, std::function<void()> onReady);

}  // namespace orvanta::ui::platform
