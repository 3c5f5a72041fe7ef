#pragma once
// ORVANTA_STARTUP_TRACE=1: how long each phase of the start took, on stderr, one line a
// phase ("startup    12.3 ms  +   4.5  style"), the last one "shown" once the window's
// first picture is drawn. make bench reads that line to time the start.
class QWidget;

namespace orvanta::ui::startup {

bool tracing();
// The time since the first mark (taken at the start of main) and since the previous one.
void mark(const char* phase);
// Marks "shown" after the first paint of the window has been handed to the screen.
void markWhenShown(QWidget& window);

}  // namespace orvanta::ui::startup
