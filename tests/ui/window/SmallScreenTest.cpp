// The window on a 1024x600 screen (a netbook, a car PC): every control of every view can
// be reached and read, none cut off at the page's edge or squeezed below its caption.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PageViews.h"
#include "tests/support/WindowHarness.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

// A control whose caption must show whole: a button or a one-line label with text.
bool hasCaption(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->text().isEmpty() && !l->wordWrap();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return !b->text().isEmpty();
    return false;
}

// The least width that shows w's caption whole. A push button's style minimum (80 px)
// is looks, not need: a "..." button may be narrower.
int neededWidth(QWidget* w) {
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width()) + 6;
    return w->minimumSizeHint().width();
}

// Why w cannot be read in full where it is now, or nothing.
std::string cut(QWidget* w, QWidget* view) {
    if (hasCaption(w) && w->width() < neededWidth(w))
        return "squeezed to " + std::to_string(w->width()) + " px of " + std::to_string(neededWidth(w));
    if (auto* g = qobject_cast<QGroupBox*>(w); g && w->width() < g->fontMetrics().horizontalAdvance(g->title()))
        return "its title is wider than the group";
    // Inside each parent up to the page; a scrolled view's own viewport may hide it.
    for (QWidget* child = w; child != view; child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        if (!parent || qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) break;
        if (!parent->rect().contains(child->geometry()))
            return "sticks out of " + parent->objectName().toStdString() + " (" + parent->metaObject()->className() + ")";
    }
    return {};
}

TEST(SmallScreen, EveryControlOfEveryViewIsWholeAtTheWindowSizeOfA1024x600Screen) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // What the window takes on that screen, its frame and the panel left free.
    h.window().resize(1012, 560);
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    ASSERT_TRUE(pages);
    std::string problems;
    auto checkAll = [&](QWidget* view, QWidget* upTo, const std::string& where) {
        for (QWidget* w : view->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(view) || !(hasCaption(w) || qobject_cast<QGroupBox*>(w))) continue;
            if (const std::string why = cut(w, upTo); !why.empty())
                problems += where + " / " + w->objectName().toStdString() + " \"" +
                            (qobject_cast<QGroupBox*>(w) ? qobject_cast<QGroupBox*>(w)->title()
                             : qobject_cast<QLabel*>(w)  ? qobject_cast<QLabel*>(w)->text()
                                                         : qobject_cast<QAbstractButton*>(w)->text())
                                .left(40)
                                .toStdString() +
                            "\": " + why + "\n";
        }
    };
    // The panels beside the pages, inside the window.
    for (const char* panel : {"Panel1", "Panel2"}) {
        QWidget* w = h.find<QWidget>(panel);
        ASSERT_TRUE(w) << panel;
        checkAll(w, &h.window(), panel);
    }
    test::forEachView(pages, [&](QWidget* view, const std::string& where) {
        checkAll(view, view, where);
        // Up and down is how a short screen reads a page; sideways is not.
        if (auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget()); scroll == view)
            if (scroll->horizontalScrollBar()->maximum() > 0)
                problems += where + ": the page scrolls sideways by " +
                            std::to_string(scroll->horizontalScrollBar()->maximum()) + " px\n";
    });
    // The panels and the tab row fit the screen's height: only the page scrolls.
    auto* window = h.find<QScrollArea>("ScrollBox1");
    ASSERT_TRUE(window);
    if (window->verticalScrollBar()->maximum() > 0)
        problems += "the window scrolls up and down by " + std::to_string(window->verticalScrollBar()->maximum()) + " px\n";
    EXPECT_TRUE(problems.empty()) << problems;
}

}  // namespace
