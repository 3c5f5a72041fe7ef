// "Diagnostics" through the real window: the units it lists, and buttons that post
// nothing.
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

TEST(HiddenPages, DiagnosticsListsItsUnitsAndItsButtonsDoNothing) {
    WindowHarness h;
    auto* list = h.find<ui::CheckListBox>("CheckListBox4");
    ASSERT_TRUE(list);
    // The whole list is compared, so the count of 18, the order and each label's spelling as it
    // stands must all match.
    const QStringList expected{"01-Engine", "02-Auto Transmission", "03-ABS", "08-Auto HVAC", "09-Cent. Elect.",
                               "15-AirBags", "16-Steering wheel", "17-Instruments", "18-Aux. Heat",
                               "19-CAN Gateway", "22-AWD", "25-IMMO", "35-Centr Locks", "37-NAVI",
                               "45-Inter Monitor", "46-Central Comfort system module", "55Xenon Range", "56-Radio"};
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    EXPECT_EQ(items, expected);

    ASSERT_TRUE(h.connect());
    auto& rq = h.window().session().request;
    // A command value is planted before the clicks so that any handler writing a request would
    // change it; it must still read 0x5A afterwards.
    rq.RequestCommand = 0x5A;
    for (const char* name : {"Button69", "Button70"}) h.click(name);
    EXPECT_EQ(h.find<QPushButton>("Button69")->text(), "Read");
    EXPECT_EQ(h.find<QPushButton>("Button70")->text(), "Save");
    // The state staying idle and no frames before the fence show that neither click sent or queued
    // anything.
    EXPECT_EQ(rq.ConnState, connection::kIdleState);
    EXPECT_EQ(rq.RequestCommand, 0x5A);
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

}  // namespace
