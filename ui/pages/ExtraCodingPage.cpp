// "Extra Coding": warnings, vehicle options, speed limit, coffee break, line colour,
// long-press actions and sensor options of the extra coding record.
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "records/Coding.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {

namespace {

using kit::items;
using kit::q;

namespace coding = records::coding;

// Boxes of the page that the record has no place for: reading and saving leave them.
void noField(QCheckBox* c) {
    c->setEnabled(false);
    c->setToolTip("Not part of the module's extra coding: neither read nor saved.");
}

// A check box: its object name and caption; those of the record's fields come from its
// description, by key.
using Check = std::pair<QString, QString>;
using Checks = std::vector<Check>;

const records::Field& fieldOf(std::string_view key) { return coding::description().field(key); }
Check field(std::string_view key) { return {q(fieldOf(key).editor), q(fieldOf(key).caption)}; }
QString caption(std::string_view key) { return q(fieldOf(key).caption); }

QGroupBox* checkGroup(const QString& name, const QString& caption, const Checks& checks, int columns,
                      QWidget* parent) {
    QGroupBox* g = makeGroup(name, caption, parent);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(10);
    const int rows = (static_cast<int>(checks.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(checks.size()); ++i)
        grid->addWidget(makeCheck(checks[static_cast<size_t>(i)].first, checks[static_cast<size_t>(i)].second, g),
                        i % rows, i / rows);
    grid->setRowStretch(rows, 1);
    return g;
}

QGroupBox* buildWarnings(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = checkGroup("GroupBoxWarnings", "Warnings",
                              {field("brakePads"),
                               field("washFluidLevel"),
                               field("brakeFluidLevel"),
                               field("handBrake"),
                               field("tirePressure"),
                               field("bonnetOpen"),
                               field("minimumOilPressureIcon"),
                               field("seatBeltWarning"),
                               field("halfFisOilLevelWarning"),
                               field("fullFisOilLevelWarning"),
                               field("headOrReverseLampFault"),
                               field("brakeLampFault"),
                               field("headlightRangeFault"),
                               field("tankTightness"),
                               field("iceWarning"),
                               field("airbagOffWarning"),
                               {"CheckBox85", "Open Tank "},
                               field("coolantLowLevel"),
                               field("lowOilLevel"),
                               field("repeatedMessagesOff"),
                               {"CheckBox50", "Xmas congratulations"},
                               {"CheckBox51", "New Year congratulations"}},
                              2, parent);
    // The two level warnings change only by a read reply or an installer code.
    ctx.shared.levelWarnings = {g->findChild<QCheckBox*>("CheckBox48"), g->findChild<QCheckBox*>("CheckBox49")};
    for (QCheckBox* c : ctx.shared.levelWarnings) {
        c->setChecked(true);
        c->setEnabled(false);
        c->setToolTip("Set by reading the coding or by an installer code");
    }
    for (const char* name : {"CheckBox50", "CheckBox51", "CheckBox85"}) noField(g->findChild<QCheckBox*>(name));
    return g;
}

QGroupBox* buildOptions(QWidget* parent) {
    QGroupBox* g = checkGroup("GroupBoxOptions", "Vehicle options",
                              {field("mirrorsHeater"),
                               field("mirrorsMoveTogether"),
                               {"CheckBox56", "Mirror folding"},
                               field("immoActive"),
                               field("noClutchSensorImmo2"),
                               field("immo2CcmCruiseControl"),
                               field("cruiseControl"),
                               field("immo2CoolantFromLed"),
                               field("immo2WashFluidFromLed"),
                               field("highBeamFromLed"),
                               field("doubleFuelConsumption"),
                               field("canParktronic"),
                               field("parkingShowDistance"),
                               field("parkingFrontAndRear"),
                               field("invertWashSensor"),
                               field("fogLampsControl"),
                               field("oilTempFromG266"),
                               field("hideGears"),
                               field("arrowTest")},
                              2, parent);
    auto* folding = g->findChild<QCheckBox*>("CheckBox56");
    folding->setTristate(true);
    folding->setCheckState(Qt::PartiallyChecked);
    noField(folding);
    return g;
}

QGroupBox* buildSpeedLimit(QWidget* parent) {
    const records::Field& region = fieldOf("speedLimitRegion");
    QGroupBox* g = makeGroup("GroupBoxSpeedLimit", q(region.caption), parent);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(3);
    grid->addWidget(makeCheck(field("speedLimit").first, caption("speedLimit"), g), 0, 0, 1, 2);
    auto* eu = new QRadioButton(q(region.items[1]), g);
    eu->setObjectName(q(region.editor));
    auto* usa = new QRadioButton(q(region.items[0]), g);
    usa->setObjectName("RadioButton6");
    grid->addWidget(eu, 0, 2);
    grid->addWidget(usa, 0, 3);
    const coding::Range range = coding::kSpeedLimitRange;
    SpinEdit* kmh = kit::spin("SpinEdit3", range.min, range.max, coding::kSpeedLimitStart, coding::kSpeedLimitStep, g);
    kmh->setAccessibleName(q(fieldOf("speedLimitKmh").said()));
    SpinEdit* mph = kit::spin("SpinEdit111", range.min, range.max, coding::kSpeedLimitMphStart, 1, g);
    mph->setAccessibleName("Speed-limit warning threshold, mph");
    grid->addWidget(new QLabel(caption("speedLimitKmh"), g), 1, 0);
    grid->addWidget(kmh, 1, 1);
    grid->addWidget(new QLabel(q(coding::description().derivedOf("speedLimitMph").caption), g), 1, 2);
    grid->addWidget(mph, 1, 3);
    grid->setColumnStretch(4, 1);
    return g;
}

QGroupBox* buildCoffeeBreak(QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxCoffeeBreak", "Coffee break reminder", parent);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(3);
    grid->addWidget(makeCheck(field("coffeeBreak").first, caption("coffeeBreak"), g), 0, 0, 1, 4);
    const coding::Range range = coding::kCoffeeBreakRange;
    SpinEdit* minutes = kit::spin("SpinEdit39", range.min, range.max, coding::kCoffeeBreakStart, coding::kCoffeeBreakStep, g);
    minutes->setAccessibleName(q(fieldOf("coffeeBreakMinutes").said()));
    SpinEdit* km = kit::spin("SpinEdit40", range.min, range.max, coding::kCoffeeBreakStart, coding::kCoffeeBreakStep, g);
    km->setAccessibleName(q(fieldOf("coffeeBreakKm").said()));
    grid->addWidget(new QLabel(caption("coffeeBreakMinutes"), g), 1, 0);
    grid->addWidget(minutes, 1, 1);
    grid->addWidget(new QLabel(caption("coffeeBreakKm"), g), 1, 2);
    grid->addWidget(km, 1, 3);
    grid->setColumnStretch(4, 1);
    return g;
}

QGroupBox* buildLongPress(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxLongPress", "2 sec. press UP/DOWN button", parent);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(2);
    const QStringList actions = items(coding::kLongPressActions);
    auto* up = new ComboBox("ComboBox37", actions, q(coding::kStartLongUp), false, g);
    auto* down = new ComboBox("ComboBox38", actions, q(coding::kStartLongDown), false, g);
    up->setAccessibleName("Action of a long press of UP");
    down->setAccessibleName("Action of a long press of DOWN");
    up->setMinimumContentsLength(24);
    down->setMinimumContentsLength(24);
    // The LONG buttons let the chosen action be tried on the module at once.
    QPushButton* longUp = kit::requestButton(ctx, g, "BitBtn51", "LONG", connection::req::command(connection::cmd::LongUp));
    QPushButton* longDown = kit::requestButton(ctx, g, "BitBtn73", "LONG", connection::req::command(connection::cmd::LongDown));
    longUp->setIcon(pictures::arrow(Qt::UpArrow));
    longDown->setIcon(pictures::arrow(Qt::DownArrow));
    longUp->setToolTip("Long press of UP on the module");
    longDown->setToolTip("Long press of DOWN on the module");
    longUp->setAccessibleName("Try a long press of UP on the module");
    longDown->setAccessibleName("Try a long press of DOWN on the module");
    grid->addWidget(new QLabel(caption("longUpPress"), g), 0, 0);
    grid->addWidget(up, 1, 0);
    grid->addWidget(longUp, 1, 1);
    grid->addWidget(new QLabel(caption("longDownPress"), g), 2, 0);
    grid->addWidget(down, 3, 0);
    grid->addWidget(longDown, 3, 1);
    return g;
}

QWidget* buildSmallLists(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto* remap = new ComboBox("ComboBox13", items(coding::kInputRemaps), {}, false, w);
    remap->setItemIndex(0);
    remap->setAccessibleName("Extended input 1 remap");
    auto* fuel = new ComboBox("ComboBox15", items(coding::kFuelGaugeRanges), {}, false, w);
    fuel->setItemIndex(0);
    fuel->setAccessibleName("Range of the instant fuel consumption gauge");
    grid->addWidget(new QLabel(caption("inputRemap"), w), 0, 0);
    grid->addWidget(remap, 1, 0);
    grid->addWidget(new QLabel(caption("fuelGaugeRange"), w), 0, 1);
    grid->addWidget(fuel, 1, 1);
    return w;
}

// The page owns the record's binding: "Read Encode" fills the editors from the module's
// reply, "Save Encode" packs them and sends the record.
class ExtraCodingPage : public QWidget {
public:
    explicit ExtraCodingPage(PageContext& ctx) : ctx_(ctx) {
        setObjectName("cxTabSheet5");
        binding_ = std::make_unique<RecordBinding<coding::Codec>>(
            ctx_, connection::rec::Coding, [this] { return editors(); },
            [this](const coding::CodingEditors& e) { setEditors(e); });
        build();
        bind();
    }

private:
    void build() {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(6, 6, 6, 6);
        const auto& rec = connection::rec::Coding;
        v->addLayout(kit::buttonRow(
            {kit::handlerButton(this, "BitBtn28", "Read Encode", rec.read.state, [this] { binding_->read(); }),
             kit::handlerButton(this, "BitBtn29", "Save Encode", rec.save.state, [this] { binding_->save(); })}));

        auto* columns = new QHBoxLayout;
        columns->setSpacing(8);
        auto* left = new QVBoxLayout;
        left->addWidget(buildWarnings(ctx_, this));
        left->addWidget(buildOptions(this));
        left->addStretch(1);
        columns->addLayout(left, 3);

        auto* right = new QVBoxLayout;
        right->addWidget(buildSpeedLimit(this));
        right->addWidget(buildCoffeeBreak(this));
        auto* pair = new QHBoxLayout;
        auto* colour = new RadioGroup("RadioGroup2", caption("lineColour"), items(coding::kLineColours), 2, this);
        colour->setItemIndex(0);
        pair->addWidget(colour);
        pair->addWidget(
            new RadioGroup("RadioGroup17", caption("coolantSource"), items(coding::kCoolantSources), 1, this));
        right->addLayout(pair);
        right->addWidget(buildLongPress(ctx_, this));
        right->addWidget(buildSmallLists(this));
        right->addStretch(1);
        columns->addLayout(right, 2);
        v->addLayout(columns, 1);
        kit::fitGroupTitles(this);
    }

    // The editors by their names, all on this page.
    template <class T>
    T* editor(const char* name) {
        T* w = findChild<T*>(name);
        if (!w) throw std::logic_error(std::string("no editor ") + name + " on the Extra Coding page");
        return w;
    }

    void bind() {
        flags_ = kit::checkBoxes(this, coding::kFlags);
        speedKmh_ = editor<SpinEdit>("SpinEdit3");
        speedMph_ = editor<SpinEdit>("SpinEdit111");
        breakMinutes_ = editor<SpinEdit>("SpinEdit39");
        breakKm_ = editor<SpinEdit>("SpinEdit40");
        lineColour_ = editor<RadioGroup>("RadioGroup2");
        coolantSource_ = editor<RadioGroup>("RadioGroup17");
        eu_ = editor<QRadioButton>("RadioButton5");
        usa_ = editor<QRadioButton>("RadioButton6");
        longUp_ = editor<ComboBox>("ComboBox37");
        longDown_ = editor<ComboBox>("ComboBox38");
        inputRemap_ = editor<ComboBox>("ComboBox13");
        fuelGaugeRange_ = editor<ComboBox>("ComboBox15");
        repeatedMessagesOff_ = editor<QCheckBox>("CheckBox63");
        oilTempFromG266_ = editor<QCheckBox>("CheckBox43");

        // The threshold is stored in km/h; the mph editor follows it and leads it back.
        // A change fires only when a value really changes, so the pair comes to rest.
        connect(speedKmh_, &QSpinBox::valueChanged, this,
                [this](int kmh) { speedMph_->setValue(coding::mphFromKmh(kmh)); });
        connect(speedMph_, &QSpinBox::valueChanged, this, [this](int mph) {
            if (!followingRead_) speedKmh_->setValue(coding::kmhFromMph(mph));
        });
    }

    coding::CodingEditors editors() const {
        coding::CodingEditors e;
        e.flags = kit::readFlags(flags_);
        e.speedLimit = speedKmh_->value();
        e.breakMinutes = breakMinutes_->value();
        e.breakKm = breakKm_->value();
        e.lineColour = lineColour_->itemIndex();
        e.eu = eu_->isChecked();
        e.longUp = longUp_->itemIndex();
        e.longDown = longDown_->itemIndex();
        e.repeatedMessagesOff = repeatedMessagesOff_->isChecked();
        e.coolantSource = coolantSource_->itemIndex();
        e.oilTempFromG266 = oilTempFromG266_->isChecked();
        e.inputRemap = inputRemap_->itemIndex();
        e.fuelGaugeRange = fuelGaugeRange_->itemIndex();
        e.levelWarnings = need(ctx_.shared.levelWarnings[1], "CheckBox49").isChecked();
        return e;
    }

    void setEditors(const coding::CodingEditors& e) {
        // The module's threshold is shown as it is: the mph editor follows it without
        // leading it back, so reading and saving again sends the same byte.
        followingRead_ = true;
        speedKmh_->setClamped(e.speedLimit);
        speedMph_->setValue(coding::mphFromKmh(speedKmh_->value()));
        followingRead_ = false;
        breakMinutes_->setClamped(e.breakMinutes);
        breakKm_->setClamped(e.breakKm);
        kit::showFlags(flags_, e.flags);
        lineColour_->setItemIndex(e.lineColour);
        // Whichever unit the record names is checked, and the other cleared.
        (e.eu ? eu_ : usa_)->setChecked(true);
        longUp_->setItemIndex(e.longUp);
        longDown_->setItemIndex(e.longDown);
        repeatedMessagesOff_->setChecked(e.repeatedMessagesOff);
        coolantSource_->setItemIndex(e.coolantSource);
        oilTempFromG266_->setChecked(e.oilTempFromG266);
        inputRemap_->setItemIndex(e.inputRemap);
        fuelGaugeRange_->setItemIndex(e.fuelGaugeRange);
        for (QCheckBox* c : ctx_.shared.levelWarnings) need(c, "CheckBox48/49").setChecked(e.levelWarnings);
    }

    PageContext& ctx_;
    std::unique_ptr<RecordBinding<coding::Codec>> binding_;
    std::array<QCheckBox*, coding::kFlags.size()> flags_{};
    SpinEdit* speedKmh_ = nullptr;           // SpinEdit3
    SpinEdit* speedMph_ = nullptr;           // SpinEdit111
    SpinEdit* breakMinutes_ = nullptr;       // SpinEdit39
    SpinEdit* breakKm_ = nullptr;            // SpinEdit40
    RadioGroup* lineColour_ = nullptr;       // RadioGroup2
    RadioGroup* coolantSource_ = nullptr;    // RadioGroup17
    QRadioButton* eu_ = nullptr;             // RadioButton5
    QRadioButton* usa_ = nullptr;            // RadioButton6
    ComboBox* longUp_ = nullptr;             // ComboBox37
    ComboBox* longDown_ = nullptr;           // ComboBox38
    ComboBox* inputRemap_ = nullptr;         // ComboBox13
    ComboBox* fuelGaugeRange_ = nullptr;     // ComboBox15
    QCheckBox* repeatedMessagesOff_ = nullptr;  // CheckBox63
    QCheckBox* oilTempFromG266_ = nullptr;   // CheckBox43
    bool followingRead_ = false;
};

}  // namespace

QWidget* createExtraCodingPage(PageContext& ctx) { return new ExtraCodingPage(ctx); }

}  // namespace orvanta::ui
