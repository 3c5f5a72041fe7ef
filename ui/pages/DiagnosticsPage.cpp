// "Diagnostics": kept in the page control but never shown. Its buttons have no action.
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/kit/PageContext.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"

namespace orvanta::ui {

namespace {

// The constructor builds everything and the class keeps no members. The check list and the buttons
// are owned through Qt's parent chain and are never read back.
class DiagnosticsPage : public QWidget {
public:
    DiagnosticsPage();
};

DiagnosticsPage::DiagnosticsPage() {
    setObjectName("TabSheet16");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);

    auto* group = makeGroup("GroupBoxDiagnostics", "Diagnostics", this);
    auto* g = new QVBoxLayout(group);
    g->setContentsMargins(8, 10, 8, 8);
    // The list is held only in a local, so no code on this page ever reads which units are
    // checked. Its ticks last only as long as the widget.
    auto* units = new CheckListBox("CheckListBox4",
                                   {"01-Engine", "02-Auto Transmission", "03-ABS", "08-Auto HVAC", "09-Cent. Elect.",
                                    "15-AirBags", "16-Steering wheel", "17-Instruments", "18-Aux. Heat",
                                    "19-CAN Gateway", "22-AWD", "25-IMMO", "35-Centr Locks", "37-NAVI",
                                    "45-Inter Monitor", "46-Central Comfort system module", "55Xenon Range",
                                    "56-Radio"},
                                   group);
    units->setMinimumSize(280, 330);
    g->addWidget(units);
    auto* buttons = new QHBoxLayout;
    // Each button is parented to the group, like the list, and gets no signal connection here.
    buttons->addWidget(makeButton("Button69", "Read", group));
    buttons->addWidget(makeButton("Button70", "Save", group));
    buttons->addStretch(1);
    g->addLayout(buttons);

    // AlignLeft keeps the group at its own width instead of spreading across the page. The stretch
    // below keeps it at the top.
    v->addWidget(group, 0, Qt::AlignLeft);
    v->addStretch(1);
}

}  // namespace

// The context parameter is unnamed and unused: this page reads and writes no record and reports no
// status.
QWidget* createDiagnosticsPage(PageContext&) { return new DiagnosticsPage; }

}  // namespace orvanta::ui
