#pragma once
// "User Calibration": NEW/OLD pairs that scale eight measured quantities, each with its
// factor K; the km-to-miles check whose figures go into the system configuration; and
// the log books.
#include <QWidget>
#include <array>
#include <memory>

#include "records/Calibration.h"
#include "ui/kit/RecordBinding.h"

class QLabel;
class QPushButton;

namespace orvanta::ui {

class SpinEdit;
struct PageContext;

class UserCalibrationPage : public QWidget {
    Q_OBJECT
public:
    explicit UserCalibrationPage(PageContext& ctx, QWidget* parent = nullptr);

    records::calibration::CalibrationEditors editors() const;
    void setEditors(const records::calibration::CalibrationEditors& e);

    void readCalibration();   // "Read Calibration"
    void saveCalibration();   // "Save Calibration"
    void resetCalibration();  // "Reset Calibration": resets, then saves
    void calcKmToMiles();     // "Calc"
    void storeKmToMiles();    // "Save "

    // "K=" and the factor with 4 decimals, in the user's locale.
    static QString factorText(double k);
    // The km-to-miles ratio with 8 decimals, in the user's locale.
    static QString ratioText(double r);

private:
    QWidget* buildCalibration();
    QWidget* buildKmToMiles();
    void refreshFactor(size_t row);
    void setStoreEnabled(bool enabled, const QString& why);

    PageContext& ctx_;
    // In record order.
    std::array<SpinEdit*, records::calibration::kPairs> newer_{};
    std::array<SpinEdit*, records::calibration::kPairs> older_{};
    std::array<QLabel*, records::calibration::kPairs> factors_{};
    SpinEdit* km_ = nullptr;      // SpinEdit128
    SpinEdit* miles_ = nullptr;   // SpinEdit127
    QLabel* ratio_ = nullptr;     // Label116
    QPushButton* store_ = nullptr;  // Button211231
    std::unique_ptr<RecordBinding<records::calibration::Codec>> binding_;
};

}  // namespace orvanta::ui
