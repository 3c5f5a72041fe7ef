// "Firmware load": kept in the page control but never shown, and disabled. Its Send
// buttons post a request that the connection loop does not act on.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

#include "transfer/ImageUploadRequest.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"

namespace orvanta::ui {

namespace {

// The Qt object names of one row's file box, chooser button and Send button.
struct FirmwareRow {
    const char* fileBox;
    const char* choose;
    const char* send;
};

// One entry per firmware row. The row index also selects the default file and kind from transfer's
// tables.
constexpr std::array<FirmwareRow, transfer::kFirmwareRows> kRows{{
    {"Edit1", "BitBtn1", "BitBtn2"},
    {"Edit2", "BitBtn3", "BitBtn4"},
    {"Edit3", "BitBtn5", "BitBtn6"},
    {"Edit4", "BitBtn7", "BitBtn8"},
}};
class FirmwarePage : public QWidget {
public:
    // ctx is captured by reference in the button handlers, so it must outlive the page.
    explicit FirmwarePage(PageContext& ctx) {
        setObjectName("TabSheet2");
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(8, 8, 8, 8);
        auto* group = makeGroup("GroupBoxFirmware", "Firmware", this);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(8, 10, 8, 8);
        grid->setColumnStretch(1, 1);
        for (int r = 0; r < transfer::kFirmwareRows; ++r) {
            const FirmwareRow& row = kRows[static_cast<size_t>(r)];
            const QString defaultFile = transfer::kFirmwareDefaultFile[static_cast<size_t>(r)];
            const uint8_t kind = transfer::kFirmwareKindOfRow[static_cast<size_t>(r)];

            auto* caption = new QLabel(defaultFile, group);
            caption->setFont(boldFont(caption));
            auto* box = new QLineEdit(group);
            box->setPlaceholderText("Select file....");
            box->setObjectName(row.fileBox);
            box->setMinimumWidth(260);
            auto* choose = makeButton(row.choose, "...", group);
            choose->setFixedWidth(32);
            auto* send = makeButton(row.send, "Send", group);
            kit::declareRequest(send, connection::state::FirmwareUpload);
            // Starts disabled. chooseRowFile() is handed the button with the box, and the Send
            // request is also declared against the upload state.
            send->setEnabled(false);
            // The fourth row's file box and chooser are disabled as well, so no file can be chosen
            // for it on this page.
            if (r == 3) {
                box->setEnabled(false);
                choose->setEnabled(false);
            }
            grid->addWidget(caption, r, 0);
            grid->addWidget(box, r, 1);
            grid->addWidget(choose, r, 2);
            grid->addWidget(send, r, 3);

            connect(choose, &QPushButton::clicked, this,
                    [&ctx, box, send, defaultFile] { chooseRowFile(ctx.window, box, send, defaultFile); });
            // The file name goes into the shared session request and the row's kind into firmware_
            // before the upload state is posted.
            connect(send, &QPushButton::clicked, this, [this, &ctx, box, kind] {
                ctx.session.request.RequestFileName = fileNameBytes(box->text());
                firmware_.FirmwareKind = kind;
                ctx.loop.Post(connection::state::FirmwareUpload);
            });
        }
        v->addWidget(group);
        v->addStretch(1);
    }

private:
    // What a Send would hand the upload, which this version does not perform.
    transfer::FirmwareRequest firmware_;
};

}  // namespace

// Returned without a parent; the caller's page control must take it over.
QWidget* createFirmwarePage(PageContext& ctx) { return new FirmwarePage(ctx); }

}  // namespace orvanta::ui
