#pragma once
// Answers the open-file dialogs in place of the user while it lives: each asks for the
// path set last (empty: cancelled), and what was asked is kept.
#include <QString>
#include <optional>

#include "ui/kit/FileChooser.h"

namespace orvanta::test {

class WindowHarness;

class ChooserAnswer {
public:
    explicit ChooserAnswer(QString answer = {});
    ~ChooserAnswer();
    ChooserAnswer(const ChooserAnswer&) = delete;
    ChooserAnswer& operator=(const ChooserAnswer&) = delete;

    void answer(const QString& a) { answer_ = a; }
    // Clicks the button whose dialog the path answers.
    void choose(WindowHarness& h, const QString& button, const QString& path);

    std::optional<ui::OpenDialogSettings> asked;  // the last dialog's settings
    int times = 0;                                // dialogs shown

private:
    ui::OpenFileChooser saved_;
    QString answer_;
};

}  // namespace orvanta::test
