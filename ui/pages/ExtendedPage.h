#pragma once
// "Extended": which sensor is wired to each of the module's two spare analogue inputs,
// and how its reading is converted.
#include <QWidget>
#include <array>
#include <memory>

#include "records/SensorInputs.h"
#include "ui/kit/RecordBinding.h"

namespace orvanta::ui {

class RadioGroup;
class SpinEdit;
struct PageContext;

class ExtendedPage : public QWidget {
    Q_OBJECT
public:
    explicit ExtendedPage(PageContext& ctx, QWidget* parent = nullptr);

    records::sensors::SensorInputEditors editors() const;
    void setEditors(const records::sensors::SensorInputEditors& e);

    void readSensorInputs();  // "Read"
    void saveSensorInputs();  // "Save"

private:
    QWidget* buildChannel14();
    QWidget* buildChannel1();
    // After a reply: says once which coefficients could not be shown as they came.
    void reportUnfitCoefficients();

    PageContext& ctx_;
    RadioGroup* channel14Type_ = nullptr;                // RadioGroup18
    std::array<SpinEdit*, 3> coefficients_{};            // SpinEdit110, SpinEdit113, SpinEdit203
    RadioGroup* channel1Type_ = nullptr;                 // RadioGroup16
    SpinEdit* upperResistor_ = nullptr;                  // SpinEdit129
    SpinEdit* referenceVoltage_ = nullptr;               // SpinEdit130
    std::unique_ptr<RecordBinding<records::sensors::Codec>> binding_;
};

}  // namespace orvanta::ui
