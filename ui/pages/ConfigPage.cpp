/*
 * Builds the configuration page: a row of request buttons above three columns of editors for the
 * module's system record, plus a backup-file box. A RecordBinding over sys::Codec links the
 * editors to ctx_.session.SysRecord through two callbacks. editors() gathers every editor into a
 * SysEditors, and setEditors() pushes one back, clamping numbers and picking list items by index.
 * Reading, saving and showing a reply (ParseSys) all go through that binding, while erase and
 * reboot post requests on ctx_.loop. Backup files are written from SysRecord itself, and a file
 * being loaded is first shown as changes against the page's current values; only after it is
 * accepted does it replace SysRecord and get shown.
 */
#include "ui/pages/ConfigPage.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

#include "connection/Frames.h"
#include "records/EditorRules.h"
#include "records/SysBackup.h"
#include "ui/Flags.h"
#include "ui/Pictures.h"
#include "ui/kit/ChangesDialog.h"
#include "ui/kit/ColumnsLayout.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/kit/Spoken.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {
namespace {

using kit::q;
using kit::items;

namespace sys = records::sys;

// Converts through QString::toStdString, which yields UTF-8; the three text fields the codec
// converts (hardware version, LCD type, car model) are filled this way.
std::string u(const QString& s) { return s.toStdString(); }

// Captions and editor names as the record's description gives them.
const records::Field& field(std::string_view key) { return sys::description().field(key); }
// Each call looks the key up again in sys::description(), so keys given here must be field keys of
// the system record, such as "carModel".
QString caption(std::string_view key) { return q(field(key).caption); }
QString editorName(std::string_view key) { return q(field(key).editor); }
// The check box takes the field's editor name as its object name and its caption as its text, so
// the record description alone decides both.
QCheckBox* checkFor(std::string_view key, QWidget* parent) { return makeCheck(editorName(key), caption(key), parent); }
// Items appear in the order of f.items, and the index itemIndex later returns is the position in
// that list; that position is what editors() writes into SysEditors.
RadioGroup* radioFor(std::string_view key, int columns, QWidget* parent) {
    const records::Field& f = field(key);
    QStringList list;
    for (std::string_view item : f.items) list << q(item);
    return new RadioGroup(q(f.editor), q(f.caption), list, columns, parent);
}

// startText is shown until a record is shown; the box takes whatever width its column offers but
// keeps a fixed height.
ComboBox* listBox(const char* name, const QStringList& list, std::string_view startText, QWidget* parent) {
    // Only the hardware version is typed into; the other boxes pick from their list.
    auto* b = new ComboBox(name, list, q(startText), false, parent);
    // Keeps room for about ten characters, so a list of short items does not shrink the box below
    // a readable width.
    b->setMinimumContentsLength(10);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Returns the caption so the call can sit inside addWidget; the buddy lets the caption's mnemonic
// move focus to the editor.
QLabel* buddied(QLabel* caption, QWidget* editor) {
    caption->setBuddy(editor);
    return caption;
}

// A caption above its editor, for the long numbered captions; a second caption, where
// the editor has one, sits at the right of the first.
void addAbove(QVBoxLayout* v, const QString& caption, QWidget* editor, const QString& second = {}) {
    // The label is parented to the editor's parent, so caption and editor live in the same group
    // box.
    auto* l = new QLabel(caption, editor->parentWidget());
    l->setWordWrap(true);
    l->setBuddy(editor);
    if (second.isEmpty()) {
        v->addWidget(l);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(l);
        // Stretch factor 1 gives the spare width to the second caption, leaving the first at its
        // natural size.
        row->addWidget(new QLabel(second, editor->parentWidget()), 1);
        v->addLayout(row);
    }
    v->addWidget(editor);
    // Three pixels separate one caption-and-editor pair from the next caption.
    v->addSpacing(3);
}

// Zero margins and six-pixel spacing; called without a parent, the layout is nested later by
// addColumn or addWidget on a parent widget.
QVBoxLayout* column(QWidget* parent = nullptr) {
    auto* v = new QVBoxLayout(parent);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    return v;
}

// Wraps a path in double quotes for status messages, so a path with spaces reads as one name.
QString quoted(const QString& s) { return "\"" + s + "\""; }

// The page owns the system configuration's binding; the window hands it the reply.
class ConfigPageImpl final : public ConfigPage {
public:
    explicit ConfigPageImpl(PageContext& ctx);

    void ParseSys() override;
    records::sys::SysEditors editors() const override;

private:
    // Handing the editors values (which they limit).
    void setEditors(const records::sys::SysEditors& e);

    void readConfig();    // "1.Read Config"
    void saveConfig();    // "2.Save Config"
    void eraseConfig();   // "Erase Config"
    void saveToFile();    // "5.Save to file"
    void readFromFile();  // "4.Read from file"

    QWidget* buildVehicle();
    QWidget* buildUnits();
    QWidget* buildDoorSide();
    QWidget* buildSource();
    QWidget* buildLight();
    QWidget* buildHardware();
    QWidget* buildInputs();
    QWidget* buildOptions();
    QWidget* buildScreen();
    QWidget* buildButtons();
    QWidget* buildBackup();
    // The eleven list boxes setEditors blanks before filling, so an index outside a box's list
    // leaves it empty instead of showing the earlier choice.
    std::array<ComboBox*, 11> emptiedByParse() const;
    // Overlays a backup file on a copy of SysRecord, asks about the differences, then shows the
    // result.
    void loadBackup(const QString& path);
    // The box's name as a full path, relative names taken in the current folder.
    QString backupPath() const;
    // "SDC" and "ODC": the backup files' dialogs, opening on start (a file to offer, or a
    // folder to show).
    QString chooseBackupFile(const char* dialog, bool save, const QString& start) const;

    // Held by reference, so the context must outlive the page; its session, loop, shared editors
    // and window are all used here.
    PageContext& ctx_;
    // Moves values between the editors and ctx_.session.SysRecord through sys::Codec; created
    // first in the constructor and used by every read, save, show and backup load.
    std::unique_ptr<RecordBinding<records::sys::Codec>> binding_;

    SpinEdit* serialNumber_ = nullptr;       // SpinEdit4
    ComboBox* hwVersion_ = nullptr;          // ComboBox3
    ComboBox* lcdType_ = nullptr;            // ComboBox4
    ComboBox* canType_ = nullptr;            // ComboBox5
    ComboBox* carModel_ = nullptr;           // ComboBox8
    ComboBox* language_ = nullptr;           // ComboBoxEx27
    ComboBox* buttonRemap_ = nullptr;        // ComboBox1
    ComboBox* boostSensor_ = nullptr;        // ComboBox9
    ComboBox* autoDiagMode_ = nullptr;       // ComboBox10
    ComboBox* ignitionMode_ = nullptr;       // ComboBox11
    ComboBox* pin35Remap_ = nullptr;         // ComboBox16
    ComboBox* buttonWiring_ = nullptr;       // ComboBox6
    SpinEdit* maxDimmer_ = nullptr;          // SpinEdit109
    SpinEdit* adcFirst_ = nullptr;           // SpinEdit5
    SpinEdit* adcSecond_ = nullptr;          // SpinEdit6
    RadioGroup* gearDisplay_ = nullptr;      // RadioGroup9
    RadioGroup* distance_ = nullptr;         // RadioGroup4
    RadioGroup* volume_ = nullptr;           // RadioGroup5
    RadioGroup* temperature_ = nullptr;      // RadioGroup6
    RadioGroup* pressure_ = nullptr;         // RadioGroup7
    RadioGroup* consumption_ = nullptr;      // RadioGroup8
    RadioGroup* speedSource_ = nullptr;      // RadioGroup11
    RadioGroup* control_ = nullptr;          // RadioGroup10
    RadioGroup* timeFormat_ = nullptr;       // RadioGroup13
    RadioGroup* rightMirrorDown_ = nullptr;  // RadioGroup21
    QRadioButton* leftDoor_ = nullptr;       // RadioButton9
    QRadioButton* rightDoor_ = nullptr;      // RadioButton10
    QButtonGroup* doorSide_ = nullptr;
    ClickableLabel* rightDoorLabel_ = nullptr;  // Label95
    CheckListBox* ignoredDoors_ = nullptr;   // CheckListBox5
    QCheckBox* analogFuel_ = nullptr;        // Ch123
    QCheckBox* bcdDateTime_ = nullptr;       // CheckBox42
    QCheckBox* horizontalScreen_ = nullptr;  // CheckBox53
    QCheckBox* mirrorScreen_ = nullptr;      // CheckBox45
    QCheckBox* invertColors_ = nullptr;      // CheckBox58
    QCheckBox* upsideDown_ = nullptr;        // CheckBox59
    QLineEdit* backupFile_ = nullptr;        // Edit17
};

ConfigPageImpl::ConfigPageImpl(PageContext& ctx) : ctx_(ctx) {
    setObjectName("TabSheet1");
    // The configuration reply is read by the shared variable-length states (the handshake
    // uses them too); the window hands it over through ParseSys.
    binding_ = std::make_unique<RecordBinding<sys::Codec>>(
        ctx_, connection::rec::Config, [this] { return editors(); },
        [this](const sys::SysEditors& e) { setEditors(e); }, &ctx_.session.SysRecord);

    // The buttons go across the top, and the three columns below take all the spare height
    // (stretch 1).
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(6);
    outer->addWidget(buildButtons());

    auto* columns = new kit::ColumnsLayout;
    columns->setSpacing(5);
    // Column a holds vehicle, units, door side and options; each column ends in a stretch so its
    // groups stay packed at the top.
    auto* a = column();
    a->addWidget(buildVehicle());
    a->addWidget(buildUnits());
    a->addWidget(buildDoorSide());
    a->addWidget(buildOptions());
    a->addStretch(1);
    auto* b = column();
    b->addWidget(buildSource());
    b->addWidget(buildLight());
    b->addStretch(1);
    auto* c = column();
    c->addWidget(buildHardware());
    c->addWidget(buildInputs());
    c->addWidget(buildScreen());
    c->addWidget(buildBackup());
    c->addStretch(1);
    // Equal stretch factors give each column a third of the width.
    columns->addColumn(a, 1);
    columns->addColumn(b, 1);
    columns->addColumn(c, 1);
    outer->addLayout(columns, 1);
    // The editors whose texts the codec turns into numbers: a save it refuses outlines them.
    binding_->outlineable({hwVersion_, lcdType_, carModel_});
    // Called after every build, when all the record's editors exist under this page; the page and
    // the record's description are handed to the binding for its change tracking.
    binding_->trackChanges(this, sys::description());
}

QWidget* ConfigPageImpl::buildButtons() {
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    using connection::req::ReadConfig;
    // Read and save buttons run page handlers that go through the binding; each handler button is
    // given its request's state.
    auto* read = kit::handlerButton(w, "BitBtn22", "1.Read Config", ReadConfig.state, [this] { readConfig(); }, true);
    auto* save = kit::handlerButton(w, "BitBtn23", "2.Save Config", connection::req::SaveConfig.state,
                                    [this] { saveConfig(); }, true);
    auto* erase = kit::handlerButton(w, "BitBtn34", "Erase Config", connection::req::EraseConfig.state,
                                     [this] { eraseConfig(); });
    // "Cancel" ends the connection exactly as "Reboot" does.
    auto* reboot = kit::requestButton(ctx_, w, "BitBtn74", "Reboot", connection::req::Reboot);
    reboot->setIcon(pictures::reboot());
    auto* cancel = kit::requestButton(ctx_, w, "BitBtn80", "Cancel", connection::req::Reboot);
    cancel->setToolTip("Reboots the module and ends the connection, as \"Reboot\" does");
    reboot->setToolTip("Reboots the module and ends the connection");
    // All five buttons share one height; the two numbered buttons are also wider.
    for (QPushButton* btn : {read, save, erase, reboot, cancel}) btn->setMinimumHeight(28);
    read->setMinimumWidth(120);
    save->setMinimumWidth(120);
    h->addWidget(read);
    h->addWidget(save);
    // A gap sets erase apart from read and save, and the stretch pushes reboot and cancel to the
    // right end.
    h->addSpacing(12);
    h->addWidget(erase);
    h->addStretch(1);
    h->addWidget(reboot);
    h->addWidget(cancel);
    return w;
}

QWidget* ConfigPageImpl::buildVehicle() {
    auto* g = makeGroup("GroupBoxVehicle", "Vehicle", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(4);
    // Each list box starts on the description's start item; a record shown later replaces it by
    // index.
    carModel_ = listBox("ComboBox8", items(sys::kCarModels), sys::kStartCarModel, g);
    canType_ = listBox("ComboBox5", items(sys::kCanTypes), sys::kStartCanType, g);
    language_ = listBox("ComboBoxEx27", items(sys::kLanguages), sys::kStartLanguage, g);
    // Icons follow list position, so item i gets flags::languageIcon(i); the order of kLanguages
    // must match that icon order.
    for (int i = 0; i < language_->count(); ++i) language_->setItemIcon(i, flags::languageIcon(i));
    language_->setIconSize(QSize(24, 16));
    grid->addWidget(buddied(makeLabel("CaptionCarModel", caption("carModel"), g), carModel_), 0, 0);
    grid->addWidget(carModel_, 0, 1);
    grid->addWidget(buddied(makeLabel("CaptionCanType", caption("canType"), g), canType_), 1, 0);
    // The language box has no visible caption in the grid, so its spoken name comes from the
    // field's said() text.
    kit::unseenLabel(q(field("language").said()), language_);
    grid->addWidget(canType_, 1, 1);
    // Spans both columns of row 2, under the two captioned rows.
    grid->addWidget(language_, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return g;
}

QWidget* ConfigPageImpl::buildUnits() {
    auto* g = makeGroup("GroupBoxUnits", "Units", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    distance_ = radioFor("distanceUnit", 2, g);
    // Published through the context so code outside this page can reach the distance unit group.
    ctx_.shared.distanceUnit = distance_;
    volume_ = radioFor("volumeUnit", 2, g);
    temperature_ = radioFor("temperatureUnit", 2, g);
    pressure_ = radioFor("pressureUnit", 2, g);
    consumption_ = radioFor("consumptionUnit", 2, g);
    // The time format gets three columns for its items; the unit groups use two.
    timeFormat_ = radioFor("timeFormat", 3, g);
    grid->addWidget(distance_, 0, 0);
    grid->addWidget(volume_, 0, 1);
    grid->addWidget(temperature_, 1, 0);
    grid->addWidget(pressure_, 1, 1);
    grid->addWidget(consumption_, 2, 0, 1, 2);
    grid->addWidget(timeFormat_, 3, 0, 1, 2);
    return g;
}

QWidget* ConfigPageImpl::buildDoorSide() {
    auto* g = makeGroup("GroupBoxDoorSide", caption("driverDoor"), this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(0);
    // The left button shows kDoorSides[1] and the right one kDoorSides[0]; setEditors checks the
    // left one when e.leftSideDoor is true, and editors() reads only the left one's state.
    leftDoor_ = new QRadioButton(q(sys::kDoorSides[1]), g);
    // The left button carries the driverDoor editor name, and the group is titled with the
    // driverDoor caption, so the record's door field belongs to this button.
    leftDoor_->setObjectName(editorName("driverDoor"));
    rightDoor_ = new QRadioButton(q(sys::kDoorSides[0]), g);
    rightDoor_->setObjectName("RadioButton10");
    // The two always show opposite sides: a click on one clears the other.
    doorSide_ = new QButtonGroup(g);
    // Ids 0 for left and 1 for right; a QButtonGroup is exclusive by default, which is what keeps
    // only one of the two checked.
    doorSide_->addButton(leftDoor_, 0);
    doorSide_->addButton(rightDoor_, 1);
    // A second, indented caption under the buttons; clicking it clicks the right-side button,
    // exactly like clicking that button itself.
    rightDoorLabel_ = new ClickableLabel("Right-side door", g);
    rightDoorLabel_->setObjectName("Label95");
    rightDoorLabel_->setCursor(Qt::PointingHandCursor);
    rightDoorLabel_->setIndent(22);
    rightDoorLabel_->setToolTip(q(sys::kDoorSides[0]));
    // rightDoor_ is the context object, so the connection goes away when that button is destroyed.
    connect(rightDoorLabel_, &ClickableLabel::clicked, rightDoor_, [this] { rightDoor_->click(); });
    grid->addWidget(leftDoor_, 0, 0);
    grid->addWidget(rightDoor_, 1, 0);
    grid->addWidget(rightDoorLabel_, 2, 0);
    return g;
}

QWidget* ConfigPageImpl::buildSource() {
    auto* w = new QWidget(this);
    auto* v = column(w);
    speedSource_ = radioFor("speedSource", 1, w);
    // Speed source and control start on their first item; the gear display group is left as
    // radioFor made it.
    speedSource_->setItemIndex(0);
    control_ = radioFor("orvantaControl", 1, w);
    control_->setItemIndex(0);
    gearDisplay_ = radioFor("gearDisplay", 2, w);
    v->addWidget(speedSource_);
    v->addWidget(control_);
    v->addWidget(gearDisplay_);
    return w;
}

QWidget* ConfigPageImpl::buildLight() {
    auto* w = new QWidget(this);
    auto* v = column(w);

    auto* g = makeGroup("GroupBoxLight", "Light", w);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(4);
    // The dimmer starts at 100 and steps by kDimmerStep within kDimmerRange; both ADC editors
    // start at their range minimum and step by 1.
    maxDimmer_ = new SpinEdit("SpinEdit109", sys::kDimmerRange.min, sys::kDimmerRange.max, 100, sys::kDimmerStep, g);
    adcFirst_ = new SpinEdit("SpinEdit5", sys::kAdcRange.min, sys::kAdcRange.max, sys::kAdcRange.min, 1, g);
    adcSecond_ = new SpinEdit("SpinEdit6", sys::kAdcRange.min, sys::kAdcRange.max, sys::kAdcRange.min, 1, g);
    // Accessible names for the spin boxes; the dimmer's name is the said() text followed by ", "
    // and the field's unit.
    kit::name(maxDimmer_, q(field("maxDimmer").said()) + ", " + q(field("maxDimmer").unit));
    kit::name(adcFirst_, q(field("adcFirst").said()));
    kit::name(adcSecond_, q(field("adcSecond").said()));
    // Fixed size keeps the spin boxes at their width, and column 4's stretch takes the spare room.
    for (SpinEdit* s : {maxDimmer_, adcFirst_, adcSecond_}) s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(makeLabel("CaptionDimmer", caption("maxDimmer"), g), 0, 0);
    grid->addWidget(maxDimmer_, 0, 1);
    grid->addWidget(makeLabel("CaptionDimmerUnit", q(field("maxDimmer").unit), g), 0, 2);
    // Row 0 has caption, dimmer, unit, then this label over columns 3 and 4; row 1 puts the two
    // ADC editors around a centred caption; row 2 labels columns 1 to 3.
    grid->addWidget(makeLabel("CaptionDimmerLevel", "Dimmer Level", g), 0, 3, 1, 2);
    grid->addWidget(makeLabel("CaptionAdc", caption("adcFirst"), g), 1, 0);
    grid->addWidget(adcFirst_, 1, 1);
    grid->addWidget(makeLabel("CaptionAdcSeparator", caption("adcSecond"), g), 1, 2, Qt::AlignCenter);
    grid->addWidget(adcSecond_, 1, 3);
    grid->addWidget(makeLabel("CaptionAdcCalibration", "calibration", g), 2, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    v->addWidget(g);

    auto* doors = makeGroup("GroupBoxDoors", "16. Choose to DISABLE.", w);
    auto* dv = new QVBoxLayout(doors);
    dv->setContentsMargins(4, 4, 4, 4);
    // One check per contact in kDoorContacts order; editors() and setEditors address them by that
    // position as e.ignoredDoors[i].
    ignoredDoors_ = new CheckListBox("CheckListBox5", items(sys::kDoorContacts), doors);
    kit::name(ignoredDoors_, "16. Door contacts to disable");
    // All six contacts in view, without a scroll bar.
    ignoredDoors_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    ignoredDoors_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ignoredDoors_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    dv->addWidget(ignoredDoors_);
    v->addWidget(doors);
    return w;
}

QWidget* ConfigPageImpl::buildHardware() {
    auto* g = makeGroup("GroupBoxHardware", "HardWare / Железо", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(4);
    // The true argument makes this the one box that can be typed into; its text goes to
    // e.hwVersionText as it is, for the codec to convert.
    hwVersion_ = new ComboBox("ComboBox3", items(sys::kHwVersions), q(sys::kStartHwVersion), true, g);
    hwVersion_->setMinimumContentsLength(4);
    hwVersion_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    serialNumber_ = new SpinEdit("SpinEdit4", sys::kSerialRange.min, sys::kSerialRange.max, sys::kSerialRange.min, 1, g);
    serialNumber_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Starts on the first LCD type, and is published through the context as the distance unit
    // group is.
    lcdType_ = listBox("ComboBox4", items(sys::kLcdTypes), sys::kLcdTypes[0], g);
    ctx_.shared.lcdTypes = lcdType_;
    grid->addWidget(buddied(makeLabel("CaptionHwVersion", caption("hwVersion"), g), hwVersion_), 0, 0);
    // AlignLeft keeps the fixed-size editors at their own width at the left of column 1.
    grid->addWidget(hwVersion_, 0, 1, Qt::AlignLeft);
    grid->addWidget(buddied(makeLabel("CaptionSerial", caption("serialNumber"), g), serialNumber_), 1, 0);
    grid->addWidget(serialNumber_, 1, 1, Qt::AlignLeft);
    grid->addWidget(buddied(makeLabel("CaptionLcdType", caption("lcdType"), g), lcdType_), 2, 0);
    grid->addWidget(lcdType_, 2, 1);
    grid->setColumnStretch(1, 1);
    return g;
}

QWidget* ConfigPageImpl::buildInputs() {
    auto* g = makeGroup("GroupBoxInputs", "Inputs and modes", this);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(1);
    // All six boxes use captions above them because the numbered captions are long; only the boost
    // sensor adds a second caption beside its first.
    buttonRemap_ = listBox("ComboBox1", items(sys::kButtonRemaps), sys::kStartButtonRemap, g);
    boostSensor_ = listBox("ComboBox9", items(sys::kBoostSensors), sys::kStartBoostSensor, g);
    autoDiagMode_ = listBox("ComboBox10", items(sys::kAutoDiagModes), sys::kStartAutoDiag, g);
    ignitionMode_ = listBox("ComboBox11", items(sys::kIgnitionModes), sys::kStartIgnition, g);
    pin35Remap_ = listBox("ComboBox16", items(sys::kPin35Remaps), sys::kStartPin35, g);
    buttonWiring_ = listBox("ComboBox6", items(sys::kButtonWirings), sys::kStartButtonWiring, g);
    addAbove(v, caption("buttonRemap"), buttonRemap_);
    addAbove(v, caption("boostSensor"), boostSensor_, "Boost Sensor");
    addAbove(v, caption("autoDiagMode"), autoDiagMode_);
    addAbove(v, caption("ignitionMode"), ignitionMode_);
    addAbove(v, caption("pin35Remap"), pin35Remap_);
    addAbove(v, caption("buttonWiring"), buttonWiring_);
    return g;
}

QWidget* ConfigPageImpl::buildOptions() {
    auto* g = makeGroup("GroupBoxOptions", "Options", this);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    analogFuel_ = checkFor("analogFuel", g);
    bcdDateTime_ = checkFor("bcdDateTime", g);
    rightMirrorDown_ = radioFor("rightMirrorDown", 2, g);
    v->addWidget(analogFuel_);
    v->addWidget(bcdDateTime_);
    v->addWidget(rightMirrorDown_);
    return g;
}

QWidget* ConfigPageImpl::buildScreen() {
    auto* g = makeGroup("GroupBoxScreen", "Screen setup", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    // Name and text are fixed here, not taken from the record description as for the three checks
    // beside it.
    horizontalScreen_ = makeCheck("CheckBox53", "Horizontal screen ", g);
    mirrorScreen_ = checkFor("mirrorScreen", g);
    invertColors_ = checkFor("invertColors", g);
    upsideDown_ = checkFor("upsideDown", g);
    grid->addWidget(horizontalScreen_, 0, 0);
    grid->addWidget(mirrorScreen_, 0, 1);
    grid->addWidget(invertColors_, 1, 0);
    grid->addWidget(upsideDown_, 1, 1);
    return g;
}

QWidget* ConfigPageImpl::buildBackup() {
    auto* g = makeGroup("GroupBoxBackup", "Backup / Сохранить Конфиг в файл", this);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(6, 4, 6, 6);
    v->setSpacing(4);
    // The default is a bare file name, so backupPath places it in the current folder.
    backupFile_ = new QLineEdit("Config.Cfg", g);
    backupFile_->setObjectName("Edit17");
    backupFile_->setToolTip("Backup file: \"4.Read from file\" reads it without asking when it exists; "
                            "\"5.Save to file\" offers it. A name without a folder is in the current folder.");
    backupFile_->setAccessibleName("Backup file");
    auto* read = makeButton("BitBtn75", "4.Read from file", g);
    auto* save = makeButton("BitBtn76", "5.Save to file", g);
    // These clicks run the page's file handlers directly; neither button posts a request.
    connect(read, &QPushButton::clicked, this, [this] { readFromFile(); });
    connect(save, &QPushButton::clicked, this, [this] { saveToFile(); });
    v->addWidget(backupFile_);
    auto* row = new QHBoxLayout;
    row->addWidget(read);
    row->addWidget(save);
    v->addLayout(row);
    return g;
}

std::array<ComboBox*, 11> ConfigPageImpl::emptiedByParse() const {
    // hwVersion_ is blanked here too, although setEditors then fills it by text rather than by
    // index.
    return {buttonRemap_, hwVersion_, lcdType_, canType_,  buttonWiring_, language_,
            carModel_, boostSensor_, autoDiagMode_, ignitionMode_, pin35Remap_};
}

// Reads each editor when called; list boxes give their item index, and the three boxes the codec
// converts also give their text.
sys::SysEditors ConfigPageImpl::editors() const {
    sys::SysEditors e;
    e.serialNumber = serialNumber_->value();
    e.hwVersionText = u(hwVersion_->text());
    e.lcdTypeText = u(lcdType_->text());
    e.lcdType = lcdType_->itemIndex();
    e.canType = canType_->itemIndex();
    e.ignitionMode = ignitionMode_->itemIndex();
    e.maxDimmer = maxDimmer_->value();
    e.pin35Remap = pin35Remap_->itemIndex();
    e.gearDisplay = gearDisplay_->itemIndex();
    e.autoDiagMode = autoDiagMode_->itemIndex();
    e.buttonWiring = buttonWiring_->itemIndex();
    e.language = language_->itemIndex();
    e.adcFirst = adcFirst_->value();
    e.adcSecond = adcSecond_->value();
    e.carModelText = u(carModel_->text());
    e.carModel = carModel_->itemIndex();
    e.boostSensor = boostSensor_->itemIndex();
    e.buttonRemap = buttonRemap_->itemIndex();
    e.leftSideDoor = leftDoor_->isChecked();
    e.distance = distance_->itemIndex();
    e.volume = volume_->itemIndex();
    e.temperature = temperature_->itemIndex();
    e.pressure = pressure_->itemIndex();
    e.consumption = consumption_->itemIndex();
    // The size of e.ignoredDoors decides how many checks are read, and check i fills element i.
    for (size_t i = 0; i < e.ignoredDoors.size(); ++i) e.ignoredDoors[i] = ignoredDoors_->isChecked(static_cast<int>(i));
    e.speedSource = speedSource_->itemIndex();
    e.control = control_->itemIndex();
    // The SD card editors are not built on this page; they come from the shared context, fetched
    // through need by their object names.
    e.sdSpeedDivider = need(ctx_.shared.sdSpeedDivider, "SpinEdit112").value();
    e.sdBus4Bit = need(ctx_.shared.sdBus4Bit, "CheckBox11").isChecked();
    e.analogFuel = analogFuel_->isChecked();
    e.bcdDateTime = bcdDateTime_->isChecked();
    e.mirrorScreen = mirrorScreen_->isChecked();
    e.invertColors = invertColors_->isChecked();
    e.upsideDown = upsideDown_->isChecked();
    e.timeFormat = timeFormat_->itemIndex();
    e.rightMirrorDown = rightMirrorDown_->itemIndex();
    return e;
}

void ConfigPageImpl::setEditors(const sys::SysEditors& e) {
    // In the order the record is unpacked; the texts of the list boxes come from the
    // items they are given, so an index that fits no item leaves its box empty.
    for (ComboBox* b : emptiedByParse()) b->setText(QString());
    // Numbers go through setClamped, so a record value outside an editor's range shows as the
    // nearest bound; for example, a serial below kSerialRange.min shows as that minimum.
    serialNumber_->setClamped(e.serialNumber);
    // The hardware version is shown from its text rather than an index, because that box accepts
    // typed text.
    hwVersion_->setText(q(e.hwVersionText));
    lcdType_->setItemIndex(e.lcdType);
    canType_->setItemIndex(e.canType);
    buttonWiring_->setItemIndex(e.buttonWiring);
    language_->setItemIndex(e.language);
    adcFirst_->setClamped(e.adcFirst);
    adcSecond_->setClamped(e.adcSecond);
    buttonRemap_->setItemIndex(e.buttonRemap);
    autoDiagMode_->setItemIndex(e.autoDiagMode);
    ignitionMode_->setItemIndex(e.ignitionMode);
    maxDimmer_->setClamped(e.maxDimmer);
    pin35Remap_->setItemIndex(e.pin35Remap);
    carModel_->setItemIndex(e.carModel);
    boostSensor_->setItemIndex(e.boostSensor);
    gearDisplay_->setItemIndex(e.gearDisplay);
    speedSource_->setItemIndex(e.speedSource);
    control_->setItemIndex(e.control);
    // Whichever side the record names is shown checked, and the other cleared.
    (e.leftSideDoor ? leftDoor_ : rightDoor_)->setChecked(true);
    distance_->setItemIndex(e.distance);
    volume_->setItemIndex(e.volume);
    temperature_->setItemIndex(e.temperature);
    pressure_->setItemIndex(e.pressure);
    consumption_->setItemIndex(e.consumption);
    timeFormat_->setItemIndex(e.timeFormat);
    rightMirrorDown_->setItemIndex(e.rightMirrorDown);
    // Every contact check is set from the record, cleared as well as checked.
    for (size_t i = 0; i < e.ignoredDoors.size(); ++i) ignoredDoors_->setChecked(static_cast<int>(i), e.ignoredDoors[i]);
    // The SD fields are optional in SysEditors; when one is absent, its shared editor keeps what
    // it shows.
    if (e.sdSpeedDivider) need(ctx_.shared.sdSpeedDivider, "SpinEdit112").setClamped(*e.sdSpeedDivider);
    if (e.sdBus4Bit) need(ctx_.shared.sdBus4Bit, "CheckBox11").setChecked(*e.sdBus4Bit);
    analogFuel_->setChecked(e.analogFuel);
    bcdDateTime_->setChecked(e.bcdDateTime);
    mirrorScreen_->setChecked(e.mirrorScreen);
    invertColors_->setChecked(e.invertColors);
    upsideDown_->setChecked(e.upsideDown);
}

// Only the module's configuration comes this way: the page then holds no unsaved change.
void ConfigPageImpl::ParseSys() { binding_->showFromModule(); }

// Reading is handled by the binding alone; the page adds nothing around it.
void ConfigPageImpl::readConfig() { binding_->read(); }

void ConfigPageImpl::eraseConfig() {
    // EraseConfig is posted only from confirmThen's callback, so declining leaves the module
    // untouched.
    kit::confirmThen(ctx_, this,
                     "The module's configuration will be erased and replaced by its factory settings. "
                     "Save it to a file first if you may want it back.",
                     [this] { ctx_.loop.Post(connection::req::EraseConfig); });
}

// What was packed before a bad text stays in SysRecord; nothing is sent.
void ConfigPageImpl::saveConfig() { binding_->save(); }

// Example: with current folder /work, a box holding " Config.Cfg " gives /work/Config.Cfg; an
// empty or all-blank box gives /work itself, which is a folder.
QString ConfigPageImpl::backupPath() const {
    const QString text = backupFile_->text().trimmed();
    return text.isEmpty() ? QDir::currentPath() : QFileInfo(QDir::current(), text).absoluteFilePath();
}

QString ConfigPageImpl::chooseBackupFile(const char* dialog, bool save, const QString& start) const {
    OpenDialogSettings s;
    s.name = dialog;
    s.save = save;
    // The chooser is given cfg78 both as its filter and as its default suffix.
    s.filter = "backup config (*.cfg78)";
    s.defaultSuffix = "cfg78";
    const QFileInfo info(start);
    // A folder opens the dialog inside it with no name offered; anything else opens its parent
    // folder and offers its file name, e.g. /work/Config.Cfg opens /work offering Config.Cfg,
    // whether or not that file exists.
    if (info.isDir()) {
        s.directory = info.absoluteFilePath();
    } else {
        s.directory = info.absolutePath();
        s.fileName = info.fileName();
    }
    // Both callers treat an empty result as no file chosen and stop there.
    return openFileChooser()(ctx_.window, s);
}

void ConfigPageImpl::saveToFile() {
    // The dialog offers the name in the box, in its folder (the current one for a bare
    // name); a box that names a folder opens the dialog in it.
    const QString start = backupPath();
    // The folder notice is only a status message; the dialog still opens.
    if (QFileInfo(start).isDir())
        ctx_.showStatus(QString("%1 is a folder: choose a name for the backup file in it.").arg(quoted(start)));
    const QString path = chooseBackupFile("SDC", true, start);
    if (path.isEmpty()) return;
    try {
        // The file gets SysRecord as it stands, not the editors' current values; QFile::encodeName
        // gives the path in the local 8-bit encoding for the std::string call.
        records::saveSysBackup(QFile::encodeName(path).toStdString(), ctx_.session.SysRecord);
    } catch (const records::BackupFileError& err) {
        // On failure the box keeps its old name and no status message follows the error.
        ctx_.showError(QString::fromLocal8Bit(err.what()));
        return;
    }
    // The box takes the chosen path in native separators, so the next save offers the same file.
    backupFile_->setText(QDir::toNativeSeparators(path));
    ctx_.showStatus(QString("Saved the configuration (as last read, loaded or saved) to %1").arg(path));
}

void ConfigPageImpl::readFromFile() {
    // A relative name is taken relative to the program's current directory.
    QString path = backupFile_->text();
    // The dialog is skipped only when the box names an existing file; an empty box, a folder or a
    // missing file opens the ODC dialog at backupPath().
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        const QString start = backupPath();
        if (QFileInfo(start).isDir())
            ctx_.showStatus(QString("%1 is a folder, not a backup file: choose a backup file in it.").arg(quoted(start)));
        path = chooseBackupFile("ODC", false, start);
        if (path.isEmpty()) return;
        // The chosen path stays in the box, so the next read loads it without asking.
        backupFile_->setText(path);
    }
    // A file of another size is most likely not a configuration backup: say so first.
    // An empty one holds nothing to load at all.
    const qint64 size = QFileInfo(path).size();
    // Both size checks apply only to a regular file; any other path goes straight to loadBackup,
    // where a BackupFileError is shown as an error.
    if (QFileInfo(path).isFile() && size == 0) {
        ctx_.showError(QString("%1 is empty: it holds no configuration. Nothing was loaded.")
                           .arg(quoted(QFileInfo(path).fileName())));
        return;
    }
    // Example: a file one byte shorter than kSysRecordSize is offered with the leading-bytes
    // message and one byte longer with the first-bytes message; either loads only after
    // confirmation.
    if (QFileInfo(path).isFile() && size != static_cast<qint64>(records::kSysRecordSize)) {
        const QString what = size < static_cast<qint64>(records::kSysRecordSize)
                                 ? QString("only its %1 bytes replace the start of the configuration shown").arg(size)
                                 : QString("only its first %1 bytes are read").arg(records::kSysRecordSize);
        // path is captured by copy, so the callback holds its own string for as long as the
        // confirmation takes.
        kit::confirmThen(ctx_, this,
                         QString("%1 has %2 bytes, not the %3 of a configuration backup: %4. Load it anyway?")
                             .arg(QFileInfo(path).fileName()).arg(size).arg(records::kSysRecordSize).arg(what),
                         [this, path] { loadBackup(path); });
        return;
    }
    loadBackup(path);
}

void ConfigPageImpl::loadBackup(const QString& path) {
    // The file goes over the configuration as last read or loaded (a short file replaces
    // its leading bytes only), and is shown against what the page holds now.
    records::SysRecord fromFile = ctx_.session.SysRecord;
    try {
        // Loads into a copy of SysRecord, so a file that fails leaves the session's record as it
        // was.
        records::loadSysBackup(QFile::encodeName(path).toStdString(), fromFile);
    } catch (const records::BackupFileError& err) {
        ctx_.showError(QString::fromLocal8Bit(err.what()));
        return;
    }
    // A page value the record cannot carry cannot be compared: the page as last read or
    // loaded stands for it.
    records::SysRecord shown = ctx_.session.SysRecord;
    try {
        // edited() gives the editors packed as a record; a ConversionError, from a text the codec
        // cannot turn into a number, leaves shown equal to SysRecord.
        shown = binding_->edited();
    } catch (const records::ConversionError&) {
    }
    // The differences between the page and the file are put to the user; a refusal leaves
    // SysRecord and the editors unchanged.
    if (!kit::confirmFileChanges(ctx_, path, sys::description(), shown, fromFile)) {
        // The status is given only when there were differences to refuse; identical records return
        // silently.
        if (shown != fromFile) ctx_.showStatus(QString("Nothing was loaded from %1").arg(path));
        return;
    }
    // Only now does the file replace SysRecord; show() then fills the editors from it, and the
    // module is not touched until a save.
    ctx_.session.SysRecord = fromFile;
    binding_->show();
    ctx_.showStatus(QString("Loaded %1: press \"2.Save Config\" to send it to the module").arg(path));
}

}  // namespace

// The page is built without a parent; where it is placed and how long it lives are up to the
// caller.
ConfigPage* createConfigPage(PageContext& ctx) { return new ConfigPageImpl(ctx); }

}  // namespace orvanta::ui
