// "Screen Setup": direct commands to the module's LCD (frame lines, backgrounds,
// brightness, sleep, a trial LCD type), the start-up logo settings and the gamma sets.
#include <QCheckBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "connection/Frames.h"
#include "connection/GenericStates.h"
#include "emulators/Emulators.h"
#include "records/Gamma.h"
#include "records/Logo.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {

namespace {

using kit::q;

using kit::arrowButton;
using kit::requestButton;
using connection::req::command;
using connection::req::commandWithParam;
namespace cmd = connection::cmd;
namespace req = connection::req;
namespace gamma = records::gamma;
namespace logo = records::logo;

// Background commands carry a fixed parameter the module expects.
constexpr uint8_t kBackgroundParam = 5;

QWidget* buildFrameGroup(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxScreenFrame", "Screen size", parent);
    auto* v = new QVBoxLayout(g);
    v->setSpacing(4);
    v->addWidget(requestButton(ctx, g, "BitBtn32", "Screen size setup", command(cmd::ScreenSizeSetup)));
    v->addWidget(new QLabel("Top line", g), 0, Qt::AlignHCenter);
    auto* top = new QHBoxLayout;
    top->addWidget(arrowButton(ctx, g, "BitBtn77", Qt::DownArrow, "Top line down", command(cmd::TopLineDown)));
    top->addWidget(arrowButton(ctx, g, "BitBtn64", Qt::UpArrow, "Top line up", command(cmd::TopLineUp)));
    v->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(arrowButton(ctx, g, "BitBtn60", Qt::DownArrow, "Bottom line down", command(cmd::BottomLineDown)));
    bottom->addWidget(arrowButton(ctx, g, "BitBtn50", Qt::UpArrow, "Bottom line up", command(cmd::BottomLineUp)));
    v->addLayout(bottom);
    v->addWidget(new QLabel("Bottom line", g), 0, Qt::AlignHCenter);
    v->addWidget(requestButton(ctx, g, "BitBtn31", "Save size", command(cmd::SaveScreenSize)));
    v->addStretch(1);
    return g;
}

QWidget* buildBackgroundGroup(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxBackground", "Background", parent);
    auto* v = new QVBoxLayout(g);
    v->setSpacing(4);
    v->addWidget(requestButton(ctx, g, "BitBtn44", "Show Back-nd", commandWithParam(cmd::ShowBackground), kBackgroundParam));
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(arrowButton(ctx, g, "BitBtn78", Qt::UpArrow, "Previous background", commandWithParam(cmd::PreviousBackground),
                                  kBackgroundParam));
    arrows->addWidget(arrowButton(ctx, g, "BitBtn79", Qt::DownArrow, "Next background", commandWithParam(cmd::NextBackground), kBackgroundParam));
    v->addLayout(arrows);
    v->addWidget(requestButton(ctx, g, "BitBtn48", "Save Background", commandWithParam(cmd::SaveBackground), kBackgroundParam));
    v->addStretch(1);
    return g;
}

QWidget* buildBrightnessGroup(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxBrightness", "Brightness and sleep", parent);
    auto* v = new QVBoxLayout(g);
    v->setSpacing(4);
    auto* row = new QHBoxLayout;
    SpinEdit* level = kit::spin("SpinEdit2", 0, 100, 100, 10, g);
    level->setAccessibleName("Brightness, %");
    row->addWidget(level);
    row->addWidget(new QLabel("%", g));
    row->addStretch(1);
    v->addLayout(row);
    auto* bar = new QScrollBar(Qt::Horizontal, g);
    bar->setObjectName("ScrollBar2");
    bar->setRange(0, 100);
    bar->setSingleStep(10);
    bar->setPageStep(10);
    bar->setValue(100);
    bar->setMinimumWidth(140);
    bar->setAccessibleName("Brightness slider, %");
    v->addWidget(bar);
    // Each side only fires when its value really changes, so the pair settles at once.
    QObject::connect(level, &QSpinBox::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, level, &QSpinBox::setValue);

    auto& loop = ctx.loop;
    QPushButton* send = kit::handlerButton(g, "BitBtn30", "Brightness", req::commandWithParam(cmd::Brightness).state,
                                           [&loop, level] {
                                               loop.Post(req::commandWithParam(cmd::Brightness),
                                                         static_cast<uint8_t>(level->value()));
                                           });
    v->addWidget(send);
    auto* sleep = new QHBoxLayout;
    sleep->addWidget(requestButton(ctx, g, "Button19", "Sleep In", command(cmd::SleepIn)));
    sleep->addWidget(requestButton(ctx, g, "Button20", "Sleep Out", command(cmd::SleepOut)));
    v->addLayout(sleep);
    v->addStretch(1);
    return g;
}

// Qt also closes the list when the box itself is hidden (the page control starts
// hidden); only a list the user opened counts as closing it.
class LcdTypeBox : public ComboBox {
public:
    using ComboBox::ComboBox;
    bool takeOpened() { return std::exchange(opened_, false); }
    void showPopup() override {
        opened_ = true;
        ComboBox::showPopup();
    }

private:
    bool opened_ = false;
};

QWidget* buildLcdTypeGroup(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxLcdType", "Changing the display type without saving the setting", parent);
    auto* v = new QHBoxLayout(g);
    // The window copies the display types of the "Config" page in at start-up.
    auto* types = new LcdTypeBox("ComboBox39", {}, "Type of Display", false, g);
    types->setMinimumContentsLength(22);
    types->setAccessibleName("Display type to try");
    v->addWidget(types);
    ctx.shared.lcdTypeCopies.push_back(types);
    QPushButton* change = makeButton("Button1854333", "Change LCD type", g);
    kit::declareRequest(change, req::commandWithParam(cmd::TryLcdType).state);
    // Nothing to try until the user has looked at the list.
    change->setEnabled(false);
    QObject::connect(types, &ComboBox::closedUp, change, [types, change] {
        if (types->takeOpened()) kit::setEnabledIfAvailable(change, true);
    });
    auto& loop = ctx.loop;
    // Item n carries type n + 10; no selection (-1) gives 9.
    QObject::connect(change, &QPushButton::clicked, change, [&loop, types] {
        loop.Post(req::commandWithParam(cmd::TryLcdType), static_cast<uint8_t>((types->itemIndex() + 10) & 0xFF));
    });
    v->addWidget(change, 0, Qt::AlignLeft);
    return g;
}

QWidget* buildIgnitionGroup(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxIgnition", "Ignition On/Off emulator", parent);
    auto* v = new QVBoxLayout(g);
    QCheckBox* kl15 = makeCheck("CheckBox44", "Terminal 15", g);
    auto& loop = ctx.loop;
    kit::declareRequest(kl15, connection::state::Command);
    // Its new state chooses ignition on or off; the side panel's boxes are separate.
    QObject::connect(kl15, &QCheckBox::clicked, kl15,
                     [&loop](bool checked) { loop.Post(req::command(emulators::ignitionCommand(checked))); });
    v->addWidget(kl15);
    v->addStretch(1);
    return g;
}

// --- GAMMA ---------------------------------------------------------------------------

// The spin edits of one gamma set, in position order.
template <size_t N>
struct GammaEditors {
    std::array<SpinEdit*, N> spins{};

