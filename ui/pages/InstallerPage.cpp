// "Installer": the protected hardware version and LCD type (behind the installer's
// login), the installer's name and date, and the SD card settings of the configuration.
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "connection/GenericStates.h"
#include "records/Installer.h"
#include "records/SysConfig.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"

namespace orvanta::ui {

namespace {

using kit::q;

namespace installer = records::installer;
namespace req = connection::req;

// The protected memory takes few writes: the value is named and confirmed first; only
// Yes packs it and posts. The button locks itself once the value has gone out (each value
// is sent at most once per unlock); a Yes that sends nothing (not connected) leaves it be.
void confirmThenPost(PageContext& ctx, QWidget* owner, const QString& question, std::array<uint8_t, 2> payload,
                     connection::Request request) {
    kit::confirmThen(ctx, owner, question, [&ctx, payload, request] { ctx.loop.PostPayload(request, payload); });
}

class InstallerPage : public QWidget {
public:
    explicit InstallerPage(PageContext& ctx) : ctx_(ctx) {
        setObjectName("TabSheet21");
        auto* columns = new QHBoxLayout(this);
        columns->setContentsMargins(6, 6, 6, 6);
        columns->setSpacing(8);
        QGroupBox* locked = buildProtected();
        auto* left = new QVBoxLayout;
        left->addWidget(buildLogin());
        left->addWidget(locked);
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->addWidget(buildInstallerInfo());
        right->addWidget(buildSdSetup());
        right->addStretch(1);
        columns->addLayout(left, 3);
        columns->addLayout(right, 2);
        columns->addStretch(1);
        kit::fitGroupTitles(this);
    }

private:
    QGroupBox* buildProtected() {
        locked_ = makeGroup("GroupBox40", "Protected internal memory", this);
        QGroupBox* g = locked_;
        // Locked until the installer's code is entered; every start begins locked.
        g->setEnabled(false);
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(4);
        grid->setHorizontalSpacing(8);

        QStringList versions;
        for (std::string_view v : installer::kHwVersions) versions << q(v);
        version_ = new ComboBox("ComboBox7", versions, q(installer::kStartHwVersion), true, g);
        version_->setAccessibleName("Hardware version to write into the protected memory");
        setVersion_ = makeButton("Button5122222", "Set", g);
        setVersion_->setAccessibleName("Set the hardware version");
        // The window copies the display types of the "Config" page in at start-up.
        lcdType_ = new ComboBox("ComboBox2", {}, q(installer::kStartLcdType), false, g);
        ctx_.shared.lcdTypeCopies.push_back(lcdType_);
        lcdType_->setMinimumContentsLength(24);
        lcdType_->setAccessibleName("LCD type to write into the protected memory");
        setLcdType_ = makeButton("Button6errr", "Set", g);
        setLcdType_->setAccessibleName("Set the LCD type");

        grid->addWidget(new QLabel("1. HardWare Version", g), 0, 0);
        grid->addWidget(version_, 1, 0);
        grid->addWidget(setVersion_, 1, 1);
        grid->addWidget(new QLabel("2. LCD type", g), 2, 0);
        grid->addWidget(lcdType_, 3, 0);
        grid->addWidget(setLcdType_, 3, 1);
        grid->addWidget(new QLabel("/16", g), 3, 2);
        auto* warning = new QLabel(
            "The hardware version can be written only once, the display type at most 16 times. "
            "Both take precedence over the same settings of the configuration.",
            g);
        warning->setWordWrap(true);
        grid->addWidget(warning, 4, 0, 1, 3);
        grid->setColumnStretch(0, 1);

        // The states send what the handler posted: the value, twice.
        auto& states = ctx_.loop.states();
        states_ += connection::addRxRecordSendState(states, req::SetHardwareVersion.state, 2, [this] {
            setVersion_->setEnabled(false);
            ctx_.showStatus(QString("Sent hardware version %1 to the module's protected memory")
                                .arg(ctx_.session.RxRecord[0]));
        });
        states_ += connection::addRxRecordSendState(states, req::SetLcdType.state, 2, [this] {
            setLcdType_->setEnabled(false);
            ctx_.showStatus(QString("Sent LCD type %1 to the module's protected memory").arg(ctx_.session.RxRecord[0]));
        });
        kit::declareRequest(setVersion_, req::SetHardwareVersion.state);
        kit::declareRequest(setLcdType_, req::SetLcdType.state);
        connect(setVersion_, &QPushButton::clicked, setVersion_, [this] { setHardwareVersion(); });
        connect(setLcdType_, &QPushButton::clicked, setLcdType_, [this] { setLcdType(); });
        return g;
    }

