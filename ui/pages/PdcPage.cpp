// TabSheet20 "PDC ": the parking sensor, warning, mirror, heater and air suspension emulators.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <algorithm>

#include "emulators/Emulators.h"
#include "ui/EmulatorPictures.h"
#include "ui/Pictures.h"
#include "ui/kit/ColumnsLayout.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {

namespace em = emulators;

namespace {

namespace req = connection::req;

// The editors "Send Parking" packs.
struct ParkingEditors {
    std::array<SpinEdit*, 4> sensors{};
    SpinEdit* repeated = nullptr;
    SpinEdit* reverse = nullptr;
    RadioGroup* bus = nullptr;
};

em::ParkingInput readParking(const ParkingEditors& e) {
    em::ParkingInput in;
    for (size_t i = 0; i < 4; ++i) in.sensors[i] = static_cast<uint8_t>(e.sensors[i]->value());
    in.repeated = static_cast<uint8_t>(e.repeated->value());
    in.reverse = static_cast<uint8_t>(e.reverse->value());
    in.bus = e.bus->itemIndex() == 0 ? em::ParkingBus::KLine : em::ParkingBus::Can;
    return in;
}

// Builds its four groups once, in the constructor. The build methods store the editors that the
// click handlers read later, so every handler reads widgets that already exist.
class PdcPage : public QWidget {
public:
    // The left column holds parking and mirrors, the right column warning and air suspension. The
    // right-hand groups are left-aligned so they keep their own width, and each column's trailing
    // stretch pushes its groups to the top.
    explicit PdcPage(PageContext& ctx) : ctx_(ctx) {
        setObjectName("TabSheet20");
        auto* columns = new kit::ColumnsLayout(this);
        columns->setContentsMargins(8, 8, 8, 8);
        columns->setSpacing(10);
        auto* left = new QVBoxLayout;
        left->setSpacing(10);
        left->addWidget(buildParking());
        left->addWidget(buildMirrors());
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->setSpacing(10);
        right->addWidget(buildWarning(), 0, Qt::AlignLeft);
        right->addWidget(buildAirSuspension(), 0, Qt::AlignLeft);
        right->addStretch(1);
        columns->addColumn(left, 0);
        columns->addColumn(right, 0);
    }

private:
    // Each builder creates its group with this page as parent and sets the member pointers its
    // handlers use.
    QGroupBox* buildParking();
    QGroupBox* buildWarning();
    QGroupBox* buildMirrors();
    QGroupBox* buildAirSuspension();
    // The item chosen in each air suspension group, -1 for none.
    std::array<int, em::kAirGroupCount> airChoices() const;
    // Enables "Send " and hides the hint only when the current choices make a valid payload.
    void refreshAirSend();

