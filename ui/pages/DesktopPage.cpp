// "Desktop": the module's ten dashboard pages. A page list, the page type, one editor
// per type (switched from code; its tabs are hidden), the six corner values shared by
// all pages, the exchange with the module and a backup file, and a preview of the
// selected page as the module's screen shows it with a strip of all ten. The layout
// itself and every operation on it live in records/Desktop, what a page's screen shows
// in records/DesktopScreen; this page maps its boxes to them.
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>

#include "preview/ScreenPainter.h"
#include "records/Desktop.h"
#include "records/DesktopScreen.h"
#include "records/SysBackup.h"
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

namespace dt = records::desktop;

template <size_t N>
QStringList items(const std::array<std::string_view, N>& list, size_t count = N) {
    QStringList l;
    for (size_t i = 0; i < count && i < N; ++i) l << q(list[i]);
    return l;
}

QStringList listOf(dt::ListKind kind) {
    switch (kind) {
    case dt::ListKind::Cell: return items(dt::kCellList);
    case dt::ListKind::Main: return items(dt::kMainList);
    case dt::ListKind::MainShort: return items(dt::kMainList, dt::kMainListShort);
    case dt::ListKind::Round: return items(dt::kRoundList);
    case dt::ListKind::Graph: return items(dt::kGraphList);
    }
    return {};
}

// What the items of each editor stand for on the module's screen, in entry order.
struct EditorCaptions {
    const char* editor;  // how the accessible names call it
    std::array<const char*, 4> items;
    std::array<std::pair<int, int>, 4> cells;  // row and column of each item box
};
constexpr std::array<EditorCaptions, 4> kCaptions{{
    {"Four rectangles", {"Top left", "Top right", "Bottom left", "Bottom right"}, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}},
    {"Three round gauges", {"Left gauge", "Middle gauge", "Right gauge", ""}, {{{0, 0}, {0, 1}, {0, 2}, {0, 0}}}},
    {"One big value", {"Second big value", "", "", ""}, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
    {"Two graphs", {"Left graph", "Right graph", "", ""}, {{{0, 0}, {0, 1}, {0, 0}, {0, 0}}}},
}};

// The record's fields, by key: captions and editor names.
const records::Field& field(std::string_view key) { return dt::description().field(key); }

// The six corner values in the record's order, as its description names them.
constexpr std::array<std::string_view, 6> kCornerKeys{"cornerTopLeft",          "cornerTopRight",
                                                      "cornerBottomLeftUpper",  "cornerBottomRightUpper",
                                                      "cornerBottomLeftLower",  "cornerBottomRightLower"};

// "OpenDialog1": the desktop backup files, in the folder they are saved to.
OpenDialogSettings desktopBackupDialog(const QString& folder) {
    OpenDialogSettings s;
    s.name = "OpenDialog1";
    s.filter = "Descktop config (*.dsk)";
    s.defaultSuffix = "dsk";
    s.directory = folder;
    return s;
}

// The backups go into the user's own data folder: the program's folder is not
// writable once installed.
QString backupFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

ComboBox* box(std::string_view name, const QStringList& list, const QString& accessible, QWidget* parent) {
    auto* b = new ComboBox(q(name), list, {}, false, parent);
    b->setMinimumContentsLength(10);
    b->setAccessibleName(accessible);
    return b;
}

QWidget* fixedPage(const char* name, const QString& what) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* v = new QVBoxLayout(page);
    auto* l = new QLabel(what, page);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    v->addWidget(l);
    return page;
}

// The selected page as the module's screen shows it, at the panel's aspect, as large
// as the room it is given.
class ScreenView : public QWidget {
public:
    explicit ScreenView(QWidget* parent) : QWidget(parent) {
        setObjectName("PagePreview");
        setAccessibleName("Page preview");
        setMinimumSize(200, 133);
        // No height-for-width: it would make the page's scroll area scroll sideways; the
        // picture keeps its aspect inside whatever it is given.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    void setScreen(const dt::Screen& screen) {
        image_ = preview::drawScreen(screen);
        setAccessibleDescription(QString::fromStdString(screen.description()));
        setToolTip(accessibleDescription());
        updateGeometry();
        update();
    }
    QSize sizeHint() const override { return {300, 200}; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image_);
    }