    gamma::Values<N> values() const {
        gamma::Values<N> v{};
        for (size_t i = 0; i < N; ++i) v[i] = spins[i]->value();
        return v;
    }
    void show(const gamma::Values<N>& v) {
        for (size_t i = 0; i < N; ++i) spins[i]->setClamped(v[i]);
    }
    // Fills the set with a preset; nothing is sent.
    void apply(const std::array<gamma::SpinEditor, N>& layout, const gamma::Values<N>& preset) {
        show(gamma::applyPreset(layout, values(), preset));
    }
};

template <size_t N>
std::vector<uint8_t> asVector(const std::array<uint8_t, N>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// what(i): what editor i holds, for its accessible name.
template <size_t N, class What>
GammaEditors<N> makeGammaEditors(const std::array<gamma::SpinEditor, N>& layout, QWidget* parent, What what) {
    GammaEditors<N> e;
    for (size_t i = 0; i < N; ++i) {
        SpinEdit* s = kit::spin(q(layout[i].editor), 0, layout[i].max, layout[i].start, 1, parent);
        // Its digits and the arrows, no wider: three sets share the sheet.
        s->setFixedWidth(s->minimumSizeHint().width());
        s->setAccessibleName(QString("%1 (0..%2)").arg(what(i)).arg(layout[i].max));
        e.spins[i] = s;
    }
    return e;
}

QLabel* positionLabel(int position, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(QString::number(position), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned with room on its left, so that a number sits by its own editor
    // rather than by the one before it.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 6);
    l->setBuddy(buddy);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText).lighter(130));
    l->setPalette(pal);
    return l;
}

QLabel* blockTitle(const QString& caption, QWidget* parent) {
    auto* title = new QLabel(caption, parent);
    title->setFont(boldFont(title));
    return title;
}

// A block of a set: its caption, then two editors per row, filled row by row from left
// to right, each after its position number.
void addBlock(QGridLayout* grid, int column, const QString& caption, SpinEdit* const* spins, size_t count,
              int firstPosition, QWidget* parent) {
    grid->addWidget(blockTitle(caption, parent), 0, column, 1, 4, Qt::AlignHCenter);
    for (size_t i = 0; i < count; ++i) {
        const int row = 1 + static_cast<int>(i / 2);
        const int col = column + 2 * static_cast<int>(i % 2);
        grid->addWidget(positionLabel(firstPosition + static_cast<int>(i), spins[i], parent), row, col);
        grid->addWidget(spins[i], row, col + 1);
    }
}

QVBoxLayout* gammaGroupLayout(QGroupBox* g) {
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    return v;
}

QGridLayout* gammaGrid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    return grid;
}

