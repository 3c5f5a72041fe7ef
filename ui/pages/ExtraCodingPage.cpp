// "Extra Coding": warnings, vehicle options, speed limit, coffee break, line colour,
// long-press actions and sensor options of the extra coding record.
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "records/Coding.h"
#include "ui/kit/ColumnsLayout.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/kit/Spoken.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {

namespace {

using kit::items;
using kit::q;

namespace coding = records::coding;

// Boxes of the page that the record has no place for: reading and saving leave them.
void noField(QCheckBox* c) {
    // Disabling stops the user from changing a box the record has no place for; the tooltip gives
    // the reason.
    c->setEnabled(false);
    c->setToolTip("Not part of the module's extra coding: neither read nor saved.");
}

// A check box: its object name and caption (those of the record's fields from its
// description, by key), and where the page keeps it besides the flag table.
struct Check {
    QString name;
    QString caption;
    // Optional out-pointer: checkGroup() stores the box it creates through it, so the caller can
    // reach that box after the group is built. Null means no one needs the box later.
    QCheckBox** keep = nullptr;
};
using Checks = std::vector<Check>;

// Looks the key up in the coding record's description on every call, so field() below does two
// lookups per key.
const records::Field& fieldOf(std::string_view key) { return coding::description().field(key); }
// The editor name becomes the check box's object name, and the caption becomes its text. Both come
// from the same description entry, so a box and its field cannot drift apart.
Check field(std::string_view key, QCheckBox** keep = nullptr) {
    return {q(fieldOf(key).editor), q(fieldOf(key).caption), keep};
}
QString caption(std::string_view key) { return q(fieldOf(key).caption); }

// The page owns the record's binding: "Read Encode" fills the editors from the module's
// reply, "Save Encode" packs them and sends the record.
class ExtraCodingPage : public QWidget {
public:
    // The binding gets a getter and a setter for the page's editors. A read reply goes into
    // setEditors(), and a save packs what editors() returns. Its handlers run only later, on
    // clicks, so creating it before build() is enough.
    explicit ExtraCodingPage(PageContext& ctx) : ctx_(ctx) {
        setObjectName("cxTabSheet5");
        binding_ = std::make_unique<RecordBinding<coding::Codec>>(
            ctx_, connection::rec::Coding, [this] { return editors(); },
            [this](const coding::CodingEditors& e) { setEditors(e); });
        build();
        // Called after build(), once every group has offered its boxes to flags_.
        flags_.requireAll();

        // The threshold is stored in km/h; the mph editor follows it and leads it back.
        // A change fires only when a value really changes, so the pair comes to rest.
        connect(speedKmh_, &QSpinBox::valueChanged, this,
                [this](int kmh) { speedMph_->setValue(coding::mphFromKmh(kmh)); });
        connect(speedMph_, &QSpinBox::valueChanged, this, [this](int mph) {
            // While setEditors() applies a read, followingRead_ stops this handler. The mph value
            // derived from the module's km/h is then not converted back, which could change the
            // km/h value by rounding.
            if (!followingRead_) speedKmh_->setValue(coding::kmhFromMph(mph));
        });
        binding_->trackChanges(this, coding::description());
    }

private:
    void build() {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(6, 6, 6, 6);
        const auto& rec = connection::rec::Coding;
        // Each button takes its enabled state from the record's read or save request state.
        // Clicking it runs the binding, not a request of its own.
        v->addLayout(kit::buttonRow(
            {kit::handlerButton(this, "BitBtn28", "Read Encode", rec.read.state, [this] { binding_->read(); }),
             kit::handlerButton(this, "BitBtn29", "Save Encode", rec.save.state, [this] { binding_->save(); })}));

        // The left column gets weight 3 and the right weight 2, so the long check box lists get
        // the wider share.
        auto* columns = new kit::ColumnsLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(buildWarnings());
        left->addWidget(buildOptions());
        left->addStretch(1);
        columns->addColumn(left, 3);

        auto* right = new QVBoxLayout;
        right->addWidget(buildSpeedLimit());
        right->addWidget(buildCoffeeBreak());
        auto* pair = new QHBoxLayout;
        // Laid out in two columns, and starts on the first colour until a read reply sets it.
        lineColour_ = new RadioGroup("RadioGroup2", caption("lineColour"), items(coding::kLineColours), 2, this);
        lineColour_->setItemIndex(0);
        pair->addWidget(lineColour_);
        coolantSource_ =
            new RadioGroup("RadioGroup17", caption("coolantSource"), items(coding::kCoolantSources), 1, this);
        pair->addWidget(coolantSource_);
        right->addLayout(pair);
        right->addWidget(buildLongPress());
        right->addWidget(buildSmallLists());
        right->addStretch(1);
        columns->addColumn(right, 2);
        v->addLayout(columns, 1);
        // Called last, when every group box of the page exists.
        kit::fitGroupTitles(this);
    }

