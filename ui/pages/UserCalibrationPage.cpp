// "User Calibration": NEW/OLD pairs that scale eight measured quantities, each with its
// factor K; the km-to-miles check whose figures go into the system configuration; and
// the log books.
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "records/Calibration.h"
#include "records/Rounding.h"
#include "records/SysConfig.h"
#include "ui/kit/ColumnsLayout.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/ValueLabel.h"

namespace orvanta::ui {

namespace {

using kit::q;

namespace cal = records::calibration;

// The rows top to bottom on the page, as record rows.
constexpr std::array<size_t, cal::kPairs> kShownOrder{0, 1, 6, 3, 4, 5, 7, 2};

// Text color of the ratio label when cal::plausible accepts the ratio; kImplausible when it does
// not.
const QColor kPlausible(0x4c, 0xc3, 0x5a);
const QColor kImplausible(0xff, 0x5c, 0x5c);
// Tooltip of the disabled "Save " button until "Calc" has accepted the figures.
const char* kStoreNeedsCalc =
    "Press \"Calc\" first: \"Save \" is enabled when ML / KM lies between 0.61 and 0.64.";

// The default locale without group separators, so factors and ratios never show a thousands
// separator.
QLocale numberLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// "K=" and the factor with 4 decimals, in the user's locale.
QString factorText(double k) {
    // The command line shows the same figure (cal::factorText), with a point.
    return "K=" + q(cal::factorText(k)).replace('.', numberLocale().decimalPoint());
}

// The km-to-miles ratio with 8 decimals, in the user's locale.
QString ratioText(double r) { return numberLocale().toString(records::roundSignificant(r, 10), 'f', 8); }

// Calibration pairs go through the record binding; the km and miles figures go instead into the
// session's system record.
class UserCalibrationPage : public QWidget {
public:
    explicit UserCalibrationPage(PageContext& ctx);

private:
    cal::CalibrationEditors editors() const;
    void setEditors(const cal::CalibrationEditors& e);

    void resetCalibration();  // "Reset Calibration": resets, then saves
    void calcKmToMiles();     // "Calc"
    void storeKmToMiles();    // "Save "

    QWidget* buildCalibration();
    QWidget* buildKmToMiles();
    void refreshFactor(size_t row);
    void setStoreEnabled(bool enabled, const QString& why);

