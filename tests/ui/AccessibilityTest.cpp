// What keyboard, screen-reader and speech-input users meet, read through Qt's
// accessibility interfaces (what the Linux accessibility bridge serves): every editor
// named, captions inside the names of the editors they label, a label tied to every
// combo box, names unique on a page, labels that show a value spoken with it and
// announcing each change, and Tab going round the whole window from any page.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "tests/support/PageViews.h"
#include "tests/support/WindowHarness.h"
#include "ui/kit/Spoken.h"
#include "ui/widgets/TabRows.h"
#include "ui/widgets/ValueLabel.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

QString nameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).simplified() : QString();
}

// The labels a combo box is tied to, as the bridge offers them (labelled-by).
QStringList labelsOf(QWidget* w) {
    QStringList out;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a) return out;
    for (const auto& [other, relation] : a->relations(QAccessible::Label))
        if (auto* l = qobject_cast<QLabel*>(other->object()); l && !ui::kit::shownCaption(l->text()).isEmpty())
            out << ui::kit::shownCaption(l->text());
    return out;
}

bool shown(QWidget* w, QWidget* page) { return w->isVisibleTo(page) && w->isEnabled(); }

// One view of a page: what is in sight now.
void checkView(QWidget* page, const std::string& where, std::vector<std::string>& problems) {
    auto problem = [&](QWidget* w, const std::string& what) {
        problems.push_back(where + " / " + w->objectName().toStdString() + " (" + w->metaObject()->className() +
                           "): " + what);
    };
    // Captions inside the names of the editors they label.
    for (QLabel* l : page->findChildren<QLabel*>()) {
        QWidget* editor = l->buddy();
        if (!editor || !shown(l, page) || qobject_cast<QComboBox*>(editor)) continue;
        const QString caption = ui::kit::shownCaption(l->text());
        if (!nameOf(editor).contains(caption, Qt::CaseInsensitive))
            problem(editor, "named \"" + nameOf(editor).toStdString() + "\", its label shows \"" + caption.toStdString() +
                                "\"");
    }
    // Buttons are said by what they show.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        const QString caption = ui::kit::shownCaption(b->text());
        if (!shown(b, page) || caption.isEmpty()) continue;
        if (!nameOf(b).startsWith(caption, Qt::CaseInsensitive))
            problem(b, "named \"" + nameOf(b).toStdString() + "\", shows \"" + caption.toStdString() + "\"");
    }
    // Every editor says what it holds.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool editor = qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                            qobject_cast<QAbstractItemView*>(w) || (qobject_cast<QScrollBar*>(w) && !w->objectName().isEmpty()) ||
                            (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                             !qobject_cast<QComboBox*>(w->parentWidget()));
        if (editor && shown(w, page) && nameOf(w).isEmpty()) problem(w, "no accessible name");
    }
    // Every editor is told from the others of its page; a combo box by its label.
    std::map<QString, QString> seen;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!shown(w, page) || w->focusPolicy() == Qt::NoFocus) continue;
        QString name;
        if (qobject_cast<QComboBox*>(w)) {
            const QStringList labels = labelsOf(w);
            if (labels.isEmpty()) {
                problem(w, "a combo box without a label tied to it (spoken \"" + nameOf(w).toStdString() + "\")");
                continue;
            }
            name = labels.join(' ');
        } else if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                   (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                    !qobject_cast<QComboBox*>(w->parentWidget()))) {
            name = nameOf(w);
        } else {
            continue;
        }
        auto [it, fresh] = seen.emplace(name.toLower(), w->objectName());
        if (!fresh) problem(w, "same name \"" + name.toStdString() + "\" as " + it->second.toStdString());
    }
}

}  // namespace

TEST(Accessibility, EveryViewNamesItsEditorsByWhatTheyShowTiesItsComboBoxesAndSaysNothingTwice) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    ASSERT_TRUE(pages);
    std::vector<std::string> problems;
    test::forEachView(pages, [&](QWidget* view, const std::string& where) { checkView(view, where, problems); });
    for (const char* panel : {"Panel1", "Panel2", "StatusBar1"}) {
        QWidget* w = h.find<QWidget>(panel);
        ASSERT_TRUE(w) << panel;
        checkView(w, panel, problems);
    }
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(Accessibility, LabelsThatShowAValueAreSpokenWithItAndAnnounceEachChange) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto spin = [&](const char* name, int value) {
        auto* s = h.find<QSpinBox>(name);
        ASSERT_TRUE(s) << name;
        s->setValue(value);
    };
    struct Case {
        const char* label;
        const char* what;  // what the name says beside the value
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Label173", "Speed", [&] { spin("SpinEdit206", 105); }},
        {"Label116", "miles per km",
         [&] {
             spin("SpinEdit128", 100);
             spin("SpinEdit127", 62);
             h.click("Button1822");
         }},
        {"LinkState", "connection",
         [&] {
             h.click("Button3");
             WindowHarness::waitFor([&] { return h.find<QLabel>("LinkState")->text().startsWith("Not connected"); });
         }},
        {"StatusPanel4", "connection state", [] {}},
        {"Label161", "firmware version", [] {}},
        {"Label170", "firmware date", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* l = h.find<ui::ValueLabel>(c.label);
        ASSERT_TRUE(l);
        const QString before = l->text();
        QStringList announced;
        QObject::connect(l, &ui::ValueLabel::announced, l, [&](const QString& name) { announced << name; });
        c.change();
        ASSERT_FALSE(l->text().isEmpty());
        const QString name = nameOf(l);
        EXPECT_TRUE(name.startsWith(l->text().simplified())) << name.toStdString() << " / " << l->text().toStdString();
        EXPECT_TRUE(name.contains(c.what, Qt::CaseInsensitive)) << name.toStdString();
        // Each change is announced with the name it gives the label.
        if (l->text() != before) {
            EXPECT_FALSE(announced.isEmpty());
            if (!announced.isEmpty()) {
                EXPECT_EQ(announced.last(), name);
            }
        }
        QObject::disconnect(l, &ui::ValueLabel::announced, l, nullptr);
    }
    // The line under the buttons says the link is down, and it was heard.
    EXPECT_TRUE(nameOf(h.find<QLabel>("LinkState")).startsWith("Not connected"));
}

