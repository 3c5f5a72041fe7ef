#include "ui/widgets/TabRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QToolButton>

namespace orvanta::ui {

namespace {
constexpr int kGap = 2;

// Screen readers see a list of page tabs with the selected one, not check boxes: every
// way of activating a tab (click, space, the accessible press) switches the page.
class TabRowAccessible : public QAccessibleWidget {
public:
    explicit TabRowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTabList) {}
};

class TabButtonAccessible : public QAccessibleWidget {
public:
    explicit TabButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTab) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        auto* b = static_cast<TabRowButton*>(widget());
        s.checkable = false;
        s.checked = false;
        s.selectable = true;
        s.selected = b->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<TabRowButton*>(widget())->text().trimmed();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() || name == toggleAction()) static_cast<TabRowButton*>(widget())->click();
    }
};

QAccessibleInterface* tabRowsFactory(const QString& className, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    if (className == QLatin1String(TabRowButton::staticMetaObject.className())) return new TabButtonAccessible(w);
    if (className == QLatin1String(TabRows::staticMetaObject.className())) return new TabRowAccessible(w);
    return nullptr;
}

}  // namespace

TabRows::TabRows(QTabWidget* tabs, QWidget* parent) : QWidget(parent), tabs_(tabs) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tabRowsFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(tabs->objectName() + "_tabRows");
    setAccessibleName("Pages");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(
        "QToolButton { background: #30363d; color: #c9ced4; border: 1px solid #4a525b; padding: 3px 9px;"
        "  border-top-left-radius: 3px; border-top-right-radius: 3px; }"
        "QToolButton:checked { background: #3d4650; color: #ffffff; border-bottom: 2px solid #4f8fc9; }"
        "QToolButton:hover { background: #39414a; }"
        "QToolButton:focus { border: 1px solid #8fc1ff; }");
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    tabs_->tabBar()->hide();
    // The tab widget would hand its focus to its hidden tab bar, where Tab gets stuck;
    // the row's buttons are the tab stop instead.
    tabs_->setFocusPolicy(Qt::NoFocus);
    // Nor does it stand for its hidden bar, so that the row's place in the Tab order is
    // right after it and not after all its pages.
    tabs_->setFocusProxy(nullptr);
    tabs_->installEventFilter(this);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { showCurrent(i); });
    refresh();
}

void TabRows::refresh() {
    // The tab rows of the pages' own page controls pass Ctrl+Tab and its kin on to this one.
    for (QTabBar* bar : tabs_->findChildren<QTabBar*>())
        if (bar != tabs_->tabBar()) bar->installEventFilter(this);
    for (QToolButton* b : buttons_) delete b;
    buttons_.clear();
    for (int i = 0; i < tabs_->count(); ++i) {
        auto* b = new TabRowButton(this);
        b->setText(tabs_->tabText(i));
        b->setCheckable(true);
        b->setAccessibleName(tabs_->tabText(i).trimmed());
        b->setVisible(tabs_->isTabVisible(i));
        b->installEventFilter(this);
        group_->addButton(b, i);
        // Toggled, not clicked: every way a tab becomes the chosen one switches the page.
        connect(b, &QToolButton::toggled, this, [this, i](bool on) {
            if (on && tabs_->currentIndex() != i) tabs_->setCurrentIndex(i);
        });
        buttons_.push_back(b);
    }
    // In reading order: the row, then the page it shows. setTabOrder ignores a widget
    // without focus and puts the next one after all that it contains, so the row follows
    // the last focusable widget before the tab widget that is none of its containers.
    QWidget* before = tabs_->previousInFocusChain();
    while (before && before != tabs_ && (before->isAncestorOf(tabs_) || before->focusPolicy() == Qt::NoFocus))
        before = before->previousInFocusChain();
    if (before && before != tabs_ && before->window() == window()) {
        for (QToolButton* b : buttons_) {
            QWidget::setTabOrder(before, b);
            before = b;
        }
    }
    showCurrent(tabs_->currentIndex());
    setVisible(!tabs_->isHidden());
    updateGeometry();
    place(width(), true);
}