QPushButton* presetButton(const char* name, const char* caption, const QString& group, QWidget* parent) {
    QPushButton* b = makeButton(name, caption, parent);
    b->setToolTip(QString("Fill the %1 editors with these values; \"Set GAMMA\" sends them").arg(group));
    return b;
}

QPushButton* setGammaButton(PageContext& ctx, QWidget* parent, const char* name, const char* caption,
                            connection::Request request) {
    QPushButton* set = kit::requestButton(ctx, parent, name, caption, request);
    set->setFont(boldFont(set));
    set->setToolTip("Send the values of this group to the module's LCD");
    return set;
}

// --- The page ------------------------------------------------------------------------

class ScreenSetupPage : public QWidget {
public:
    explicit ScreenSetupPage(PageContext& ctx);

private:
    QWidget* buildScreenSizeSheet();
    QWidget* buildLogoGroup(QWidget* parent);
    QWidget* buildGammaSheet();
    QWidget* buildIli9481(QWidget* parent);
    QWidget* buildHx8357(QWidget* parent);
    QWidget* buildIli9486(QWidget* parent);

    logo::LogoEditors logoEditors() const;
    void showLogo(const logo::LogoEditors& e);

    PageContext& ctx_;
    std::unique_ptr<RecordBinding<logo::Codec>> logo_;
    kit::FlagBoxes<logo::kFlags.size()> logoFlags_{logo::kFlags};
    RadioGroup* screenSaverType_ = nullptr;                      // RadioGroup14
    SpinEdit* goodbyeSeconds_ = nullptr;                         // SpinEdit125
    SpinEdit* welcomeSeconds_ = nullptr;                         // SpinEdit124
    GammaEditors<gamma::ili9481::kEditorCount> ili9481_;         // GroupBox31
    GammaEditors<gamma::hx8357::kEditorCount> hx8357_;           // GroupBox32
    GammaEditors<gamma::ili9486::kEditorCount> ili9486_;         // GroupBox33
    // The gamma sets' states read the editors above: declared after them, gone first.
    connection::Registration gammaStates_;
};

