// `orvanta diff`: two record files, or a file and the simulated module, field by field
// in the window's words; its exit status says alike (0), different (1) or not
// comparable (2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ModuleSim.h"
#include "sim/PtyServer.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"

using namespace orvanta;
using test::Bytes;

namespace {

// The simulated module's configuration as it starts: serial 712345, "[61] VW Golf5",
// °C, byte 47 (no field) 239.
Bytes factoryConfig() { return test::bytesOf(sim::ModuleState::defaults().sys); }

// Returns a copy of b with the byte at offset at replaced. at() throws std::out_of_range for an
// offset past the end, so a case that names a byte the record lacks fails instead of writing
// beyond it.
Bytes with(Bytes b, size_t at, uint8_t value) {
    b.at(at) = value;
    return b;
}

// Each test gets its own scratch directory. file() writes the given bytes under it and returns the
// path as the string the command line takes.
class DiffTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, const Bytes& bytes) { return test::writeBytes(dir / name, bytes).string(); }
    test::ScratchDir dir;
};

TEST_F(DiffTest, TwoFilesFieldByFieldInTheWindowsWords) {
    // config holds the factory configuration backup. coding is a 16-byte record of zeros with a
    // .bin name, so the program has to tell its kind from its size alone.
    const Bytes config = factoryConfig(), coding(16, 0);
    struct Case {
        const char* what;
        std::string ext;
        Bytes a, b;
        std::string out;
        int status;
    };
    // Each case changes one thing in b. In the last case, byte 10 gets bit 0x04 and byte 47
    // becomes 0x11. The named field's line comes first, then the uncovered byte by its offset,
    // with its old and new values in decimal: 239 -> 17.
    const Case cases[] = {
        {"equal", ".cfg78", config, config, "", 0},
        {"a list item", ".cfg78", config, with(config, 25, 5),
         "1. Mark and Model: [61] VW Golf5 -> [05] VW Polo 4 (immo3)\n", 1},
        {"a bit flag, in a file known by its size", ".bin", coding, with(coding, 0, 0x01), "Brake Pads: off -> on\n",
         1},
        {"a number with its unit", ".bin", coding, with(coding, 1, 90),
         "Speed-limit warning threshold, km/h: 0 km/h -> 90 km/h\n", 1},
        {"a byte no field covers, after the fields", ".cfg78", config, with(with(config, 47, 0x11), 10, config[10] | 0x04),
         "Temp.: °C -> °F\nBytes no field shows (47): 239 -> 17\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files share the case's extension, so they are of one kind. The arrow in each line
        // reads from a's value to b's value.
        const test::CliResult r = test::runCli({"diff", file("a" + c.ext, c.a), file("b" + c.ext, c.b)});
        EXPECT_EQ(r.out, c.out);
        // A difference is not an error, so standard error stays empty even when the status is 1.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, c.status);
    }
}

TEST_F(DiffTest, FilesThatCannotBeComparedSaySoWithStatus2) {
    const std::string config = file("car.cfg78", factoryConfig());
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Every case is refused before any field is compared. The cases are a missing file, two
    // different kinds of record, a configuration of the wrong size, a size no record has, an empty
    // file, and a single file given without --port.
    const Case cases[] = {
        {{"diff", config, (dir / "gone.cfg78").string()}, "Cannot open file \"" + (dir / "gone.cfg78").string() + "\""},
        {{"diff", config, file("pages.dsk", Bytes(108, 0x10))}, "only records of one kind compare"},
        {{"diff", config, file("short.cfg78", Bytes(10, 1))}, "is 10 bytes; a configuration backup is 52 bytes."},
        {{"diff", file("odd.bin", Bytes(7, 1)), config}, "has 7 bytes, the size of no record"},
        {{"diff", file("empty.dsk", {}), config}, "is empty"},
        {{"diff", config}, "diff compares two files, or one file with --port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CliResult r = test::runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Only a substring is checked, so the message may carry the path or other text around it.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The module's values first: what writing the file would change.
TEST_F(DiffTest, AFileAgainstTheModule) {
    // The simulated module starts from its default state, so its configuration bytes equal
    // factoryConfig().
    auto module = sim::startModuleOnPty({});
    const std::string car = file("car.cfg78", with(factoryConfig(), 25, 5));
    // The module holds the factory bytes and the file holds the changed model. The arrow therefore
    // reads Golf5 -> Polo, the same line the two-file case prints for config against with(config,
    // 25, 5).
    const test::CliResult r = test::runCli({"diff", car, "--port", module->portPath(), "--timeout", "1500"});
    EXPECT_EQ(r.out, "1. Mark and Model: [61] VW Golf5 -> [05] VW Polo 4 (immo3)\n");
    EXPECT_EQ(r.status, 1) << r.err;
    // Stopped only after the command has returned and r holds its output.
    module->stop();
}

}  // namespace
