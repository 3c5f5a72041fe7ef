// "Extended": which sensor is wired to each of the module's two spare analogue inputs,
// and how its reading is converted.
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "records/SensorInputs.h"

#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {

namespace {

using kit::q;
using kit::items;

namespace sensors = records::sensors;

// Looks a field up by key in the sensor record's description. The editor object names, captions
// and spoken names used below all come from it.
const records::Field& field(std::string_view key) { return sensors::description().field(key); }

// Gives readable text for a coefficient the module sent, for the error in reportUnfitCoefficients.
// NaN and both infinities get words. Other values use 9 significant digits, enough to tell any two
// floats apart; for example, 0.1f prints as 0.100000001.
QString floatText(float f) {
    if (std::isnan(f)) return "not a number";
    if (std::isinf(f)) return f > 0 ? "infinity" : "minus infinity";
    return QString::number(static_cast<double>(f), 'g', 9);
}

// Two radio groups and five spin boxes tied to the sensor-inputs record through RecordBinding. The
// binding pulls editors() to build what it sends and pushes into setEditors when a record arrives.
class ExtendedPage : public QWidget {
public:
    explicit ExtendedPage(PageContext& ctx);

private:
    sensors::SensorInputEditors editors() const;
    void setEditors(const sensors::SensorInputEditors& e);
    QWidget* buildChannel14();
    QWidget* buildChannel1();
    // After a reply: says once which coefficients could not be shown as they came.
    void reportUnfitCoefficients();

    PageContext& ctx_;
    RadioGroup* channel14Type_ = nullptr;      // RadioGroup18
    std::array<SpinEdit*, 3> coefficients_{};  // SpinEdit110, SpinEdit113, SpinEdit203
    RadioGroup* channel1Type_ = nullptr;       // RadioGroup16
    SpinEdit* upperResistor_ = nullptr;        // SpinEdit129
    SpinEdit* referenceVoltage_ = nullptr;     // SpinEdit130
    std::unique_ptr<RecordBinding<sensors::Codec>> binding_;
};

ExtendedPage::ExtendedPage(PageContext& ctx) : ctx_(ctx) {
    setObjectName("TabSheet29");
    // The binding exists before any editor does, and its callbacks dereference the editor
    // pointers. So nothing may invoke them until buildChannel14 and buildChannel1 below have
    // filled those pointers.
    binding_ = std::make_unique<RecordBinding<sensors::Codec>>(
        ctx, connection::rec::SensorInputs, [this] { return editors(); },
        [this](const sensors::SensorInputEditors& e) {
            // The editors are set first, then the binding's record is checked. A message about
            // unfit coefficients therefore appears with the page already showing the substitute
            // values.
            setEditors(e);
            reportUnfitCoefficients();
        });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);
    const auto& requests = connection::rec::SensorInputs;
    QHBoxLayout* top = kit::buttonRow(
        {kit::handlerButton(this, "BitBtn53234242134214", "Read", requests.read.state, [this] { binding_->read(); }),
         kit::handlerButton(this, "BitBtn60qwrqerqeqw", "Save", requests.save.state, [this] { binding_->save(); })});
    top->addWidget(makeHelpPicture("Image4", "/Installation/Add.htm", this));
    v->addLayout(top);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(buildChannel14());
    row->addWidget(buildChannel1());
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
    // Runs after both channel groups exist, so it sees every group title on the page.
    kit::fitGroupTitles(this);
    // Change tracking starts last, once every editor exists and holds its starting value.
    binding_->trackChanges(this, sensors::description());
}

QWidget* ExtendedPage::buildChannel14() {
    QGroupBox* g = makeGroup("GroupBoxAdc14", "ADC  channel 14 [Orvanta v7.8.x 28pin, v7.9 33pin ]", this);
    auto* c = new QVBoxLayout(g);
    const records::Field& type = field("channel14Type");
    channel14Type_ = new RadioGroup(q(type.editor), q(type.caption), items(sensors::kChannel14Types), 1, g);
    // Both type groups start on their first item until a record is loaded.
    channel14Type_->setItemIndex(0);
    channel14Type_->setAccessibleName(q(type.said()));
    c->addWidget(channel14Type_);
    auto* formula = new QLabel("F=A*U*U + B*U + C", g);
    formula->setFont(boldFont(formula));
    c->addWidget(formula);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    const auto range = sensors::kCoefficient;
    for (size_t i = 0; i < 3; ++i) {
        // The key is "coefficient" followed by the name, for example "coefficientA" if the name is
        // "A". Each spin gets its object name, caption and spoken name from that field.
        const records::Field& f = field(std::string("coefficient") + std::string(sensors::kCoefficientNames[i]));
        // All three coefficients share one range and start value, with a whole-number step of 1.
        SpinEdit* s = kit::spin(q(f.editor), range.min, range.max, range.start, 1, g);
        s->setMinimumWidth(90);
        s->setAccessibleName(q(f.said()));
        coefficients_[i] = s;
        kit::addRow(grid, static_cast<int>(i), q(f.caption), s);
    }
    grid->setColumnStretch(2, 1);
    c->addLayout(grid);
    c->addStretch(1);
    return g;
}

