/*
 * Marks one record page's unsaved edits. The constructor looks up each named editor under the
 * page, or else in the window. It hooks edit signals on every widget under the page and on editors
 * found elsewhere, and puts a count label beside Save. Every edit only calls the changed callback;
 * the caller then works out which editors differ and passes them to show(). show() creates a mark
 * label for an editor the first time it is needed, hides the marks of unchanged editors and
 * updates the count. Marks are children of their editors, kept in the top right corner by the
 * resize event filter.
 */
#include "ui/kit/ChangeMarks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "ui/widgets/ValueLabel.h"

namespace orvanta::ui::kit {

namespace {

// The layout under `layout` that holds w, with w's index in it.
std::pair<QLayout*, int> holder(QLayout* layout, QWidget* w) {
    // Depth-first through nested layouts; returns the innermost layout holding w and its index, or
    // {nullptr, -1} when w is absent or the layout is null.
    if (!layout) return {nullptr, -1};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return {layout, i};
        if (auto found = holder(item->layout(), w); found.first) return found;
    }
    return {nullptr, -1};
}

// The count goes right after the Save button, in the layout that holds it.
void putBeside(QPushButton* save, QWidget* label) {
    QWidget* parent = save->parentWidget();
    // A Save button without a parent leaves the count unplaced.
    if (!parent) return;
    label->setParent(parent);
    auto [layout, index] = holder(parent->layout(), save);
    // In a box layout the label goes at index + 1: right of Save in a row, below it in a column.
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        box->insertWidget(index + 1, label);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // In a grid the label goes in the row under Save's span, at Save's column, across at least
        // Save's columns to the last. Example: Save at row 2, column 1 in a 4-column grid gives
        // row 3, column 1, spanning max(1, 3) = 3 columns.
        grid->addWidget(label, row + rows, column, 1, std::max(columns, grid->columnCount() - column));
    } else if (parent->layout()) {
        // Save not found in any nested layout, or held by another layout kind: the label is
        // appended to the parent's layout.
        parent->layout()->addWidget(label);
    }
}

}  // namespace

QString changeCountText(int count) {
    // Zero and negative counts give an empty string; show() hides the label for them.
    if (count <= 0) return {};
    return count == 1 ? QString("1 change not yet saved to the module")
                      : QString("%1 changes not yet saved to the module").arg(count);
}

ChangeMarks::ChangeMarks(QWidget* page, QWidget* window, QPushButton* save, const QStringList& editorNames,
                         std::function<void()> changed)
    : QObject(page), page_(page), window_(window), changed_(std::move(changed)) {
    for (const QString& name : editorNames) {
        // Empty names are skipped, and for a repeated name only its first lookup is kept.
        if (name.isEmpty() || editors_.count(name)) continue;
        QWidget* editor = page->findChild<QWidget*>(name);
        if (!editor && window) editor = window->findChild<QWidget*>(name);
        // Stored even when null, so show() can look the name up again once its page exists.
        editors_[name] = editor;
        // An editor of this record on another page is watched there.
        if (editor && !page->isAncestorOf(editor)) watch(editor);
    }
    // Hooks only the widgets that exist under the page at this call.
    watch(page);
    if (save) {
        count_ = new ValueLabel(kChangeCountName, "Save to the module", {}, save->parentWidget());
        count_->setStyleSheet("QLabel { color: #b06000; }");
        // Hidden until show() reports a count above zero.
        count_->hide();
        putBeside(save, count_);
    }
}

void ChangeMarks::watch(QWidget* root) {
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren is recursive; the root is prepended so an editor passed as root is hooked too.
    all.prepend(root);
    for (QWidget* w : all) {
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Both signals are hooked so both picks and typed text report, which can run changed_
            // twice for one pick.
            connect(c, &QComboBox::currentIndexChanged, this, [this] { changed_(); });
            connect(c, &QComboBox::currentTextChanged, this, [this] { changed_(); });
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            // QSpinBox must be tested before QAbstractSpinBox, which it derives from: it reports
            // each value, while other spin boxes report only when editing finishes.
            connect(s, &QSpinBox::valueChanged, this, [this] { changed_(); });
        } else if (auto* s2 = qobject_cast<QAbstractSpinBox*>(w)) {
            connect(s2, &QAbstractSpinBox::editingFinished, this, [this] { changed_(); });
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Toggles for check boxes and radio buttons; clicks for "Apply" and the like,
            // after which the page's record may hold something else.
            connect(b, &QAbstractButton::toggled, this, [this] { changed_(); });
            // A user's click on a check box emits both toggled and clicked, so changed_ can run
            // twice for it.
            connect(b, &QAbstractButton::clicked, this, [this] { changed_(); });
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            connect(l, &QListWidget::itemChanged, this, [this] { changed_(); });
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A combo box's own line edit is skipped, since the combo's text signal already
            // reports it.
            if (!qobject_cast<QComboBox*>(e->parentWidget())) connect(e, &QLineEdit::textChanged, this, [this] { changed_(); });
        }
    }
}

void ChangeMarks::show(const QStringList& changedEditors, int count) {
    for (auto& [name, editor] : editors_) {
        // An editor on a page built after this one is found (and watched) once it exists.
        if (!editor && window_) {
            editor = window_->findChild<QWidget*>(name);
            if (editor && !page_->isAncestorOf(editor)) watch(editor);
        }
        if (!editor) continue;
        const bool changed = changedEditors.contains(name);
        auto found = marks_.find(editor);
        // An unchanged editor loses a visible mark and its accessible description; an editor never
        // marked keeps its description.
        if (!changed) {
            if (found != marks_.end() && !found->second->isHidden()) {
                found->second->hide();
                editor->setAccessibleDescription({});
            }
            continue;
        }
        QLabel* mark = found != marks_.end() ? found->second : nullptr;
        // Created once per editor as its child, so it moves and hides with the editor; the event
        // filter is installed at the same time, once.
        if (!mark) {
            mark = new QLabel(QString::fromUtf8("\u25CF"), editor);
            mark->setObjectName(kChangeMarkName);
            mark->setToolTip(kChangedDescription);
            // Clicks pass through the mark to the editor beneath.
            mark->setAttribute(Qt::WA_TransparentForMouseEvents);
            mark->setStyleSheet("QLabel { color: #e08000; background: transparent; font-size: 9px; }");
            mark->adjustSize();
            marks_[editor] = mark;
            editor->installEventFilter(this);
        }
        place(editor, mark);
        mark->show();
        // Kept above the editor's own child widgets.
        mark->raise();
        editor->setAccessibleDescription(kChangedDescription);
    }
    if (count_) {
        count_->setText(changeCountText(count));
        count_->setVisible(count > 0);
    }
}

// In the editor's top right corner, over its frame: it moves and hides with the editor.
void ChangeMarks::place(QWidget* editor, QLabel* mark) { mark->move(std::max(0, editor->width() - mark->width()), 0); }

bool ChangeMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // The filter is installed only on marked editors, which are widgets, so the cast holds.
        auto* editor = static_cast<QWidget*>(watched);
        if (auto found = marks_.find(editor); found != marks_.end()) place(editor, found->second);
    }
    // Returns the base result so the event still reaches the editor.
    return QObject::eventFilter(watched, event);
}

}  // namespace orvanta::ui::kit
