// `orvanta … --trace`: every frame on standard error while the command runs.
#include <gtest/gtest.h>

#include "tests/support/Program.h"

using namespace orvanta::test;

namespace {

TEST(TraceOption, InfoWritesEachFrameWithItsDirectionMeaningAndBytes) {
    const CliResult r = runCli({"info", "--simulate", "--trace"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Version:       "), std::string::npos) << "the command's own output is unchanged: " << r.out;
    const std::vector<std::string> l = lines(r.err);
    ASSERT_EQ(l.size(), 6u) << r.err;
    // After the time and the gap: direction, meaning, the whole frame.
    const char* expected[] = {
        "host → module  wake-up: A1 04 34 45 56 67",
        "host → module  capacity query, 32 / state 0: A6 01 20",
        "module → host  reply to capacity query, 6 bytes: ",
        "host → module  read configuration, 24 / state 55: A6 01 18",
        "module → host  reply to read configuration, ",
        "host → module  exit: AE 00 55",
    };
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_NE(l[i].find(" ms  +"), std::string::npos) << l[i];
        EXPECT_NE(l[i].find(expected[i]), std::string::npos) << l[i];
    }
    // Without --trace, standard error stays empty.
    EXPECT_EQ(runCli({"info", "--simulate"}).err, "");
}

}  // namespace
