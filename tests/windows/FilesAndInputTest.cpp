// Files and standard input on Windows: backups replaced whole or not at all, reads that
// refuse folders and devices, and typed lines reaching the event loop through a thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "cli/Console.h"
#include "connection/PollLoop.h"
#include "records/FileAccess.h"
#include "records/SysBackup.h"

namespace fs = std::filesystem;
namespace files = orvanta::records::files;
using Bytes = std::vector<uint8_t>;

namespace {

// Each test gets a fresh folder under the temp path, named with the process id so concurrent runs
// do not share it. SetUp clears anything an earlier run left there, and TearDown removes the
// folder.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, tmp), 0u);
        dir = fs::path(tmp) / ("orvanta-files-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    Bytes contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the folder's entries, to show that no temporary file was left behind.
    size_t entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
    fs::path dir;
};

TEST_F(WindowsFiles, ReplacedWholeOrLeftAsItWas) {
    const std::string path = (dir / "golf.cfg78").string();
    // replaceWhole answers with an empty string on success and a reason otherwise. The second call
    // shortens the file from three bytes to two, so none of the old content may remain.
    EXPECT_EQ(files::replaceWhole(path, Bytes{1, 2, 3}), "");
    EXPECT_EQ(contents(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(files::replaceWhole(path, Bytes{9, 8}), "");
    EXPECT_EQ(contents(path), (Bytes{9, 8}));

    // A file another program holds open (without letting it be deleted) cannot be
    // replaced: the reason says so, the file stays whole, and no half-written file is
    // left beside it.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_NE(files::replaceWhole(path, Bytes{7, 7, 7}), "");
    CloseHandle(held);
    EXPECT_EQ(contents(path), (Bytes{9, 8}));
    EXPECT_EQ(entries(), 1u);

    // Through the backup file's own words.
    try {
        orvanta::records::saveBackupFile((dir / "no such folder" / "x.cfg78").string(), Bytes{1});
        FAIL() << "saved into a folder that is not there";
    } catch (const orvanta::records::BackupFileError& e) {
        // Only the start of the message is fixed: the quoted path and a full stop, followed by the
        // reason.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + (dir / "no such folder" / "x.cfg78").string() + "\". ", 0), 0u)
            << e.what();
    }
}

TEST_F(WindowsFiles, ReadsRefuseFoldersAndDevices) {
    const std::string file = (dir / "logos.imz").string();
    files::replaceWhole(file, Bytes{5, 6, 7, 8});
    using R = files::Whole::Result;
    struct Case {
        std::string path;
        uint64_t max;
        R result;
    };
    // A limit equal to the file's size still reads the file. One byte less gives TooLarge, which
    // still reports the real size of 4.
    const Case cases[] = {
        {file, 4, R::Read},
        {file, 3, R::TooLarge},
        {(dir / "missing.imz").string(), 10, R::NotFound},
        {dir.string(), 10, R::Folder},
        {"NUL", 10, R::NotRegular},  // a device would keep a read waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const files::Whole w = files::readRegularFile(c.path, c.max);
        EXPECT_EQ(w.result, c.result);
        if (c.result == R::Read) {
            EXPECT_EQ(w.bytes, (Bytes{5, 6, 7, 8}));
        }
        if (c.result == R::TooLarge) {
            EXPECT_EQ(w.size, 4u);
        }
    }

    EXPECT_EQ(files::readPrefix(file, 2).bytes, (Bytes{5, 6}));
    // readPrefix reports these refusals in words rather than as a result code. For a missing file,
    // the test only requires some reason.
    EXPECT_EQ(files::readPrefix(dir.string(), 2).error, "It is a folder");
    EXPECT_EQ(files::readPrefix("NUL", 2).error, "It is not a file");
    EXPECT_NE(files::readPrefix((dir / "missing").string(), 2).error, "");
}

TEST(WindowsInput, TypedLinesReachTheLoopAndTheEndIsSeen) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // The pipe's read end becomes a C runtime descriptor, which is what LineInput takes.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY);
    ASSERT_GE(fd, 0);
    orvanta::cli::LineInput input(fd);
    orvanta::connection::PollLoop loop;
    std::string line;
    bool ended = false;
    // take returns false once the input has ended, and the callback records that in ended.
    loop.watch(input.handle(), [&] { ended = !input.take(line); });

    // The line is written from another thread while the loop waits, and the carriage return and
    // newline reach the line as typed. The loop gets at most 50 rounds of 100 ms.
    std::thread typist([&] {
        DWORD n = 0;
        WriteFile(writeEnd, "yes\r\n", 5, &n, nullptr);
    });
    for (int i = 0; i < 50 && line.find('\n') == std::string::npos; ++i) loop.runOnce(100);
    typist.join();
    EXPECT_EQ(line, "yes\r\n");
    EXPECT_FALSE(ended);

    // Closing the only write end ends the input, and the loop must still wake the callback for it.
    CloseHandle(writeEnd);
    for (int i = 0; i < 50 && !ended; ++i) loop.runOnce(100);
    EXPECT_TRUE(ended) << "the end of the input went unnoticed";
}

}  // namespace