    // A reference that the click lambdas use long after construction, so the PageContext must
    // outlive the page.
    PageContext& ctx_;
    // Filled by buildParking; readParking reads it at each "Send Parking" click.
    ParkingEditors parking_;
    SpinEdit* warning_ = nullptr;                              // SpinEdit122
    RadioGroup* mirrorSide_ = nullptr;                         // RadioGroup3
    std::array<RadioGroup*, em::kAirGroupCount> airGroups_{};  // RadioGroup19, 20, 22, 23
    QPushButton* sendAir_ = nullptr;                           // Button147687687
    QLabel* airHint_ = nullptr;                                // AirSuspensionHint
};

// Grid rows: row 0 is the picture across the four sensor columns, row 1 the labels, row 2 the six
// editors (sensors 1 to 4, "5-7", reverse) and row 3 the bus choice, the switch cell and the send
// button.
QGroupBox* PdcPage::buildParking() {
    auto* g = makeGroup("GroupBoxPdcEmulator", "PDC Emulator", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    ParkingEditors& e = parking_;
    auto* picture = new QLabel(g);
    picture->setPixmap(pictures::parkingSensors(260, 52));
    picture->setScaledContents(true);
    picture->setFixedHeight(52);
    picture->setToolTip("Rear parking sensors 1 to 4");
    grid->addWidget(picture, 0, 0, 1, 4);
    const char* sensorNames[4] = {"SpinEdit173", "SpinEdit174", "SpinEdit175", "SpinEdit176"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::number(i + 1), g);
        label->setAlignment(Qt::AlignCenter);
        // Range 1..255, starting at 255, which is the range readParking narrows to a byte.
        auto* s = new SpinEdit(sensorNames[i], 1, 255, 255, 1, g);
        s->setAccessibleName(QString("Sensor %1").arg(i + 1));
        label->setBuddy(s);
        // Stored through the reference e, so the editors land in parking_ itself.
        e.sensors[static_cast<size_t>(i)] = s;
        grid->addWidget(label, 1, i);
        grid->addWidget(s, 2, i);
        grid->setColumnStretch(i, 1);
    }

    auto* repeatedLabel = new QLabel("5-7", g);
    repeatedLabel->setAlignment(Qt::AlignCenter);
    // Same 1..255 range as the sensors; it goes into ParkingInput::repeated.
    e.repeated = new SpinEdit("SpinEdit177", 1, 255, 255, 1, g);
    e.repeated->setToolTip("Sent three times, after sensors 1 to 4");
    e.repeated->setAccessibleName("Value after the sensors");
    repeatedLabel->setBuddy(e.repeated);
    grid->addWidget(repeatedLabel, 1, 4);
    grid->addWidget(e.repeated, 2, 4);

    auto* reverseLabel = new QLabel("Reverce", g);
    reverseLabel->setAlignment(Qt::AlignCenter);
    // Only 0 or 1, starting at 1.
    e.reverse = new SpinEdit("SpinEdit179", 0, 1, 1, 1, g);
    reverseLabel->setBuddy(e.reverse);
    grid->addWidget(reverseLabel, 1, 5);
    grid->addWidget(e.reverse, 2, 5);

    // Two columns put KLINE and CAN side by side; KLINE is index 0 and CAN index 1, as readParking
    // expects.
    e.bus = new RadioGroup("RadioGroup15", "", {"KLINE", "CAN"}, 2, g);
    // Preselects CAN, so a send before any change goes out on Can.
    e.bus->setItemIndex(1);
    grid->addWidget(e.bus, 3, 0, 1, 2);

    // The box keeps the caption it has always had; what it does is said beside it.
    auto* pdcSwitch = makeCheck("CheckBox57", "CheckBox57", g);
    // clicked passes the box's new state, so checking sends the "on" command and clearing sends
    // "off". The box holds no other state that is sent.
    connect(pdcSwitch, &QCheckBox::clicked, g,
            [this](bool checked) { ctx_.loop.Post(req::command(em::parkingSwitchCommand(checked))); });
    kit::declareRequest(pdcSwitch, connection::state::Command);
    pdcSwitch->setToolTip("Parking sensor switch: checking the box sends \"on\" to the module, clearing it \"off\"");
    pdcSwitch->setAccessibleName("CheckBox57, parking sensor switch on or off");
    auto* pdcSwitchHint = new QLabel("(parking sensor switch on / off)", g);
    pdcSwitchHint->setStyleSheet("color: #8a939c;");
    auto* pdcSwitchCell = new QVBoxLayout;
    pdcSwitchCell->setSpacing(0);
    pdcSwitchCell->addWidget(pdcSwitch);
    pdcSwitchCell->addWidget(pdcSwitchHint);
    grid->addLayout(pdcSwitchCell, 3, 2, 1, 2, Qt::AlignVCenter);

    // The payload is read from the editors when the button is clicked, not when the group is
    // built.
    auto* send = kit::handlerButton(g, "Button5121", "Send Parking", req::SendParking.state, [this] {
        ctx_.loop.PostPayload(req::SendParking, em::parkingPayload(readParking(parking_)));
    }, true);
    grid->addWidget(send, 3, 4, 1, 2);
    return g;
}

QGroupBox* PdcPage::buildWarning() {
    auto* g = makeGroup("GroupBoxWarningEmulator", "Warning Emulator", this);
    auto* h = new QHBoxLayout(g);
    h->setContentsMargins(8, 8, 8, 8);
    // Range 0..69, starting at 0; the value is sent as a single byte parameter.
    warning_ = new SpinEdit("SpinEdit122", 0, 69, 0, 1, g);
    warning_->setToolTip("Number of the warning to show (0 to 69)");
    warning_->setAccessibleName("Warning number");
    auto* show = kit::handlerButton(g, "Button511", "Show Warning", req::commandWithParam(em::cmd::ShowWarning).state,
                                    [this] {
                                        ctx_.loop.Post(req::commandWithParam(em::cmd::ShowWarning),
                                                       static_cast<uint8_t>(warning_->value()));
                                    });
    h->addWidget(warning_);
    h->addWidget(show);
    h->addStretch(1);
    return g;
}

QGroupBox* PdcPage::buildMirrors() {
    auto* g = makeGroup("GroupBoxMirrors", "Mirrors", this);
    auto* h = new QHBoxLayout(g);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);

