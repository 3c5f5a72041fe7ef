// "Screen Setup": direct commands to the module's LCD (frame lines, backgrounds,
// brightness, sleep, a trial LCD type), the start-up logo settings and the gamma sets.
#include <QCheckBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "connection/Frames.h"
#include "connection/GenericStates.h"
#include "emulators/Emulators.h"
#include "records/Gamma.h"
#include "records/Logo.h"
#include "ui/kit/ColumnsLayout.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/kit/Spoken.h"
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
    kit::unseenLabel("Display type to try", types);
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

// What the page needs of one set of records/Gamma, whatever its size: its editors, the
// payload its "Set GAMMA" sends, and a preset's effect on what the editors hold.
struct GammaCodec {
    std::span<const gamma::SpinEditor> editors;
    std::vector<uint8_t> (*payload)(std::span<const int> values);
    std::vector<int> (*withPreset)(std::span<const int> values, std::span<const int> preset);
};

template <size_t N>
gamma::Values<N> valuesOf(std::span<const int> v) {
    if (v.size() != N) throw std::logic_error("gamma values for another set");
    gamma::Values<N> a{};
    std::copy_n(v.begin(), N, a.begin());
    return a;
}

template <const auto& Editors, auto Payload>
GammaCodec gammaCodec() {
    constexpr size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(Editors)>>;
    return {Editors,
            [](std::span<const int> v) {
                const auto bytes = Payload(valuesOf<N>(v));
                return std::vector<uint8_t>(bytes.begin(), bytes.end());
            },
            [](std::span<const int> v, std::span<const int> preset) {
                const gamma::Values<N> out = gamma::applyPreset(Editors, valuesOf<N>(v), valuesOf<N>(preset));
                return std::vector<int>(out.begin(), out.end());
            }};
}

// A button that fills a set's editors with fixed values; nothing is sent unless it also
// makes the module use its own default gamma.
struct GammaPreset {
    const char* name;
    const char* caption;
    std::span<const int> values;
    size_t fills;                             // the set whose editors it fills: an index into kGammaSets
    int row = 0, column = 0, columnSpan = 1;  // under "Set GAMMA"
    bool moduleDefault = false;               // also makes the module use its default gamma
    const char* tip = nullptr;                // none: "Fill the … editors with these values; …"
};

// A position after both blocks, with its caption beside it.
struct GammaTail {
    const char* caption;
    const char* spoken;  // how the editor's name says it
};

// One gamma group of the sheet. Its positions (the payload's bytes) stand in two blocks
// side by side ("VRP" left, "VRN" right), perRow to a row, each after its number; a
// position of two editors (high and low nibble) shows them side by side.
struct GammaSet {
    const char* group;
    const char* title;
    GammaCodec codec;
    // The editors of each position; empty when each position has one editor, in order.
    std::span<const gamma::ili9481::ByteSource> nibblePairs = {};
    const char* unit;  // how a position is spoken: "byte", "position"
    size_t blockSize;  // positions per block
    int perRow;
    std::array<const char*, 2> blockTitles;
    bool blockSpoken;  // an editor's name ends with its block ("…, VRP")
    std::span<const GammaTail> tail = {};  // positions after both blocks
    const char* setName;
    const char* setCaption;
    connection::Request setRequest;
    std::span<const GammaPreset> presets;
};

namespace i81 = gamma::ili9481;
namespace hx = gamma::hx8357;
namespace i86 = gamma::ili9486;

constexpr size_t kIli9481 = 0, kHx8357 = 1, kIli9486 = 2;

