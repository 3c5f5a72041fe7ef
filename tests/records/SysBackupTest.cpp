// The configuration backup file: 52 bytes out, any length in, and an earlier backup
// never lost to a failed save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "records/SysBackup.h"
#include "tests/support/Files.h"

using namespace orvanta::records;
namespace test = orvanta::test;
namespace fs = std::filesystem;

// This program's own umask(): counts the calls and passes them on. The umask is the
// whole process's; a save that changes it, even for a moment, gives files that other
// threads create meanwhile the wrong permissions, a race no test could time.
std::atomic<int> umaskCalls{0};
// The raw system call sets the mask itself; calling ::umask here would re-enter this same function
// and never return. The counter only adds to what the real call does.
extern "C" mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

class BackupFile : public ::testing::Test {
protected:
    // Byte i holds seed + 7 * i, cut to 8 bits. Seed 3 gives 3, 10, 17 and so on. Two different
    // seeds differ at least in byte 0, so a record that was never written can't pass for another.
    static SysRecord pattern(uint8_t seed) {
        SysRecord r{};
        for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(seed + i * 7);
        return r;
    }
    // Writes the bytes as given, in binary, replacing anything the file held. An empty string
    // leaves an empty file.
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Counts every entry in the scratch directory. A temporary or half-written file left beside
    // the backup would raise the count the tests end on.
    size_t filesIn() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), {})); }

    test::ScratchDir dir;
};

TEST_F(BackupFile, SavedRecordLoadsBackWhole) {
    const fs::path p = dir / "car.cfg78";
    const SysRecord saved = pattern(3);
    saveSysBackup(p.string(), saved);
    // The file holds exactly the 52 bytes of the record, with nothing added.
    EXPECT_EQ(fs::file_size(p), 52u);
    // Readable as any file the user creates, not only by the owner.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The expected mode is 0666 less the current mask. With a mask of 022 that is 0644.
    EXPECT_EQ(fs::status(p).permissions(), fs::perms(0666 & ~mask));

    // The load starts from a different pattern, so a load that wrote nothing would fail the
    // equality check.
    SysRecord loaded = pattern(200);
    EXPECT_EQ(loadSysBackup(p.string(), loaded), 52u);
    EXPECT_EQ(loaded, saved);
    // Only the backup itself remains; no temporary file is left behind by the save.
    EXPECT_EQ(filesIn(), 1u);
}

TEST_F(BackupFile, SavingLeavesTheUmaskAloneWhichStillShapesNewFilesOnly) {
    const fs::path fresh = dir / "new.cfg78";
    const fs::path earlier = dir / "earlier.cfg78";
    write(earlier, std::string(52, 'x'));
    fs::permissions(earlier, fs::perms(0604));
    // Each mask is set before both saves and restored as soon as the counter is read. The checks
    // then run under the test's own mask again.
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        umaskCalls = 0;
        saveSysBackup(fresh.string(), pattern(1));
        saveSysBackup(earlier.string(), pattern(2));
        const int calls = umaskCalls.load();
        ::umask(before);
        // Neither save called umask. Yet the new file follows the mask in force: 0644 under 022,
        // 0600 under 077 and 0664 under 002.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0666 & ~mask));
        // The earlier file keeps the 0604 given to it, whatever the mask of the round.
        EXPECT_EQ(fs::status(earlier).permissions(), fs::perms(0604)) << "an earlier backup keeps its mode";
        // The new file is removed each round, so the next round creates it afresh under its own
        // mask.
        fs::remove(fresh);
    }
    EXPECT_EQ(filesIn(), 1u);
}

