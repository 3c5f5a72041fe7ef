// "IMZ Disk Image Loader": one row per flash-disk image slot, send one or all of them,
// and the flash maintenance commands.
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>

#include "connection/Frames.h"
#include "transfer/ImageUpload.h"
#include "transfer/ImageUploadRequest.h"
#include "ui/Pictures.h"
#include "ui/UploadProgress.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"

namespace orvanta::ui {

namespace {

struct ImageRow {
    const char* caption;
    const char* hint;
    const char* fileBox;
    const char* choose;
    const char* send;
};

// Top to bottom; the slot numbers and default files are in transfer::kImageSlotOfRow.
constexpr std::array<ImageRow, transfer::kImageRows> kRows{{
    {"1. sys.imz", "text files/текстовые файлы", "Edit5", "BitBtn10", "BitBtn11"},
    {"2. fdisk.imz", "fonts/шрифты ", "Edit74", "BitBtn36", "BitBtn37"},
    {"3. disk1.imz", "open doors images / изображения открытых дверей", "Edit11", "BitBtn12", "BitBtn13"},
    {"4. backs.imz", "background images / фоновые изображения", "Edit75", "BitBtn38", "BitBtn39"},
    {"5. disk2.imz", "Icons and Warnings / Иконки и предупреждения", "Edit12", "BitBtn14", "BitBtn15"},
    {"6. diag.imz", "decoding diagnostics / расшифровка диагностики", "Edit76", "BitBtn40", "BitBtn41"},
    {"7. disk3.imz", "Menu Icons / Иконки меню", "Edit13", "BitBtn16", "BitBtn17"},
    {"8. logos.imz", "Start up Logos / Логотипы", "Edit77", "BitBtn42", "BitBtn43"},
}};

// Send says what it does, or why it cannot yet.
void showSendState(QPushButton* send, const QLineEdit* box, uint8_t slot) {
    if (kit::isUnavailable(send)) return;
    send->setToolTip(send->isEnabled()
                         ? QString("Send %1 to flash disk slot %2").arg(QFileInfo(box->text()).fileName()).arg(slot)
                         : QString("Choose an existing file with \"...\" first"));
}

class ImageLoaderPage : public QWidget {
public:
    explicit ImageLoaderPage(PageContext& ctx);

private:
    std::unique_ptr<transfer::ImageUpload> upload_;
    // States 240 to 248 run upload_ and read the file boxes: declared last, gone first.
    connection::Registration states_;
};

ImageLoaderPage::ImageLoaderPage(PageContext& ctx) {
    QWidget* page = this;
    page->setObjectName("TabSheet4");
    // The send-all queue; the upload states take the rows off it.
    auto upload = std::make_shared<transfer::ImageUploadRequest>();
    page->setProperty("ImageUploadRequest", QVariant::fromValue(upload));

    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);

    auto* images = makeGroup("GroupBoxImages", "Flash disk images", page);
    auto* grid = new QGridLayout(images);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);

    std::array<QPushButton*, transfer::kImageRows> sends{};
    auto boxes = std::make_shared<std::array<QLineEdit*, transfer::kImageRows>>();
    // States 240 to 248. A send-all reads a row's box when it reaches the row, as the
    // row's Send would.
    upload_ = std::make_unique<transfer::ImageUpload>(upload, need(ctx.imageUploadView, "image upload view"),
                                                      [boxes](int row) {
                                                          const QLineEdit* box = boxes->at(static_cast<size_t>(row));
                                                          return box ? fileNameBytes(box->text()) : std::string();
                                                      });
    states_ = upload_->addStates(ctx.loop.states());
    for (int r = 0; r < transfer::kImageRows; ++r) {
        const ImageRow& row = kRows[static_cast<size_t>(r)];
        const QString defaultFile = transfer::kImageDefaultFile[static_cast<size_t>(r)];
        const uint8_t slot = transfer::kImageSlotOfRow[static_cast<size_t>(r)];

        auto* caption = new QLabel(row.caption, images);
        caption->setFont(boldFont(caption));
        caption->setMinimumWidth(90);
        auto* hint = new QLabel(row.hint, images);
        hint->setStyleSheet("color: #8a939c;");
        // The prompt is a placeholder: the box itself holds no name until one is chosen.
        auto* box = new QLineEdit(images);
        box->setPlaceholderText("Select file....");
        box->setObjectName(row.fileBox);
        box->setMinimumWidth(260);
        box->setToolTip(row.hint);
        box->setAccessibleName(QString("Image file for flash disk slot %1 (%2)").arg(slot).arg(defaultFile));
        auto* choose = makeButton(row.choose, "...", images);
        choose->setFixedWidth(32);
        choose->setToolTip("Choose the file " + defaultFile);
        auto* send = makeButton(row.send, "Send", images);
        kit::declareRequest(send, connection::state::ImageUpload);
        send->setEnabled(false);
        showSendState(send, box, slot);
        if (slot < ctx.shared.imageSlotBoxes.size()) ctx.shared.imageSlotBoxes[slot] = box;
        sends[static_cast<size_t>(r)] = send;
        (*boxes)[static_cast<size_t>(r)] = box;

        const int gr = 2 * r;
        grid->addWidget(caption, gr, 0);
        grid->addWidget(hint, gr, 1, 1, 3);
        grid->addWidget(box, gr + 1, 0, 1, 2);
        grid->addWidget(choose, gr + 1, 2);
        grid->addWidget(send, gr + 1, 3);
        if (r > 0) grid->setRowMinimumHeight(gr, 22);  // a little air above each caption

        QObject::connect(choose, &QPushButton::clicked, page, [&ctx, box, send, defaultFile, slot] {
            chooseRowFile(ctx.window, box, send, defaultFile);
            showSendState(send, box, slot);
        });
        QObject::connect(send, &QPushButton::clicked, page, [&ctx, box, slot, upload] {
            // Whatever the box says now is sent; the upload checks the file when it starts.
            connection::RequestFields& rq = ctx.session.request;
            rq.RequestFileName = fileNameBytes(box->text());
            rq.RequestDisk = slot;
            // One file: no row of an earlier send-all goes out after it.
            if (ctx.loop.Post(connection::state::ImageUpload)) upload->clear();
        });
    }
    v->addWidget(images);

