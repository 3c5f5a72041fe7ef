#pragma once
// "Transmission": the gear recognition table, one row per gear: road speed at 2000 RPM,
// the ratio value the module stores, and a miles-per-hour column for reference. Speed
// and ratio value follow each other.
#include <QWidget>
#include <array>
#include <memory>

#include "records/Gears.h"
#include "ui/kit/RecordBinding.h"

namespace orvanta::ui {

class SpinEdit;
struct PageContext;

class TransmissionPage : public QWidget {
    Q_OBJECT
public:
    explicit TransmissionPage(PageContext& ctx, QWidget* parent = nullptr);

    records::gears::GearEditors editors() const;
    // Each ratio value that changes drives its gear's speed.
    void setEditors(const records::gears::GearEditors& e);

    void readGears();  // "Read "
    void saveGears();  // "Save"

private:
    void speedChanged(size_t gear);
    void ratioChanged(size_t gear);

    std::array<SpinEdit*, records::gears::kGears> speeds_{};  // SpinEdit27, 28, 29, 32, 31, 30
    std::array<SpinEdit*, records::gears::kGears> ratios_{};  // SpinEdit38, 37, 36, 35, 33, 34
    std::array<SpinEdit*, records::gears::kGears> mph_{};     // SpinEdit210 .. SpinEdit215
    std::unique_ptr<RecordBinding<records::gears::Codec>> binding_;
};

}  // namespace orvanta::ui