TEST_F(BackupFile, ShortFilesReplaceOnlyTheirBytesAndLongOnesAreCut) {
    const fs::path p = dir / "short.cfg78";
    write(p, std::string(10, '\x11'));
    SysRecord r = pattern(0);
    const SysRecord before = r;
    // With 10 bytes in the file, the result is the count read. Only the first 10 bytes of the
    // record are overwritten; the rest keep the pattern.
    EXPECT_EQ(loadSysBackup(p.string(), r), 10u);
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], i < 10 ? 0x11 : before[i]) << "byte " << i;

    // An 82-byte file gives 52 bytes read. The 30 trailing 0x33 bytes never reach the record.
    write(p, std::string(52, '\x22') + std::string(30, '\x33'));
    EXPECT_EQ(loadSysBackup(p.string(), r), 52u);
    SysRecord all22;
    all22.fill(0x22);
    EXPECT_EQ(r, all22);

    // An empty file reads 0 bytes and leaves the record exactly as the previous load left it.
    write(p, "");
    EXPECT_EQ(loadSysBackup(p.string(), r), 0u);
    EXPECT_EQ(r, all22);
}

TEST_F(BackupFile, SavingReplacesAnEarlierBackupAndFollowsALink) {
    const fs::path p = dir / "old.cfg78";
    write(p, std::string(52, 'x'));
    // Mode 0640 on the earlier file must survive the save, unlike a new file, whose mode comes
    // from the mask.
    fs::permissions(p, fs::perms(0640));
    saveSysBackup(p.string(), pattern(9));
    SysRecord r{};
    loadSysBackup(p.string(), r);
    EXPECT_EQ(r, pattern(9));
    EXPECT_EQ(fs::status(p).permissions(), fs::perms(0640));

    const fs::path link = dir / "link.cfg78";
    // The link's target is relative, so it resolves from the link's own directory to old.cfg78.
    fs::create_symlink("old.cfg78", link);
    saveSysBackup(link.string(), pattern(50));
    // The save writes through the link: the link stays a link, and the file it names gets
    // pattern(50).
    EXPECT_TRUE(fs::is_symlink(link));
    loadSysBackup(p.string(), r);
    EXPECT_EQ(r, pattern(50));
    // Two entries remain, the file and the link; no third file.
    EXPECT_EQ(filesIn(), 2u);
}

TEST_F(BackupFile, FailuresNameTheFileAndTheReason) {
    SysRecord r = pattern(1);
    const SysRecord before = r;
    const std::string missing = (dir / "nothing-here.cfg78").string();
    const std::string noFolder = (dir / "no-such-folder" / "x.cfg78").string();
    struct Case {
        std::function<void()> run;
        std::string message;
    };
    // Loads report "Cannot open file" and saves report "Cannot create file", each with the quoted
    // path and the system's reason after it.
    const Case cases[] = {
        {[&] { loadSysBackup(missing, r); }, "Cannot open file \"" + missing + "\". No such file or directory"},
        {[&] { loadSysBackup(dir.path().string(), r); }, "Cannot open file \"" + dir.path().string() + "\". Is a directory"},
        {[&] { saveSysBackup(noFolder, r); }, "Cannot create file \"" + noFolder + "\". No such file or directory"},
        {[&] { saveSysBackup(dir.path().string(), r); }, "Cannot create file \"" + dir.path().string() + "\". Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const BackupFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // After each failure, whether in a load or a save, the record is still as it was before.
        EXPECT_EQ(r, before);
    }
    // Not even the failed saves leave a file behind.
    EXPECT_EQ(filesIn(), 0u);
}

TEST_F(BackupFile, AWriteFailingHalfWayLeavesTheEarlierBackupWhole) {
    const fs::path p = dir / "keep.cfg78";
    saveSysBackup(p.string(), pattern(4));

    // A file size limit below 52 bytes makes the write stop after 10 bytes.
    std::string message;
    try {
        // The limit is declared inside the try block, so its lifetime ends there, before the
        // backup is read again below.
        test::FileSizeLimit small(10);
        saveSysBackup(p.string(), pattern(77));
    } catch (const BackupFileError& e) {
        message = e.what();
    }

    // The reason reported is the one from the stopped write, "File too large".
    EXPECT_EQ(message, "Cannot create file \"" + p.string() + "\". File too large");
    SysRecord r{};
    EXPECT_EQ(loadSysBackup(p.string(), r), 52u);
    // The backup still holds the pattern(4) bytes from the first save, not the first 10 bytes of
    // pattern(77).
    EXPECT_EQ(r, pattern(4));
    EXPECT_EQ(filesIn(), 1u) << "a half-written file was left behind";
}

}  // namespace