    // How far the upload is, as the command line shows it; then how it ended.
    auto* figures = makeLabel("LabelUploadFigures", "", page);
    figures->setWordWrap(true);
    figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figures->setAccessibleName("Upload");
    UploadProgress& progress = need(ctx.uploadProgress, "upload progress");
    QObject::connect(&progress, &UploadProgress::figuresChanged, figures, [figures](const QString& text) {
        figures->setText(text);
        figures->setAccessibleName("Upload: " + text);
    });
    v->addWidget(figures);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    auto* sendAll = makeButton("BitBtn772333", "Send all disk images", page, true);
    kit::declareRequest(sendAll, connection::state::ImageUploadAll);
    sendAll->setMinimumHeight(30);
    QObject::connect(sendAll, &QPushButton::clicked, page, [&ctx, upload, sends] {
        // Posted first: an upload still running is cut (and drops its own rows) before
        // the new rows are queued. The rows whose file was found when chosen, in row order.
        if (!ctx.loop.Post(connection::state::ImageUploadAll)) return;
        upload->clear();
        for (int r = 0; r < transfer::kImageRows; ++r)
            if (sends[static_cast<size_t>(r)]->isEnabled()) upload->queueRow(r);
    });
    bottom->addWidget(sendAll, 0, Qt::AlignTop);
    bottom->addStretch(1);

    auto* flash = makeGroup("GroupBoxFlash", "External flash", page);
    auto* fl = new QGridLayout(flash);
    fl->setContentsMargins(8, 10, 8, 8);
    namespace req = connection::req;
    // Both destroy what the module keeps: they ask first, naming what is lost.
    auto* format = kit::handlerButton(flash, "Button182312312321", "Format flash1", req::FormatFlash1.state, [&ctx, page] {
        kit::confirmThen(ctx, page,
                         "External flash 1 will be formatted: every disk image on it (texts, fonts, pictures, "
                         "logos) is erased until the images are sent again.",
                         [&ctx] { ctx.loop.Post(req::FormatFlash1); });
    });
    auto* lowSpi = kit::requestButton(ctx, flash, "Button18sss333", "Low spi speed", req::LowSpiSpeed);
    auto* wipe = kit::handlerButton(flash, "BitBtn35", "Wipe system sector", req::EraseConfig.state, [&ctx, page] {
        kit::confirmThen(ctx, page,
                         "The module's system sector will be wiped: its configuration returns to the factory settings.",
                         [&ctx] { ctx.loop.Post(req::EraseConfig); });
    });
    auto* reboot = kit::requestButton(ctx, flash, "BitBtn18", "Reboot", req::Reboot);
    reboot->setIcon(pictures::reboot());
    fl->addWidget(format, 0, 0);
    fl->addWidget(lowSpi, 0, 1);
    fl->addWidget(wipe, 1, 0);
    fl->addWidget(reboot, 1, 1);
    bottom->addWidget(flash);
    v->addLayout(bottom);
    v->addStretch(1);
}

}  // namespace

QWidget* createImageLoaderPage(PageContext& ctx) { return new ImageLoaderPage(ctx); }

}  // namespace orvanta::ui
