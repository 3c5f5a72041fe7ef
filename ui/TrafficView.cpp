/*
 * Shows the frames that a connection::TrafficRecorder collects, as a live table in a dock under
 * the main window. TrafficModel pulls new frames from the recorder by sequence number and keeps at
 * most the recorder's limit, dropping the oldest rows. TrafficFilter sits between the model and
 * the table and hides rows by direction and by a case-insensitive match on each frame's meaning.
 * TrafficView polls the model only while it is visible and not paused, follows the newest row
 * while scrolled to the bottom, shows the selected frame in full and saves the shown rows to a
 * file. addTrafficMonitor builds the hidden dock and returns a button that toggles it, as Ctrl+T
 * does.
 */
#include "ui/TrafficView.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/kit/FileChooser.h"

namespace orvanta::ui {

using connection::TrafficFrame;

namespace {
// Frames that arrive between two ticks are added to the table together.
constexpr int kRefreshMs = 100;

// Turns microseconds into milliseconds with three decimals: 1234567 shows as "1234.567".
QString ms(uint64_t us) { return QString::number(static_cast<double>(us) / 1000.0, 'f', 3); }
}  // namespace

// --- The model ---------------------------------------------------------------------

TrafficModel::TrafficModel(connection::TrafficRecorder& recorder, QObject* parent)
    : QAbstractTableModel(parent), recorder_(recorder) {}

int TrafficModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent index has no rows under it.
    return parent.isValid() ? 0 : static_cast<int>(frames_.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Row 0, even after old rows were trimmed, measures from 0, so its gap equals its own time.
uint64_t TrafficModel::previousAt(int row) const {
    return row > 0 ? frames_[static_cast<size_t>(row - 1)].atUs : 0;
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TrafficFrame& f = frame(index.row());
    // Time and Gap are right-aligned so their decimals line up.
    if (role == Qt::TextAlignmentRole && (index.column() == Time || index.column() == Gap))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Only frames longer than kFoldBytes, the length the Bytes cell passes to frameHex, get a
    // tooltip, built from frameHex with 64 instead.
    if (role == Qt::ToolTipRole && index.column() == Bytes && f.bytes.size() > kFoldBytes)
        return QString::fromStdString(connection::frameHex(f, 64));
    // The accessible text is the same string as the display, so a screen reader reads each cell as
    // it is shown.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (index.column()) {
    case Time: return ms(f.atUs);
    case Gap: {
        const uint64_t before = previousAt(index.row());
        // If a frame is stamped earlier than the one before it, the unsigned subtraction would
        // wrap, so the gap shows "+0.000" instead.
        return "+" + ms(f.atUs >= before ? f.atUs - before : 0);
    }
    case Direction: return QString::fromUtf8(connection::directionText(f.direction));
    case Bytes: return QString::fromStdString(connection::frameHex(f, kFoldBytes));
    case Meaning: return QString::fromStdString(connection::frameMeaning(f));
    }
    return {};
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    static const char* const names[ColumnCount] = {"Time (ms)", "Gap (ms)", "Direction", "Bytes", "Meaning"};
    return section >= 0 && section < ColumnCount ? QString(names[section]) : QVariant();
}

void TrafficModel::fetch() {
    // An empty answer leaves the rows and lastSeq_ as they were.
    std::vector<TrafficFrame> fresh = recorder_.since(lastSeq_);
    if (fresh.empty()) return;
    lastSeq_ = fresh.back().seq;
    // The view keeps no more than the recorder does.
    const size_t limit = connection::TrafficRecorder::kMaxFrames;
    // A batch at least as long as the limit replaces every row: only its newest kMaxFrames are
    // kept, through a reset rather than a row removal and insertion.
    if (fresh.size() >= limit) {
        beginResetModel();
        frames_.assign(std::make_move_iterator(fresh.end() - static_cast<ptrdiff_t>(limit)),
                       std::make_move_iterator(fresh.end()));
        endResetModel();
        return;
    }
    // With a limit of 100, 95 rows held and 10 fresh frames give an excess of 5: rows 0..4 are
    // removed, and the 10 new rows go in at 90..99.
    const size_t excess = frames_.size() + fresh.size() > limit ? frames_.size() + fresh.size() - limit : 0;
    if (excess > 0) {
        // Removal comes before insertion, so the model never holds more than the limit. Each
        // begin/end pair tells the filter and the table exactly which rows moved.
        beginRemoveRows({}, 0, static_cast<int>(excess) - 1);
        frames_.erase(frames_.begin(), frames_.begin() + static_cast<ptrdiff_t>(excess));
        endRemoveRows();
    }
    const int first = static_cast<int>(frames_.size());
    beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
    frames_.insert(frames_.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    endInsertRows();
}

// Clearing also empties the recorder itself. lastSeq_ then takes whatever sequence the recorder
// reports, so the next fetch starts from there.
void TrafficModel::clear() {
    beginResetModel();
    frames_.clear();
    recorder_.clear();
    lastSeq_ = recorder_.lastSeq();
    endResetModel();
}

// --- The filter --------------------------------------------------------------------

void TrafficFilter::setDirection(int direction) {
    // The values follow the direction combo box: 0 shows both directions, 1 only host-to-module
    // frames, 2 only module-to-host frames. invalidateFilter makes the proxy test every row again.
    direction_ = direction;
    invalidateFilter();
}

void TrafficFilter::setText(const QString& text) {
    // " gear " filters like "gear", and text that is blank after trimming turns the text filter
    // off.
    text_ = text.trimmed();
    invalidateFilter();
}

bool TrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // The cast relies on the source model being a TrafficModel, which the view's constructor sets.
    const auto* m = static_cast<const TrafficModel*>(sourceModel());
    const TrafficFrame& f = m->frame(sourceRow);
    const bool out = f.direction == connection::Direction::ToModule;
    if ((direction_ == 1 && !out) || (direction_ == 2 && out)) return false;
    if (text_.isEmpty()) return true;
    // Only the Meaning text is searched, not the bytes, time or direction.
    return QString::fromStdString(connection::frameMeaning(f)).contains(text_, Qt::CaseInsensitive);
}

// --- The view ----------------------------------------------------------------------

TrafficView::TrafficView(connection::TrafficRecorder& recorder, QWidget* parent) : QWidget(parent) {
    setObjectName("TrafficView");
    setAccessibleName("Traffic");
    model_ = new TrafficModel(recorder, this);
    filter_ = new TrafficFilter(this);
    // The model and the filter are children of the view and are destroyed with it.
    filter_->setSourceModel(model_);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    pause_ = new QPushButton("Pause", this);
    pause_->setObjectName("TrafficPause");
    pause_->setCheckable(true);
    pause_->setToolTip("Stop adding rows; the line is still recorded and shown when you press it again");
    auto* clear = new QPushButton("Clear", this);
    clear->setObjectName("TrafficClear");
    clear->setToolTip("Remove every row (the module is not affected)");
    auto* textLabel = new QLabel("Filter:", this);
    text_ = new QLineEdit(this);
    text_->setObjectName("TrafficFilter");
    text_->setPlaceholderText("command, e.g. gear");
    text_->setAccessibleName("Filter: the meaning contains");
    textLabel->setBuddy(text_);
    auto* directionLabel = new QLabel("Direction:", this);
    direction_ = new QComboBox(this);
    direction_->setObjectName("TrafficDirection");
    direction_->addItems({"Both", "host → module", "module → host"});
    direction_->setAccessibleName("Direction");
    directionLabel->setBuddy(direction_);
    auto* save = new QPushButton("Save…", this);
    save->setObjectName("TrafficSave");
    save->setToolTip("Write the rows shown to a text file, one frame a line");
    message_ = new QLabel(this);
    message_->setObjectName("TrafficMessage");
    for (QWidget* w : std::initializer_list<QWidget*>{pause_, clear, textLabel, text_, directionLabel, direction_, save})
        bar->addWidget(w);
    // The message label takes the remaining width of the bar.
    bar->addWidget(message_, 1);
    v->addLayout(bar);

    table_ = new QTableView(this);
    table_->setObjectName("TrafficTable");
    table_->setAccessibleName("Traffic frames");
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->setVisible(false);
    // The row height comes from the font plus 4 pixels rather than the style's default.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Column widths are counted in digits of the table's font: Time fits 11 characters, for
    // example "1234567.890". Meaning is the last column and stretches.
    const int digit = table_->fontMetrics().horizontalAdvance('0');
    table_->setColumnWidth(TrafficModel::Time, digit * 11);
    table_->setColumnWidth(TrafficModel::Gap, digit * 10);
    table_->setColumnWidth(TrafficModel::Direction, digit * 15);
    table_->setColumnWidth(TrafficModel::Bytes, digit * 58);
    detail_ = new QPlainTextEdit(this);
    detail_->setObjectName("TrafficDetail");
    detail_->setAccessibleName("Traffic: the selected frame");
    detail_->setReadOnly(true);
    detail_->setPlaceholderText("Select a row to see its whole frame.");
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(detail_);
    // The table gets four parts of the height for each part the detail pane gets.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);

    // The timer is started only in showEvent.
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &TrafficView::refresh);
    // Pausing only stops the table from fetching; the recorder goes on collecting. Resuming
    // fetches everything since the last fetch at once rather than at the next tick.
    connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
        pause_->setText(paused ? "Resume" : "Pause");
        message_->setText(paused ? "Paused: new frames are kept and shown on resume" : QString());
        if (!paused) refresh();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        // The detail pane is cleared too, because the row it showed is gone.
        model_->clear();
        detail_->clear();
        message_->setText("Cleared");
    });
    connect(text_, &QLineEdit::textChanged, filter_, &TrafficFilter::setText);
    connect(direction_, &QComboBox::currentIndexChanged, filter_, &TrafficFilter::setDirection);
    connect(save, &QPushButton::clicked, this, &TrafficView::save);
    // currentRowChanged fires for both keyboard and mouse moves, and showSelected reads the
    // current index itself.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TrafficView::showSelected);
}

