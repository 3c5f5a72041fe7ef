// The opt-in trace: which channels a value of ORVANTA_DEBUG turns on.
#include <gtest/gtest.h>

#include "serial/Trace.h"

using namespace orvanta;

// Blank parts are ignored, names may carry spaces around commas, "all" and "1" turn on both
// channels, and an unknown word such as "verbose" turns on none.
TEST(Trace, ChannelsFromTheEnvironmentValue) {
    struct Case {
        const char* spec;
        unsigned mask;
    };
    const Case cases[] = {{"", 0},
                          {"serial", trace::Serial},
                          {"loop", trace::Loop},
                          {"serial,loop", trace::Serial | trace::Loop},
                          {" loop , serial ", trace::Serial | trace::Loop},
                          {"all", trace::Serial | trace::Loop},
                          {"1", trace::Serial | trace::Loop},
                          {"verbose", 0}};
    for (const Case& c : cases) EXPECT_EQ(trace::parseChannels(c.spec), c.mask) << '"' << c.spec << '"';
    // After configure(nullptr), neither channel reports on.
    trace::configure(nullptr);
    EXPECT_FALSE(trace::on(trace::Serial) || trace::on(trace::Loop)) << "off unless asked for";
}
