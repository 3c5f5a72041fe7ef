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

QGroupBox* buildProtected(PageContext& ctx, QWidget* parent, connection::Registration& states) {
    QGroupBox* g = makeGroup("GroupBox40", "Protected internal memory", parent);
    // Locked until the installer's code is entered; every start begins locked.
    g->setEnabled(false);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(8);

    QStringList versions;
    for (std::string_view v : installer::kHwVersions) versions << q(v);
    auto* version = new ComboBox("ComboBox7", versions, q(installer::kStartHwVersion), true, g);
    version->setAccessibleName("Hardware version to write into the protected memory");
    QPushButton* setVersion = makeButton("Button5122222", "Set", g);
    setVersion->setAccessibleName("Set the hardware version");
    // The window copies the display types of the "Config" page in at start-up.
    auto* type = new ComboBox("ComboBox2", {}, q(installer::kStartLcdType), false, g);
    ctx.shared.lcdTypeCopies.push_back(type);
    type->setMinimumContentsLength(24);
    type->setAccessibleName("LCD type to write into the protected memory");
    QPushButton* setType = makeButton("Button6errr", "Set", g);
    setType->setAccessibleName("Set the LCD type");

    grid->addWidget(new QLabel("1. HardWare Version", g), 0, 0);
    grid->addWidget(version, 1, 0);
    grid->addWidget(setVersion, 1, 1);
    grid->addWidget(new QLabel("2. LCD type", g), 2, 0);
    grid->addWidget(type, 3, 0);
    grid->addWidget(setType, 3, 1);
    grid->addWidget(new QLabel("/16", g), 3, 2);
    auto* warning = new QLabel(
        "The hardware version can be written only once, the display type at most 16 times. "
        "Both take precedence over the same settings of the configuration.",
        g);
    warning->setWordWrap(true);
    grid->addWidget(warning, 4, 0, 1, 3);
    grid->setColumnStretch(0, 1);

    // The states send what the handler posted: the value, twice.
    states += connection::addRxRecordSendState(ctx.loop.states(), req::SetHardwareVersion.state, 2, [&ctx, setVersion] {
        setVersion->setEnabled(false);
        ctx.showStatus(QString("Sent hardware version %1 to the module's protected memory")
                           .arg(ctx.session.RxRecord[0]));
    });
    states += connection::addRxRecordSendState(ctx.loop.states(), req::SetLcdType.state, 2, [&ctx, setType] {
        setType->setEnabled(false);
        ctx.showStatus(QString("Sent LCD type %1 to the module's protected memory").arg(ctx.session.RxRecord[0]));
    });
    kit::declareRequest(setVersion, req::SetHardwareVersion.state);
    kit::declareRequest(setType, req::SetLcdType.state);

    QObject::connect(setVersion, &QPushButton::clicked, setVersion, [&ctx, version, setVersion] {
        const QString text = version->text();
        const std::optional<uint8_t> value = installer::hardwareVersion(text.toStdString());
        if (!value) {
            ctx.showError(QString("The hardware version must be a whole number from 0 to 255; \"%1\" is not.").arg(text));
            return;
        }
        confirmThenPost(ctx, setVersion,
                        QString("Write hardware version %1 into the module's protected memory?\n\n"
                                "The hardware version can be written only once.")
                            .arg(*value),
                        installer::protectedPayload(*value), req::SetHardwareVersion);
    });
    QObject::connect(setType, &QPushButton::clicked, setType, [&ctx, type, setType] {
        const int index = type->itemIndex();
        const uint8_t value = installer::lcdTypeValue(index);
        const QString chosen = index < 0 ? QString("no display type chosen") : type->itemText(index);
        confirmThenPost(ctx, setType,
                        QString("Write LCD type %1 (%2) into the module's protected memory?\n\n"
                                "The display type can be changed at most 16 times.")
                            .arg(value)
                            .arg(chosen.isEmpty() ? QString("an entry without a name") : chosen),
                        installer::protectedPayload(value), req::SetLcdType);
    });
    return g;
}

QGroupBox* buildInstallerInfo(PageContext& ctx, QWidget* parent, connection::Registration& states) {
    const auto& fields = installer::infoDescription();
    QGroupBox* g = makeGroup("GroupBoxInstallerInfo", q(fields.caption("installerName")), parent);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(4);
    auto* name = new QLineEdit("Installer Name", g);
    name->setObjectName(q(fields.field("installerName").editor));
    name->setMaxLength(static_cast<int>(installer::kNameMaxLength));
    name->setAccessibleName(q(fields.field("installerName").said()));
    auto* date = new QDateEdit(QDate(2019, 12, 2), g);
    date->setObjectName(q(fields.field("installationDate").editor));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    date->setAccessibleName("Date of installation");
    grid->addWidget(name, 0, 0);
    grid->addWidget(new QLabel(q(fields.caption("installationDate")), g), 1, 0);
    grid->addWidget(date, 2, 0);

    states += connection::addRxRecordSendState(ctx.loop.states(), req::SaveInstallerInfo.state, installer::kInfoSize,
                                               [&ctx] { ctx.showStatus("Sent the installer's name and date to the module"); });
    QPushButton* save = kit::handlerButton(g, "BitBtn61", "Save Installer info", req::SaveInstallerInfo.state,
                                           [&ctx, name, date] {
        const QDate d = date->date();
        const std::u16string dateText = installer::dateText(
            QLocale().toString(d, QLocale::ShortFormat).toStdU16String(), d.day(), d.month(), d.year());
        installer::InstallerInfo info{};
        try {
            info = installer::packInfo(name->text().toStdU16String(), dateText);
        } catch (const installer::TextFieldError& err) {
            // Nothing is sent rather than a garbled name.
            ctx.showError(QString::fromStdString(err.what()));
            return;
        }
        ctx.loop.PostPayload(req::SaveInstallerInfo, info);
    }, true);
    grid->addWidget(save, 3, 0);
    grid->setColumnStretch(1, 1);
    return g;
}