void TrafficView::refresh() {
    // While paused, the timer still fires but fetches nothing.
    if (pause_->isChecked()) return;
    QScrollBar* bar = table_->verticalScrollBar();
    // Follow the newest row unless the user scrolled up to read.
    const bool atEnd = bar->value() >= bar->maximum();
    model_->fetch();
    if (atEnd) table_->scrollToBottom();
}

void TrafficView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rows gathered while the view was hidden appear at once instead of at the first tick.
    refresh();
    timer_->start();
}

void TrafficView::hideEvent(QHideEvent* event) {
    // No polling happens while the view is hidden; the frames wait in the recorder for the next
    // show.
    timer_->stop();
    QWidget::hideEvent(event);
}

void TrafficView::showSelected() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) {
        detail_->clear();
        return;
    }
    // A row of the table is a row of the filter, so it is mapped back to the model's row before
    // the frame is read.
    const int row = filter_->mapToSource(current).row();
    // The gap here is measured from the previous recorded frame, even if the filter hides that
    // frame.
    detail_->setPlainText(QString::fromStdString(connection::traceLine(model_->frame(row), model_->previousAt(row))));
}

// Unlike the detail pane, each gap here is measured from the previous shown row, and the first one
// from 0.
QString TrafficView::shownText() const {
    QString text;
    uint64_t previous = 0;
    for (int i = 0; i < filter_->rowCount(); ++i) {
        const TrafficFrame& f = model_->frame(filter_->mapToSource(filter_->index(i, 0)).row());
        text += QString::fromStdString(connection::traceLine(f, previous)) + '\n';
        previous = f.atUs;
    }
    return text;
}

