// "Maintenance": the service-records database. The item list and its editors, the
// download and upload of the database, and the two module-side erasures, which ask first.
#include "ui/pages/MaintenancePage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <vector>

#include "records/SysBackup.h"
#include "transfer/Cp1251.h"
#include "transfer/ServiceDbStates.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::ui {

namespace {

namespace req = connection::req;
namespace db = transfer::db;

QString nameText(const std::string& bytes) { return QString::fromStdU16String(transfer::cp1251::decode(bytes)); }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString quoted(const QString& s) { return "\"" + s + "\""; }

void confirmThenPost(PageContext& ctx, QWidget* page, const QString& question, connection::Request request) {
    kit::confirmThen(ctx, page, question, [&ctx, request] { ctx.loop.Post(request); });
}

// The page owns the database transfer and its states; "to.bin" is its working copy.
class MaintenancePageImpl final : public MaintenancePage {
public:
    explicit MaintenancePageImpl(PageContext& ctx);

    const std::vector<db::ServiceItem>& items() const override { return items_; }
    void LoadTODB() override;
    void addItem() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSelectedItem();  // ListBox1Click: the selected item into the editors
    void saveRecord();        // "2.Save Record"
    void deleteLastItem();    // "- Delete Last Items"
    void downloadDb();        // "1.Download DB"
    void uploadDb();          // "3.Upload DB"
    // TabSheet18Show: which distance box leads, the miles box in miles mode, else the km
    // box. Run when the tab is shown and when the configuration's distance unit changes.
    void leadWithDistanceUnit();

    bool milesMode() const;
    int selectedRow() const;
    // The item the editors describe; none, with the reason shown, when its name cannot be stored.
    std::optional<db::ServiceItem> itemFromEditors();
    // Writes items to "to.bin" and shows them; on failure the list and the file stay as
    // they were and the reason is shown.
    bool rewrite(std::vector<db::ServiceItem> items);
    // While a download or upload runs, the list's edit controls are disabled, saying why.
    enum class Transfer { None, Download, Upload };
    void setTransferring(Transfer t);
    bool refusedWhileTransferring();
    void showItems();
    // Highlights row (none when out of the list) and shows its item in the editors.
    void selectRow(int row);
    void setStatus(const QString& text);

    PageContext& ctx_;
    QString folder_;
    QString path_;
    std::unique_ptr<transfer::ServiceDbTransfer> transfer_;
    std::vector<db::ServiceItem> items_;
    Transfer transferring_ = Transfer::None;
    std::vector<QPushButton*> editButtons_;  // SpeedButton3, SpeedButton4, BitBtn62

    QListWidget* list_ = nullptr;  // ListBox1
    QLineEdit* name_ = nullptr;    // Edit14
    SpinEdit* km_ = nullptr;       // SpinEdit120
    SpinEdit* miles_ = nullptr;    // SpinEdit126
    SpinEdit* hours_ = nullptr;    // SpinEdit121
    SpinEdit* days_ = nullptr;     // SpinEdit123
    QLabel* file_ = nullptr;       // where "to.bin" is
    QLabel* status_ = nullptr;     // what was loaded, or why not
    // The transfer's states run transfer_ and tell this page: declared last, gone first.
    connection::Registration transferStates_;
};


MaintenancePageImpl::MaintenancePageImpl(PageContext& ctx)
    : ctx_(ctx), folder_(ctx.dataFolder), path_(QDir(ctx.dataFolder).filePath(db::kFileName)) {
    setObjectName("TabSheet18");
    // Every transfer ends in one of these; the list's edit controls come back with it.
    transfer_ = std::make_unique<transfer::ServiceDbTransfer>(
        localPath(path_),
        transfer::ServiceDbEvents{
            [this] {
                setTransferring(Transfer::None);
                LoadTODB();
                ctx_.showStatus(QString("Downloaded %1 service items into %2").arg(items_.size()).arg(path_));
            },
            [this] {
                setTransferring(Transfer::None);
                LoadTODB();
            },
            [this](size_t records) {
                setTransferring(Transfer::None);
                ctx_.showStatus(QString("Uploaded %1 service records to the module").arg(records));
            },
            [this] { setTransferring(Transfer::None); }});
    transferStates_ = transfer_->addStates(ctx.loop.states());

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);

