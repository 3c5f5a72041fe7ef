// The whole window for keyboard and screen-reader users: every editor says what it
// holds, no two editors of a page say the same, and Tab reaches every page's editors.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "tests/support/WindowHarness.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

bool isEditor(QWidget* w) {
    return qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QScrollBar*>(w);
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// The editors a user can reach on the page now shown: visible and enabled ones.
std::vector<QWidget*> editorsOf(QWidget* page) {
    std::vector<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!isEditor(w) || !w->isVisibleTo(page) || !w->isEnabled()) continue;
        // A line edit inside a combo or spin box is part of it.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                            qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            continue;
        // Scroll bars of scroll areas and lists belong to them.
        if (qobject_cast<QScrollBar*>(w) && w->objectName().isEmpty()) continue;
        out.push_back(w);
    }
    return out;
}

// Checks the editors in view now, then those of every page of each page control inside.
void checkInView(QWidget* page, const std::string& where, std::vector<std::string>& problems) {
    std::map<QString, QString> seen;  // name -> object name, among the editors seen together
    for (QWidget* w : editorsOf(page)) {
        const QString name = accessibleName(w);
        const std::string at = where + " / " + w->objectName().toStdString();
        if (name.isEmpty()) {
            problems.push_back(at + ": no accessible name");
            continue;
        }
        auto [it, fresh] = seen.emplace(name, w->objectName());
        if (!fresh) problems.push_back(at + ": same name \"" + name.toStdString() + "\" as " + it->second.toStdString());
    }
    for (QTabWidget* inner : page->findChildren<QTabWidget*>()) {
        if (!inner->isVisibleTo(page) || inner->parentWidget() == nullptr) continue;
        const int current = inner->currentIndex();
        for (int j = 0; j < inner->count(); ++j) {
            if (j == current) continue;
            inner->setCurrentIndex(j);
            checkInView(inner->widget(j), where + " / " + inner->tabText(j).toStdString(), problems);
        }
        inner->setCurrentIndex(current);
    }
}

TEST(WindowAccess, EveryEditorSaysWhatItHoldsAndNoTwoOfAPageSayTheSame) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    ASSERT_TRUE(pages);
    std::vector<std::string> problems;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        pages->setCurrentIndex(i);
        checkInView(pages->widget(i), pages->tabText(i).toStdString(), problems);
    }
    checkInView(h.find<QWidget>("Panel1"), "left panel", problems);
    checkInView(h.find<QWidget>("Panel2"), "right panel", problems);
    EXPECT_TRUE(problems.empty()) << [&] {
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        return all;
    }();
}

TEST(WindowAccess, TabWalksTheWholeWindowInReadingOrder) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    h.window().activateWindow();
    QWidget* start = h.find<QWidget>("nrDeviceBox1");
    ASSERT_TRUE(start);
    start->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> order;
    std::set<QWidget*> visited;
    for (int step = 0; step < 600; ++step) {
        QWidget* f = QApplication::focusWidget();
        if (!f) break;
        if (!visited.insert(f).second) break;  // back at a widget seen before: the walk is round
        order.push_back(f);
        QTest::keyClick(f, Qt::Key_Tab);
    }
    ASSERT_FALSE(order.empty());
    std::string walk;
    for (QWidget* w : order) walk += w->objectName().toStdString() + "(" + w->metaObject()->className() + ") ";
    SCOPED_TRACE(walk);
    EXPECT_EQ(QApplication::focusWidget(), start) << "Tab comes back to the start after the whole window";
    auto reached = [&](const char* name) {
        return std::any_of(order.begin(), order.end(), [&](QWidget* w) { return w->objectName() == name; });
    };
    // The left panel, the page's tab row, the page, the right panel.
    for (const char* name : {"Button8", "Button3", "BitBtn72", "BitBtn22", "SpinEdit4", "Edit17", "BitBtn19", "BitBtn81"})
        EXPECT_TRUE(reached(name)) << name << " is never reached with Tab (" << order.size() << " stops)";
    auto pos = [&](const char* name) {
        return std::find_if(order.begin(), order.end(), [&](QWidget* w) { return w->objectName() == name; }) - order.begin();
    };
    EXPECT_LT(pos("Button8"), pos("BitBtn22")) << "left panel before the page";
    EXPECT_LT(pos("BitBtn22"), pos("BitBtn19")) << "the page before the right panel";
}

// Whatever page is shown, Tab goes round the whole window without getting stuck and
// passes through that page.
TEST(WindowAccess, TabNeverStallsOnAnyPage) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    h.window().activateWindow();
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    QWidget* start = h.find<QWidget>("nrDeviceBox1");
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i) || !pages->widget(i)->isEnabled()) continue;
        SCOPED_TRACE(pages->tabText(i).toStdString());
        pages->setCurrentIndex(i);
        start->setFocus(Qt::TabFocusReason);
        std::set<QWidget*> visited;
        bool onPage = false;
        QWidget* last = nullptr;
        int repeats = 0;
        for (int step = 0; step < 800; ++step) {
            QWidget* f = QApplication::focusWidget();
            // A date edit takes a Tab per section before it lets go; more is a stall.
            if (f && f == last && ++repeats < 4) {
                QTest::keyClick(f, Qt::Key_Tab);
                continue;
            }
            repeats = 0;
            last = f;
            if (!f || !visited.insert(f).second) break;
            onPage = onPage || pages->widget(i)->isAncestorOf(f);
            QTest::keyClick(f, Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), start) << "focus stalled at "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        EXPECT_TRUE(onPage) << "Tab never entered the page";
    }
}

double luminance(QColor c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Unchecked check boxes and radio buttons can be found against the dark background:
// their outline reaches 3:1.
TEST(WindowAccess, UncheckedIndicatorsStandOutFromTheBackground) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages are enabled from the first connection on
    for (const char* name : {"CheckBox42", "RadioGroup4_1"}) {
        SCOPED_TRACE(name);
        auto* w = h.find<QAbstractButton>(name);
        ASSERT_TRUE(w);
        ASSERT_FALSE(w->isChecked());
        const QImage img = w->grab().toImage();
        const QColor background = w->palette().color(QPalette::Window);
        double best = 1;
        // The indicator sits at the left; the caption comes after it.
        const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
        const int width = w->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                                  nullptr, w);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < std::min(img.width(), width); ++x)
                best = std::max(best, contrast(img.pixelColor(x, y), background));
        EXPECT_GE(best, 3.0);
    }
}

}  // namespace
