/*
 * Builds the editor widgets and small factories that pages are made from. SpinEdit and ComboBox
 * take their range and index rules from records::spinValue and records::listIndex, so the widgets
 * and the widget-free record code agree. In ComboBox, setItemIndex, setText and showNoText
 * together keep one rule: an index outside the list leaves no item selected and no text in view. A
 * non-editable box shows its start text through the placeholder. showInvalidEditor switches every
 * enclosing tab and scroll area to reveal a refused editor, then outlines it in red until its
 * first value change.
 */
#include "ui/widgets/Editors.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include "records/EditorRules.h"
#include "ui/Help.h"
#include "ui/Pictures.h"

namespace orvanta::ui {

// The range is set before the value; otherwise setValue would clamp against QSpinBox's default
// 0..99 range.
SpinEdit::SpinEdit(const QString& name, int min, int max, int value, int step, QWidget* parent) : QSpinBox(parent) {
    setObjectName(name);
    setRange(min, max);
    setSingleStep(step);
    setValue(value);
    setAccelerated(true);
}

// spinValue is given the box's own minimum and maximum, so the value narrowed to int is one the
// box accepts.
void SpinEdit::setClamped(long long v) { setValue(static_cast<int>(records::spinValue(v, minimum(), maximum()))); }

ComboBox::ComboBox(const QString& name, const QStringList& items, const QString& startText, bool editable,
                   QWidget* parent)
    : QComboBox(parent) {
    setObjectName(name);
    setEditable(editable);
    // NoInsert keeps Enter from adding typed text as a new item, so items() stays the list the box
    // was built with.
    if (editable) setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    addItems(items);
    // Adding items to an empty QComboBox selects the first one; this undoes that so nothing is
    // picked until a caller or the start text decides.
    setCurrentIndex(-1);
    if (!startText.isEmpty()) setText(startText);
}

int ComboBox::itemIndex() const {
    int i = currentIndex();
    if (i < 0) return -1;
    // An editable box that was typed over keeps its old index: index 2 "Blue" with the text
    // "Bluex" yields -1.
    if (isEditable() && currentText() != itemText(i)) return -1;
    return i;
}

void ComboBox::setItemIndex(int index) {
    // listIndex answers negative for an index outside 0..count()-1, for example 5 in a three-item
    // list.
    const int i = records::listIndex(index, count());
    if (i < 0) {
        // No entry at all: neither a typed text nor the start text stays in view.
        setCurrentIndex(-1);
        if (isEditable()) setEditText(QString());
        showNoText();
        return;
    }
    setCurrentIndex(i);
    // A box whose text was typed over still has its old current index.
    if (isEditable() && currentText() != itemText(i)) setEditText(itemText(i));
}

QString ComboBox::text() const {
    if (isEditable()) return currentText();
    // With nothing selected, a non-editable box's visible text is its placeholder, which holds the
    // start text.
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

void ComboBox::setText(const QString& text) {
    if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(text);
    } else {
        // A non-editable box cannot hold free text, so the text is shown as the placeholder;
        // QComboBox draws that only while no index is selected.
        setCurrentIndex(-1);
        if (text.isEmpty())
            showNoText();
        else
            setPlaceholderText(text);
    }
}

void ComboBox::showNoText() {
    if (placeholderText().isEmpty()) return;
    // With an item selected or no items at all, removing the placeholder cannot trigger the
    // first-item selection, so it is cleared directly.
    if (currentIndex() != -1 || count() == 0) {
        setPlaceholderText(QString());
        return;
    }
    // QComboBox selects its first item when the placeholder is removed while nothing
    // is selected; the box is to stay empty, so that passing selection is not reported.
    const QSignalBlocker quiet(this);
    setCurrentIndex(0);
    setPlaceholderText(QString());
    setCurrentIndex(-1);
    update();
}

void ComboBox::setItems(const QStringList& items) {
    // clear() empties the edit text too, so an editable box gets back what it showed before the
    // list was swapped.
    QString keep = currentText();
    clear();
    addItems(items);
    setCurrentIndex(-1);
    if (isEditable()) setEditText(keep);
}

QSize ComboBox::minimumSizeHint() const {
    const QSize base = QComboBox::minimumSizeHint();
    // Other size policies keep Qt's own hint; this one must not grow with a long start text.
    if (sizeAdjustPolicy() != AdjustToMinimumContentsLengthWithIcon) return base;
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QFontMetrics fm(font());
    // Width of minimumContentsLength 'x' glyphs, e.g. 6 x 7 px = 42 px, plus the icon and a 4 px
    // gap; the style then adds the frame and arrow.
    int width = fm.horizontalAdvance(QLatin1Char('x')) * minimumContentsLength();
    if (!iconSize().isEmpty()) width += iconSize().width() + 4;
    const QSize contents(width, base.height());
    const QSize hint = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, this);
    // The smaller of Qt's hint and the computed one; a longer text is elided.
    return {std::min(base.width(), hint.width()), base.height()};
}

