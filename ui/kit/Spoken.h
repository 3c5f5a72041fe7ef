#pragma once
// What assistive technology reads of the window: names that start with what the screen
// shows (speech-input users say what they see). Labels that show a value are ValueLabels.
#include <QString>

class QLabel;
class QWidget;

namespace orvanta::ui::kit {

// The text a caption shows, as it is read: no mnemonic marks, single spaces, no colon
// at the end.
QString shownCaption(const QString& text);

// A caption tied to its editor: screen readers find a combo box by it (on Linux a combo
// box is named after its current item).
QLabel* tiedLabel(const QString& caption, QWidget* editor, QWidget* parent);

// For an editor whose caption on the screen is its content (a list of languages, the
// port selector): a label tied to it that screen readers read and the screen does not show.
QLabel* unseenLabel(const QString& caption, QWidget* editor);

// The rule for the whole window, applied once it is built: an editor tied to a label and
// a button with a caption have names that start with that caption. A name written as a
// description is kept after it ("Time (sec), cooling time, seconds"); an editor without
// a name takes the caption alone.
void putCaptionsFirst(QWidget* root);

}  // namespace orvanta::ui::kit
