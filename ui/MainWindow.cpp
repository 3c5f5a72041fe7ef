#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "connection/Frames.h"
#include "emulators/EmulatorStates.h"
#include "serial/tcp/TcpSerialDevice.h"
#include "ui/Pictures.h"
#include "ui/PortWatcher.h"
#include "ui/StartupTrace.h"
#include "ui/TrafficView.h"
#include "ui/UploadProgress.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/kit/Keyboard.h"
#include "ui/kit/RightPanel.h"
#include "ui/kit/Spoken.h"
#include "ui/pages/ConfigPage.h"
#include "ui/pages/MaintenancePage.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TabRows.h"
#include "ui/widgets/ValueLabel.h"
#include "ui/widgets/TnrDeviceBox.h"

namespace orvanta::ui {

namespace {
constexpr int kStatusPanelWidths[7] = {100, 400, 80, 50, 50, 50, 50};
// What each status panel shows: its tooltip and spoken name, before its value.
// Room for the window manager's title bar and borders, not known before the window shows.
const QSize kFrameAllowance(12, 40);

const char* const kStatusPanelNames[7] = {"Port open attempts",    "Message",
                                          "Image bytes sent",      "Upload speed, bytes per second",
                                          "Connection state",      "Bytes received",
                                          "Acknowledgement bytes received"};
const char* kCaption = "Shell Orvanta (HW ver. 7.x)  22/02/2026";
// Lines the connection text always takes, so the panel below it never moves.
constexpr int kLinkStateLines = 5;

// A path is never broken across lines ("/tmp/ orvanta"): a word joiner between each two
// of its characters; one wider than the line loses its middle instead.
QString unbroken(const QString& path, const QFontMetrics& metrics, int width) {
    const QString shown =
        metrics.horizontalAdvance(path) > width ? metrics.elidedText(path, Qt::ElideMiddle, width) : path;
    QString joined;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (i > 0 && !shown[i].isLowSurrogate()) joined += QChar(0x2060);
        joined += shown[i];
    }
    return joined;
}

// The link type's caption for a bit rate, as the radio group names it.
QString linkTypeFor(uint32_t baudRate, int itemIndex) {
    static const char* const names[] = {"UART", "Bluetooth", "WiFi"};
    if (itemIndex >= 0 && itemIndex < 3) return names[itemIndex];
    return baudRate == 230400 ? "WiFi" : "UART";
}

}  // namespace