    // One column: Left is index 0 and Right index 1, and that index goes to em::mirrorParam with
    // the direction.
    mirrorSide_ = new RadioGroup("RadioGroup3", "", {"Left", "Right"}, 1, g);
    h->addWidget(mirrorSide_, 0, Qt::AlignVCenter);

    struct Arrow {
        const char* name;
        Qt::ArrowType picture;
        em::MirrorDirection direction;
        const char* whatItDoes;
        int row, column;
    };
    // The four arrows form a cross in a 3×3 grid: up (0,1), left (1,0), down (2,1) and right
    // (1,2). The mirror picture fills the centre (1,1).
    const Arrow arrows[4] = {
        {"BitBtn56", Qt::UpArrow, em::MirrorDirection::Up, "Mirror up", 0, 1},
        {"BitBtn58", Qt::LeftArrow, em::MirrorDirection::Left, "Mirror left", 1, 0},
        {"BitBtn57", Qt::DownArrow, em::MirrorDirection::Down, "Mirror down", 2, 1},
        {"BitBtn59", Qt::RightArrow, em::MirrorDirection::Right, "Mirror right", 1, 2},
    };
    auto* cross = new QGridLayout;
    cross->setSpacing(3);
    for (const Arrow& a : arrows) {
        auto* b = makePictureButton(a.name, pictures::arrow(a.picture), a.whatItDoes, g);
        b->setFixedSize(36, 32);
        kit::declareRequest(b, req::commandWithParam(em::cmd::Mirror).state);
        // Copied out because arrows is a local array that is gone once buildMirrors returns; the
        // lambda must hold the direction by value.
        const em::MirrorDirection d = a.direction;
        // The side is read at the click.
        connect(b, &QPushButton::clicked, g, [this, d] {
            ctx_.loop.Post(req::commandWithParam(em::cmd::Mirror), em::mirrorParam(mirrorSide_->itemIndex(), d));
        });
        cross->addWidget(b, a.row, a.column);
    }
    auto* glass = new QLabel(g);
    glass->setPixmap(pictures::mirror(30));
    glass->setAlignment(Qt::AlignCenter);
    cross->addWidget(glass, 1, 1);
    h->addLayout(cross);

    auto* heater = new QVBoxLayout;
    heater->setSpacing(4);
    // Each heater button posts its fixed command with no parameter.
    auto* set = kit::requestButton(ctx_, g, "Button181213", "Set heater w", req::command(em::cmd::HeaterSet));
    auto* reset = kit::requestButton(ctx_, g, "Button21131231231", "Reset heater w", req::command(em::cmd::HeaterReset));
    heater->addStretch(1);
    heater->addWidget(set);
    heater->addWidget(reset);
    heater->addStretch(1);
    h->addLayout(heater);
    h->addStretch(1);
    return g;
}

