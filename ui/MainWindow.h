#pragma once
// TForm3: the one window. It owns the module link (serial component, connection loop,
// records), shows what the loop reports, and maps its editors to and from records.
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "connection/ConnectionLoop.h"
#include "connection/ModuleLink.h"
#include "connection/Session.h"
#include "connection/qt/QtScheduler.h"
#include "serial/PortMonitor.h"
#include "serial/TnrComm.h"

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;
class QGroupBox;

namespace orvanta::ui {

class RadioGroup;
class PortWatcher;
class UploadProgress;
class TabRows;
class TnrDeviceBox;
class ValueLabel;
struct PageContext;

struct WindowOptions {
    // Where ports come from; the platform's own when empty.
    std::unique_ptr<serial::PortSource> portSource;
    // Ports to list besides those found, selected at start when given (--port, --simulate).
    std::vector<serial::FoundPort> extraPorts;
    // The user's data folder ("to.bin"); the platform's per-user application data folder when empty.
    QString dataFolder;
    // Where news of ports plugged in or pulled out comes from; the platform's own when empty.
    std::unique_ptr<serial::PortMonitor> portMonitor;
};

class ConfigPage;
class MaintenancePage;

class TForm3 : public QMainWindow, private connection::ModuleLinkObserver {
    Q_OBJECT
public:
    explicit TForm3(WindowOptions options = {}, QWidget* parent = nullptr);
    ~TForm3() override;

    connection::Session& session() { return link_->session(); }
    connection::ConnectionLoop& loop() { return link_->loop(); }
    serial::TnrComm& comm() { return link_->comm(); }
    QString statusText(int panel) const;
    // What the left panel shows: a disk's capacity box (0..3, 4 the SD card) and the two
    // version texts; and the page control. For the scripted check and the screenshots.
    QString capacityShown(int disk) const;
    QString versionShown() const;
    QString versionDateShown() const;
    QTabWidget* pageControl() const { return pages_; }
    // The page under the page control's tab at index, built now if it was not yet. Pages
    // are built the first time their tab is shown, or when other work needs their editors.
    QWidget* page(int index);
    bool pageBuilt(int index) const;
    // The link type chosen under "Link" (RadioGroup1): "UART", "Bluetooth" or "WiFi".
    connection::LinkType linkType() const;

    // Before the window is first shown: no larger than the screen's free area.
    void fitToScreen();

    // "Connect" (Button8, Button4) and "Disconnect" (Button3).
    void connectToModule();
    void disconnectFromModule();

signals:
    // The configuration reply has been unpacked into the editors.
    void configurationShown();
    void connectionClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // LoopObserver
    void statusText(int panel, const std::string& text) override;
    void errorRaised(const std::string& message) override;
    void portOpeningStarted() override;
    void portOpeningEnded() override;
    void moduleWoken() override;
    void connectionEnded() override;
    void linkChanged(const connection::LinkStatus& status) override;
    void beforeSlowAttempt() override;
    // HandshakeView
    void showCapacities(const connection::CapacityReport& report) override;
    // The configuration reply is in SysRecord: the page shows it, the side panel its versions.
    void configReceived(const connection::VersionLabels& versions) override;

    void buildWindow();
    QWidget* buildLeftPanel();
    QWidget* buildRightPanel();
    QWidget* buildCentre();
    // A tab whose page is built by build when first needed; needs: pages built before it,
    // companions: pages built with it (their editors serve each other).
    void addPage(const char* name, const QString& caption, bool tabShown, std::function<QWidget*()> build,
                 std::vector<int> needs = {}, std::vector<int> companions = {});
    void buildPage(int index);
    // After the first paint: the next page not built yet, one a pause.
    void buildNextPage();
    void prebuildThen(int index);
    // What the window does for every page once it is built: its protocol states known,
    // the names spoken, its place in the Tab order.
    void fitIntoWindow(QWidget* page, QScrollArea* scroll);
    ConfigPage& configPage();
    // The "Config" page's display types offered in the boxes built since the last call.
    void fillDisplayTypeCopies();
    // The image page's file boxes of absent disks, marked once that page is built.
    void markAbsentSlots();
    void buildStatusBar();
    void showPanel(int panel);
    // FormCreate: what the window does once built (the service database, the display
    // types, the port selector and its watcher).
    void startUp();
    void showError(const QString& message);
    // The capacity boxes in their colours while connected, greyed otherwise.
    void paintCapacities(bool connected);
    // The connection line: a few words, the whole of it in its tooltip and spoken name.
    void showLinkText(const QString& text, const QString& whole);
    // Chooses the port when the system lists exactly one and none is chosen.
    void chooseTheOnlyPort();

    std::unique_ptr<connection::QtScheduler> scheduler_;
    // The serial component (nrComm1), the loop, the session and the shared states.
    std::unique_ptr<connection::ModuleLink> link_;
    connection::Registration emulatorStates_;
    std::unique_ptr<serial::PortMonitor> portMonitor_;  // until the watcher takes it
    std::unique_ptr<PortWatcher> portWatcher_;  // after link_: it goes first
    std::vector<serial::FoundPort> extraPorts_;
    std::unique_ptr<PageContext> pageContext_;

    // Left panel.
    TnrDeviceBox* portSelector_ = nullptr;       // nrDeviceBox1
    QPushButton* connectButton_ = nullptr;       // Button8
    QPushButton* disconnectButton_ = nullptr;    // Button3
    ValueLabel* linkState_ = nullptr;                // where the link stands, in words
    QLabel* portOpenPicture_ = nullptr;          // Image1
    QPushButton* rebootButton_ = nullptr;        // BitBtn72
    std::array<QLineEdit*, 5> capacityBoxes_{};  // Edit6..Edit10
    std::optional<connection::CapacityReport> capacities_;
    ValueLabel* versionText_ = nullptr;              // Label161
    ValueLabel* versionDate_ = nullptr;              // Label170
    RadioGroup* linkType_ = nullptr;             // RadioGroup1

    // Centre.
    QLabel* titlePicture_ = nullptr;             // Image62
    QTabWidget* pages_ = nullptr;                // cxPageControl1
    TabRows* tabRows_ = nullptr;  // the page control's tab row, wrapping onto several lines
    struct PageSlot {
        QString name;
        std::function<QWidget*()> build;
        std::vector<int> needs, companions;
        QScrollArea* scroll = nullptr;
        QWidget* page = nullptr;
    };
    std::vector<PageSlot> pageSlots_;
    ConfigPage* configPage_ = nullptr;
    size_t displayTypeCopiesFilled_ = 0;
    bool prebuildStarted_ = false;
    // Disks reported absent since start (the mark on their image slot is never cleared).
    std::array<bool, 4> absentSlots_{};

    QProgressBar* progressBar_ = nullptr;        // ProgressBar1
    UploadProgress* uploadProgress_ = nullptr;   // what an image upload shows
    QStatusBar* statusBar_ = nullptr;            // StatusBar1
    std::array<ValueLabel*, 7> statusPanels_{};
    std::array<QString, 7> panelTexts_;          // what each panel says (figures drawn by panelTimer_)
    QTimer* panelTimer_ = nullptr;
    static constexpr int kFigureRepaintMs = 100;
    QMenu* statusMenu_ = nullptr;                // PopupMenu1
};

}  // namespace orvanta::ui