TForm3::TForm3(WindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      extraPorts_(std::move(options.extraPorts)) {
    setObjectName("Form3");
    scheduler_ = std::make_unique<connection::QtScheduler>(this);
    link_ = std::make_unique<connection::ModuleLink>(
        *scheduler_, static_cast<connection::ModuleLinkObserver&>(*this),
        options.portSource ? std::move(options.portSource) : serial::createPlatformPortSource(), extraPorts_);
    portMonitor_ = std::move(options.portMonitor);
    // The window's component starts on port 3.
    comm().SetComPortNo(3);
    emulatorStates_ = emulators::addEmulatorStates(loop().states());
    startup::mark("module link");

    pageContext_ = std::make_unique<PageContext>(PageContext{loop(), session(), this,
                                                             [this](const QString& m) { showError(m); },
                                                             [this] { connectToModule(); },
                                                             [this](const QString& m) { statusText(1, m.toStdString()); }});
    pageContext_->dataFolder = options.dataFolder.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                   : options.dataFolder;
    buildWindow();
    startUp();
    startup::mark("start-up work");
    // What the side panels post and the loop cannot perform yet is disabled (a page's
    // requests as the page is built: none of them waits for another page's states).
    kit::disableUnavailable(this, loop().states());
    kit::putCaptionsFirst(this);
    // Built whole now: the tab row takes its place in the Tab order, before its page.
    tabRows_->refresh();
    kit::pressButtonsWithReturn(this);
    // A page control whose tabs only the program switches has no tab stop of its own:
    // its hidden tab bar would hold the focus.
    for (QTabWidget* tabs : findChildren<QTabWidget*>())
        if (tabs->tabBar()->isHidden()) tabs->setFocusPolicy(Qt::NoFocus);
    startup::mark("names, keys, availability");
}

TForm3::~TForm3() {
    loop().Shutdown();
    // The child widgets outlive the members; unbind the selector before the component goes.
    portSelector_->setNrComm(nullptr);
}

void TForm3::fitToScreen() {
    // The designed size where the screen has room; on a smaller screen (1024x600) the
    // window, its frame included, fits what the screen leaves free, and scrolls.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    resize(size().boundedTo(free.size() - kFrameAllowance));
    move(free.topLeft());
}

void TForm3::buildWindow() {
    setWindowTitle(kCaption);
    resize(1201, 720);
    move(0, 0);

    // The image page reports its uploads here, so the bar exists before the pages.
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("ProgressBar1");
    progressBar_->setFixedHeight(22);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    uploadProgress_ = new UploadProgress(
        progressBar_, [this](int panel, const QString& text) { statusText(panel, text.toStdString()); }, this);
    pageContext_->imageUploadView = uploadProgress_;
    pageContext_->uploadProgress = uploadProgress_;

    auto* content = new QWidget;
    content->setObjectName("Content");
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    row->addWidget(buildLeftPanel());
    startup::mark("left panel");
    row->addWidget(buildCentre(), 1);
    row->addWidget(buildRightPanel());
    startup::mark("right panel");

    // The window scrolls its content when made smaller than the layout needs.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("ScrollBox1");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // as the pages' scroll areas: no stop of its own
    scroll->setWidget(content);

    auto* central = new QWidget;
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(scroll, 1);
    col->addWidget(progressBar_);
    setCentralWidget(central);
    buildStatusBar();
    startup::mark("status bar");
}

QWidget* TForm3::buildLeftPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("Panel1");
    panel->setMinimumWidth(153);
    panel->setMaximumWidth(190);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(2, 2, 2, 2);
    // Tight enough that the whole panel fits a 1024x600 screen without scrolling.
    v->setSpacing(3);

    portSelector_ = new TnrDeviceBox(panel);
    portSelector_->setObjectName("nrDeviceBox1");
    portSelector_->setToolTip("Serial port of the module");
    kit::unseenLabel("Serial port", portSelector_);
    connect(portSelector_, &TnrDeviceBox::portError, this, &TForm3::showError);
    v->addWidget(portSelector_);

    connectButton_ = makeButton("Button8", "Connect", panel, true);
    connect(connectButton_, &QPushButton::clicked, this, &TForm3::connectToModule);
    v->addWidget(connectButton_);
    disconnectButton_ = makeButton("Button3", "Disconnect", panel, true);
    connect(disconnectButton_, &QPushButton::clicked, this, &TForm3::disconnectFromModule);
    v->addWidget(disconnectButton_);

    // Spoken as it reads, so each change of the link is announced ("Connection lost: …").
    linkState_ = new ValueLabel("LinkState", "connection", "Not connected", panel);
    linkState_->setWordWrap(true);
    linkState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkState_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The same height whatever it says, so the buttons and boxes below stay put.
    linkState_->setFixedHeight(linkState_->fontMetrics().lineSpacing() * kLinkStateLines + 4);
    v->addWidget(linkState_);

    portOpenPicture_ = new QLabel(panel);
    portOpenPicture_->setObjectName("Image1");
    portOpenPicture_->setPixmap(pictures::link(32));
    portOpenPicture_->setAlignment(Qt::AlignCenter);
    portOpenPicture_->setToolTip("Port open");
    portOpenPicture_->setVisible(false);
    v->addWidget(portOpenPicture_);

    rebootButton_ = makeButton("BitBtn72", "Reboot", panel);
    rebootButton_->setFont(boldFont(rebootButton_, 3));
    rebootButton_->setIcon(pictures::reboot());
    rebootButton_->setIconSize(QSize(22, 22));
    rebootButton_->setMinimumHeight(34);
    kit::declareRequest(rebootButton_, connection::req::Reboot.state);
    connect(rebootButton_, &QPushButton::clicked, this, [this] { loop().Post(connection::req::Reboot); });
    v->addWidget(rebootButton_);

    const char* captions[5] = {"Disk 0:\\", "Disk 1:\\", "Disk 2:\\", "Disk 3:\\", "SD:\\"};
    const char* labels[5] = {"Label18", "Label19", "Label20", "Label21", "Label22"};
    const char* edits[5] = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10"};
    auto* disks = new QGridLayout;
    disks->setHorizontalSpacing(4);
    disks->setVerticalSpacing(2);
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(captions[i], panel);
        l->setObjectName(labels[i]);
        auto* e = new QLineEdit("0", panel);
        e->setObjectName(edits[i]);
        e->setReadOnly(true);
        e->setFont(boldFont(e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(i == 4 ? 64 : 48);
        e->setAccessibleName(QString("%1 capacity, MB").arg(kit::shownCaption(captions[i])));
        e->setEnabled(false);  // greyed until a module has reported it
        e->setFocusPolicy(Qt::NoFocus);
        capacityBoxes_[static_cast<size_t>(i)] = e;
        l->setBuddy(e);
        auto* mb = new QLabel("Mb", panel);
        disks->addWidget(l, i, 0);
        disks->addWidget(e, i, 1);
        disks->addWidget(mb, i, 2);
    }
    disks->setColumnStretch(3, 1);
    v->addLayout(disks);

    auto* version = new QGroupBox("Version", panel);
    version->setObjectName("Version");
    auto* vv = new QVBoxLayout(version);
    vv->setContentsMargins(6, 4, 6, 4);
    versionText_ = new ValueLabel("Label161", "firmware version", {}, version);
    versionText_->setFont(boldFont(versionText_));
    versionText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    versionDate_ = new ValueLabel("Label170", "firmware date", {}, version);
    versionDate_->setFont(boldFont(versionDate_));
    versionDate_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    vv->addWidget(versionText_);
    vv->addWidget(versionDate_);
    v->addWidget(version);

    linkType_ = new RadioGroup("RadioGroup1", "Link", {"UART", "Bluetooth", "WiFi"}, 1, panel);
    linkType_->setItemIndex(0);
    v->addWidget(linkType_);
    v->addWidget(addTrafficMonitor(this, link_->traffic()));
    v->addStretch(1);
    return panel;
}

QWidget* TForm3::buildRightPanel() {
    QWidget* panel = createRightPanel(*pageContext_);
    panel->setMinimumWidth(139);
    return panel;
}

QWidget* TForm3::buildCentre() {
    auto* box = new QWidget;
    box->setObjectName("ScrollBox2");
    // Narrow enough that the window fits 1024×600 with both side panels; the pages scroll.
    box->setMinimumSize(600, 360);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    titlePicture_ = new QLabel(box);
    titlePicture_->setObjectName("Image62");
    titlePicture_->setPixmap(pictures::title());
    titlePicture_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    v->addWidget(titlePicture_);

    pages_ = new QTabWidget(box);
    pages_->setObjectName("cxPageControl1");
    pages_->tabBar()->setExpanding(false);
    pages_->setUsesScrollButtons(true);
    PageContext& c = *pageContext_;
    // The tab indexes the pages know each other by.
    enum { Config = 0, ExtraCoding = 2, Installer = 17 };
    auto empty = [](const char* name) {
        return [name] {
            auto* w = new QWidget;
            w->setObjectName(name);
            return w;
        };
    };
    // Only a tab's caption and an empty scroll area until the page is needed (or built
    // in a pause once the window shows): the window shows at once. "Config" unpacks into
    // the SD card editors of "Installer", whose codes switch the level warnings of "Extra
    // Coding"; "Screen Setup" and "Maintenance" take the display types and the distance
    // unit of "Config" as they are built ("Installer" its display types once both exist).
    addPage("TabSheet1", "Config", true, [this, &c] { return configPage_ = createConfigPage(c); }, {}, {Installer});
    addPage("cxTabSheet1", "Screen Setup", true, [&c] { return createScreenSetupPage(c); }, {Config});
    addPage("cxTabSheet5", "Extra Coding", true, [&c] { return createExtraCodingPage(c); });
    addPage("TabSheet8", "TurboTimer", true, [&c] { return createTurboTimerPage(c); });
    addPage("TabSheet10", "Desktop", true, [&c] { return createDesktopPage(c); });
    addPage("TabSheet4", "IMZ Disk Image Loader", true, [&c] { return createImageLoaderPage(c); });
    addPage("TabSheet3", "Transmission", true, [&c] { return createTransmissionPage(c); });
    addPage("cxTabSheet2", "Keys emul", false, [&c] { return createKeysEmulPage(c); });
    addPage("TabSheet2", "Firmware load", false, [&c] {
        QWidget* firmware = createFirmwarePage(c);
        firmware->setEnabled(false);
        return firmware;
    });
    addPage("TabSheet16", "Diagnostics", false, [&c] { return createDiagnosticsPage(c); });
    addPage("TabSheet17", "TabSheet17", false, empty("TabSheet17"));
    addPage("TabSheet19", "User Calibration", true, [&c] { return createUserCalibrationPage(c); });
    addPage("TabSheet18", "Maintenance", true, [&c] {
        MaintenancePage* page = createMaintenancePage(c);
        // The service database's working copy from the last run.
        page->LoadTODB();
        return page;
    }, {Config});
    addPage("TabSheet22", "AutoDiag Setup", true, [&c] { return createAutoDiagPage(c); });
    addPage("TabSheet28", "Protected settings", false, empty("TabSheet28"));
    addPage("TabSheet29", "Extended", true, [&c] { return createExtendedPage(c); });
    addPage("TabSheet20", "PDC ", true, [&c] { return createPdcPage(c); });
    addPage("TabSheet21", "Installer", true, [&c] { return createInstallerPage(c); }, {ExtraCoding});
    pages_->setCurrentIndex(0);
    pages_->setVisible(false);
    pages_->setEnabled(false);
    // A message about another page's work does not stay as if it were about this one;
    // what an exchange still running says stays.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0) page(index);
        if (session().request.ConnState == connection::kIdleState || !loop().Running()) statusText(1, std::string());
    });
    tabRows_ = new TabRows(pages_, box);
    v->addWidget(tabRows_);
    v->addWidget(pages_, 1);
    v->addStretch(0);
    return box;
}

