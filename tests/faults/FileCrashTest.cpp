// A process killed (SIGKILL) at any moment while it writes a file of the tool leaves the
// old file or the new one, whole; never a mix, a piece or an empty file. A child process
// writes versions of the file through the tool's own writer, one after another, until the
// parent kills it after a random delay; then the parent reads what is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "records/Desktop.h"
#include "records/SysBackup.h"
#include "tests/support/Files.h"
#include "transfer/ServiceDb.h"

using namespace orvanta;
using Bytes = std::vector<uint8_t>;

namespace {

// One kind of file: how version v is written, and which version a file's bytes are
// (none when they are no version whole).
struct FileKind {
    const char* what;
    const char* name;
    std::function<void(const std::string& path, uint32_t version)> write;
    std::function<std::optional<uint32_t>(const Bytes& bytes)> versionOf;
};

// A fixed-size record: the version in its first four bytes, the rest a pattern of it.
template <size_t N>
Bytes recordVersion(uint32_t v) {
    Bytes b(N);
    std::memcpy(b.data(), &v, 4);
    for (size_t i = 4; i < N; ++i) b[i] = static_cast<uint8_t>(v * 31 + i * 7);
    return b;
}
template <size_t N>
std::optional<uint32_t> recordVersionOf(const Bytes& b) {
    if (b.size() != N) return std::nullopt;
    uint32_t v;
    std::memcpy(&v, b.data(), 4);
    if (b != recordVersion<N>(v)) return std::nullopt;
    return v;
}

// to.bin: 1 to 40 items, so that versions differ in size too.
std::vector<transfer::db::ServiceItem> itemsOf(uint32_t v) {
    std::vector<transfer::db::ServiceItem> items;
    for (uint32_t k = 0; k < 1 + v % 40; ++k)
        items.push_back({"item " + std::to_string(v) + "." + std::to_string(k), v, static_cast<uint16_t>(k), 7});
    return items;
}

const FileKind kKinds[] = {
    {"configuration backup", "Config.Cfg",
     [](const std::string& p, uint32_t v) {
         const Bytes b = recordVersion<records::kSysRecordSize>(v);
         records::SysRecord r;
         std::copy(b.begin(), b.end(), r.begin());
         records::saveSysBackup(p, r);
     },
     recordVersionOf<records::kSysRecordSize>},
    {".dsk backup", "Desktop.dsk",
     [](const std::string& p, uint32_t v) { records::saveBackupFile(p, recordVersion<records::desktop::kRecordSize>(v)); },
     recordVersionOf<records::desktop::kRecordSize>},
    {"to.bin", "to.bin",
     [](const std::string& p, uint32_t v) { transfer::db::writeFile(p, transfer::db::serialize(itemsOf(v))); },
     [](const Bytes& b) -> std::optional<uint32_t> {
         const auto c = transfer::db::parse(b);
         if (c.items.empty() || c.skipped || c.cutShort) return std::nullopt;
         const uint32_t v = c.items[0].distance;
         if (transfer::db::serialize(itemsOf(v)) != b) return std::nullopt;
         return v;
     }},
};

TEST(FileSafety, AWriterKilledAtRandomLeavesTheOldFileOrTheNewOneWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(20240611);
    for (const FileKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        const std::string path = dir.filePath(kind.name).toStdString();
        kind.write(path, 0);
        uint32_t seen = 0, next = 1;
        int changed = 0;
        constexpr int kKills = 40;
        for (int round = 0; round < kKills; ++round) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child writes new versions, one after another, until it is killed.
                for (uint32_t v = next;; ++v) kind.write(path, v);
            }
            if (round + 1 < kKills) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
            } else {
                // The last kill waits for a new version, however slow the machine (a sanitizer
                // build under load): the check below must see that writes complete at all.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (kind.versionOf(test::readBytes(path)).value_or(seen) == seen &&
                       std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer died by itself";

            const Bytes bytes = test::readBytes(path);
            const std::optional<uint32_t> v = kind.versionOf(bytes);
            ASSERT_TRUE(v.has_value()) << "round " << round << ": " << bytes.size() << " bytes that are no version whole";
            EXPECT_GE(*v, seen) << "an older version came back";
            if (*v != seen) ++changed;
            seen = *v;
            next = seen + 1000;  // the next child's versions are told apart from this one's
        }
        // The kills landed both between and during writes.
        EXPECT_GT(changed, 0) << "no write completed before a kill";
        std::printf("[ file safety ] %-22s %d kills, the file changed %d times, always whole\n", kind.what, kKills,
                    changed);
    }
}

}  // namespace