QWidget* ExtendedPage::buildChannel1() {
    QGroupBox* g = makeGroup("GroupBoxAdc1", "ADC  channel 1 [Orvanta v7.8.x 29pin, v7.9 34pin ]", this);
    auto* c = new QVBoxLayout(g);
    const records::Field& type = field("channel1Type");
    channel1Type_ = new RadioGroup(q(type.editor), q(type.caption), items(sensors::kChannel1Types), 1, g);
    channel1Type_->setItemIndex(0);
    channel1Type_->setAccessibleName(q(type.said()));
    c->addWidget(channel1Type_);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    const auto rhi = sensors::kUpperResistor;
    const auto uref = sensors::kReferenceVoltage;
    const records::Field& resistor = field("upperResistor");
    const records::Field& reference = field("referenceVoltage");
    upperResistor_ = kit::spin(q(resistor.editor), rhi.min, rhi.max, rhi.start, 1, g);
    upperResistor_->setMinimumWidth(90);
    upperResistor_->setAccessibleName(q(resistor.said()));
    referenceVoltage_ = kit::spin(q(reference.editor), uref.min, uref.max, uref.start, 1, g);
    referenceVoltage_->setAccessibleName(q(reference.said()));
    kit::addRow(grid, 0, q(resistor.caption), upperResistor_);
    kit::addRow(grid, 1, q(reference.caption), referenceVoltage_);
    grid->setColumnStretch(2, 1);
    c->addLayout(grid);
    c->addStretch(1);
    return g;
}

sensors::SensorInputEditors ExtendedPage::editors() const {
    sensors::SensorInputEditors e;
    e.channel1Type = channel1Type_->itemIndex();
    e.referenceVoltage = referenceVoltage_->value();
    e.upperResistor = upperResistor_->value();
    e.channel14Type = channel14Type_->itemIndex();
    for (size_t i = 0; i < 3; ++i) e.coefficients[i] = coefficients_[i]->value();
    return e;
}

void ExtendedPage::setEditors(const sensors::SensorInputEditors& e) {
    channel1Type_->setItemIndex(e.channel1Type);
    upperResistor_->setClamped(e.upperResistor);
    referenceVoltage_->setClamped(e.referenceVoltage);
    // Far outside the list either way is still "none" or "the last item".
    channel14Type_->setItemIndex(static_cast<int>(std::clamp<int64_t>(e.channel14Type, -1, channel14Type_->count())));
    for (size_t i = 0; i < 3; ++i) coefficients_[i]->setClamped(e.coefficients[i]);
}

void ExtendedPage::reportUnfitCoefficients() {
    // Works on the record as the binding holds it, not on the clamped editors. If nothing is
    // unfit, no message is shown.
    const auto unfit = sensors::unfitCoefficients(binding_->record());
    if (unfit.empty()) return;
    QStringList lines;
    for (const sensors::UnfitCoefficient& u : unfit)
        lines << QString("%1 = %2, shown as %1*1000 = %3")
                     .arg(q(sensors::kCoefficientNames[u.index]), floatText(u.value))
                     .arg(u.shown);
    // One message lists every unfit coefficient, one per line. It warns that Save will overwrite
    // the module's values with the shown ones.
    ctx_.showError(QString("The module sent channel 14 coefficients that the editors cannot show:\n%1\n"
                           "\"Save\" sends the values shown.")
                       .arg(lines.join("\n")));
}

}  // namespace

// The page is created without a parent; whoever places it takes ownership.
QWidget* createExtendedPage(PageContext& ctx) { return new ExtendedPage(ctx); }

}  // namespace orvanta::ui