void TForm3::addPage(const char* name, const QString& caption, bool tabShown, std::function<QWidget*()> build,
                     std::vector<int> needs, std::vector<int> companions) {
    // Pages scroll inside the page control rather than stretching the window.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString(name) + "_scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: the focus goes to the page's controls, and the area
    // scrolls to show the one that has it.
    scroll->setFocusPolicy(Qt::NoFocus);
    int index = pages_->addTab(scroll, caption);
    // A tab that is never shown stays out of the tab row for good.
    pages_->setTabVisible(index, tabShown);
    pageSlots_.push_back({name, std::move(build), std::move(needs), std::move(companions), scroll, nullptr});
}

bool TForm3::pageBuilt(int index) const {
    return index >= 0 && index < static_cast<int>(pageSlots_.size()) && pageSlots_[static_cast<size_t>(index)].page;
}

QWidget* TForm3::page(int index) {
    if (index < 0 || index >= static_cast<int>(pageSlots_.size())) return nullptr;
    buildPage(index);
    return pageSlots_[static_cast<size_t>(index)].page;
}

void TForm3::buildPage(int index) {
    PageSlot& slot = pageSlots_[static_cast<size_t>(index)];
    if (slot.page) return;
    for (int need : slot.needs) buildPage(need);
    if (slot.page) return;  // built as a companion of one it needs
    QWidget* built = slot.build();
    if (built->objectName() != slot.name)
        throw std::logic_error("page " + built->objectName().toStdString() + " under the tab of " + slot.name.toStdString());
    slot.page = built;
    fitIntoWindow(built, slot.scroll);
    startup::mark(qPrintable(pages_->tabText(index)));
    for (int companion : slot.companions) buildPage(companion);
    fillDisplayTypeCopies();
    markAbsentSlots();
}

