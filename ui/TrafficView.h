#pragma once
// The "Traffic" view: every frame on the line, one row each, read from the link's
// recorder only while the view is shown (a closed view costs the link nothing).
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <vector>

#include "connection/Traffic.h"

class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace orvanta::ui {

// The frames taken from the recorder, formatted only when a cell is drawn.
class TrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Gap, Direction, Bytes, Meaning, ColumnCount };
    // Bytes shown in a row before it folds; the whole frame is in the detail below.
    static constexpr size_t kFoldBytes = 16;

    explicit TrafficModel(connection::TrafficRecorder& recorder, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the frames recorded since the last fetch.
    void fetch();
    // Empties the view and the recorder.
    void clear();
    const connection::TrafficFrame& frame(int row) const { return frames_[static_cast<size_t>(row)]; }
    // The frame's gap to the row before it, in microseconds.
    uint64_t previousAt(int row) const;

private:
    connection::TrafficRecorder& recorder_;
    std::vector<connection::TrafficFrame> frames_;
    uint64_t lastSeq_ = 0;
};

// The filter: one direction or both, and text the meaning must contain.
class TrafficFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // 0 both ways, 1 host → module, 2 module → host.
    void setDirection(int direction);
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int direction_ = 0;
    QString text_;
};

class TrafficView : public QWidget {
    Q_OBJECT
public:
    explicit TrafficView(connection::TrafficRecorder& recorder, QWidget* parent = nullptr);
    TrafficModel* model() const { return model_; }
    TrafficFilter* filter() const { return filter_; }
    QTableView* table() const { return table_; }
    // The shown rows as a trace file's text, one frame a line.
    QString shownText() const;
    // Takes new frames now (the view does so by itself ten times a second while shown).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void save();
    void showSelected();

    TrafficModel* model_;
    TrafficFilter* filter_;
    QTableView* table_;
    QPlainTextEdit* detail_;
    QPushButton* pause_;
    QLineEdit* text_;
    QComboBox* direction_;
    QLabel* message_;
    QTimer* timer_;
};

// The dock holding the view (hidden at first), with the shortcut Ctrl+T on the window;
// returns the "Traffic" button that shows and hides it.
QPushButton* addTrafficMonitor(QMainWindow* window, connection::TrafficRecorder& recorder);

}  // namespace orvanta::ui