ScreenSetupPage::ScreenSetupPage(PageContext& ctx) : ctx_(ctx) {
    setObjectName("cxTabSheet1");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl1");
    tabs->addTab(buildScreenSizeSheet(), "Screen size");
    tabs->addTab(buildGammaSheet(), "GAMMA");
    // Two further sheets exist but are never shown.
    for (auto [name, caption] : {std::pair{"GammaHX8357CSheet", "GAMMA HX8357C"},
                                 std::pair{"GammaILI9486Sheet", "GAMMA ILI9486"}}) {
        auto* hidden = new QWidget;
        hidden->setObjectName(name);
        tabs->setTabVisible(tabs->addTab(hidden, caption), false);
    }
    tabs->setCurrentIndex(0);
    v->addWidget(tabs);
    kit::fitGroupTitles(this);

    logoFlags_.requireAll();
    logo_ = std::make_unique<RecordBinding<logo::Codec>>(
        ctx_, connection::rec::Logo, [this] { return logoEditors(); },
        [this](const logo::LogoEditors& e) { showLogo(e); });

    // Each set is read from its editors when the loop sends it, not at the click.
    auto& states = ctx_.loop.states();
    gammaStates_ = connection::addPayloadSendState(states, req::SetGamma12.state,
                                                   [this] { return asVector(gamma::ili9481::payload(ili9481_.values())); });
    gammaStates_ += connection::addPayloadSendState(states, req::SetGamma34.state,
                                                    [this] { return asVector(gamma::hx8357::payload(hx8357_.values())); });
    gammaStates_ += connection::addPayloadSendState(states, req::SetGamma30.state,
                                                    [this] { return asVector(gamma::ili9486::payload(ili9486_.values())); });
}

QWidget* ScreenSetupPage::buildScreenSizeSheet() {
    auto* sheet = new QWidget;
    sheet->setObjectName("ScreenSizeSheet");
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(8);
    grid->addWidget(buildFrameGroup(ctx_, sheet), 0, 0, 2, 1);
    grid->addWidget(buildBackgroundGroup(ctx_, sheet), 0, 1);
    grid->addWidget(buildBrightnessGroup(ctx_, sheet), 0, 2);
    grid->addWidget(buildIgnitionGroup(ctx_, sheet), 0, 3);
    grid->addWidget(buildLcdTypeGroup(ctx_, sheet), 1, 1, 1, 3);
    grid->addWidget(buildLogoGroup(sheet), 2, 0, 1, 5);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(4, 1);
    return sheet;
}