QStringList ComboBox::items() const {
    QStringList l;
    for (int i = 0; i < count(); ++i) l << itemText(i);
    return l;
}

void ComboBox::hidePopup() {
    // Qt also calls this when the box is hidden; only a list that was open closes up.
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen) emit closedUp();
}

CheckListBox::CheckListBox(const QString& name, const QStringList& items, QWidget* parent) : QListWidget(parent) {
    setObjectName(name);
    // The style outlines item check boxes in a shade of the window colour, which on a
    // dark list is as dark as the list itself; a lighter shade keeps the boxes visible.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::PlaceholderText));
    setPalette(pal);
    for (const QString& t : items) {
        auto* it = new QListWidgetItem(t, this);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setCheckState(Qt::Unchecked);
    }
}

bool CheckListBox::isChecked(int index) const {
    auto* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool checked) {
    if (auto* it = item(index)) it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// No current row gives -1, which the record stores as 255.
int CheckListBox::itemIndex() const { return records::listIndex(currentRow(), count()); }

void CheckListBox::setItemIndex(int index) { setCurrentRow(records::listIndex(index, count())); }

void ClickableLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Only a release still inside the label counts, so pressing and dragging off cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(e);
}

QFont boldFont(const QWidget* w, int extraPixels) {
    QFont f = w->font();
    f.setBold(true);
    // pixelSize() is -1 for a font sized in points; 11 px is then the base, so extraPixels 2 gives
    // 13 px.
    if (extraPixels) f.setPixelSize((f.pixelSize() > 0 ? f.pixelSize() : 11) + extraPixels);
    return f;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent, bool bold) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (bold) b->setFont(boldFont(b));
    return b;
}

QPushButton* makePictureButton(const QString& name, const QIcon& icon, const QString& whatItDoes, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setToolTip(whatItDoes);
    b->setAccessibleName(whatItDoes);
    return b;
}

QCheckBox* makeCheck(const QString& name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QGroupBox* makeGroup(const QString& name, const QString& caption, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    return g;
}

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void replaceItems(QComboBox* target, const QComboBox* source) {
    if (!target || !source) return;
    // Only an editable box has typed text; a non-editable one shows its start text through the
    // placeholder.
    const QString typed = target->isEditable() ? target->currentText() : QString();
    // Blocked so that clearing and refilling report no index or text change to listeners.
    const QSignalBlocker quiet(target);
    target->clear();
    for (int i = 0; i < source->count(); ++i) target->addItem(source->itemIcon(i), source->itemText(i));
    target->setCurrentIndex(-1);
    if (target->isEditable()) target->setEditText(typed);
}

QToolButton* makeHelpPicture(const QString& name, const QString& path, QWidget* parent) {
    // A button that looks like the picture: it takes the focus and Space or Enter opens it.
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(pictures::help(22)));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip("Help: " + helpPageUrl(path));
    b->setAccessibleName("Help page " + path);
    QObject::connect(b, &QToolButton::clicked, b, [b, path] { openHelpPage(path, b->window()); });
    return b;
}

void showInvalidEditor(QWidget* editor) {
    if (!editor) return;
    // A QTabWidget's pages sit in its internal QStackedWidget. Each ancestor whose parent is such
    // a stack is a page and is made current, at every level of nested tabs.
    for (QWidget* w = editor; w && w->parentWidget(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(w);
    }
    for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(editor);
    editor->setFocus(Qt::OtherFocusReason);
    // Refused again before it changed: the outline is there already.
    static constexpr const char* kOutlined = "orvantaOutlined";
    if (editor->property(kOutlined).toBool()) return;
    editor->setProperty(kOutlined, true);
    // The earlier sheet is kept so that restore removes only the appended red rule.
    const QString before = editor->styleSheet();
    editor->setStyleSheet(before + "\n* { border: 2px solid #ff5a5a; }");
    auto restore = [editor, before] {
        editor->setStyleSheet(before);
        editor->setProperty(kOutlined, false);
    };
    // The outline goes with the first change of the value.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The helper object is the connection's context: deleting it ends the connection, so
        // restore runs on the first change only. As a child of the editor, it also goes away with
        // it.
        auto* once = new QObject(editor);
        QObject::connect(combo, &QComboBox::currentTextChanged, once, [restore, once] {
            restore();
            once->deleteLater();
        });
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        auto* once = new QObject(editor);
        QObject::connect(spin, &QSpinBox::valueChanged, once, [restore, once] {
            restore();
            once->deleteLater();
        });
    }
}

}  // namespace orvanta::ui
