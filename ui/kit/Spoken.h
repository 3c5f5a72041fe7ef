#pragma once
// What assistive technology reads of the window: names that start with what the screen
// shows (speech-input users say what they see). Labels that show a value are ValueLabels.
#include <QString>

class QWidget;

namespace orvanta::ui::kit {

// The text a caption shows, as it is read: no mnemonic marks, single spaces, no colon
// at the end.
QString shownCaption(const QString& text);

// The rule for the whole window, applied once it is built: an editor tied to a label and
// a button with a caption have names that start with that caption. A name written as a
// description is kept after it ("Time (sec), cooling time, seconds"); an editor without
// a name takes the caption alone.
void putCaptionsFirst(QWidget* root);

}  // namespace orvanta::ui::kit
