// An exchange's receive count starts where its purge left the queue.
#include <gtest/gtest.h>

#include "connection/ConnectionLoop.h"
#include "tests/support/FakePort.h"
#include "tests/support/ManualScheduler.h"

using namespace orvanta;

namespace {

TEST(ExchangeBaseline, AByteRightBehindThePurgeIsCountedAsReadWillDeliverIt) {
    test::FakePort port;
    test::ManualScheduler clock;
    connection::Session session;
    test::QuietObserver quiet;
    connection::ConnectionLoop loop(port, clock, session, quiet);
    port.SetActive(true);
    port.feed({0x11, 0x22});          // stale, purged
    port.arrivesAfterPurge = {0x18};  // the reply's first byte, right behind the purge
    loop.beginExchange();
    port.feed({0x05});
    // Were the baseline taken after that byte, it would sit in the queue uncounted and
    // every reply read by its length would come out one byte off.
    EXPECT_EQ(loop.received(), 2u);
    EXPECT_EQ(loop.readByte(), 0x18);
    EXPECT_EQ(loop.readByte(), 0x05);
}

}  // namespace