    // "Set" of "1. HardWare Version".
    void setHardwareVersion() {
        const QString text = version_->text();
        const std::optional<uint8_t> value = installer::hardwareVersion(text.toStdString());
        if (!value) {
            ctx_.showError(
                QString("The hardware version must be a whole number from 0 to 255; \"%1\" is not.").arg(text));
            return;
        }
        confirmThenPost(ctx_, setVersion_,
                        QString("Write hardware version %1 into the module's protected memory?\n\n"
                                "The hardware version can be written only once.")
                            .arg(*value),
                        installer::protectedPayload(*value), req::SetHardwareVersion);
    }

    // "Set" of "2. LCD type".
    void setLcdType() {
        const int index = lcdType_->itemIndex();
        const uint8_t value = installer::lcdTypeValue(index);
        const QString chosen = index < 0 ? QString("no display type chosen") : lcdType_->itemText(index);
        confirmThenPost(ctx_, setLcdType_,
                        QString("Write LCD type %1 (%2) into the module's protected memory?\n\n"
                                "The display type can be changed at most 16 times.")
                            .arg(value)
                            .arg(chosen.isEmpty() ? QString("an entry without a name") : chosen),
                        installer::protectedPayload(value), req::SetLcdType);
    }

    QGroupBox* buildInstallerInfo() {
        const auto& fields = installer::infoDescription();
        QGroupBox* g = makeGroup("GroupBoxInstallerInfo", q(fields.caption("installerName")), this);
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(4);
        name_ = new QLineEdit("Installer Name", g);
        name_->setObjectName(q(fields.field("installerName").editor));
        name_->setMaxLength(static_cast<int>(installer::kNameMaxLength));
        name_->setAccessibleName(q(fields.field("installerName").said()));
        date_ = new QDateEdit(QDate(2019, 12, 2), g);
        date_->setObjectName(q(fields.field("installationDate").editor));
        date_->setCalendarPopup(true);
        date_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        date_->setAccessibleName("Date of installation");
        grid->addWidget(name_, 0, 0);
        grid->addWidget(new QLabel(q(fields.caption("installationDate")), g), 1, 0);
        grid->addWidget(date_, 2, 0);

        states_ += connection::addRxRecordSendState(
            ctx_.loop.states(), req::SaveInstallerInfo.state, installer::kInfoSize,
            [this] { ctx_.showStatus("Sent the installer's name and date to the module"); });
        QPushButton* save = kit::handlerButton(g, "BitBtn61", "Save Installer info", req::SaveInstallerInfo.state,
                                               [this] { saveInstallerInfo(); }, true);
        grid->addWidget(save, 3, 0);
        grid->setColumnStretch(1, 1);
        return g;
    }

    // "Save Installer info".
    void saveInstallerInfo() {
        const QDate d = date_->date();
        const std::u16string dateText = installer::dateText(
            QLocale().toString(d, QLocale::ShortFormat).toStdU16String(), d.day(), d.month(), d.year());
        installer::InstallerInfo info{};
        try {
            info = installer::packInfo(name_->text().toStdU16String(), dateText);
        } catch (const installer::TextFieldError& err) {
            // Nothing is sent rather than a garbled name.
            ctx_.showError(QString::fromStdString(err.what()));
            return;
        }
        ctx_.loop.PostPayload(req::SaveInstallerInfo, info);
    }