private:
    QImage image_;
};

class DesktopPage : public QWidget {
public:
    explicit DesktopPage(PageContext& ctx) : ctx_(ctx) {
        setObjectName("TabSheet10");
        binding_ = std::make_unique<RecordBinding<dt::Codec>>(
            ctx_, connection::rec::Desktop, [this] { return editors(); },
            [this](const dt::DesktopEditors& e) { setEditors(e); });

        // Two columns, so that a small screen needs no sideways scrolling: the page
        // list and its type on the left; the preview and the selected page's editor
        // (side by side where the page is wide enough, one above the other otherwise),
        // the strip of all pages, the corner values and the module and file buttons on
        // the right. Where even the two columns do not fit, the right one goes below.
        auto* h = new kit::ColumnsLayout(this);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(10);
        auto* left = buildPageChoice();
        left->addStretch(1);
        h->addColumn(left, 0);

        auto* right = new QVBoxLayout;
        preview_ = new ScreenView(this);
        auto* top = new kit::ColumnsLayout;
        top->setSpacing(10);
        top->addColumn(preview_, 3);
        top->addColumn(buildEditors(), 2);
        right->addLayout(top);
        right->addLayout(buildThumbnails());
        right->addWidget(buildCorners());
        right->addLayout(buildModuleAndBackup());
        right->addStretch(1);
        h->addColumn(right, 1);
        // Every box is part of what the preview shows.
        for (ComboBox* b : findChildren<ComboBox*>())
            connect(b, &QComboBox::currentIndexChanged, this, [this] { schedulePreview(); });
        refreshPreview();
        binding_->trackChanges(this, dt::description());
    }

protected:
    // The configuration's LCD type may have changed on its page meanwhile.
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        refreshPreview();
    }

