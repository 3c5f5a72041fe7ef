/*
 * Swaps the shared open-file chooser for a lambda that records each dialog's settings and returns
 * the current answer, restoring the saved chooser on destruction; choose sets the answer, then
 * clicks.
 */
#include "tests/support/ChooserAnswer.h"

#include "tests/support/WindowHarness.h"

namespace orvanta::test {

ChooserAnswer::ChooserAnswer(QString answer) : saved_(ui::openFileChooser()), answer_(std::move(answer)) {
    ui::openFileChooser() = [this](QWidget*, const ui::OpenDialogSettings& s) {
        asked = s;
        ++times;
        return answer_;
    };
}

ChooserAnswer::~ChooserAnswer() { ui::openFileChooser() = saved_; }

void ChooserAnswer::choose(WindowHarness& h, const QString& button, const QString& path) {
    answer_ = path;
    h.click(button);
}

}  // namespace orvanta::test