const GammaPreset kIli9481Presets[] = {
    {.name = "Button34", .caption = "Def HX-8375B", .values = i81::kDefHx8375b, .fills = kIli9481},
    {.name = "Button36", .caption = "Def ILI-9481", .values = i81::kDefIli9481, .fills = kIli9481, .column = 1},
    // Sits here but, like its twin in the next group, fills the HX-8357 editors.
    {.name = "Button33", .caption = "Set default GAMMA", .values = hx::kDefaultC, .fills = kHx8357, .row = 1,
     .columnSpan = 2, .moduleDefault = true,
     .tip = "Fill the HX-8357C/HX-8357D editors with the module's default gamma and make the module use it"},
};
const GammaPreset kHx8357Presets[] = {
    {.name = "Button35", .caption = "Set default GAMMA С", .values = hx::kDefaultC, .fills = kHx8357,
     .moduleDefault = true,
     .tip = "Fill these editors with the module's default gamma (HX-8357C) and make the module use it"},
    {.name = "Button185654444", .caption = "Set default GAMMA D", .values = hx::kDefaultD, .fills = kHx8357,
     .row = 1, .moduleDefault = true,
     .tip = "Fill these editors with the module's default gamma (HX-8357D) and make the module use it"},
};
const GammaPreset kIli9486Presets[] = {
    {.name = "Button555121", .caption = "Def ILI-9486", .values = i86::kDefIli9486, .fills = kIli9486},
    {.name = "Button64335455", .caption = "Def ILI 9481 NEW", .values = i86::kDefIli9481New, .fills = kIli9486,
     .column = 1},
    {.name = "Button1822222", .caption = "Def R61581", .values = i86::kDefR61581, .fills = kIli9486, .row = 1},
};
const GammaTail kHx8357Tail[] = {{"SGN _\nSGP", "SGN/SGP"}, {"GMA_\nRELOAD", "GMA reload"}};

const std::array<GammaSet, 3> kGammaSets{{
    {.group = "GroupBox31", .title = "ILI-9481 / HX-8375B", .codec = gammaCodec<i81::kEditors, &i81::payload>(),
     .nibblePairs = i81::kBytes, .unit = "byte", .blockSize = i81::kPayloadSize / 2, .perRow = 1,
     .blockTitles = {"VRP 0..10", "VRN 0..10"}, .blockSpoken = false,
     .setName = "Button25", .setCaption = "SET GAMMA", .setRequest = req::SetGamma12, .presets = kIli9481Presets},
    {.group = "GroupBox32", .title = "HX-8357C/HX-8357D", .codec = gammaCodec<hx::kEditors, &hx::payload>(),
     .unit = "position", .blockSize = hx::kBlockSize, .perRow = 2,
     .blockTitles = {"VRP 0..16", "VRN 0..16"}, .blockSpoken = true, .tail = kHx8357Tail,
     .setName = "Button32", .setCaption = "Set GAMMA", .setRequest = req::SetGamma34, .presets = kHx8357Presets},
    {.group = "GroupBox33", .title = "ILI-9486/ILI-9481 NEW", .codec = gammaCodec<i86::kEditors, &i86::payload>(),
     .unit = "position", .blockSize = i86::kBlockSize, .perRow = 2,
     .blockTitles = {"VRP 0..15", "VRN 0..15"}, .blockSpoken = true,
     .setName = "Button40", .setCaption = "Set GAMMA", .setRequest = req::SetGamma30, .presets = kIli9486Presets},
}};

// The editors of one position, the second -1 where there is none.
std::pair<int, int> positionEditors(const GammaSet& set, size_t position) {
    if (set.nibblePairs.empty()) return {static_cast<int>(position), -1};
    return {set.nibblePairs[position].first, set.nibblePairs[position].second};
}

size_t positionCount(const GammaSet& set) {
    return set.nibblePairs.empty() ? set.codec.editors.size() : set.nibblePairs.size();
}