void TrafficView::save() {
    OpenDialogSettings settings;
    settings.name = "TrafficSaveDialog";
    settings.save = true;
    settings.filter = "Traffic trace (*.txt)";
    settings.defaultSuffix = "txt";
    // The default name carries the local date and time to the second.
    settings.fileName = "orvanta-traffic-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".txt";
    // openFileChooser() returns a callable; an empty path means the user cancelled.
    const QString path = openFileChooser()(this, settings);
    if (path.isEmpty()) return;
    // The rows are counted before writing, for the message; the count is the same set that
    // shownText walks.
    const int rows = filter_->rowCount();
    QSaveFile file(path);
    // Written whole or not at all: an older file of that name stays as it was on failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(shownText().toUtf8()) < 0 || !file.commit()) {
        message_->setText("Not saved: " + path + ": " + file.errorString());
        return;
    }
    message_->setText(QString("Saved %1 frame%2 to %3").arg(rows).arg(rows == 1 ? "" : "s").arg(path));
}

namespace {
constexpr int kTrafficFirstHeight = 160;  // a few rows under the filter bar
}  // namespace

QPushButton* addTrafficMonitor(QMainWindow* window, connection::TrafficRecorder& recorder) {
    auto* dock = new QDockWidget("Traffic", window);
    dock->setObjectName("TrafficDock");
    dock->setAccessibleName("Traffic");
    dock->setWidget(new TrafficView(recorder, dock));
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    // The button has no parent; the layout the caller puts it in takes it over.
    auto* button = new QPushButton("Traffic");
    button->setObjectName("TrafficButton");
    button->setToolTip("Show or hide every frame on the line (Ctrl+T)");
    button->setAccessibleName("Traffic");
    // First shown a third of the window high, so that the page above stays usable; a
    // height the user drags it to is kept from then on.
    auto toggle = [dock, window, first = std::make_shared<bool>(true)] {
        const bool show = !dock->isVisible();
        dock->setVisible(show);
        if (show && std::exchange(*first, false))
            window->resizeDocks({dock}, {std::max(kTrafficFirstHeight, window->height() / 3)}, Qt::Vertical);
    };
    // The dock is the context, so both connections end when the dock is deleted.
    QObject::connect(button, &QPushButton::clicked, dock, toggle);
    // The shortcut belongs to the window, so Ctrl+T works wherever the focus is inside it.
    auto* shortcut = new QShortcut(QKeySequence("Ctrl+T"), window);
    QObject::connect(shortcut, &QShortcut::activated, dock, toggle);
    return button;
}

}  // namespace orvanta::ui
