#pragma once
// Columns side by side where the page has room for them at their smallest; where it has
// not (a 1024x600 screen), the columns that do not fit go on to a row below, as words
// wrap: nothing is squeezed below what it needs to be read, and a narrow page scrolls
// down instead of cutting captions off at the right.
#include <QLayout>
#include <QList>

namespace orvanta::ui::kit {

class ColumnsLayout : public QLayout {
public:
    explicit ColumnsLayout(QWidget* parent = nullptr) : QLayout(parent) { setSpacing(8); }
    ~ColumnsLayout() override;

    // A column and its share of the spare width of its row (0: none).
    void addColumn(QLayout* column, int stretch = 1);
    void addColumn(QWidget* column, int stretch = 1);

    // How many columns stand in each row at this width.
    QList<int> rows(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int innerWidth(int width) const;
    // The widths of the columns first..first+n-1 sharing one row of the inner width.
    QList<int> columnWidths(int first, int n, int inner) const;
    int rowHeight(int first, const QList<int>& widths) const;
    static int heightAt(QLayoutItem* item, int width);

    QList<QLayoutItem*> items_;
    QList<int> stretch_;
};

}  // namespace orvanta::ui::kit