QWidget* ScreenSetupPage::buildLogoGroup(QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxLogos", "Start-up logos", parent);
    auto* grid = new QGridLayout(g);
    grid->setHorizontalSpacing(8);
    // The captions repeat from group to group; the accessible names say which logo.
    auto field = [](std::string_view key) -> const records::Field& { return logo::description().field(key); };
    auto check = [&](std::string_view key, QWidget* box) {
        const records::Field& f = field(key);
        QCheckBox* c = logoFlags_.offer(makeCheck(q(f.editor), q(f.caption), box));
        c->setAccessibleName(q(f.said()));
        return c;
    };
    auto seconds = [&](std::string_view key, QWidget* box) {
        const records::Field& f = field(key);
        SpinEdit* s = kit::spin(q(f.editor), logo::kMinSeconds, logo::kMaxSeconds, logo::kMinSeconds, 1, box);
        s->setAccessibleName(q(f.said()) + ", " + q(f.caption));
        return s;
    };

    QGroupBox* anime = makeGroup("GroupBoxAnimatedLogo", "Animated Logo (logos\\anime folder)", g);
    auto* av = new QVBoxLayout(anime);
    av->setSpacing(2);
    av->addWidget(check("animatedLogoIgnitionOn", anime));
    av->addWidget(check("animatedLogoIgnitionOff", anime));
    av->addWidget(check("animatedLogoCentred", anime));
    av->addStretch(1);

    QGroupBox* welcome = makeGroup("GroupBoxWelcomeLogo", "Welcome Logo *logo.dta", g);
    auto* wv = new QVBoxLayout(welcome);
    wv->setSpacing(2);
    wv->addWidget(check("welcomeLogoIgnitionOn", welcome));
    wv->addWidget(check("welcomeLogoIgnitionOff", welcome));
    auto* wr = new QHBoxLayout;
    welcomeSeconds_ = seconds("welcomeSeconds", welcome);
    wr->addWidget(welcomeSeconds_);
    wr->addWidget(new QLabel(q(field("welcomeSeconds").caption), welcome));
    wr->addStretch(1);
    wv->addLayout(wr);

    QGroupBox* bye = makeGroup("GroupBoxGoodbyeLogo", "Goodbye Logo *bye.dta", g);
    auto* bv = new QVBoxLayout(bye);
    bv->setSpacing(2);
    bv->addWidget(check("goodbyeLogoIgnitionOff", bye));
    auto* br = new QHBoxLayout;
    goodbyeSeconds_ = seconds("goodbyeSeconds", bye);
    br->addWidget(goodbyeSeconds_);
    br->addWidget(new QLabel(q(field("goodbyeSeconds").caption), bye));
    br->addStretch(1);
    bv->addLayout(br);
    bv->addStretch(1);

    QGroupBox* saver = makeGroup("GroupBoxScreenSaverLogo", "Screen saver Logo *scsr.dta", g);
    auto* sv = new QVBoxLayout(saver);
    sv->setSpacing(2);
    sv->addWidget(check("screenSaverIgnitionOn", saver));
    sv->addWidget(check("screenSaverIgnitionOff", saver));
    QStringList types;
    for (std::string_view t : logo::kScreenSaverTypes) types << q(t);
    const records::Field& type = field("screenSaverType");
    screenSaverType_ = new RadioGroup(q(type.editor), q(type.caption), types, 2, saver);
    screenSaverType_->setAccessibleName(q(type.said()));
    sv->addWidget(screenSaverType_);

    grid->addWidget(anime, 0, 0);
    grid->addWidget(welcome, 0, 1);
    grid->addWidget(bye, 0, 2);
    grid->addWidget(saver, 0, 3);
    auto* buttons = new QHBoxLayout;
    const auto& requests = connection::rec::Logo;
    QPushButton* read = kit::handlerButton(g, "BitBtn53", "Read", requests.read.state, [this] { logo_->read(); });
    QPushButton* save = kit::handlerButton(g, "BitBtn49", "Save", requests.save.state, [this] { logo_->save(); });
    read->setToolTip("Read the start-up logo settings from the module");
    save->setToolTip("Save the start-up logo settings to the module");
    buttons->addWidget(read);
    buttons->addWidget(save);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 0, 1, 4);
    return g;
}

logo::LogoEditors ScreenSetupPage::logoEditors() const {
    logo::LogoEditors e;
    e.flags = logoFlags_.read();
    e.screenSaverType = screenSaverType_->itemIndex();
    e.goodbyeSeconds = goodbyeSeconds_->value();
    e.welcomeSeconds = welcomeSeconds_->value();
    return e;
}

void ScreenSetupPage::showLogo(const logo::LogoEditors& e) {
    logoFlags_.show(e.flags);
    screenSaverType_->setItemIndex(e.screenSaverType);
    goodbyeSeconds_->setClamped(e.goodbyeSeconds);
    welcomeSeconds_->setClamped(e.welcomeSeconds);
}