void TForm3::fitIntoWindow(QWidget* page, QScrollArea* scroll) {
    scroll->setWidget(page);
    // The page's requests whose states no page registers are disabled, with the reason.
    kit::disableUnavailable(page, loop().states());
    kit::putCaptionsFirst(page);
    // The page's own tab rows pass Ctrl+Tab and its kin on to the window's.
    for (QTabBar* bar : page->findChildren<QTabBar*>()) bar->installEventFilter(tabRows_);
    // A page control whose tabs only the program switches has no tab stop of its own:
    // its hidden tab bar would hold the focus.
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>())
        if (tabs->tabBar()->isHidden()) tabs->setFocusPolicy(Qt::NoFocus);
    // A widget put into the window joins the end of its Tab order: the page's controls,
    // in their own order, go after the last stop before the page (the tab row).
    QWidget* before = scroll->previousInFocusChain();
    while (before && before != this &&
           (before->isAncestorOf(scroll) || page->isAncestorOf(before) || before->focusPolicy() == Qt::NoFocus))
        before = before->previousInFocusChain();
    if (!before || before == this) return;
    std::vector<QWidget*> stops;
    for (QWidget* w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) stops.push_back(w);
    for (QWidget* w : stops) {
        QWidget::setTabOrder(before, w);
        before = w;
    }
}