    // The boxes of a group, column by column; each that the flag table names is kept there.
    QGroupBox* checkGroup(const QString& name, const QString& caption, const Checks& checks, int columns) {
        QGroupBox* g = makeGroup(name, caption, this);
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(1);
        grid->setHorizontalSpacing(10);
        // Rows are rounded up so that every box fits. For example, the 22 warning boxes in 2
        // columns give rows = (22 + 1) / 2 = 11. Box i goes to row i % 11 and column i / 11, so
        // the first eleven fill the left column.
        const int rows = (static_cast<int>(checks.size()) + columns - 1) / columns;
        for (int i = 0; i < static_cast<int>(checks.size()); ++i) {
            const Check& c = checks[static_cast<size_t>(i)];
            QCheckBox* box = flags_.offer(makeCheck(c.name, c.caption, g));
            if (c.keep) *c.keep = box;
            grid->addWidget(box, i % rows, i / rows);
        }
        // The empty row after the last one takes the spare height, keeping the boxes packed at the
        // top.
        grid->setRowStretch(rows, 1);
        return g;
    }

    QGroupBox* buildWarnings() {
        // A reference into ctx_.shared. The two boxes checkGroup() creates for coolantLowLevel and
        // lowOilLevel are stored there, and editors() and setEditors() find them again through it.
        std::array<QCheckBox*, 2>& levels = ctx_.shared.levelWarnings;
        // Filled by checkGroup() through their Check entries. They are used here only to be
        // disabled afterwards.
        QCheckBox *openTank = nullptr, *xmas = nullptr, *newYear = nullptr;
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
                                   {"CheckBox85", "Open Tank ", &openTank},
                                   field("coolantLowLevel", &levels[0]),
                                   field("lowOilLevel", &levels[1]),
                                   field("repeatedMessagesOff", &repeatedMessagesOff_),
                                   {"CheckBox50", "Xmas congratulations", &xmas},
                                   {"CheckBox51", "New Year congratulations", &newYear}},
                                  2);
        // The two level warnings change only by a read reply or an installer code.
        for (QCheckBox* c : levels) {
            c->setChecked(true);
            c->setEnabled(false);
            c->setToolTip("Set by reading the coding or by an installer code");
        }
        // These three rows are given their object names and captions directly, not through
        // field(), since the record's description has no key for them.
        for (QCheckBox* c : {xmas, newYear, openTank}) noField(c);
        return g;
    }

    QGroupBox* buildOptions() {
        QCheckBox* folding = nullptr;
        QGroupBox* g = checkGroup("GroupBoxOptions", "Vehicle options",
                                  {field("mirrorsHeater"),
                                   field("mirrorsMoveTogether"),
                                   {"CheckBox56", "Mirror folding", &folding},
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
                                   field("oilTempFromG266", &oilTempFromG266_),
                                   field("hideGears"),
                                   field("arrowTest")},
                                  2);
        // Shown half-checked, neither on nor off, since the record carries no value for mirror
        // folding.
        folding->setTristate(true);
        folding->setCheckState(Qt::PartiallyChecked);
        noField(folding);
        return g;
    }

    QGroupBox* buildSpeedLimit() {
        const records::Field& region = fieldOf("speedLimitRegion");
        QGroupBox* g = makeGroup("GroupBoxSpeedLimit", q(region.caption), this);
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(3);
        // The on/off box of the speed limit belongs to the flag table like the other check boxes.
        // Only the region and the threshold are kept in members of their own.
        grid->addWidget(flags_.offer(makeCheck(field("speedLimit").name, caption("speedLimit"), g)), 0, 0, 1, 2);
        // The region field lists the USA first and the EU second. Only the EU button takes the
        // field's editor name, because editors() stores a single bool, eu_->isChecked(). Both
        // buttons share one parent, so Qt makes them exclusive.
        eu_ = new QRadioButton(q(region.items[1]), g);
        eu_->setObjectName(q(region.editor));
        usa_ = new QRadioButton(q(region.items[0]), g);
        usa_->setObjectName("RadioButton6");
        grid->addWidget(eu_, 0, 2);
        grid->addWidget(usa_, 0, 3);
        const coding::Range range = coding::kSpeedLimitRange;
        speedKmh_ = kit::spin("SpinEdit3", range.min, range.max, coding::kSpeedLimitStart, coding::kSpeedLimitStep, g);
        speedKmh_->setAccessibleName(q(fieldOf("speedLimitKmh").said()));
        // Uses the same limits as the km/h editor, but its own start value and a step of 1.
        speedMph_ = kit::spin("SpinEdit111", range.min, range.max, coding::kSpeedLimitMphStart, 1, g);
        speedMph_->setAccessibleName("Speed-limit warning threshold, mph");
        grid->addWidget(new QLabel(caption("speedLimitKmh"), g), 1, 0);
        grid->addWidget(speedKmh_, 1, 1);
        // The mph caption comes from the description's derived entries, because the record stores
        // only the km/h value.
        grid->addWidget(new QLabel(q(coding::description().derivedOf("speedLimitMph").caption), g), 1, 2);
        grid->addWidget(speedMph_, 1, 3);
        grid->setColumnStretch(4, 1);
        return g;
    }

    QGroupBox* buildCoffeeBreak() {
        QGroupBox* g = makeGroup("GroupBoxCoffeeBreak", "Coffee break reminder", this);
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(3);
        grid->addWidget(flags_.offer(makeCheck(field("coffeeBreak").name, caption("coffeeBreak"), g)), 0, 0, 1, 4);
        const coding::Range range = coding::kCoffeeBreakRange;
        // Minutes and kilometres share one range, start value and step.
        breakMinutes_ =
            kit::spin("SpinEdit39", range.min, range.max, coding::kCoffeeBreakStart, coding::kCoffeeBreakStep, g);
        breakMinutes_->setAccessibleName(q(fieldOf("coffeeBreakMinutes").said()));
        breakKm_ =
            kit::spin("SpinEdit40", range.min, range.max, coding::kCoffeeBreakStart, coding::kCoffeeBreakStep, g);
        breakKm_->setAccessibleName(q(fieldOf("coffeeBreakKm").said()));
        grid->addWidget(new QLabel(caption("coffeeBreakMinutes"), g), 1, 0);
        grid->addWidget(breakMinutes_, 1, 1);
        grid->addWidget(new QLabel(caption("coffeeBreakKm"), g), 1, 2);
        grid->addWidget(breakKm_, 1, 3);
        grid->setColumnStretch(4, 1);
        return g;
    }

    QGroupBox* buildLongPress() {
        QGroupBox* g = makeGroup("GroupBoxLongPress", "2 sec. press UP/DOWN button", this);
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(2);
        const QStringList actions = items(coding::kLongPressActions);
        longUp_ = new ComboBox("ComboBox37", actions, q(coding::kStartLongUp), false, g);
        longDown_ = new ComboBox("ComboBox38", actions, q(coding::kStartLongDown), false, g);
        longUp_->setAccessibleName("Action of a long press of UP");
        longDown_->setAccessibleName("Action of a long press of DOWN");
        // Reserving room for 24 characters keeps both combo boxes wide enough for the longer
        // action names.
        longUp_->setMinimumContentsLength(24);
        longDown_->setMinimumContentsLength(24);
        // The LONG buttons let the chosen action be tried on the module at once.
        using connection::req::command;
        // Each LONG button posts a fixed command through requestButton(). It does not send the
        // combo box's current choice.
        QPushButton* tryUp = kit::requestButton(ctx_, g, "BitBtn51", "LONG", command(connection::cmd::LongUp));
        QPushButton* tryDown = kit::requestButton(ctx_, g, "BitBtn73", "LONG", command(connection::cmd::LongDown));
        tryUp->setIcon(pictures::arrow(Qt::UpArrow));
        tryDown->setIcon(pictures::arrow(Qt::DownArrow));
        tryUp->setToolTip("Long press of UP on the module");
        tryDown->setToolTip("Long press of DOWN on the module");
        tryUp->setAccessibleName("Try a long press of UP on the module");
        tryDown->setAccessibleName("Try a long press of DOWN on the module");
        grid->addWidget(kit::tiedLabel(caption("longUpPress"), longUp_, g), 0, 0);
        grid->addWidget(longUp_, 1, 0);
        grid->addWidget(tryUp, 1, 1);
        grid->addWidget(kit::tiedLabel(caption("longDownPress"), longDown_, g), 2, 0);
        grid->addWidget(longDown_, 3, 0);
        grid->addWidget(tryDown, 3, 1);
        return g;
    }

    QWidget* buildSmallLists() {
        auto* w = new QWidget(this);
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(2);
        // No start text is passed; the first entry is selected right after.
        inputRemap_ = new ComboBox("ComboBox13", items(coding::kInputRemaps), {}, false, w);
        inputRemap_->setItemIndex(0);
        inputRemap_->setAccessibleName("Extended input 1 remap");
        fuelGaugeRange_ = new ComboBox("ComboBox15", items(coding::kFuelGaugeRanges), {}, false, w);
        fuelGaugeRange_->setItemIndex(0);
        fuelGaugeRange_->setAccessibleName("Range of the instant fuel consumption gauge");
        grid->addWidget(kit::tiedLabel(caption("inputRemap"), inputRemap_, w), 0, 0);
        grid->addWidget(inputRemap_, 1, 0);
        grid->addWidget(kit::tiedLabel(caption("fuelGaugeRange"), fuelGaugeRange_, w), 0, 1);
        grid->addWidget(fuelGaugeRange_, 1, 1);
        return w;
    }

    coding::CodingEditors editors() const {
        coding::CodingEditors e;
        e.flags = flags_.read();
        // Only the km/h editor is saved. The mph editor is a view of it.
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
        // The record keeps a single value for both level warnings. It is taken from the second
        // box, CheckBox49, and setEditors() writes it back to both boxes.
        e.levelWarnings = need(ctx_.shared.levelWarnings[1], "CheckBox49").isChecked();
        return e;
    }

    void setEditors(const coding::CodingEditors& e) {
        // The module's threshold is shown as it is: the mph editor follows it without
        // leading it back, so reading and saving again sends the same byte.
        followingRead_ = true;
        speedKmh_->setClamped(e.speedLimit);
        // Derived from the editor's value after setClamped(), not from e.speedLimit, so the mph
        // figure matches the km/h figure actually shown.
        speedMph_->setValue(coding::mphFromKmh(speedKmh_->value()));
        followingRead_ = false;
        breakMinutes_->setClamped(e.breakMinutes);
        breakKm_->setClamped(e.breakKm);
        // Sets every box the flag table holds from the flags of the reply in one call.
        flags_.show(e.flags);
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
    // Sized at compile time by the number of entries in coding::kFlags.
    kit::FlagBoxes<coding::kFlags.size()> flags_{coding::kFlags};
    SpinEdit* speedKmh_ = nullptr;              // SpinEdit3
    SpinEdit* speedMph_ = nullptr;              // SpinEdit111
    SpinEdit* breakMinutes_ = nullptr;          // SpinEdit39
    SpinEdit* breakKm_ = nullptr;               // SpinEdit40
    RadioGroup* lineColour_ = nullptr;          // RadioGroup2
    RadioGroup* coolantSource_ = nullptr;       // RadioGroup17
    QRadioButton* eu_ = nullptr;                // RadioButton5
    QRadioButton* usa_ = nullptr;               // RadioButton6
    ComboBox* longUp_ = nullptr;                // ComboBox37
    ComboBox* longDown_ = nullptr;              // ComboBox38
    ComboBox* inputRemap_ = nullptr;            // ComboBox13
    ComboBox* fuelGaugeRange_ = nullptr;        // ComboBox15
    QCheckBox* repeatedMessagesOff_ = nullptr;  // CheckBox63
    QCheckBox* oilTempFromG266_ = nullptr;      // CheckBox43
    // True only for the two speed lines in setEditors(). The mph handler checks it.
    bool followingRead_ = false;
};

}  // namespace

// Created without a parent, so whoever calls this must place the page in a parent or delete it.
QWidget* createExtraCodingPage(PageContext& ctx) { return new ExtraCodingPage(ctx); }

}  // namespace orvanta::ui