QWidget* ScreenSetupPage::buildIli9481(QWidget* parent) {
    namespace set = gamma::ili9481;
    const QString title = "ILI-9481 / HX-8375B";
    QGroupBox* g = makeGroup("GroupBox31", title, parent);
    auto* v = gammaGroupLayout(g);
    // Which byte each editor feeds, and which half of it.
    std::array<QString, set::kEditorCount> what;
    for (size_t b = 0; b < set::kPayloadSize; ++b) {
        const set::ByteSource& s = set::kBytes[b];
        const QString byte = QString("%1 gamma byte %2").arg(title).arg(b + 1);
        if (s.second < 0) {
            what[static_cast<size_t>(s.first)] = byte;
        } else {
            what[static_cast<size_t>(s.first)] = byte + ", high nibble";
            what[static_cast<size_t>(s.second)] = byte + ", low nibble";
        }
    }
    ili9481_ = makeGammaEditors(set::kEditors, g, [&what](size_t i) { return what[i]; });

    // Bytes 1-6 (VRP) on the left, 7-12 (VRN) on the right, one row per byte after its
    // number; the nibble pairs side by side.
    auto* grid = gammaGrid();
    grid->addWidget(blockTitle("VRP 0..10", g), 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(blockTitle("VRN 0..10", g), 0, 4, 1, 3, Qt::AlignHCenter);
    for (size_t b = 0; b < set::kPayloadSize; ++b) {
        const set::ByteSource& s = set::kBytes[b];
        const int column = b < set::kPayloadSize / 2 ? 0 : 4;
        const int row = 1 + static_cast<int>(b % (set::kPayloadSize / 2));
        SpinEdit* first = ili9481_.spins[static_cast<size_t>(s.first)];
        grid->addWidget(positionLabel(static_cast<int>(b + 1), first, g), row, column);
        grid->addWidget(first, row, column + 1);
        if (s.second >= 0) grid->addWidget(ili9481_.spins[static_cast<size_t>(s.second)], row, column + 2);
    }
    grid->setColumnMinimumWidth(3, 10);
    v->addLayout(grid);

    v->addWidget(setGammaButton(ctx_, g, "Button25", "SET GAMMA", req::SetGamma12));
    QPushButton* hx = presetButton("Button34", "Def HX-8375B", title, g);
    QPushButton* ili = presetButton("Button36", "Def ILI-9481", title, g);
    connect(hx, &QPushButton::clicked, this, [this] { ili9481_.apply(set::kEditors, set::kDefHx8375b); });
    connect(ili, &QPushButton::clicked, this, [this] { ili9481_.apply(set::kEditors, set::kDefIli9481); });
    auto* presets = new QHBoxLayout;
    presets->addWidget(hx);
    presets->addWidget(ili);
    v->addLayout(presets);
    // Sits here but, like its twin in the next group, fills the HX-8357 editors.
    QPushButton* def = kit::handlerButton(g, "Button33", "Set default GAMMA", req::DefaultGamma.state, [this] {
        hx8357_.apply(gamma::hx8357::kEditors, gamma::hx8357::kDefaultC);
        ctx_.loop.Post(req::DefaultGamma);
    });
    def->setToolTip("Fill the HX-8357C/HX-8357D editors with the module's default gamma and make the module use it");
    v->addWidget(def);
    v->addStretch(1);
    return g;
}

QWidget* ScreenSetupPage::buildHx8357(QWidget* parent) {
    namespace set = gamma::hx8357;
    const QString title = "HX-8357C/HX-8357D";
    QGroupBox* g = makeGroup("GroupBox32", title, parent);
    auto* v = gammaGroupLayout(g);
    hx8357_ = makeGammaEditors(set::kEditors, g, [&title](size_t i) {
        const QString block = i < set::kBlockSize       ? "VRP"
                              : i < 2 * set::kBlockSize ? "VRN"
                              : i == 32                 ? "SGN/SGP"
                                                        : "GMA reload";
        return QString("%1 gamma position %2, %3").arg(title).arg(i + 1).arg(block);
    });
    auto* grid = gammaGrid();
    addBlock(grid, 0, "VRP 0..16", hx8357_.spins.data(), set::kBlockSize, 1, g);
    addBlock(grid, 5, "VRN 0..16", hx8357_.spins.data() + set::kBlockSize, set::kBlockSize, 1 + set::kBlockSize, g);
    grid->setColumnMinimumWidth(4, 10);
    // Positions 33 and 34 under the blocks, each with its two-line caption.
    const int last = 1 + static_cast<int>(set::kBlockSize / 2);
    auto* sgn = new QLabel("SGN _\nSGP", g);
    sgn->setBuddy(hx8357_.spins[32]);
    auto* gma = new QLabel("GMA_\nRELOAD", g);
    gma->setBuddy(hx8357_.spins[33]);
    grid->addWidget(positionLabel(33, hx8357_.spins[32], g), last, 0);
    grid->addWidget(hx8357_.spins[32], last, 1);
    grid->addWidget(sgn, last, 2, 1, 2);
    grid->addWidget(positionLabel(34, hx8357_.spins[33], g), last, 5);
    grid->addWidget(hx8357_.spins[33], last, 6);
    grid->addWidget(gma, last, 7, 1, 2);
    v->addLayout(grid);

    v->addWidget(setGammaButton(ctx_, g, "Button32", "Set GAMMA", req::SetGamma34));
    const QString defaultTip = "Fill these editors with the module's default gamma (%1) and make the module use it";
    QPushButton* c = kit::handlerButton(g, "Button35", "Set default GAMMA С", req::DefaultGamma.state, [this] {
        hx8357_.apply(set::kEditors, set::kDefaultC);
        ctx_.loop.Post(req::DefaultGamma);
    });
    c->setToolTip(defaultTip.arg("HX-8357C"));
    v->addWidget(c);
    QPushButton* d = kit::handlerButton(g, "Button185654444", "Set default GAMMA D", req::DefaultGamma.state, [this] {
        hx8357_.apply(set::kEditors, set::kDefaultD);
        ctx_.loop.Post(req::DefaultGamma);
    });
    d->setToolTip(defaultTip.arg("HX-8357D"));
    v->addWidget(d);
    v->addStretch(1);
    return g;
}

QWidget* ScreenSetupPage::buildIli9486(QWidget* parent) {
    namespace set = gamma::ili9486;
    const QString title = "ILI-9486/ILI-9481 NEW";
    QGroupBox* g = makeGroup("GroupBox33", title, parent);
    auto* v = gammaGroupLayout(g);
    ili9486_ = makeGammaEditors(set::kEditors, g, [&title](size_t i) {
        return QString("%1 gamma position %2, %3").arg(title).arg(i + 1).arg(i < set::kBlockSize ? "VRP" : "VRN");
    });
    auto* grid = gammaGrid();
    addBlock(grid, 0, "VRP 0..15", ili9486_.spins.data(), set::kBlockSize, 1, g);
    addBlock(grid, 5, "VRN 0..15", ili9486_.spins.data() + set::kBlockSize, set::kBlockSize, 1 + set::kBlockSize, g);
    grid->setColumnMinimumWidth(4, 10);
    v->addLayout(grid);

    v->addWidget(setGammaButton(ctx_, g, "Button40", "Set GAMMA", req::SetGamma30));
    struct Preset {
        const char* name;
        const char* caption;
        const set::Editors* values;
    };
    const std::array<Preset, 3> presets{{{"Button555121", "Def ILI-9486", &set::kDefIli9486},
                                         {"Button64335455", "Def ILI 9481 NEW", &set::kDefIli9481New},
                                         {"Button1822222", "Def R61581", &set::kDefR61581}}};
    auto* row = new QGridLayout;
    int i = 0;
    for (const Preset& p : presets) {
        QPushButton* b = presetButton(p.name, p.caption, title, g);
        connect(b, &QPushButton::clicked, this, [this, values = p.values] { ili9486_.apply(set::kEditors, *values); });
        row->addWidget(b, i / 2, i % 2);
        ++i;
    }
    v->addLayout(row);
    v->addStretch(1);
    return g;
}

QWidget* ScreenSetupPage::buildGammaSheet() {
    auto* sheet = new QWidget;
    sheet->setObjectName("GammaSheet");
    auto* v = new QVBoxLayout(sheet);
    v->setContentsMargins(4, 6, 4, 4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The HX-8357 group is built before the first group's "Set default GAMMA" can be pressed.
    row->addWidget(buildIli9481(sheet));
    row->addWidget(buildHx8357(sheet));
    row->addWidget(buildIli9486(sheet));
    row->addStretch(1);
    v->addLayout(row);
    auto* bottom = new QHBoxLayout;
    QPushButton* save = kit::requestButton(ctx_, sheet, "BitBtn33", "Save", req::SaveGamma);
    save->setFont(boldFont(save));
    save->setMinimumWidth(120);
    save->setToolTip("Make the module store the gamma now in force");
    bottom->addWidget(save);
    bottom->addStretch(1);
    v->addLayout(bottom);
    v->addStretch(1);
    return sheet;
}

}  // namespace

QWidget* createScreenSetupPage(PageContext& ctx) { return new ScreenSetupPage(ctx); }

}  // namespace orvanta::ui