void TabRows::showCurrent(int index) {
    for (size_t k = 0; k < buttons_.size(); ++k) {
        const bool current = static_cast<int>(k) == index;
        buttons_[k]->setChecked(current);
        // One stop in the Tab order for the whole row, at the chosen tab; arrows move.
        buttons_[k]->setFocusPolicy(current ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TabRows::step(int delta, bool focusTab) {
    const int n = static_cast<int>(buttons_.size());
    if (n == 0) return;
    int i = tabs_->currentIndex();
    for (int tries = 0; tries < n; ++tries) {
        i = (i + delta + n) % n;
        if (tabs_->isTabVisible(i) && tabs_->isTabEnabled(i)) break;
    }
    tabs_->setCurrentIndex(i);
    if (focusTab) buttons_[static_cast<size_t>(i)]->setFocus(Qt::TabFocusReason);
}

int TabRows::place(int width, bool apply) const {
    int x = 0, y = 0, rowHeight = 0;
    for (QToolButton* b : buttons_) {
        if (b->isHidden()) continue;
        QSize s = b->sizeHint();
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (apply) b->setGeometry(x, y, s.width(), s.height());
        x += s.width() + kGap;
        rowHeight = std::max(rowHeight, s.height());
    }
    return y + rowHeight;
}

int TabRows::heightForWidth(int width) const { return place(width, false); }

QSize TabRows::sizeHint() const { return {400, heightForWidth(std::max(width(), 400))}; }

QSize TabRows::minimumSizeHint() const { return {100, heightForWidth(std::max(width(), 100))}; }

void TabRows::resizeEvent(QResizeEvent*) {
    place(width(), true);
    if (height() != heightForWidth(width())) setFixedHeight(heightForWidth(width()));
}

namespace {

// Ctrl+Tab and Ctrl+PageDown go forward, Ctrl+Shift+Tab and Ctrl+PageUp back; 0: another key.
int pageStep(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return 0;
    auto* k = static_cast<QKeyEvent*>(event);
    if (!(k->modifiers() & Qt::ControlModifier)) return 0;
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_PageDown) return +1;
    if (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp) return -1;
    return 0;
}

bool onTabRow(QWidget* w) { return qobject_cast<TabRowButton*>(w) || qobject_cast<QTabBar*>(w); }

bool nestedIn(QWidget* tabs) {
    for (QWidget* p = tabs->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QTabWidget*>(p)) return true;
    return false;
}

}  // namespace

bool TabRows::eventFilter(QObject* watched, QEvent* event) {
    if (auto* bar = qobject_cast<QTabBar*>(watched); bar && bar != tabs_->tabBar()) {
        // On the tab row of a page's own tabs the arrows choose among them; Ctrl+Tab and
        // its kin move between the window's pages, as from any other tab row.
        if (const int delta = pageStep(event)) {
            step(delta, true);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == tabs_) {
        switch (event->type()) {
        case QEvent::Show: setVisible(true); break;
        case QEvent::Hide: setVisible(false); break;
        case QEvent::EnabledChange: setEnabled(tabs_->isEnabled()); break;
        case QEvent::KeyPress: {
            // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp anywhere on the pages;
            // the innermost page control takes them first, a tab row passes them on.
            const int delta = pageStep(event);
            if (!delta) break;
            // From a tab row the focus follows to the tab chosen, not into a hidden page.
            step(delta, onTabRow(QApplication::focusWidget()));
            return true;
        }
        default: break;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // A row nested in a page leaves Ctrl+Tab and its kin to the window's pages.
        if (const int delta = pageStep(event)) {
            if (nestedIn(tabs_)) return QWidget::eventFilter(watched, event);
            step(delta, true);
            return true;
        }
        // On a tab: the arrows, Home and End choose another tab.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            switch (k->key()) {
            case Qt::Key_Right: case Qt::Key_Down: step(+1, true); return true;
            case Qt::Key_Left: case Qt::Key_Up: step(-1, true); return true;
            case Qt::Key_Home: tabs_->setCurrentIndex(0); step(0, true); return true;
            case Qt::Key_End: tabs_->setCurrentIndex(0); step(-1, true); return true;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvanta::ui