    // The items, by name, and where they are kept.
    auto* left = new QVBoxLayout;
    left->addWidget(makeLabel("LabelServiceItems", "Service items", this));
    list_ = new QListWidget(this);
    list_->setObjectName("ListBox1");
    list_->setAccessibleName("Service items");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(300, 320);
    // Only the user's choice fills the editors; the list's own rebuilds are silent.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { showSelectedItem(); });
    left->addWidget(list_, 1);
    auto* listButtons = new QHBoxLayout;
    auto* add = makeButton("SpeedButton3", "+ Add list item.", this);
    connect(add, &QPushButton::clicked, this, [this] { addItem(); });
    auto* remove = makeButton("SpeedButton4", "- Delete Last Items", this);
    connect(remove, &QPushButton::clicked, this, [this] { deleteLastItem(); });
    editButtons_ = {add, remove};
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    left->addLayout(listButtons);
    status_ = makeLabel("LabelDbStatus", "", this);
    status_->setWordWrap(true);
    left->addWidget(status_);
    file_ = makeLabel("LabelDbFile", "Kept in: " + QDir::toNativeSeparators(path_), this);
    file_->setWordWrap(true);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file_->setToolTip("The working copy: every edit rewrites it, 1.Download DB replaces it, 3.Upload DB sends it.");
    left->addWidget(file_);
    h->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);

    // The selected item.
    auto* record = makeGroup("GroupBoxServiceRecord", "Service record", this);
    auto* g = new QGridLayout(record);
    g->setContentsMargins(8, 10, 8, 8);
    g->setHorizontalSpacing(6);
    // The record's fields, by key: captions and editor names.
    auto field = [](std::string_view key) -> const records::Field& { return db::description().field(key); };
    auto name = [](const records::Field& f) { return kit::q(f.editor); };
    name_ = new QLineEdit(record);
    name_->setObjectName(name(field("serviceName")));
    name_->setAccessibleName(kit::q(field("serviceName").said()));
    name_->setMaxLength(static_cast<int>(db::kNameMax));
    name_->setMinimumWidth(240);
    g->addWidget(name_, 0, 0, 1, 4);

    km_ = new SpinEdit(name(field("distanceKm")), db::kKmMin, db::kKmMax, 1, 1, record);
    km_->setAccessibleName("Service item distance, km");
    miles_ = new SpinEdit("SpinEdit126", db::kMilesMin, db::kMilesMax, 1, 1, record);
    miles_->setAccessibleName("Service item distance, miles");
    hours_ = new SpinEdit(name(field("motorHours")), 0, db::kHoursMax, 0, 1, record);
    hours_->setAccessibleName("Service item engine hours");
    days_ = new SpinEdit(name(field("days")), 0, db::kDaysMax, 0, 1, record);
    days_->setAccessibleName("Service item days");
    g->addWidget(makeLabel("LabelDistance", kit::q(field("distanceKm").caption), record), 1, 0);
    g->addWidget(km_, 1, 1);
    g->addWidget(makeLabel("LabelKm", "KM", record), 1, 2);
    g->addWidget(miles_, 2, 1);
    g->addWidget(makeLabel("LabelMiles", "ml", record), 2, 2);
    g->addWidget(makeLabel("LabelHours", kit::q(field("motorHours").caption), record), 3, 0);
    g->addWidget(hours_, 3, 1);
    g->addWidget(makeLabel("LabelDays", kit::q(field("days").caption), record), 4, 0);
    g->addWidget(days_, 4, 1);
    struct Mark {
        const char* name;
        const char* caption;
        int row;
    };
    for (const Mark& mark : {Mark{"CheckBox38", "Miliage", 1}, Mark{"CheckBox39", "Hours", 3},
                             Mark{"CheckBox40", "Days", 4}}) {
        QCheckBox* c = makeCheck(mark.name, mark.caption, record);
        c->setEnabled(false);
        c->setToolTip("Shown for reference; the service record does not store it.");
        g->addWidget(c, mark.row, 3);
    }
    g->setColumnStretch(3, 1);
    // The enabled distance box drives the disabled one.
    connect(km_, &QSpinBox::valueChanged, this, [this](int km) {
        if (!miles_->isEnabledTo(this)) miles_->setClamped(db::milesFromKm(km));
    });
    connect(miles_, &QSpinBox::valueChanged, this, [this](int miles) {
        if (!km_->isEnabledTo(this)) km_->setClamped(db::kmFromMiles(miles));
    });
    right->addWidget(record);

    // The numbered buttons give the order of work: download, edit and save, upload.
    auto* dbBox = makeGroup("GroupBoxDatabase", "Database", this);
    auto* d = new QVBoxLayout(dbBox);
    d->setContentsMargins(8, 10, 8, 8);
    d->addWidget(kit::handlerButton(dbBox, "BitBtn54", "1.Download DB", req::DownloadDb.state, [this] { downloadDb(); },
                                    true));
    auto* save = makeButton("BitBtn62", "2.Save Record", dbBox, true);
    connect(save, &QPushButton::clicked, this, [this] { saveRecord(); });
    d->addWidget(save);
    editButtons_.push_back(save);
    d->addWidget(
        kit::handlerButton(dbBox, "BitBtn63", "3.Upload DB", req::UploadDb.state, [this] { uploadDb(); }, true));
    right->addWidget(dbBox);

    auto* module = makeGroup("GroupBoxModuleDatabase", "Service data in the module", this);
    auto* m = new QVBoxLayout(module);
    m->setContentsMargins(8, 10, 8, 8);
    auto* restore = makeButton("BitBtn66", "Restore default DB from Disk", module);
    kit::declareRequest(restore, req::RestoreDefaultDb.state);
    connect(restore, &QPushButton::clicked, this,
            [this] { confirmThenPost(ctx_, this, "Database TO will be erased", req::RestoreDefaultDb); });
    m->addWidget(restore);
    auto* reset = makeButton("BitBtn46", "Reset ALL Service Records!", module);
    kit::declareRequest(reset, req::EraseServiceData.state);
    connect(reset, &QPushButton::clicked, this,
            [this] { confirmThenPost(ctx_, this, "All service data will be erased", req::EraseServiceData); });
    m->addWidget(reset);
    right->addWidget(module);
    right->addStretch(1);
    h->addLayout(right);

    connect(&need(ctx_.shared.distanceUnit, "RadioGroup4"), &RadioGroup::itemIndexChanged, this,
            [this] { leadWithDistanceUnit(); });
    leadWithDistanceUnit();
}

