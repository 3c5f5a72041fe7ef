#pragma once
// Keys that work the same on every control of the window.
class QWidget;

namespace orvanta::ui::kit {

// Return and Enter press the focused button of the window, as Space does: users of
// other programs expect it, and a button is no editor that Return could confirm.
void pressButtonsWithReturn(QWidget* window);

}  // namespace orvanta::ui::kit
