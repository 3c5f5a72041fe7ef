// "orvanta preview": the pages of a .dsk file or of the simulated module as PNG files,
// without a display, and its refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/PtyServer.h"
#include "tests/support/Eventually.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleSide.h"
#include "tests/support/Program.h"

using namespace orvanta;
namespace fs = std::filesystem;

namespace {

// Pages 1 (four rectangles) and 3 (misfire) in use, page 2 off.
std::vector<uint8_t> layout() {
    // 108 bytes is the layout size that the short-file refusal below names. Each page takes a
    // six-byte row starting at p * 6, and every byte after the three rows stays zero.
    std::vector<uint8_t> r(108, 0);
    const uint8_t pages[3][6] = {{17, 1, 2, 3, 4, 164}, {18, 1, 2, 3, 4, 0}, {23, 1, 2, 3, 4, 164}};
    for (size_t p = 0; p < 3; ++p) std::copy_n(pages[p], 6, &r[p * 6]);
    return r;
}

// The width and height a PNG file's header gives.
std::pair<int, int> pngSize(const fs::path& file) {
    const std::vector<uint8_t> b = test::readBytes(file);
    // A PNG keeps its width and height in the IHDR chunk at bytes 16–19 and 20–23, big-endian,
    // after the 8-byte signature and the chunk's length and type. A file shorter than 24 bytes
    // gives {0, 0}, which matches no expected size.
    if (b.size() < 24) return {0, 0};
    // Four bytes are joined high byte first. For example, 00 00 01 E0 gives 0x1E0, which is 480.
    auto at = [&](size_t i) { return b[i] << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]; };
    return {at(16), at(20)};
}

// Sorted because the order of directory_iteration is unspecified, and the names are compared as a
// list.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PreviewCommand, DrawsTheFilesPagesInUseAndRefusesBadInput) {
    test::ScratchDir dir;
    test::writeBytes((dir / "pages.dsk").string(), layout());
    // The folder does not exist yet, so the first run must create it.
    const std::string out = (dir / "out").string();  // made by the command
    const test::CliResult r = test::runCli({"preview", (dir / "pages.dsk").string(), "--png", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the pages in use get a file, named with a two-digit page number. Page 2, which is off,
    // gets none.
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"page-01.png", "page-03.png"}));
    // With no --panel option the pages are drawn at 480x320.
    EXPECT_EQ(pngSize(dir / "out" / "page-01.png"), (std::pair{480, 320}));
    EXPECT_NE(r.out.find("page-03.png: Page 3, Misfire, 480x320."), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    // The second run writes into the folder that now exists and overwrites page-01.png at the
    // larger size.
    const test::CliResult wide =
        test::runCli({"preview", (dir / "pages.dsk").string(), "--png", out, "--panel", "800x480"});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(pngSize(dir / "out" / "page-01.png"), (std::pair{800, 480}));

    // short.dsk is too small to be a layout. afile is an ordinary file, used where a folder is
    // needed so that making the folder fails.
    test::writeBytes((dir / "short.dsk").string(), std::vector<uint8_t>(50, 0));
    test::writeBytes((dir / "afile").string(), {1});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 marks a failure with a file or the folder. Status 2 marks a wrong use of the
    // options, including --png given to read, which does not take it.
    const Case cases[] = {
        {{"preview", (dir / "missing.dsk").string(), "--png", out}, 1, "missing.dsk"},
        {{"preview", (dir / "short.dsk").string(), "--png", out}, 1, "is 50 bytes long; a dashboard layout (.dsk) is 108 bytes."},
        {{"preview", (dir / "pages.dsk").string(), "--png", (dir / "afile").string()}, 1, "Cannot make the folder"},
        {{"preview", (dir / "pages.dsk").string()}, 2, "--png DIR is needed"},
        {{"preview", (dir / "pages.dsk").string(), "--png", out, "--panel", "640x480"}, 2, "--panel takes 480x320 or 800x480"},
        {{"read", "desktop", "--png", out}, 2, "read does not take --png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CliResult bad = test::runCli(c.args);
        EXPECT_EQ(bad.status, c.status) << bad.err;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
        // Each refusal is a single line on standard error.
        EXPECT_EQ(test::lines(bad.err).size(), 1u) << bad.err;
    }
}

// From the module: its layout, on the panel its configuration's LCD type drives.
TEST(PreviewCommand, DrawsTheModulesPagesOnItsPanel) {
    test::ScratchDir dir;
    auto sim = sim::startModuleOnPty({});
    // The state is changed before the command connects, so the first 108 bytes of desktop read
    // back as layout().
    sim->withState([](sim::ModuleState& s) {
        const std::vector<uint8_t> l = layout();
        std::copy(l.begin(), l.end(), s.desktop.begin());
        s.sys[5] = 200;  // LCD type 20, "20 - LCD 800x480"
    });
    const test::CliResult r =
        test::runCli({"preview", "--png", (dir / "out").string(), "--port", sim->portPath(), "--timeout", "1500"});
    // Stopped before the ASSERT below, which would otherwise leave the test early while the module
    // was still running.
    sim->stop();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"page-01.png", "page-03.png"}));
    // No --panel option is given, so the 800x480 size can only come from the configuration byte
    // set above.
    EXPECT_EQ(pngSize(dir / "out" / "page-03.png"), (std::pair{800, 480}));
}

}  // namespace