    QGroupBox* buildLogin() {
        QGroupBox* g = makeGroup("GroupBoxLogin", "Installer login", this);
        auto* grid = new QGridLayout(g);
        grid->addWidget(new QLabel("Enter Login", g), 0, 0);
        code_ = kit::spin("LoginSpinEdit", installer::kLoginMin, installer::kLoginMax, installer::kLoginMin, 1, g);
        code_->setMinimumWidth(80);
        code_->setAccessibleName("Installer login code");
        grid->addWidget(code_, 1, 0);
        QPushButton* login = makeButton("Button18342", "Login", g);
        grid->addWidget(login, 1, 1);
        grid->setColumnStretch(2, 1);
        connect(login, &QPushButton::clicked, login, [this] { logIn(); });
        return g;
    }

    // "Login": the installer's code unlocks the protected memory, two others switch the
    // level warnings of the extra coding.
    void logIn() {
        const installer::Login result = installer::login(code_->value());
        switch (result) {
        case installer::Login::Unlock:
            locked_->setEnabled(true);
            for (QPushButton* b : {setVersion_, setLcdType_}) kit::setEnabledIfAvailable(b, true);
            return;
        case installer::Login::LevelWarningsOff:
        case installer::Login::LevelWarningsOn: {
            // The coolant and oil level warnings of the extra coding always go together.
            const bool on = result == installer::Login::LevelWarningsOn;
            for (QCheckBox* c : ctx_.shared.levelWarnings) need(c, "CheckBox48/49").setChecked(on);
            return;
        }
        case installer::Login::Invalid: break;
        }
        // Not modal: the connection loop keeps running while the box is up.
        // A message, not a question: its one button is OK.
        QWidget* window = ctx_.window;
        auto* box = new QMessageBox(QMessageBox::Warning, window->windowTitle(), "Invalide login", QMessageBox::Ok,
                                    window);
        box->setObjectName("LoginWarning");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }

    QGroupBox* buildSdSetup() {
        QGroupBox* g = makeGroup("GroupBoxSdSetup", "SD download setup", this);
        auto* grid = new QGridLayout(g);
        // Both belong to the system configuration: "2.Save Config" sends them.
        const records::Field& bus = records::sys::description().field("sdBus4Bit");
        const records::Field& divider = records::sys::description().field("sdSpeedDivider");
        SharedEditors& shared = ctx_.shared;
        shared.sdBus4Bit = makeCheck(q(bus.editor), q(bus.caption), g);
        shared.sdSpeedDivider = kit::spin(q(divider.editor), static_cast<int>(divider.range.min),
                                          static_cast<int>(divider.range.max), 1, 1, g);
        grid->addWidget(shared.sdBus4Bit, 0, 0, 1, 2);
        kit::addRow(grid, 1, q(divider.caption), shared.sdSpeedDivider);
        grid->setColumnStretch(2, 1);
        return g;
    }

    PageContext& ctx_;
    QGroupBox* locked_ = nullptr;         // GroupBox40, until the installer's code
    ComboBox* version_ = nullptr;         // ComboBox7
    QPushButton* setVersion_ = nullptr;   // Button5122222
    ComboBox* lcdType_ = nullptr;         // ComboBox2
    QPushButton* setLcdType_ = nullptr;   // Button6errr
    SpinEdit* code_ = nullptr;            // LoginSpinEdit
    QLineEdit* name_ = nullptr;           // the installer's name
    QDateEdit* date_ = nullptr;           // the installation date
    // The protected memory's and the installer information's states; they use the
    // page's buttons, so they go with the page.
    connection::Registration states_;
};

}  // namespace

QWidget* createInstallerPage(PageContext& ctx) { return new InstallerPage(ctx); }

}  // namespace orvanta::ui