bool MaintenancePageImpl::milesMode() const {
    return db::milesMode(need(ctx_.shared.distanceUnit, "RadioGroup4").itemIndex());
}

void MaintenancePageImpl::leadWithDistanceUnit() {
    const bool miles = milesMode();
    km_->setEnabled(!miles);
    miles_->setEnabled(miles);
}

void MaintenancePageImpl::showEvent(QShowEvent* event) {
    leadWithDistanceUnit();
    QWidget::showEvent(event);
}

int MaintenancePageImpl::selectedRow() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.front());
}

void MaintenancePageImpl::setStatus(const QString& text) {
    status_->setText(text);
    status_->setToolTip(text);
}

void MaintenancePageImpl::LoadTODB() {
    const db::FileRead f = db::readFile(localPath(path_));
    switch (f.result) {
    case db::FileRead::Result::Absent:
        setStatus(QString("No %1 yet: 1.Download DB brings the module's database.").arg(quoted(db::kFileName)));
        return;
    case db::FileRead::Result::Failed:
        // The list keeps what it had: nothing of it is lost because the file cannot be read.
        setStatus(QString::fromStdString(f.message));
        return;
    case db::FileRead::Result::Read: break;
    }
    const db::Contents c = db::parse(f.bytes);
    items_ = c.items;
    showItems();
    QString text = QString("%1 items in %2.").arg(items_.size()).arg(quoted(db::kFileName));
    if (c.skipped)
        text += QString(" %1 records without a valid marker were left out; the next save drops them.").arg(c.skipped);
    if (c.cutShort) text += " The last record was cut short by the end of the file; its missing bytes read as 0.";
    setStatus(text);
}

