/*
 * Wraps columns into rows the way words wrap. rows() packs items greedily by their minimum widths;
 * columnWidths() shares each row's spare width by stretch; rowHeight() takes the tallest item's
 * height for its given width. heightForWidth and setGeometry run the same three steps, so the
 * height reported matches the one laid out. items_ and stretch_ are parallel lists that every add
 * and take keep in step.
 */
#include "ui/kit/ColumnsLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace orvanta::ui::kit {

ColumnsLayout::~ColumnsLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ColumnsLayout::addColumn(QLayout* column, int stretch) {
    addChildLayout(column);
    items_.append(column);
    // Negative stretch is clamped to 0.
    stretch_.append(std::max(stretch, 0));
    invalidate();
}

void ColumnsLayout::addColumn(QWidget* column, int stretch) {
    addChildWidget(column);
    items_.append(new QWidgetItem(column));
    stretch_.append(std::max(stretch, 0));
    invalidate();
}

void ColumnsLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    // Items arriving through QLayout's own add functions get stretch 1.
    stretch_.append(1);
}

QLayoutItem* ColumnsLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* ColumnsLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    // stretch_ is taken at the same index so the lists stay parallel.
    stretch_.removeAt(index);
    return items_.takeAt(index);
}

int ColumnsLayout::innerWidth(int width) const {
    const QMargins m = contentsMargins();
    return width - m.left() - m.right();
}

QList<int> ColumnsLayout::rows(int width) const {
    QList<int> out;
    const int inner = innerWidth(width);
    int used = 0, n = 0;
    for (QLayoutItem* item : items_) {
        const int w = item->minimumSize().width();
        // Example: inner 500, spacing 8, minima 200, 250, 120. 200, then 200 + 8 + 250 = 458 fits,
        // then 458 + 8 + 120 = 586 does not, giving rows [2, 1]. An item wider than the inner
        // width still gets a row of its own.
        if (n > 0 && used + spacing() + w > inner) {
            out.append(n);
            used = n = 0;
        }
        used += (n > 0 ? spacing() : 0) + w;
        ++n;
    }
    if (n > 0) out.append(n);
    return out;
}

int ColumnsLayout::heightAt(QLayoutItem* item, int width) {
    const int hint = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(hint, item->minimumSize().height());
}

// Each column gets its smallest width; what is left is shared by the stretch factors.
QList<int> ColumnsLayout::columnWidths(int first, int n, int inner) const {
    QList<int> widths;
    // Spare can be negative when minima overflow the row; it is then clamped to 0 and the columns
    // keep their minima.
    int spare = inner - spacing() * (n - 1);
    int shares = 0;
    for (int i = first; i < first + n; ++i) {
        widths.append(items_[i]->minimumSize().width());
        spare -= widths.back();
        shares += stretch_[i];
    }
    spare = std::max(spare, 0);
    // With no stretch in the row the spare width stays free at its right; rounding's
    // leftover goes to the last column that stretches.
    if (shares == 0) return widths;
    int given = 0, last = 0;
    for (int k = 0; k < n; ++k) {
        // Example: spare 100, stretches 1, 2, 0, so 3 shares. The extras are 33, 66 and 0, 99 in
        // all, and the missing 1 goes to the second column.
        const int extra = spare * stretch_[first + k] / shares;
        widths[k] += extra;
        given += extra;
        if (stretch_[first + k] > 0) last = k;
    }
    widths[last] += spare - given;
    return widths;
}

int ColumnsLayout::rowHeight(int first, const QList<int>& widths) const {
    int h = 0;
    // Each item is asked for its height at its own width, so a wrapping label in a narrow column
    // makes its row taller.
    for (int k = 0; k < widths.size(); ++k) h = std::max(h, heightAt(items_[first + k], widths[k]));
    return h;
}

int ColumnsLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int inner = innerWidth(width);
    int h = 0, first = 0;
    for (int n : rows(width)) {
        // Spacing is added only between rows, not above the first.
        h += (first > 0 ? spacing() : 0) + rowHeight(first, columnWidths(first, n, inner));
        first += n;
    }
    return h + m.top() + m.bottom();
}

QSize ColumnsLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    int w = m.left() + m.right() + spacing() * std::max<int>(0, static_cast<int>(items_.size()) - 1);
    // Each preferred width is at least the minimum, so at this width rows() places everything in
    // one row.
    for (QLayoutItem* item : items_) w += std::max(item->sizeHint().width(), item->minimumSize().width());
    return {w, heightForWidth(w)};
}

QSize ColumnsLayout::minimumSize() const {
    // The widest column alone: narrower than that the page has to scroll sideways. The
    // height follows the width (heightForWidth), so only the tallest column is a floor.
    const QMargins m = contentsMargins();
    int w = 0, h = 0;
    for (QLayoutItem* item : items_) {
        w = std::max(w, item->minimumSize().width());
        h = std::max(h, item->minimumSize().height());
    }
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void ColumnsLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    // rows() takes the outer width and removes the margins itself, while columnWidths() takes the
    // inner width.
    const QList<int> counts = rows(rect.width());
    int y = inner.y(), first = 0;
    for (int r = 0; r < counts.size(); ++r) {
        const QList<int> widths = columnWidths(first, counts[r], inner.width());
        // The last row takes what height is left, as a single row takes the whole page.
        int h = rowHeight(first, widths);
        // QRect's bottom is top + height - 1; with inner y 10 and height 300 the last row gets at
        // least 309 + 1 - 10 = 300.
        if (r + 1 == counts.size()) h = std::max(h, inner.bottom() + 1 - y);
        int x = inner.x();
        for (int k = 0; k < counts[r]; ++k) {
            items_[first + k]->setGeometry(QRect(x, y, widths[k], h));
            x += widths[k] + spacing();
        }
        y += h + spacing();
        first += counts[r];
    }
}

}  // namespace orvanta::ui::kit