// What each editor holds, for its accessible name: "<title> gamma byte 3, high nibble",
// "<title> gamma position 17, VRN".
std::vector<QString> editorNames(const GammaSet& set) {
    std::vector<QString> names(set.codec.editors.size());
    for (size_t p = 0; p < positionCount(set); ++p) {
        QString name = QString("%1 gamma %2 %3").arg(set.title, set.unit).arg(p + 1);
        // A block is said by the first word of its title ("VRP"); a tail position by its own name.
        const size_t block = p / set.blockSize;
        if (set.blockSpoken)
            name += ", " + (block < 2 ? QString(set.blockTitles[block]).section(' ', 0, 0)
                                      : QString(set.tail[p - 2 * set.blockSize].spoken));
        const auto [first, second] = positionEditors(set, p);
        if (second < 0) {
            names[static_cast<size_t>(first)] = name;
        } else {
            names[static_cast<size_t>(first)] = name + ", high nibble";
            names[static_cast<size_t>(second)] = name + ", low nibble";
        }
    }
    return names;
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

// The spin edits of one gamma set, in the order of its editors.
class GammaEditors {
public:
    GammaEditors() = default;
    GammaEditors(const GammaSet& set, QWidget* parent) : set_(&set) {
        const std::vector<QString> names = editorNames(set);
        for (size_t i = 0; i < set.codec.editors.size(); ++i) {
            const gamma::SpinEditor& e = set.codec.editors[i];
            SpinEdit* s = kit::spin(q(e.editor), 0, e.max, e.start, 1, parent);
            // Its digits and the arrows, no wider: three sets share the sheet.
            s->setFixedWidth(s->minimumSizeHint().width());
            s->setAccessibleName(QString("%1 (0..%2)").arg(names[i]).arg(e.max));
            spins_.push_back(s);
        }
    }

    SpinEdit* spin(int editor) const { return spins_[static_cast<size_t>(editor)]; }

    // What the loop sends for "Set GAMMA", read from the editors when it sends.
    std::vector<uint8_t> payload() const { return set_->codec.payload(values()); }

    // Fills the set with a preset; nothing is sent.
    void apply(std::span<const int> preset) {
        const std::vector<int> v = set_->codec.withPreset(values(), preset);
        for (size_t i = 0; i < spins_.size(); ++i) spins_[i]->setClamped(v[i]);
    }

private:
    std::vector<int> values() const {
        std::vector<int> v;
        for (SpinEdit* s : spins_) v.push_back(s->value());
        return v;
    }

    const GammaSet* set_ = nullptr;
    std::vector<SpinEdit*> spins_;
};

// --- The page ------------------------------------------------------------------------

class ScreenSetupPage : public QWidget {
public:
    explicit ScreenSetupPage(PageContext& ctx);

private:
    QWidget* buildScreenSizeSheet();
    QWidget* buildLogoGroup(QWidget* parent);
    QWidget* buildGammaSheet();
    QWidget* buildGammaGroup(size_t index, QWidget* parent);

    logo::LogoEditors logoEditors() const;
    void showLogo(const logo::LogoEditors& e);

    PageContext& ctx_;
    std::unique_ptr<RecordBinding<logo::Codec>> logo_;
    kit::FlagBoxes<logo::kFlags.size()> logoFlags_{logo::kFlags};
    RadioGroup* screenSaverType_ = nullptr;  // RadioGroup14
    SpinEdit* goodbyeSeconds_ = nullptr;     // SpinEdit125
    SpinEdit* welcomeSeconds_ = nullptr;     // SpinEdit124
    std::array<GammaEditors, std::tuple_size_v<decltype(kGammaSets)>> gamma_;  // GroupBox31, GroupBox32, GroupBox33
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
    for (size_t i = 0; i < kGammaSets.size(); ++i)
        gammaStates_ += connection::addPayloadSendState(ctx_.loop.states(), kGammaSets[i].setRequest.state,
                                                        [this, i] { return gamma_[i].payload(); });
    logo_->trackChanges(this, logo::description());
}

QWidget* ScreenSetupPage::buildScreenSizeSheet() {
    auto* sheet = new QWidget;
    sheet->setObjectName("ScreenSizeSheet");
    auto* v = new QVBoxLayout(sheet);
    v->setSpacing(8);
    // On a narrow screen the groups that do not fit wrap to the next row.
    auto* top = new kit::ColumnsLayout;
    top->addColumn(buildFrameGroup(ctx_, sheet), 0);
    auto* beside = new QVBoxLayout;
    beside->setSpacing(8);
    auto* groups = new kit::ColumnsLayout;
    groups->addColumn(buildBackgroundGroup(ctx_, sheet), 0);
    groups->addColumn(buildBrightnessGroup(ctx_, sheet), 0);
    groups->addColumn(buildIgnitionGroup(ctx_, sheet), 0);
    beside->addLayout(groups);
    beside->addWidget(buildLcdTypeGroup(ctx_, sheet));
    top->addColumn(beside, 0);
    v->addLayout(top);
    v->addWidget(buildLogoGroup(sheet));
    v->addStretch(1);
    return sheet;
}

QWidget* ScreenSetupPage::buildLogoGroup(QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxLogos", "Start-up logos", parent);
    auto* v = new QVBoxLayout(g);
    auto* logos = new kit::ColumnsLayout;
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

    for (QGroupBox* logo : {anime, welcome, bye, saver}) logos->addColumn(logo, 1);
    v->addLayout(logos);
    auto* buttons = new QHBoxLayout;
    const auto& requests = connection::rec::Logo;
    QPushButton* read = kit::handlerButton(g, "BitBtn53", "Read", requests.read.state, [this] { logo_->read(); });
    QPushButton* save = kit::handlerButton(g, "BitBtn49", "Save", requests.save.state, [this] { logo_->save(); });
    read->setToolTip("Read the start-up logo settings from the module");
    save->setToolTip("Save the start-up logo settings to the module");
    buttons->addWidget(read);
    buttons->addWidget(save);
    buttons->addStretch(1);
    v->addLayout(buttons);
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

QWidget* ScreenSetupPage::buildGammaGroup(size_t index, QWidget* parent) {
    const GammaSet& set = kGammaSets[index];
    QGroupBox* g = makeGroup(set.group, set.title, parent);
    auto* v = new QVBoxLayout(g);
    // Narrow side margins: the three sets share one row at the designed window size.
    v->setContentsMargins(3, 6, 3, 6);
    v->setSpacing(4);
    gamma_[index] = GammaEditors(set, g);
    const GammaEditors& editors = gamma_[index];

    // A position takes its number and its editors; a block, perRow positions a row; a
    // narrow empty column keeps the blocks apart.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    const int cell = set.nibblePairs.empty() ? 2 : 3;
    const int blockWidth = cell * set.perRow;
    const auto place = [&](size_t position, int row, int column) {
        const auto [first, second] = positionEditors(set, position);
        grid->addWidget(positionLabel(static_cast<int>(position + 1), editors.spin(first), g), row, column);
        grid->addWidget(editors.spin(first), row, column + 1);
        if (second >= 0) grid->addWidget(editors.spin(second), row, column + 2);
    };
    for (size_t block = 0; block < 2; ++block) {
        const int left = static_cast<int>(block) * (blockWidth + 1);
        grid->addWidget(blockTitle(set.blockTitles[block], g), 0, left, 1, blockWidth, Qt::AlignHCenter);
        for (size_t k = 0; k < set.blockSize; ++k) {
            const int n = static_cast<int>(k);
            place(block * set.blockSize + k, 1 + n / set.perRow, left + cell * (n % set.perRow));
        }
    }
    grid->setColumnMinimumWidth(blockWidth, 6);
    // The positions after both blocks sit under them, each with its two-line caption.
    const int tailRow = 1 + static_cast<int>((set.blockSize + set.perRow - 1) / set.perRow);
    for (size_t t = 0; t < set.tail.size(); ++t) {
        const size_t position = 2 * set.blockSize + t;
        const int left = static_cast<int>(t) * (blockWidth + 1);
        auto* caption = new QLabel(set.tail[t].caption, g);
        caption->setBuddy(editors.spin(positionEditors(set, position).first));
        place(position, tailRow, left);
        grid->addWidget(caption, tailRow, left + cell, 1, 2);
    }
    v->addLayout(grid);

    QPushButton* send = kit::requestButton(ctx_, g, set.setName, set.setCaption, set.setRequest);
    send->setFont(boldFont(send));
    send->setToolTip("Send the values of this group to the module's LCD");
    v->addWidget(send);
    auto* presets = new QGridLayout;
    for (const GammaPreset& p : set.presets) {
        QPushButton* b = nullptr;
        if (p.moduleDefault) {
            b = kit::handlerButton(g, p.name, p.caption, req::DefaultGamma.state, [this, &p] {
                gamma_[p.fills].apply(p.values);
                ctx_.loop.Post(req::DefaultGamma);
            });
        } else {
            b = makeButton(p.name, p.caption, g);
            connect(b, &QPushButton::clicked, this, [this, &p] { gamma_[p.fills].apply(p.values); });
        }
        const QString fills = QString("Fill the %1 editors with these values; \"Set GAMMA\" sends them").arg(set.title);
        b->setToolTip(p.tip ? QString(p.tip) : fills);
        presets->addWidget(b, p.row, p.column, 1, p.columnSpan);
    }
    v->addLayout(presets);
    v->addStretch(1);
    return g;
}

QWidget* ScreenSetupPage::buildGammaSheet() {
    auto* sheet = new QWidget;
    sheet->setObjectName("GammaSheet");
    auto* v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 6, 0, 4);
    // Side by side where the window is wide enough, one under the other on a small screen.
    auto* row = new kit::ColumnsLayout;
    row->setSpacing(4);
    for (size_t i = 0; i < kGammaSets.size(); ++i) row->addColumn(buildGammaGroup(i, sheet), 0);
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