bool TForm3::event(QEvent* event) {
    // Once the window has shown, the pages not built yet are built one at a time while
    // the user has not yet reached for them: the first switch to a tab, and the
    // configuration the handshake unpacks, then find their page there.
    if (event->type() == QEvent::Paint && !prebuildStarted_) {
        prebuildStarted_ = true;
        QTimer::singleShot(0, this, [this] { buildNextPage(); });
    }
    return QMainWindow::event(event);
}

void TForm3::buildNextPage() {
    // The pages "Config" needs go first, each in its own pause, so no pause is long.
    static constexpr int kFirst[] = {2, 17, 0};
    for (int index : kFirst)
        if (!pageBuilt(index)) return prebuildThen(index);
    for (int index = 0; index < static_cast<int>(pageSlots_.size()); ++index)
        if (!pageBuilt(index)) return prebuildThen(index);
    startup::mark("every page built");
}

void TForm3::prebuildThen(int index) {
    buildPage(index);
    QTimer::singleShot(0, this, [this] { buildNextPage(); });
}

ConfigPage& TForm3::configPage() {
    buildPage(0);
    return *configPage_;
}

void TForm3::fillDisplayTypeCopies() {
    // The display-type boxes of "Screen Setup" and "Installer" offer the "Config" page's list.
    const SharedEditors& shared = pageContext_->shared;
    if (!shared.lcdTypes) return;
    for (; displayTypeCopiesFilled_ < shared.lcdTypeCopies.size(); ++displayTypeCopiesFilled_)
        replaceItems(shared.lcdTypeCopies[displayTypeCopiesFilled_], shared.lcdTypes);
}

void TForm3::markAbsentSlots() {
    // An absent disk also marks its image slot's file box; nothing clears that mark.
    for (size_t i = 0; i < absentSlots_.size(); ++i)
        if (QLineEdit* box = pageContext_->shared.imageSlotBoxes[i]; box && absentSlots_[i])
            box->setStyleSheet("QLineEdit { background-color: #ff0000; color: white; }");
}

