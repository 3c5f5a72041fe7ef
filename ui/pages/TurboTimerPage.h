#pragma once
// "TurboTimer": the cooling and heating halves of the turbo timer record, and the
// emulator buttons that switch the module's turbo timer on and off.
#include <QWidget>
#include <array>
#include <memory>

#include "records/TurboTimer.h"
#include "ui/kit/RecordBinding.h"

class QCheckBox;

namespace orvanta::ui {

class SpinEdit;
struct PageContext;

class TurboTimerPage : public QWidget {
    Q_OBJECT
public:
    explicit TurboTimerPage(PageContext& ctx, QWidget* parent = nullptr);

    records::turbo::TurboTimerEditors editors() const;
    void setEditors(const records::turbo::TurboTimerEditors& e);

    void readTurboTimer();  // "Read "
    void saveTurboTimer();  // "Save"

    struct HalfEditors {
        QCheckBox* enabled = nullptr;
        SpinEdit* time = nullptr;
        SpinEdit* temperature = nullptr;
        SpinEdit* rpmMin = nullptr;
        SpinEdit* rpmMax = nullptr;
    };

private:
    HalfEditors cooling_;
    HalfEditors heating_;
    std::array<QCheckBox*, 4> options_{};  // as records::turbo::kOptions
    std::unique_ptr<RecordBinding<records::turbo::Codec>> binding_;
};

}  // namespace orvanta::ui