namespace {

// The controls a Tab stop may be: each shows its focus and does something.
bool isControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabBar*>(w) ||
           qobject_cast<QAbstractSlider*>(w);
}

}  // namespace

// Whatever page is shown, Tab goes round the whole window and back to the start without
// getting stuck; it stops only at controls, and the window's tab row comes before the page.
TEST(Accessibility, TabGoesRoundTheWindowFromEveryPageStoppingAtControlsTabRowFirst) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    h.window().activateWindow();
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    QWidget* start = h.find<QWidget>("nrDeviceBox1");
    QWidget* rightPanel = h.find<QWidget>("Panel2");
    ASSERT_TRUE(pages && start && rightPanel);
    std::string problems;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i) || !pages->widget(i)->isEnabled()) continue;
        const std::string where = pages->tabText(i).toStdString();
        pages->setCurrentIndex(i);
        start->setFocus(Qt::TabFocusReason);
        std::set<QWidget*> visited;
        int row = -1, page = -1, right = -1, repeats = 0;
        QWidget* last = nullptr;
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
            if (!isControl(f) && !qobject_cast<QAbstractSpinBox*>(f->parentWidget()))
                problems += where + ": Tab stops at " + f->metaObject()->className() + " " + f->objectName().toStdString() +
                            ", which is no control\n";
            if (row < 0 && qobject_cast<ui::TabRowButton*>(f) && !pages->isAncestorOf(f)) row = step;
            if (page < 0 && pages->widget(i)->isAncestorOf(f)) page = step;
            if (right < 0 && rightPanel->isAncestorOf(f)) right = step;
            QTest::keyClick(f, Qt::Key_Tab);
        }
        if (QApplication::focusWidget() != start)
            problems += where + ": focus stalled at " +
                        (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing") +
                        "\n";
        if (row < 0 || page < 0 || row > page)
            problems += where + ": the tab row (stop " + std::to_string(row) + ") does not come before the page (stop " +
                        std::to_string(page) + ")\n";
        // A page built when first shown still comes before the right-hand panel.
        if (right < 0 || page > right)
            problems += where + ": the page (stop " + std::to_string(page) + ") does not come before the right-hand panel (stop " +
                        std::to_string(right) + ")\n";
    }
    EXPECT_TRUE(problems.empty()) << problems;
}

TEST(Accessibility, TabWalksTheWholeWindowInReadingOrder) {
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

TEST(Accessibility, CtrlKeysMoveBetweenPagesFromTabRowsAndReturnPressesTheFocusedButton) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    h.window().activateWindow();
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    ASSERT_TRUE(pages);
    auto indexOf = [&](const QString& caption) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i).trimmed() == caption) return i;
        return -1;
    };
    const int screen = indexOf("Screen Setup");
    ASSERT_GE(screen, 1);
    int before = screen - 1;
    while (!pages->isTabVisible(before)) --before;
    auto innerBar = [&]() -> QWidget* {
        for (QTabBar* bar : pages->widget(screen)->findChildren<QTabBar*>())
            if (bar->isVisibleTo(pages->widget(screen))) return bar;
        return nullptr;
    };
    // The window's own row: its chosen tab.
    auto outerTab = [&]() -> QWidget* {
        for (ui::TabRowButton* b : h.window().findChildren<ui::TabRowButton*>())
            if (!pages->isAncestorOf(b) && b->isChecked()) return b;
        return nullptr;
    };
    struct Case {
        const char* where;
        std::function<QWidget*()> focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        int from, to;
    };
    const Case cases[] = {
        {"Screen Setup's own tab row, Ctrl+Shift+Tab", innerBar, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, screen, before},
        {"Screen Setup's own tab row, Ctrl+PageUp", innerBar, Qt::Key_PageUp, Qt::ControlModifier, screen, before},
        {"the window's tab row, Ctrl+PageDown", outerTab, Qt::Key_PageDown, Qt::ControlModifier, before, screen},
        {"the window's tab row, Ctrl+Tab", outerTab, Qt::Key_Tab, Qt::ControlModifier, before, screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        pages->setCurrentIndex(c.from);
        QWidget* w = c.focus();
        ASSERT_TRUE(w);
        w->setFocus(Qt::TabFocusReason);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(pages->currentIndex(), c.to) << pages->tabText(pages->currentIndex()).toStdString();
        // The focus is on the tab chosen, not lost in a page that went away.
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_TRUE(QApplication::focusWidget()->isVisible());
    }

    // Return presses a focused button, as Space does: "Disconnect" ends the link.
    auto* disconnect = h.find<QAbstractButton>("Button3");
    ASSERT_TRUE(disconnect);
    disconnect->setFocus(Qt::TabFocusReason);
    QTest::keyClick(disconnect, Qt::Key_Return);
    EXPECT_TRUE(WindowHarness::waitFor(
        [&] { return h.find<QLabel>("LinkState")->text().startsWith("Not connected"); }));
}

namespace {

double luminance(QColor c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Unchecked check boxes and radio buttons can be found against the dark background:
// their outline reaches 3:1.
TEST(Accessibility, UncheckedIndicatorsStandOutFromTheBackground) {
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