QGroupBox* PdcPage::buildAirSuspension() {
    auto* g = makeGroup("GroupBoxAirSuspension", "Air suspension ", this);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);

    // Indexed by the same i as defs and airGroups_, so defs may have no more than kAirGroupCount
    // entries.
    const char* names[em::kAirGroupCount] = {"RadioGroup19", "RadioGroup20", "RadioGroup22", "RadioGroup23"};
    const auto& defs = em::airSuspensionGroups();
    for (size_t i = 0; i < defs.size(); ++i) {
        QStringList items;
        for (int k = 0; k < defs[i].count; ++k)
            items << QString::fromUtf8(defs[i].items[k].caption.data(),
                                       static_cast<qsizetype>(defs[i].items[k].caption.size()));
        const QString caption = QString::fromUtf8(defs[i].caption.data(), static_cast<qsizetype>(defs[i].caption.size()));
        // The first group's eight values sit in two columns to keep the box low.
        auto* rg = new RadioGroup(names[i], caption, items, i == 0 ? 2 : 1, g);
        // Each group starts at the index its definition gives.
        rg->setItemIndex(defs[i].startIndex);
        // "lk_state" is longer than its items.
        kit::fitTitle(rg);
        airGroups_[i] = rg;
        row->addWidget(rg, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    v->addLayout(row);

    auto* bottom = new QHBoxLayout;
    sendAir_ = makeButton("Button147687687", "Send ", g, true);
    // Disabled so it draws greyed. Its visibility is set only by refreshAirSend.
    airHint_ = new QLabel("Choose an item in each group to send.", g);
    airHint_->setObjectName("AirSuspensionHint");
    airHint_->setEnabled(false);
    bottom->addWidget(sendAir_);
    bottom->addWidget(airHint_);
    bottom->addStretch(1);
    v->addLayout(bottom);

    // Any change in any group re-checks completeness. The direct call below sets the right state
    // for the start indexes, before any change.
    for (RadioGroup* rg : airGroups_) connect(rg, &RadioGroup::itemIndexChanged, g, [this] { refreshAirSend(); });
    refreshAirSend();

    kit::declareRequest(sendAir_, req::SendAirSuspension.state);
    connect(sendAir_, &QPushButton::clicked, g, [this] {
        // Built from the groups at the click. An empty optional means at least one group has no
        // choice.
        const auto payload = em::airSuspensionPayload(airChoices());
        if (!payload) {
            // A frame with a group missing would be shorter than its length byte says.
            ctx_.showError("Air suspension: choose an item in each of the groups \"2\", \"3\", \"4\" and "
                           "\"lk_state\" before sending.");
            return;
        }
        // Sent only when every group has a choice; the error path above returns first otherwise.
        ctx_.loop.PostPayload(req::SendAirSuspension, *payload);
    });
    return g;
}

// One entry per group in airGroups_ order, each the group's current item index.
std::array<int, em::kAirGroupCount> PdcPage::airChoices() const {
    std::array<int, em::kAirGroupCount> c{};
    for (size_t i = 0; i < airGroups_.size(); ++i) c[i] = airGroups_[i]->itemIndex();
    return c;
}

// A frame with a group missing would be shorter than its length byte: "Send " waits
// until every group has a choice.
void PdcPage::refreshAirSend() {
    // The same test the send handler makes, so the button state and the click agree.
    const bool complete = em::airSuspensionPayload(airChoices()).has_value();
    // complete is passed through kit::setEnabledIfAvailable rather than setEnabled.
    kit::setEnabledIfAvailable(sendAir_, complete);
    // The hint is shown exactly while the button waits for a missing choice.
    airHint_->setVisible(!complete);
}

}  // namespace

// The page is created without a parent; whoever inserts it into the page control takes ownership
// under Qt's parent rules.
QWidget* createPdcPage(PageContext& ctx) { return new PdcPage(ctx); }

}  // namespace orvanta::ui