void TForm3::buildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setFixedHeight(21);
    auto* strip = new QWidget(statusBar_);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (int i = 0; i < 7; ++i) {
        auto* l = new ValueLabel(QString("StatusPanel%1").arg(i), kStatusPanelNames[i], {}, strip);
        l->setToolTip(kStatusPanelNames[i]);
        l->setMinimumWidth(kStatusPanelWidths[i]);
        if (i != 1) l->setMaximumWidth(kStatusPanelWidths[i] + 40);
        statusPanels_[static_cast<size_t>(i)] = l;
        h->addWidget(l, i == 1 ? 1 : 0);
    }
    statusBar_->addWidget(strip, 1);
    setStatusBar(statusBar_);
    panelTimer_ = new QTimer(this);
    panelTimer_->setSingleShot(true);
    connect(panelTimer_, &QTimer::timeout, this, [this] {
        for (int i = 2; i < 7; ++i) showPanel(i);
    });

    statusMenu_ = new QMenu(this);
    statusMenu_->setObjectName("PopupMenu1");
    QAction* visible = statusMenu_->addAction("Visible");
    visible->setObjectName("Visible1");
    // The "Config" tab is always shown; choosing the item changes nothing visible.
    connect(visible, &QAction::triggered, this, [this] {
        pages_->setTabVisible(0, true);
        tabRows_->refresh();
    });
    statusBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(statusBar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { statusMenu_->popup(statusBar_->mapToGlobal(pos)); });
}

void TForm3::startUp() {
    portSelector_->setNrComm(&comm());
    // A port given on the command line (or the simulated module's) is selected at start.
    if (!extraPorts_.empty()) {
        // Given as a link (/dev/serial/by-id/...), it is listed under the system's name.
        comm().SelectPort(extraPorts_.front().path);
    }
    chooseTheOnlyPort();
    startup::mark("port list");
    // Ports plugged in or pulled out while running appear in the selector.
    portWatcher_ = portMonitor_ ? std::make_unique<PortWatcher>(comm(), std::move(portMonitor_))
                                : std::make_unique<PortWatcher>(comm());
    // Without hot-plug news the list is made fresh whenever it is looked at.
    portSelector_->setRescanOnOpen(!portWatcher_->watching());
    startup::mark("port watcher");
    // A port being waited for is tried the moment one appears.
    connect(portWatcher_.get(), &PortWatcher::portsChanged, this, [this] {
        chooseTheOnlyPort();
        loop().PortsChanged();
    });
}

void TForm3::chooseTheOnlyPort() {
    // As for the command line; with none or several the user picks (never a "COM3" of
    // nowhere).
    comm().ChooseTheOnlyPort();
}

connection::LinkType TForm3::linkType() const {
    switch (linkType_->itemIndex()) {
    case 1: return connection::LinkType::Bluetooth;
    case 2: return connection::LinkType::WiFi;
    default: return connection::LinkType::Uart;
    }
}

void TForm3::connectToModule() {
    if (!comm().PortChosen()) {
        const QString why = comm().GetDeviceList().empty()
                                ? "No serial port found: plug in the adapter (or pair the Bluetooth module), then "
                                  "press \"Connect\"."
                                : "Choose the module's port in the list above, then press \"Connect\".";
        showLinkText(why, why);
        statusText(1, why.toStdString());
        return;
    }
    link_->connect([this] { return linkType(); });
}

void TForm3::disconnectFromModule() { loop().Disconnect(); }

QString TForm3::statusText(int panel) const {
    if (panel < 0 || panel >= 7) return {};
    return panelTexts_[static_cast<size_t>(panel)];
}

QString TForm3::capacityShown(int disk) const {
    if (disk < 0 || disk >= 5) return {};
    return capacityBoxes_[static_cast<size_t>(disk)]->text();
}

QString TForm3::versionShown() const { return versionText_->text(); }

QString TForm3::versionDateShown() const { return versionDate_->text(); }

