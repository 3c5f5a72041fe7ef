#pragma once
// Answers the dialog that lists what a file would change ("Apply" or "Cancel") in place of
// the user while it lives; what was shown is kept.
#include <optional>

#include "ui/kit/ChangesDialog.h"

namespace orvanta::test {

class ChangesAnswer {
public:
    explicit ChangesAnswer(bool apply) : apply_(apply), saved_(ui::changesConfirmer()) {
        ui::changesConfirmer() = [this](QWidget*, const ui::FileChanges& c) {
            asked = c;
            ++times;
            return apply_;
        };
    }
    ~ChangesAnswer() { ui::changesConfirmer() = saved_; }
    ChangesAnswer(const ChangesAnswer&) = delete;
    ChangesAnswer& operator=(const ChangesAnswer&) = delete;

    void answer(bool apply) { apply_ = apply; }

    std::optional<ui::FileChanges> asked;  // the last list shown
    int times = 0;                         // dialogs shown

private:
    bool apply_;
    ui::ChangesConfirmer saved_;
};

}  // namespace orvanta::test
