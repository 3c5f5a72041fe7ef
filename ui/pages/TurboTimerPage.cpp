// "TurboTimer": the cooling and heating halves of the turbo timer record, and the
// emulator buttons that switch the module's turbo timer on and off.
#include <QCheckBox>
#include <QWidget>
#include <memory>
#include <string>

#include "records/TurboTimer.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"

namespace orvanta::ui {

namespace {

namespace turbo = records::turbo;
using kit::q;

// Help page shared by the page's own help picture and the cooling half; the heat half points to
// its own page.
constexpr const char* kTurboHelp = "/Installation/Turbotimer.htm";

// Describes one half of the record for buildHalf: the group's object name and caption, its help
// picture and page, the key prefix of its fields, and its time range. Only the time range differs
// per half; temperature and RPM ranges are shared.
struct HalfNames {
    const char* group;
    const char* caption;
    const char* help;
    const char* helpPath;
    std::string prefix;  // of its fields' keys: "cooling", "heating"
    turbo::Range timeRange;
};

// The editors of one half, in the order the record's Half lists them.
struct HalfEditors {
    QCheckBox* enabled = nullptr;
    SpinEdit* time = nullptr;
    SpinEdit* temperature = nullptr;
    SpinEdit* rpmMin = nullptr;
    SpinEdit* rpmMax = nullptr;
};

using OptionBoxes = kit::FlagBoxes<turbo::kOptions.size()>;

// Looks a half's field up by joining prefix and suffix, so "cooling" with "Time" finds the field
// "coolingTime" in the turbo timer description.
const records::Field& fieldOf(const HalfNames& n, const char* what) {
    return turbo::description().field(n.prefix + what);
}

// The editor's object name comes from the field, its bounds, start value and step from r; what
// becomes the accessible name.
SpinEdit* spinFor(const records::Field& f, turbo::Range r, QWidget* parent, const QString& what) {
    SpinEdit* s = kit::spin(q(f.editor), r.min, r.max, r.start, r.step, parent);
    s->setAccessibleName(what);
    return s;
}

// The box takes its object name and its visible text from the field.
QCheckBox* checkFor(const records::Field& f, QWidget* parent) { return makeCheck(q(f.editor), q(f.caption), parent); }

// The half's two options are rows of the options table: they go to options.
QGroupBox* buildHalf(const HalfNames& n, HalfEditors& e, OptionBoxes& options, QWidget* parent) {
    QGroupBox* g = makeGroup(n.group, n.caption, parent);
    auto* v = new QVBoxLayout(g);
    auto* top = new QHBoxLayout;
    // The enable box shares the top row with the half's help picture, pushed to the right by the
    // stretch.
    e.enabled = checkFor(fieldOf(n, "Enabled"), g);
    top->addWidget(e.enabled);
    top->addStretch(1);
    top->addWidget(makeHelpPicture(n.help, n.helpPath, g));
    v->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    // The caption also prefixes the accessible names, e.g. "Cooling time, seconds".
    const QString half = n.caption;
    const records::Field& time = fieldOf(n, "Time");
    const records::Field& temperature = fieldOf(n, "Temperature");
    const records::Field& rpmMin = fieldOf(n, "RpmMin");
    const records::Field& rpmMax = fieldOf(n, "RpmMax");
    e.time = spinFor(time, n.timeRange, g, half + " time, seconds");
    e.temperature = spinFor(temperature, turbo::kTemperature, g, half + " temperature");
    e.rpmMin = spinFor(rpmMin, turbo::kRpmMin, g, half + " RPM min");
    e.rpmMax = spinFor(rpmMax, turbo::kRpmMax, g, half + " RPM max");
    kit::addRow(grid, 0, q(time.caption), e.time);
    kit::addRow(grid, 1, q(temperature.caption), e.temperature);
    kit::addRow(grid, 2, q(rpmMin.caption), e.rpmMin);
    kit::addRow(grid, 3, q(rpmMax.caption), e.rpmMax);
    grid->setColumnStretch(2, 1);
    v->addLayout(grid);
    const records::Field& noBrakeField = fieldOf(n, "NoBrakePedal");
    const records::Field& noHandbrakeField = fieldOf(n, "NoHandbrake");
    // The two pedal boxes are laid out in this half, but offer() hands them to the shared options
    // table, which reads and shows them, not halfOf or showHalf.
    QCheckBox* noBrake = options.offer(checkFor(noBrakeField, g));
    QCheckBox* noHandbrake = options.offer(checkFor(noHandbrakeField, g));
    noBrake->setAccessibleName(q(noBrakeField.said()));
    noHandbrake->setAccessibleName(q(noHandbrakeField.said()));
    v->addWidget(noBrake);
    v->addWidget(noHandbrake);
    v->addStretch(1);
    return g;
}

// Reads the half's checkbox and four editors into a turbo::Half for the record binding.
turbo::Half halfOf(const HalfEditors& e) {
    return {e.enabled->isChecked(), e.time->value(), e.temperature->value(), e.rpmMax->value(), e.rpmMin->value()};
}

// The inverse of halfOf, used when a record arrives; values go through setClamped.
void showHalf(const HalfEditors& e, const turbo::Half& h) {
    e.enabled->setChecked(h.enabled);
    e.time->setClamped(h.time);
    e.temperature->setClamped(h.temperature);
    e.rpmMax->setClamped(h.rpmMax);
    e.rpmMin->setClamped(h.rpmMin);
}

class TurboTimerPage : public QWidget {
public:
    explicit TurboTimerPage(PageContext& ctx);

private:
    // What the binding saves: both halves and the option boxes as one TurboTimerEditors value.
    turbo::TurboTimerEditors editors() const { return {halfOf(cooling_), halfOf(heating_), options_.read()}; }

