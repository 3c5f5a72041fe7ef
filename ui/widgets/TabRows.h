#pragma once
// A tab row that wraps onto several lines when the tabs do not fit, for a QTabWidget
// whose own (single-line, scrolling) tab bar is hidden. It mirrors the widget's tabs,
// their visibility and the current one.
#include <QTabWidget>
#include <QWidget>
#include <vector>

#include <QToolButton>

class QButtonGroup;

namespace orvanta::ui {

// One tab of the row (its own class so that assistive technology sees a page tab).
class TabRowButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
};

class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(QTabWidget* tabs, QWidget* parent = nullptr);
    // Rebuilds the row from the tab widget (after tabs were added or shown/hidden).
    void refresh();
    // The tab widget whose tabs the row shows.
    QTabWidget* tabs() const { return tabs_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int place(int width, bool apply) const;  // lays the buttons out; returns the height used
    void showCurrent(int index);
    // Chooses the next (+1) or previous (-1) tab the user can see; 0 stays.
    void step(int delta, bool focusTab);
    QTabWidget* tabs_;
    QButtonGroup* group_ = nullptr;
    std::vector<QToolButton*> buttons_;  // one per tab index
};

}  // namespace orvanta::ui
