#pragma once
// Panel2: the button emulator and the signal emulators at the right edge of the window.
class QWidget;

namespace orvanta::ui {

struct PageContext;

QWidget* createRightPanel(PageContext& ctx);

}  // namespace orvanta::ui