    // Called by the binding with a record read from the module.
    void setEditors(const turbo::TurboTimerEditors& e) {
        showHalf(cooling_, e.cooling);
        showHalf(heating_, e.heating);
        options_.show(e.options);
    }

    // Null until the constructor's buildHalf call fills it; editors() and setEditors() rely on
    // that having happened.
    HalfEditors cooling_;
    HalfEditors heating_;
    // Its slots are filled by the two buildHalf calls, two boxes from each half.
    OptionBoxes options_{turbo::kOptions};
    std::unique_ptr<RecordBinding<turbo::Codec>> binding_;
};

// The binding is made first because the Read and Save buttons call it.
TurboTimerPage::TurboTimerPage(PageContext& ctx) {
    setObjectName("TabSheet8");
    binding_ = std::make_unique<RecordBinding<turbo::Codec>>(
        ctx, connection::rec::TurboTimer, [this] { return editors(); },
        [this](const turbo::TurboTimerEditors& e) { setEditors(e); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);

    const auto& requests = connection::rec::TurboTimer;
    auto* top = kit::buttonRow(
        {kit::handlerButton(this, "BitBtn26", "Read ", requests.read.state, [this] { binding_->read(); }),
         kit::handlerButton(this, "BitBtn27", "Save", requests.save.state, [this] { binding_->save(); })});
    // The page's help picture sits at the end of the button row.
    top->addWidget(makeHelpPicture("Image127", kTurboHelp, this));
    v->addLayout(top);

    auto* halves = new QHBoxLayout;
    halves->setSpacing(8);
    // Both halves write their pedal boxes into the same options_, cooling first, then heat.
    halves->addWidget(buildHalf({"GroupBoxCooling", "Cooling", "Image35", kTurboHelp, "cooling", turbo::kCoolingTime},
                                cooling_, options_, this));
    halves->addWidget(buildHalf({"GroupBoxHeat", "Heat", "Image40", "/Installation/Webasto.htm", "heating",
                                 turbo::kHeatingTime},
                                heating_, options_, this));
    halves->addStretch(1);
    v->addLayout(halves);
    // Called only after both halves have offered their boxes.
    options_.requireAll();

    QGroupBox* emulator = makeGroup("GroupBoxTurboEmulator", "Turbo Timer Emulator", this);
    auto* e = new QHBoxLayout(emulator);
    // The emulator buttons post commands directly through requestButton; they do not go through
    // the record binding.
    e->addWidget(kit::requestButton(ctx, emulator, "Button29", "TurboTimer switch ON",
                                    connection::req::command(connection::cmd::TurboTimerOn)));
    e->addWidget(kit::requestButton(ctx, emulator, "Button30", "TurboTimer switch OFF",
                                    connection::req::command(connection::cmd::TurboTimerOff)));
    e->addStretch(1);
    v->addWidget(emulator);
    v->addStretch(1);
    kit::fitGroupTitles(this);
    // Change tracking is set up last, once every editor of the record exists.
    binding_->trackChanges(this, turbo::description());
}

}  // namespace

// The page is only reachable through this factory; the class stays in the anonymous namespace.
QWidget* createTurboTimerPage(PageContext& ctx) { return new TurboTimerPage(ctx); }

}  // namespace orvanta::ui