void MaintenancePageImpl::showItems() {
    const int selected = selectedRow();
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const db::ServiceItem& item : items_) list_->addItem(nameText(item.name));
    if (selected >= 0 && selected < list_->count()) {
        list_->setCurrentRow(selected);
        list_->item(selected)->setSelected(true);
    }
}

void MaintenancePageImpl::selectRow(int row) {
    {
        const QSignalBlocker quiet(list_);
        list_->clearSelection();
        if (row >= 0 && row < list_->count()) {
            list_->setCurrentRow(row);
            list_->item(row)->setSelected(true);
        }
    }
    // The editors show the highlighted item as it is stored, so that "2.Save Record"
    // writes the item the user sees.
    showSelectedItem();
}

void MaintenancePageImpl::setTransferring(Transfer t) {
    transferring_ = t;
    const QString why = t == Transfer::Download
                            ? "The list cannot change while 1.Download DB replaces it."
                            : "The list cannot change while 3.Upload DB sends it.";
    for (QPushButton* b : editButtons_) {
        b->setEnabled(t == Transfer::None);
        b->setToolTip(t == Transfer::None ? QString() : why);
    }
}

void MaintenancePageImpl::showSelectedItem() {
    const int row = selectedRow();
    if (row < 0 || row >= static_cast<int>(items_.size())) {
        name_->clear();
        for (SpinEdit* s : {km_, miles_, hours_, days_}) s->setClamped(0);
        return;
    }
    const db::ServiceItem& item = items_[static_cast<size_t>(row)];
    name_->setText(nameText(item.name));
    km_->setClamped(item.distance);
    miles_->setClamped(db::milesFromKm(km_->value()));
    hours_->setClamped(item.hours);
    days_->setClamped(item.days);
}

std::optional<db::ServiceItem> MaintenancePageImpl::itemFromEditors() {
    const std::u16string text = name_->text().left(static_cast<int>(db::kNameMax)).toStdU16String();
    const transfer::cp1251::Encoded name = transfer::cp1251::encode(text);
    if (name.refusedAt) {
        const size_t at = *name.refusedAt;
        // A character outside the basic plane is two code units: name it whole.
        const size_t units = (QChar::isHighSurrogate(text[at]) && at + 1 < text.size()) ? 2 : 1;
        const QString c = QString::fromStdU16String(text.substr(at, units));
        ctx_.showError(QString("%1 in the name cannot be stored: the module's item names take Latin and Cyrillic "
                               "letters, digits and common signs only (Windows-1251). Nothing was changed.")
                           .arg(quoted(c)));
        return std::nullopt;
    }
    db::ServiceItem item;
    item.name = name.bytes;
    item.distance = static_cast<uint32_t>(db::distanceFromEditors(milesMode(), km_->value(), miles_->value()));
    item.hours = static_cast<uint16_t>(hours_->value());
    item.days = static_cast<uint16_t>(days_->value());
    return item;
}