QGroupBox* buildLogin(PageContext& ctx, QWidget* parent, QGroupBox* locked) {
    const std::array<QPushButton*, 2> setButtons{locked->findChild<QPushButton*>("Button5122222"),
                                                 locked->findChild<QPushButton*>("Button6errr")};
    QGroupBox* g = makeGroup("GroupBoxLogin", "Installer login", parent);
    auto* grid = new QGridLayout(g);
    grid->addWidget(new QLabel("Enter Login", g), 0, 0);
    SpinEdit* code = kit::spin("LoginSpinEdit", installer::kLoginMin, installer::kLoginMax, installer::kLoginMin, 1, g);
    code->setMinimumWidth(80);
    code->setAccessibleName("Installer login code");
    grid->addWidget(code, 1, 0);
    QPushButton* login = makeButton("Button18342", "Login", g);
    grid->addWidget(login, 1, 1);
    grid->setColumnStretch(2, 1);
    QWidget* window = ctx.window;
    QObject::connect(login, &QPushButton::clicked, login, [&ctx, window, code, locked, setButtons] {
        const installer::Login result = installer::login(code->value());
        switch (result) {
        case installer::Login::Unlock:
            locked->setEnabled(true);
            for (QPushButton* b : setButtons) kit::setEnabledIfAvailable(b, true);
            return;
        case installer::Login::LevelWarningsOff:
        case installer::Login::LevelWarningsOn: {
            // The coolant and oil level warnings of the extra coding always go together.
            const bool on = result == installer::Login::LevelWarningsOn;
            for (QCheckBox* c : ctx.shared.levelWarnings) need(c, "CheckBox48/49").setChecked(on);
            return;
        }
        case installer::Login::Invalid: break;
        }
        // Not modal: the connection loop keeps running while the box is up.
        // A message, not a question: its one button is OK.
        auto* box = new QMessageBox(QMessageBox::Warning, window->windowTitle(), "Invalide login", QMessageBox::Ok,
                                    window);
        box->setObjectName("LoginWarning");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    return g;
}

QGroupBox* buildSdSetup(PageContext& ctx, QWidget* parent) {
    QGroupBox* g = makeGroup("GroupBoxSdSetup", "SD download setup", parent);
    auto* grid = new QGridLayout(g);
    // Both belong to the system configuration: "2.Save Config" sends them.
    const records::Field& bus = records::sys::description().field("sdBus4Bit");
    const records::Field& divider = records::sys::description().field("sdSpeedDivider");
    ctx.shared.sdBus4Bit = makeCheck(q(bus.editor), q(bus.caption), g);
    ctx.shared.sdSpeedDivider = kit::spin(q(divider.editor), static_cast<int>(divider.range.min),
                                          static_cast<int>(divider.range.max), 1, 1, g);
    grid->addWidget(ctx.shared.sdBus4Bit, 0, 0, 1, 2);
    kit::addRow(grid, 1, q(divider.caption), ctx.shared.sdSpeedDivider);
    grid->setColumnStretch(2, 1);
    return g;
}

class InstallerPage : public QWidget {
public:
    explicit InstallerPage(PageContext& ctx) {
        setObjectName("TabSheet21");
        auto* columns = new QHBoxLayout(this);
        columns->setContentsMargins(6, 6, 6, 6);
        columns->setSpacing(8);
        QGroupBox* locked = buildProtected(ctx, this, states_);
        auto* left = new QVBoxLayout;
        left->addWidget(buildLogin(ctx, this, locked));
        left->addWidget(locked);
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->addWidget(buildInstallerInfo(ctx, this, states_));
        right->addWidget(buildSdSetup(ctx, this));
        right->addStretch(1);
        columns->addLayout(left, 3);
        columns->addLayout(right, 2);
        columns->addStretch(1);
        kit::fitGroupTitles(this);
    }

private:
    // The protected memory's and the installer information's states; they use the
    // page's buttons, so they go with the page.
    connection::Registration states_;
};

}  // namespace

QWidget* createInstallerPage(PageContext& ctx) { return new InstallerPage(ctx); }

}  // namespace orvanta::ui
