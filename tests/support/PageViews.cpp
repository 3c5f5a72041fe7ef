/*
 * Visits each shown view of a QTabWidget: forEachView selects each visible top page, and walk
 * calls check on it, then selects each other visible page of the tab widgets found under it,
 * recursing into each, and restores their selection. processEvents runs after each switch so
 * pending events are handled before check sees the page.
 */
#include "tests/support/PageViews.h"

#include <QCoreApplication>

namespace orvanta::test {

namespace {

void walk(QWidget* view, const std::string& where,
          const std::function<void(QWidget*, const std::string&)>& check) {
    check(view, where);
    for (QTabWidget* inner : view->findChildren<QTabWidget*>()) {
        // Only the page controls of this view: a nested one is walked from its own page.
        if (!inner->isVisibleTo(view) || inner->parentWidget() == nullptr) continue;
        const int current = inner->currentIndex();
        for (int j = 0; j < inner->count(); ++j) {
            // The current page was already checked as part of the view holding it.
            if (j == current || !inner->isTabVisible(j)) continue;
            inner->setCurrentIndex(j);
            QCoreApplication::processEvents();
            walk(inner->widget(j), where + " / " + inner->tabText(j).toStdString(), check);
        }
        // Restored, so each page control shows the page it showed before.
        inner->setCurrentIndex(current);
    }
}

}  // namespace

void forEachView(QTabWidget* pages, const std::function<void(QWidget* view, const std::string& where)>& check) {
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        walk(pages->widget(i), pages->tabText(i).toStdString(), check);
    }
}

}  // namespace orvanta::test