bool MaintenancePageImpl::rewrite(std::vector<db::ServiceItem> items) {
    const std::vector<uint8_t> bytes = db::serialize(items);
    try {
        QDir().mkpath(folder_);
        db::writeFile(localPath(path_), bytes);
    } catch (const records::BackupFileError& e) {
        ctx_.showError(QString::fromStdString(e.what()) + " Nothing was changed.");
        return false;
    }
    items_ = std::move(items);
    showItems();
    setStatus(QString("%1 items in %2.").arg(items_.size()).arg(quoted(db::kFileName)));
    return true;
}

bool MaintenancePageImpl::refusedWhileTransferring() {
    // The buttons are disabled meanwhile; a call from elsewhere is refused the same way.
    if (transferring_ == Transfer::None) return false;
    ctx_.showStatus(editButtons_.front()->toolTip() + " Nothing was changed.");
    return true;
}

void MaintenancePageImpl::saveRecord() {
    if (refusedWhileTransferring()) return;
    const int row = selectedRow();
    if (row < 0 || row >= static_cast<int>(items_.size())) {
        auto* box = new QMessageBox(QMessageBox::Warning, "Warning", "Select record to edit", QMessageBox::Yes,
                                    ctx_.window);
        box->setObjectName("SelectRecordBox");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    std::optional<db::ServiceItem> item = itemFromEditors();
    if (!item) return;
    std::vector<db::ServiceItem> items = items_;
    items[static_cast<size_t>(row)] = std::move(*item);
    if (rewrite(std::move(items))) selectRow(row);
}

void MaintenancePageImpl::addItem() {
    if (refusedWhileTransferring()) return;
    std::optional<db::ServiceItem> item = itemFromEditors();
    if (!item) return;
    std::vector<db::ServiceItem> items = items_;
    items.push_back(std::move(*item));
    // The new item is the one highlighted and in the editors from now on.
    if (rewrite(std::move(items))) selectRow(static_cast<int>(items_.size()) - 1);
}

void MaintenancePageImpl::deleteLastItem() {
    if (refusedWhileTransferring()) return;
    if (items_.empty()) return;
    const int selected = selectedRow();
    std::vector<db::ServiceItem> items = items_;
    items.pop_back();
    if (!rewrite(std::move(items))) return;
    // The highlighted item was the one removed: the new last one takes its place.
    if (selected >= static_cast<int>(items_.size())) selectRow(static_cast<int>(items_.size()) - 1);
}

void MaintenancePageImpl::downloadDb() {
    QDir().mkpath(folder_);
    // Not connected: the loop says so, and the list stays as it is.
    if (!ctx_.loop.Post(req::DownloadDb)) return;
    // The list waits empty for the module's database; "to.bin" is replaced only once
    // the whole of it is in, and nothing can edit the list meanwhile.
    setTransferring(Transfer::Download);
    items_.clear();
    showItems();
    showSelectedItem();
    setStatus(QString("Emptied for 1.Download DB; %1 is unchanged until the module's database is in.")
                  .arg(quoted(db::kFileName)));
}

void MaintenancePageImpl::uploadDb() {
    const std::string path = localPath(path_);
    const db::FileRead file = db::readFile(path);
    if (auto refused = transfer::ServiceDbTransfer::uploadRefusal(file, path)) {
        ctx_.showError(QString::fromStdString(*refused));
        return;
    }
    const size_t records = file.bytes.size() / db::kRecordSize;
    kit::confirmThen(ctx_, this,
                     QString("The module's service database will be erased and replaced by the %1 %2 of %3.")
                         .arg(records)
                         .arg(records == 1 ? "item" : "items")
                         .arg(quoted(db::kFileName)),
                     [this] {
                         if (ctx_.loop.Post(req::UploadDb)) setTransferring(Transfer::Upload);
                     });
}

}  // namespace

MaintenancePage* createMaintenancePage(PageContext& ctx) { return new MaintenancePageImpl(ctx); }

}  // namespace orvanta::ui
