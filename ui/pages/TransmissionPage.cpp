// "Transmission": the gear recognition table, one row per gear: road speed at 2000 RPM,
// the ratio value the module stores, and a miles-per-hour column for reference. Speed
// and ratio value follow each other.
#include <QSignalBlocker>
#include <QWidget>
#include <array>
#include <memory>

#include "records/Gears.h"

#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"

namespace orvanta::ui {

namespace {

namespace gears = records::gears;

class TransmissionPage : public QWidget {
public:
    explicit TransmissionPage(PageContext& ctx);

private:
    gears::GearEditors editors() const;
    // Each ratio value that changes drives its gear's speed.
    void setEditors(const gears::GearEditors& e);
    void speedChanged(size_t gear);
    void ratioChanged(size_t gear);

    std::array<SpinEdit*, gears::kGears> speeds_{};  // SpinEdit27, 28, 29, 32, 31, 30
    std::array<SpinEdit*, gears::kGears> ratios_{};  // SpinEdit38, 37, 36, 35, 33, 34
    std::array<SpinEdit*, gears::kGears> mph_{};     // SpinEdit210 .. SpinEdit215
    std::unique_ptr<RecordBinding<gears::Codec>> binding_;
};

TransmissionPage::TransmissionPage(PageContext& ctx) {
    setObjectName("TabSheet3");
    binding_ = std::make_unique<RecordBinding<gears::Codec>>(
        ctx, connection::rec::Gears, [this] { return editors(); },
        [this](const gears::GearEditors& e) { setEditors(e); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);
    const auto& requests = connection::rec::Gears;
    v->addLayout(kit::buttonRow(
        {kit::handlerButton(this, "BitBtn24", "Read ", requests.read.state, [this] { binding_->read(); }),
         kit::handlerButton(this, "BitBtn25", "Save", requests.save.state, [this] { binding_->save(); })}));

    QGroupBox* g = makeGroup("GroupBoxGears", "Gear recognition", this);
    auto* grid = new QGridLayout(g);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    auto header = [&](int column, const QString& text) {
        auto* l = new QLabel(text, g);
        l->setFont(boldFont(l));
        l->setWordWrap(true);
        grid->addWidget(l, 0, column, Qt::AlignBottom);
    };
    header(0, "Gear");
    const records::Description& description = gears::description();
    header(1, kit::q(description.derivedOf("gearSpeed1").caption));
    header(2, kit::q(description.fields()[0].caption));
    header(3, "m/h");

    // The ratio editors are the record's fields; the two speed columns are the page's.
    struct Names { const char* speed; const char* mph; };
    constexpr std::array<Names, gears::kGears> names{{{"SpinEdit27", "SpinEdit210"},
                                                      {"SpinEdit28", "SpinEdit211"},
                                                      {"SpinEdit29", "SpinEdit212"},
                                                      {"SpinEdit32", "SpinEdit213"},
                                                      {"SpinEdit31", "SpinEdit214"},
                                                      {"SpinEdit30", "SpinEdit215"}}};
    const auto speed = gears::kSpeedRange;
    const auto ratio = gears::kRatioRange;
    for (size_t i = 0; i < gears::kGears; ++i) {
        const int row = static_cast<int>(i) + 1;
        const QString gear = QString("Gear %1").arg(row);
        speeds_[i] = kit::spin(names[i].speed, speed.min, speed.max, gears::kStartSpeeds[i], 1, g);
        const records::Field& ratioField = description.fields()[i];
        ratios_[i] = kit::spin(kit::q(ratioField.editor), ratio.min, ratio.max, gears::kStartRatios[i], 1, g);
        // Shown beside the km/h speed for drivers who think in miles; not stored.
        mph_[i] = kit::spin(names[i].mph, speed.min, speed.max, gears::kStartSpeeds[i], 1, g);
        speeds_[i]->setAccessibleName(gear + " speed at 2000 RPM, km/h");
        ratios_[i]->setAccessibleName(kit::q(ratioField.said()));
        mph_[i]->setAccessibleName(gear + " speed at 2000 RPM, m/h, not stored");
        mph_[i]->setToolTip("For reference only: not stored in the module");
        grid->addWidget(new QLabel(QString::number(row), g), row, 0, Qt::AlignHCenter);
        grid->addWidget(speeds_[i], row, 1);
        grid->addWidget(ratios_[i], row, 2);
        grid->addWidget(mph_[i], row, 3);
        // A change fires only when the value really changes, so the pair settles as
        // soon as an assignment leaves the other editor as it was.
        connect(speeds_[i], &QSpinBox::valueChanged, this, [this, i] { speedChanged(i); });
        connect(ratios_[i], &QSpinBox::valueChanged, this, [this, i] { ratioChanged(i); });
        connect(mph_[i], &QSpinBox::valueChanged, this, [this, i] { speedChanged(i); });
    }
    grid->addWidget(new QLabel("Set V =10 for disable sixth gear", g), 7, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    v->addWidget(g);
    v->addStretch(1);
    kit::fitGroupTitles(this);
    binding_->trackChanges(this, gears::description());
}

void TransmissionPage::speedChanged(size_t gear) {
    if (auto r = gears::ratioForSpeed(speeds_[gear]->value())) ratios_[gear]->setValue(*r);
}

void TransmissionPage::ratioChanged(size_t gear) {
    if (auto s = gears::speedForRatio(ratios_[gear]->value())) speeds_[gear]->setValue(*s);
}

gears::GearEditors TransmissionPage::editors() const {
    gears::GearEditors e;
    for (size_t i = 0; i < gears::kGears; ++i) e.ratios[i] = ratios_[i]->value();
    return e;
}

void TransmissionPage::setEditors(const gears::GearEditors& e) {
    // The module's ratio values are shown as they are: each speed follows its ratio, but
    // does not drive the ratio back (which could move it, 90 to 91, and the next save
    // would rewrite the module's table).
    for (size_t i = 0; i < gears::kGears; ++i) {
        const QSignalBlocker ratioQuiet(ratios_[i]);
        const QSignalBlocker speedQuiet(speeds_[i]);
        ratios_[i]->setClamped(e.ratios[i]);
        if (auto s = gears::speedForRatio(ratios_[i]->value())) speeds_[i]->setClamped(*s);
    }
}

}  // namespace

QWidget* createTransmissionPage(PageContext& ctx) { return new TransmissionPage(ctx); }

}  // namespace orvanta::ui