void TForm3::statusText(int panel, const std::string& text) {
    if (panel < 0 || panel >= 7) return;
    panelTexts_[static_cast<size_t>(panel)] = QString::fromStdString(text);
    // Messages are shown at once. The figures (state, byte counts, speed) change with
    // every pass; they are drawn a few times a second, so drawing never holds up a reply.
    if (panel <= 1) showPanel(panel);
    else if (!panelTimer_->isActive()) panelTimer_->start(kFigureRepaintMs);
}

void TForm3::showPanel(int panel) {
    ValueLabel* l = statusPanels_[static_cast<size_t>(panel)];
    const QString& t = panelTexts_[static_cast<size_t>(panel)];
    if (l->text() != t) {
        l->setText(t);
        // A bare figure says what it counts in its tooltip; it is spoken with its name.
        l->setToolTip(t.isEmpty() ? QString(kStatusPanelNames[panel])
                                  : QString("%1: %2").arg(kStatusPanelNames[panel], t));
    }
}

void TForm3::errorRaised(const std::string& message) { showError(QString::fromStdString(message)); }

void TForm3::showError(const QString& message) {
    // Non-modal, so the loop is never re-entered from a nested event loop.
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok, this);
    box->setObjectName("ErrorBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm3::portOpeningStarted() { portOpenPicture_->setVisible(false); }

void TForm3::portOpeningEnded() {
    pages_->setEnabled(true);
    portOpenPicture_->setVisible(true);
}

void TForm3::moduleWoken() {
    // The page shown from now on is built before it shows.
    page(pages_->currentIndex());
    titlePicture_->setVisible(false);
    pages_->setVisible(true);
}

void TForm3::connectionEnded() { emit connectionClosed(); }

void TForm3::beforeSlowAttempt() {
    // Without hot-plug news, a port plugged in (or back under another name) is found
    // only by looking: once before each of the slow attempts.
    if (!portWatcher_->watching()) comm().Update();
}

void TForm3::linkChanged(const connection::LinkStatus& s) {
    using connection::LinkStatus;
    const QString port = QString::fromStdString(s.port);
    const QString shownPort = unbroken(port, linkState_->fontMetrics(), linkState_->width() > 40 ? linkState_->width() - 4 : 140);
    const QString why = QString::fromStdString(s.why);
    // The line says where the link stands in a few words; the tooltip says it whole.
    QString text, whole;
    switch (s.kind) {
    case LinkStatus::Connecting:
        // The same count as "try connect N" in the status bar: the attempts that failed.
        text = s.attempts == 0 ? QString("Connecting to %1…").arg(shownPort)
                               : QString("Connecting to %1, attempt %2…").arg(shownPort).arg(s.attempts);
        whole = s.attempts == 0 ? QString("Connecting to %1…").arg(port)
                                : QString("Connecting to %1, attempt %2: %3").arg(port).arg(s.attempts).arg(why);
        break;
    case LinkStatus::PortOpen:
        text = "Port open, waiting for the module…";
        whole = QString("%1 is open at %2 bit/s, waiting for the module…").arg(port).arg(s.baudRate);
        break;
    case LinkStatus::Silent:
        text = QString("No answer on %1: is the module powered, is this its port, is the link type (%2) right?")
                   .arg(shownPort, linkTypeFor(s.baudRate, linkType_->itemIndex()));
        whole = QString("%1 is open at %2 bit/s, but the module does not answer. Is it powered? Is %1 its port? Is "
                        "the link type (%3) right?")
                    .arg(port).arg(s.baudRate).arg(linkTypeFor(s.baudRate, linkType_->itemIndex()));
        break;
    case LinkStatus::WaitingForLink:
        text = whole = QString::fromStdString(connection::linkWaitText(s.port, linkType_->itemIndex() == 1));
        break;
    case LinkStatus::Failed:
        text = whole = QString("Not connected: %1").arg(why);
        break;
    case LinkStatus::Connected:
        // A WiFi bridge runs its serial side as it is set up; the tool sets no rate there.
        text = serial::isTcpPortName(s.port) ? QString("Connected to %1").arg(shownPort)
                                             : QString("Connected to %1 at %2 bit/s").arg(shownPort).arg(s.baudRate);
        whole = serial::isTcpPortName(s.port) ? QString("Connected to %1").arg(port)
                                              : QString("Connected to %1 at %2 bit/s").arg(port).arg(s.baudRate);
        break;
    case LinkStatus::Lost:
        text = QString("Connection lost: %1 went away. Press \"Connect\" to start again.").arg(shownPort);
        whole = QString("Connection lost: %1 went away. Press \"Connect\" to start again.").arg(port);
        break;
    case LinkStatus::Disconnected:
        text = whole = why.isEmpty() ? QString("Not connected") : "Not connected. " + why;
        break;
    }
    showLinkText(text, whole);
    const bool connected = s.kind == LinkStatus::Connected;
    // The plug and the capacities belong to a module that answers: greyed otherwise.
    portOpenPicture_->setEnabled(connected);
    const bool open = s.kind == LinkStatus::PortOpen || s.kind == LinkStatus::Silent;
    portOpenPicture_->setToolTip(connected ? "Connected" : open ? "Port open, no answer from the module yet" : "Port closed");
    paintCapacities(connected);
}

void TForm3::showLinkText(const QString& text, const QString& whole) {
    linkState_->setText(text);
    linkState_->setToolTip(whole);
    // The whole text (a long port's path is shortened on the screen) follows as its description.
    linkState_->setAccessibleDescription(whole);
}

void TForm3::paintCapacities(bool connected) {
    for (int i = 0; i < 5; ++i) {
        QLineEdit* e = capacityBoxes_[static_cast<size_t>(i)];
        e->setEnabled(connected);
        if (!connected || !capacities_) {
            e->setStyleSheet({});
            continue;
        }
        const QColor c = capacities_->present(i) ? QColor(0, 128, 0) : QColor(255, 0, 0);
        e->setStyleSheet(QString("QLineEdit { background-color: %1; color: white; }").arg(c.name()));
    }
}

void TForm3::showCapacities(const connection::CapacityReport& report) {
    capacities_ = report;
    paintCapacities(true);
    for (int i = 0; i < 5; ++i) {
        QLineEdit* e = capacityBoxes_[static_cast<size_t>(i)];
        e->setText(QString::number(report.megabytes(i)));
        if (i < 4 && !report.present(i)) absentSlots_[static_cast<size_t>(i)] = true;
    }
    markAbsentSlots();
}

void TForm3::configReceived(const connection::VersionLabels& versions) {
    configPage().ParseSys();
    // The commands answered with the configuration say what became of it.
    namespace cmd = connection::cmd;
    switch (session().request.RequestCommand) {
    case cmd::EraseConfig:
        statusText(1, "The module erased its configuration; the \"Config\" page shows the factory settings it has now");
        break;
    case cmd::ResetLogBooks: statusText(1, "The module reset all its log books"); break;
    case cmd::FormatFlash1: statusText(1, "The module formatted external flash 1; send the disk images again"); break;
    case cmd::LowSpiSpeed: statusText(1, "The module took the low SPI speed"); break;
    default: statusText(1, "Read the configuration from the module"); break;
    }
    // The two texts share a character, often a blank: shown without blanks at the ends.
    versionText_->setText(QString::fromLatin1(versions.firmware.data(), static_cast<int>(versions.firmware.size())).trimmed());
    versionDate_->setText(QString::fromLatin1(versions.date.data(), static_cast<int>(versions.date.size())).trimmed());
    emit configurationShown();
}

void TForm3::closeEvent(QCloseEvent* event) {
    // Closing ends a running connection as "Disconnect" does: exit frame, port closed.
    loop().Shutdown();
    QMainWindow::closeEvent(event);
}

}  // namespace orvanta::ui