    // Kept for the confirmation dialogs, the log-book request and the system record.
    PageContext& ctx_;
    // In record order.
    std::array<SpinEdit*, cal::kPairs> newer_{};
    // All three arrays are indexed by record row, not by the row shown on the page.
    std::array<SpinEdit*, cal::kPairs> older_{};
    std::array<ValueLabel*, cal::kPairs> factors_{};
    SpinEdit* km_ = nullptr;        // SpinEdit128
    SpinEdit* miles_ = nullptr;     // SpinEdit127
    ValueLabel* ratio_ = nullptr;   // Label116
    QPushButton* store_ = nullptr;  // Button211231
    std::unique_ptr<RecordBinding<cal::Codec>> binding_;
};

// The binding is made first because the button handlers call it.
UserCalibrationPage::UserCalibrationPage(PageContext& ctx) : ctx_(ctx) {
    setObjectName("TabSheet19");
    binding_ = std::make_unique<RecordBinding<cal::Codec>>(
        ctx, connection::rec::Calibration, [this] { return editors(); },
        [this](const cal::CalibrationEditors& e) { setEditors(e); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);

    const auto& requests = connection::rec::Calibration;
    // Reset only runs after the user confirms; it then saves at once, so it follows the save
    // request's state.
    QPushButton* reset = kit::handlerButton(this, "BitBtn45", "Reset Calibration", requests.save.state, [this] {
        kit::confirmThen(ctx_, this,
                    "The calibration of torque, horsepower, odometer speed, fuel consumption, turbo boost and "
                    "battery voltage will be reset to 100/100 on the module.",
                    [this] { resetCalibration(); });
    });
    v->addLayout(kit::buttonRow(
        {kit::handlerButton(this, "BitBtn92222", "Read Calibration", requests.read.state, [this] { binding_->read(); }),
         kit::handlerButton(this, "BitBtn20", "Save Calibration", requests.save.state, [this] { binding_->save(); }),
         reset}));

    auto* columns = new kit::ColumnsLayout;
    columns->addColumn(buildCalibration(), 0);
    auto* side = new QVBoxLayout;
    side->addWidget(buildKmToMiles());
    // Erasing the log books is a single request posted on confirmation, outside the calibration
    // record.
    QPushButton* logs = kit::handlerButton(this, "BitBtn9", "Reset all Log books", connection::req::ResetLogBooks.state,
                                           [this] {
                                               kit::confirmThen(ctx_, this, "All log books on the module will be erased.",
                                                           [this] { ctx_.loop.Post(connection::req::ResetLogBooks); });
                                           });
    side->addWidget(logs, 0, Qt::AlignLeft);
    side->addStretch(1);
    columns->addColumn(side, 0);
    v->addLayout(columns);
    v->addStretch(1);
    kit::fitGroupTitles(this);
    // Change tracking starts once both groups and all their editors exist.
    binding_->trackChanges(this, cal::description());
}

// Rows are laid out in kShownOrder, but each editor is stored at its record row, so editors() and
// setEditors() keep record order.
QWidget* UserCalibrationPage::buildCalibration() {
    QGroupBox* g = makeGroup("GroupBoxCalibration", "Calibration", this);
    auto* grid = new QGridLayout(g);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    auto* head = new QLabel("NEW value / OLD value", g);
    head->setFont(boldFont(head));
    grid->addWidget(head, 0, 1, 1, 2, Qt::AlignHCenter);
    for (size_t shown = 0; shown < cal::kPairs; ++shown) {
        // For example, the third row on the page holds record row 6.
        const size_t i = kShownOrder[shown];
        const cal::Row& r = cal::kRows[i];
        const QString caption = q(r.caption).trimmed();
        newer_[i] = kit::spin(q(r.editors[0]), cal::kMin, r.max, cal::kStart, 1, g);
        older_[i] = kit::spin(q(r.editors[1]), cal::kMin, r.max, cal::kStart, 1, g);
        newer_[i]->setAccessibleName(q(r.names[0]));
        older_[i]->setAccessibleName(q(r.names[1]));
        // Starts at "K=1" and is rewritten by refreshFactor whenever NEW or OLD changes.
        factors_[i] = new ValueLabel(q(r.factorLabel), caption + ", factor K = NEW / OLD", "K=1", g);
        factors_[i]->setMinimumWidth(80);
        const int row = static_cast<int>(shown) + 1;
        auto* label = new QLabel(q(r.caption), g);
        label->setBuddy(newer_[i]);
        grid->addWidget(label, row, 0);
        grid->addWidget(newer_[i], row, 1);
        grid->addWidget(older_[i], row, 2);
        grid->addWidget(factors_[i], row, 3);
        connect(newer_[i], &QSpinBox::valueChanged, this, [this, i] { refreshFactor(i); });
        connect(older_[i], &QSpinBox::valueChanged, this, [this, i] { refreshFactor(i); });
    }
    grid->setColumnStretch(4, 1);
    return g;
}

// The two spin edits take their names and captions from the system configuration's fields, not
// from the calibration record.
QWidget* UserCalibrationPage::buildKmToMiles() {
    QGroupBox* g = makeGroup("GroupBoxKmToMiles", "Correction of conversion of km to miles", this);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(4);
    const auto min = static_cast<int>(cal::kDistanceMin);
    const auto max = static_cast<int>(cal::kDistanceMax);
    const auto start = static_cast<int>(cal::kDistanceStart);
    const records::Field& kmField = records::sys::description().field("kmToMilesKm");
    const records::Field& milesField = records::sys::description().field("kmToMilesMiles");
    km_ = kit::spin(q(kmField.editor), min, max, start, 1, g);
    miles_ = kit::spin(q(milesField.editor), min, max, start, 1, g);
    km_->setMinimumWidth(90);
    miles_->setMinimumWidth(90);
    km_->setAccessibleName("Distance as Orvanta shows it, km");
    miles_->setAccessibleName("The same distance on the car's own display, miles");
    kit::addRow(grid, 0, q(kmField.caption), km_);
    kit::addRow(grid, 1, q(milesField.caption), miles_);
    ratio_ = new ValueLabel("Label116", "miles per km", "0", g);
    ratio_->setFont(boldFont(ratio_));
    grid->addWidget(ratio_, 2, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* calc = makeButton("Button1822", "Calc", g);
    connect(calc, &QPushButton::clicked, this, [this] { calcKmToMiles(); });
    buttons->addWidget(calc);
    store_ = makeButton("Button211231", "Save ", g);
    connect(store_, &QPushButton::clicked, this, [this] { storeKmToMiles(); });
    // Disabled at start: nothing can be stored before a "Calc".
    setStoreEnabled(false, kStoreNeedsCalc);
    buttons->addWidget(store_);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    auto* note = new QLabel("To write to the module, you need to save the config", g);
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    // Figures changed after "Calc" have not been checked: they are not stored until
    // "Calc" has looked at them.
    for (SpinEdit* s : {km_, miles_})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            // The isEnabled check leaves the tooltip alone while the button is already disabled,
            // so a rejection message from "Calc" stays visible.
            if (store_->isEnabled()) setStoreEnabled(false, kStoreNeedsCalc);
        });
    return g;
}

// Called for its row whenever the NEW or OLD editor changes.
void UserCalibrationPage::refreshFactor(size_t row) {
    // While OLD is 0 the label keeps its text.
    if (auto k = cal::factor(newer_[row]->value(), older_[row]->value())) factors_[row]->setText(factorText(*k));
}

// A disabled button shows why in its tooltip; an enabled one says where the figures go.
void UserCalibrationPage::setStoreEnabled(bool enabled, const QString& why) {
    store_->setEnabled(enabled);
    store_->setToolTip(enabled ? QString("Stores KM and ML into the configuration; \"2.Save Config\" sends them")
                               : why);
}

// One NEW/OLD pair per record row, read from the editors in record order.
cal::CalibrationEditors UserCalibrationPage::editors() const {
    cal::CalibrationEditors e;
    for (size_t i = 0; i < cal::kPairs; ++i) e.pairs[i] = {newer_[i]->value(), older_[i]->value()};
    return e;
}

// Used by the binding when a record arrives and by resetCalibration; valueChanged from these
// editors refreshes each factor label.
void UserCalibrationPage::setEditors(const cal::CalibrationEditors& e) {
    for (size_t i = 0; i < cal::kPairs; ++i) {
        newer_[i]->setClamped(e.pairs[i].newer);
        older_[i]->setClamped(e.pairs[i].older);
    }
}

// The reset values are shown first so that the save, which reads the editors, sends them.
void UserCalibrationPage::resetCalibration() {
    setEditors(cal::resetCalibration(editors()));
    binding_->save();
}

// Only a ratio that cal::plausible accepts enables "Save "; an implausible one disables it and
// puts the shown figure into the tooltip.
void UserCalibrationPage::calcKmToMiles() {
    const auto r = cal::milesPerKm(km_->value(), miles_->value());
    if (!r) return;  // KM 0: the label keeps its text
    const bool ok = cal::plausible(*r);
    // Text is set first, since the tooltip below quotes it as shown, in the user's locale.
    ratio_->setText(ratioText(*r));
    QPalette p = ratio_->palette();
    p.setColor(QPalette::WindowText, ok ? kPlausible : kImplausible);
    ratio_->setPalette(p);
    setStoreEnabled(ok, QString("ML / KM = %1 lies outside 0.61 .. 0.64: check both figures.").arg(ratio_->text()));
}

// Only the session's system record changes here; nothing is sent until the configuration is saved.
void UserCalibrationPage::storeKmToMiles() {
    cal::storeKmToMiles(ctx_.session.SysRecord, km_->value(), miles_->value());
}

}  // namespace

// The only way to create the page; the class itself stays in the anonymous namespace.
QWidget* createUserCalibrationPage(PageContext& ctx) { return new UserCalibrationPage(ctx); }

}  // namespace orvanta::ui