private:
    struct TypeEditor {
        const dt::TypeEditorInfo* info = nullptr;
        ComboBox* title = nullptr;
        ComboBox* main = nullptr;
        std::array<ComboBox*, 4> items{};
    };

    QVBoxLayout* buildPageChoice() {
        auto* left = new QVBoxLayout;
        pageList_ = new QListWidget(this);
        pageList_->setObjectName("ListBox7");
        pageList_->setAccessibleName("Dashboard page to edit");
        for (size_t i = 1; i <= dt::kPageCount; ++i) pageList_->addItem(QString("Page %1").arg(i));
        pageList_->setMinimumHeight(170);
        // A click on the page already selected reloads it too, as "Cancel" does.
        connect(pageList_, &QListWidget::currentRowChanged, this, [this] { showSelectedPage(); });
        connect(pageList_, &QListWidget::itemClicked, this, [this] { showSelectedPage(); });
        left->addWidget(pageList_);

        type_ = new RadioGroup(q(field("page1Type").editor), q(field("page1Type").caption), items(dt::kPageTypes), 1,
                               this);
        // The column is as wide as the group's caption needs, no wider.
        const int columnWidth = type_->fontMetrics().horizontalAdvance(type_->title()) + 40;
        type_->setFixedWidth(columnWidth);
        pageList_->setFixedWidth(columnWidth);
        left->addWidget(type_);
        auto* change = makeButton("BitBtn6598777", "Change type", this);
        connect(change, &QPushButton::clicked, this, [this] { changeType(); });
        left->addWidget(change);
        return left;
    }

    QTabWidget* buildEditors() {
        editorPages_ = new QTabWidget(this);
        editorPages_->setObjectName("PageControl2");
        editorPages_->setTabPosition(QTabWidget::South);
        editorPages_->addTab(fixedPage("PageOff", "This page is off."), "page OFF");
        for (size_t i = 0; i < dt::kEditors.size(); ++i) {
            QWidget* page = buildTypeEditor(i);
            editorPages_->addTab(page, q(dt::kEditors[i].page));
        }
        editorPages_->addTab(fixedPage("Warns", "All warnings: a fixed page, nothing to set."), "Warns");
        editorPages_->addTab(fixedPage("FuelC", "Fuel consumption: a fixed page, nothing to set."), "Fuel C");
        editorPages_->addTab(fixedPage("Misfire", "Misfire: a fixed page, nothing to set."), "Misfire");
        editorPages_->addTab(fixedPage("Retards", "Retards: a fixed page, nothing to set."), "Retards");

        // The pages are switched from code only: no tab is ever shown.
        for (int i = 0; i < editorPages_->count(); ++i) editorPages_->setTabVisible(i, false);
        editorPages_->tabBar()->setVisible(false);
        editorPages_->setCurrentIndex(0);
        return editorPages_;
    }

    // The parts every type editor has: the title line and main value at the top, the
    // items in the middle, "2. Apply" and "Cancel" at the foot.
    QWidget* buildTypeEditor(size_t index) {
        const dt::TypeEditorInfo& info = dt::kEditors[index];
        const EditorCaptions& captions = kCaptions[index];
        const QString what = captions.editor;
        TypeEditor& ed = typeEditors_[index];
        ed.info = &info;

        auto* page = new QWidget;
        page->setObjectName(q(info.page));
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(8, 8, 8, 8);
        auto* top = new QGridLayout;
        ed.title = box(info.titleBox, info.lowerCaseTitles ? items(dt::kTitleModesLower) : items(dt::kTitleModes),
                       what + ": title line", page);
        ed.main = box(info.mainBox, listOf(info.mainList), what + ": main value", page);
        kit::addRow(top, 0, q(field("page1TitleLine").caption), ed.title);
        kit::addRow(top, 1, q(field("page1MainValue").caption), ed.main);
        top->setColumnStretch(2, 1);
        v->addLayout(top);

        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        for (int n = 0; n < info.itemCount; ++n) {
            const auto k = static_cast<size_t>(n);
            const QString caption = captions.items[k];
            ed.items[k] = box(info.itemBoxes[k], listOf(info.itemLists[k]), what + ": " + caption.toLower(), page);
            const auto [row, column] = captions.cells[k];
            grid->addWidget(kit::captionAbove(caption, ed.items[k], page), row, column);
        }
        v->addSpacing(6);
        v->addLayout(grid);
        v->addStretch(1);

        auto* buttons = new QHBoxLayout;
        auto* apply = makeButton(q(info.apply), "2. Apply", page, true);
        auto* cancel = makeButton(q(info.cancel), "Cancel", page);
        connect(apply, &QPushButton::clicked, this, [this, index] { applyEditor(index); });
        connect(cancel, &QPushButton::clicked, this, [this] { showSelectedPage(); });
        buttons->addWidget(apply);
        buttons->addWidget(cancel);
        buttons->addStretch(1);
        v->addLayout(buttons);
        return page;
    }

    QGroupBox* buildCorners() {
        auto* corners = makeGroup("GroupBoxCorners", q(field(kCornerKeys[0]).caption), this);
        auto* c = new QGridLayout(corners);
        c->setContentsMargins(8, 10, 8, 8);
        c->setHorizontalSpacing(8);
        for (size_t i = 0; i < corners_.size(); ++i)
            corners_[i] = box(field(kCornerKeys[i]).editor, items(dt::kCornerList), q(field(kCornerKeys[i]).said()),
                              corners);
        // Laid out as they sit on the module's screen.
        c->addWidget(new QLabel("Left", corners), 0, 1);
        c->addWidget(new QLabel("Right", corners), 0, 2);
        const char* rows[] = {"Top", "Bottom, upper line", "Bottom, lower line"};
        for (int r = 0; r < 3; ++r) {
            auto* label = new QLabel(rows[r], corners);
            label->setBuddy(corners_[static_cast<size_t>(2 * r)]);
            c->addWidget(label, r + 1, 0);
            c->addWidget(corners_[static_cast<size_t>(2 * r)], r + 1, 1);
            c->addWidget(corners_[static_cast<size_t>(2 * r + 1)], r + 1, 2);
            // The right one's caption is the column's and the row's together.
            kit::unseenLabel(q(field(kCornerKeys[static_cast<size_t>(2 * r + 1)]).said()),
                             corners_[static_cast<size_t>(2 * r + 1)]);
        }
        c->setColumnStretch(1, 1);
        c->setColumnStretch(2, 1);
        return corners;
    }

    QVBoxLayout* buildModuleAndBackup() {
        auto* right = new QVBoxLayout;
        auto* read = kit::handlerButton(this, "BitBtn65", "1.Read Config<-Orvanta", connection::rec::Desktop.read.state,
                                        [this] { binding_->read(); }, true);
        auto* save = kit::handlerButton(this, "BitBtn67", "3.Save Config->Orvanta",
                                        connection::rec::Desktop.save.state, [this] { binding_->save(); }, true);
        auto* module = new QHBoxLayout;
        module->addWidget(read);
        module->addWidget(save);
        module->addStretch(1);
        right->addLayout(module);
        auto* backup = makeGroup("BackUp", "BackUp", this);
        auto* b = new QHBoxLayout(backup);
        b->setContentsMargins(8, 10, 8, 8);
        fileName_ = new QLineEdit("Desktop.Cfg", backup);
        fileName_->setObjectName("Edit16");
        fileName_->setAccessibleName("Backup file name, without .dsk");
        fileName_->setToolTip("Saved as this name with .dsk in " + QDir::toNativeSeparators(backupFolder()));
        b->addWidget(fileName_);
        auto* saveFile = makeButton("BitBtn69", "Save to file", backup);
        connect(saveFile, &QPushButton::clicked, this, [this] { saveToFile(); });
        b->addWidget(saveFile);
        auto* load = makeButton("BitBtn68", "Read from file", backup);
        connect(load, &QPushButton::clicked, this, [this] { readFromFile(); });
        b->addWidget(load);
        b->addStretch(1);
        right->addWidget(backup);
        return right;
    }

    // "Page 1" ... "Page 10": each page small, the selected one marked; a click selects
    // the page as the page list does.
    QGridLayout* buildThumbnails() {
        auto* grid = new QGridLayout;
        grid->setSpacing(4);
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        for (size_t i = 0; i < thumbnails_.size(); ++i) {
            auto* b = new QToolButton(this);
            const QString caption = QString("Page %1").arg(i + 1);
            b->setObjectName(QString("PageThumbnail%1").arg(i + 1));
            b->setText(caption);
            b->setAccessibleName(caption);
            b->setCheckable(true);
            b->setFocusPolicy(Qt::StrongFocus);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(60, 40));
            // The selected page is framed in the accent colour of the pictures.
            b->setStyleSheet("QToolButton:checked { border: 2px solid #f5a623; border-radius: 3px; }");
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            group->addButton(b, static_cast<int>(i));
            connect(b, &QToolButton::clicked, this, [this, i] {
                pageList_->setCurrentRow(static_cast<int>(i));
                showSelectedPage();
            });
            grid->addWidget(b, static_cast<int>(i / 5), static_cast<int>(i % 5));
            thumbnails_[i] = b;
        }
        return grid;
    }

    // The layout as the editors show it now: the stores, the corner boxes, and the
    // selected page as its open editor holds it before "2. Apply".
    dt::DesktopRecord shownRecord() const {
        dt::DesktopEditors e = editors();
        const int page = selectedPage();
        for (const TypeEditor& ed : typeEditors_) {
            if (page < 0 || editorPages_->currentIndex() != ed.info->type ||
                e.layout.marker(page) != dt::kPageOn || e.layout.typeCode(page) != dt::kTypeCodeBase + ed.info->type)
                continue;
            e.layout.apply(page, *ed.info, valuesOf(ed));
        }
        dt::DesktopRecord record{};
        dt::Codec::pack(e, record);
        return record;
    }

    // The panel the configuration's LCD type drives ("Config", ComboBox4).
    dt::PanelSize panel() {
        ComboBox* lcd = ctx_.shared.lcdTypes;
        if (!lcd) return dt::kSmallPanel;
        if (!lcdWatched_) {
            connect(lcd, &QComboBox::currentTextChanged, this, [this] { refreshPreview(); });
            lcdWatched_ = true;
        }
        return dt::panelForLcdType(lcd->text().toStdString());
    }

    // Loading a page sets several boxes at once: the preview is drawn once after them.
    void schedulePreview() {
        if (previewPending_) return;
        previewPending_ = true;
        QTimer::singleShot(0, this, [this] { refreshPreview(); });
    }

    void refreshPreview() {
        previewPending_ = false;
        if (!preview_) return;
        const dt::DesktopRecord record = shownRecord();
        const dt::PanelSize size = panel();
        const int selected = selectedPage();
        preview_->setScreen(dt::screenOf(record, selected < 0 ? 0 : selected, size));
        for (size_t i = 0; i < thumbnails_.size(); ++i) {
            const dt::Screen screen = dt::screenOf(record, static_cast<int>(i), size);
            const QImage image = preview::drawScreen(screen);
            thumbnails_[i]->setIcon(QPixmap::fromImage(
                image.scaled(thumbnails_[i]->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            thumbnails_[i]->setAccessibleDescription(QString::fromStdString(screen.description()));
            thumbnails_[i]->setToolTip(thumbnails_[i]->accessibleDescription());
            thumbnails_[i]->setChecked(static_cast<int>(i) == selected);
        }
        if (selected < 0) {
            // No page selected: no thumbnail marked (an exclusive group keeps one).
            QButtonGroup* group = thumbnails_[0]->group();
            group->setExclusive(false);
            for (QToolButton* b : thumbnails_) b->setChecked(false);
            group->setExclusive(true);
        }
    }

    int selectedPage() const {
        const QList<QListWidgetItem*> chosen = pageList_->selectedItems();
        return chosen.isEmpty() ? -1 : pageList_->row(chosen.first());
    }

    // The page list's click and every "Cancel": the selected page in its type's editor,
    // and in the preview.
    void showSelectedPage() {
        loadSelectedPage();
        refreshPreview();
    }

    void loadSelectedPage() {
        const dt::PageView view = layout_.select(selectedPage());
        editorPages_->setCurrentIndex(view.editorPage);
        type_->setItemIndex(view.radio);
        if (!view.editor) return;
        for (TypeEditor& ed : typeEditors_) {
            if (ed.info != view.editor) continue;
            for (int n = 0; n < ed.info->itemCount; ++n)
                ed.items[static_cast<size_t>(n)]->setItemIndex(view.values.items[static_cast<size_t>(n)]);
            ed.main->setItemIndex(view.values.main);
            ed.title->setItemIndex(view.values.title);
        }
    }

    void changeType() {
        const int type = type_->itemIndex();
        if (type >= 0) editorPages_->setCurrentIndex(type);
        layout_.changeType(selectedPage(), type);
        refreshPreview();
    }

    static dt::EditorValues valuesOf(const TypeEditor& ed) {
        dt::EditorValues v;
        v.title = ed.title->itemIndex();
        v.main = ed.main->itemIndex();
        for (int n = 0; n < ed.info->itemCount; ++n)
            v.items[static_cast<size_t>(n)] = ed.items[static_cast<size_t>(n)]->itemIndex();
        return v;
    }

    void applyEditor(size_t index) {
        const TypeEditor& ed = typeEditors_[index];
        layout_.apply(selectedPage(), *ed.info, valuesOf(ed));
        refreshPreview();
    }

    dt::DesktopEditors editors() const {
        dt::DesktopEditors e;
        e.layout = layout_;
        for (size_t i = 0; i < corners_.size(); ++i) e.corners[i] = corners_[i]->itemIndex();
        e.rect4Main = typeEditors_[0].main->itemIndex();
        e.rect4Title = typeEditors_[0].title->itemIndex();
        return e;
    }

    // A layout from the module or a file: the selected page shows it at once.
    void setEditors(const dt::DesktopEditors& e) {
        layout_ = e.layout;
        for (size_t i = 0; i < corners_.size(); ++i) corners_[i]->setItemIndex(e.corners[i]);
        showSelectedPage();
    }

    void saveToFile() {
        const QString name = fileName_->text();
        if (name.isEmpty()) return;
        const QString folder = backupFolder();
        if (!QDir().mkpath(folder)) {
            ctx_.showError(QString("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
            return;
        }
        const QString path = QDir(folder).filePath(name + ".dsk");
        dt::DesktopRecord record{};
        dt::Codec::pack(editors(), record);
        try {
            records::saveBackupFile(fileNameBytes(path), record);
        } catch (const records::BackupFileError& err) {
            ctx_.showError(QString::fromLocal8Bit(err.what()));
            return;
        }
        if (ctx_.showStatus) ctx_.showStatus("Desktop pages saved to " + QDir::toNativeSeparators(path));
    }

    void readFromFile() {
        const QString folder = backupFolder();
        QDir().mkpath(folder);
        const QString path = openFileChooser()(ctx_.window, desktopBackupDialog(folder));
        if (path.isEmpty()) return;
        // A short file replaces only as many leading bytes as it has; the rest of the
        // layout stays as the page shows it.
        dt::DesktopRecord record{};
        dt::Codec::pack(editors(), record);
        const dt::DesktopRecord onPage = record;
        size_t got = 0;
        try {
            got = records::loadBackupFile(fileNameBytes(path), record);
        } catch (const records::BackupFileError& err) {
            ctx_.showError(QString::fromLocal8Bit(err.what()));
            return;
        }
        if (!kit::confirmFileChanges(ctx_, path, dt::description(), onPage, record)) {
            if (onPage != record && ctx_.showStatus)
                ctx_.showStatus("Nothing was loaded from " + QDir::toNativeSeparators(path));
            return;
        }
        binding_->record() = record;
        binding_->show();
        if (!ctx_.showStatus) return;
        const QString shown = QDir::toNativeSeparators(path);
        if (got < record.size())
            ctx_.showStatus(QString("Desktop pages read from %1: only %2 of %3 bytes, the rest kept")
                                .arg(shown)
                                .arg(got)
                                .arg(record.size()));
        else
            ctx_.showStatus("Desktop pages read from " + shown);
    }

    PageContext& ctx_;
    dt::DesktopLayout layout_;
    std::unique_ptr<RecordBinding<dt::Codec>> binding_;
    QListWidget* pageList_ = nullptr;    // ListBox7
    RadioGroup* type_ = nullptr;         // RadioGroup12
    QTabWidget* editorPages_ = nullptr;  // PageControl2
    std::array<TypeEditor, 4> typeEditors_{};
    std::array<ComboBox*, 6> corners_{};  // ComboBoxEx1..ComboBoxEx6
    QLineEdit* fileName_ = nullptr;       // Edit16
    ScreenView* preview_ = nullptr;
    std::array<QToolButton*, dt::kPageCount> thumbnails_{};
    bool previewPending_ = false;
    bool lcdWatched_ = false;  // following ComboBox4 of "Config"
};

}  // namespace

QWidget* createDesktopPage(PageContext& ctx) { return new DesktopPage(ctx); }

}  // namespace orvanta::ui
