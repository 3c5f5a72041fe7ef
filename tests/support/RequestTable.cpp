/*
 * Drives one row of a request-control table through the window harness. It finds the button and
 * checks its caption, or its accessible name and icon when the caption is empty. A row without a
 * frame must show a disabled control that posts nothing. Otherwise the button is clicked, with any
 * confirmation answered Cancel and then Yes, and the request fields and the frame the module
 * receives are compared with the row.
 */
#include "tests/support/RequestTable.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "ui/kit/RecordPageKit.h"

namespace orvanta::test {

void expectRequest(WindowHarness& h, const RequestControl& c) {
    SCOPED_TRACE(c.name);
    auto* b = h.find<QAbstractButton>(c.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text().toStdString(), c.caption);
    if (!*c.caption) {
        EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_FALSE(b->icon().isNull());
    }
    auto& rq = h.window().session().request;
    const bool performed = h.window().loop().states().has(c.request.state);
    if (!c.frame) {
        EXPECT_FALSE(performed) << "the loop performs this state now: give the row its frame";
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip().toStdString(), ui::kit::kNotAvailableTip);
        // A click on a disabled button must leave the state untouched, and the fence shows that no
        // frame went out either.
        const int32_t before = rq.ConnState;
        h.mark();
        b->click();
        EXPECT_EQ(rq.ConnState, before);
        EXPECT_TRUE(h.framesBeforeFence().empty());
        return;
    }
    ASSERT_TRUE(performed) << "state " << c.request.state << " has no action: the control would do nothing";
    ASSERT_TRUE(b->isEnabled());
    h.mark();
    if (c.asks) {
        const int32_t before = rq.ConnState;
        b->click();
        EXPECT_FALSE(h.answerConfirmation(QMessageBox::Cancel).isEmpty()) << "asks first";
        EXPECT_EQ(rq.ConnState, before);
        EXPECT_TRUE(h.framesBeforeFence().empty()) << "Cancel sends nothing";
        // The mark moves again, so the frame read below is the one sent after Yes.
        h.mark();
        b->click();
        EXPECT_FALSE(h.answerConfirmation(QMessageBox::Yes).isEmpty());
    } else {
        b->click();
    }
    // The handler has run; the loop has not had its pass yet.
    EXPECT_EQ(rq.ConnState, c.request.state);
    EXPECT_EQ(rq.RequestCommand, c.request.command);
    if (c.param != kNoParam) {
        EXPECT_EQ(rq.RequestParam, c.param);
    }
    // settle() leaves the loop idle, so the next row starts from a quiet connection.
    const Bytes got = h.nextFrame();
    EXPECT_EQ(hex(got), hex(*c.frame));
    h.settle();
}

}  // namespace orvanta::test
