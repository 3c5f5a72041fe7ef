// A backup file of any content and length, loaded into records of every size the tool
// loads (the configuration, the desktop layout, a whole RxRecord); a save of what was
// loaded reads back the same.
#include <algorithm>
#include <array>

#include "fuzz/FuzzFiles.h"
#include "records/SysBackup.h"

using namespace orvanta;

namespace {
template <size_t N>
void loadInto(const std::string& path, std::span<const uint8_t> file) {
    std::array<uint8_t, N> rec;
    rec.fill(0xEE);
    const size_t got = records::loadBackupFile(path, rec);
    // Exactly the file's leading bytes replaced, the rest kept.
    if (got != std::min(N, file.size())) __builtin_trap();
    if (!std::equal(rec.begin(), rec.begin() + static_cast<long>(got), file.begin())) __builtin_trap();
    if (std::any_of(rec.begin() + static_cast<long>(got), rec.end(), [](uint8_t b) { return b != 0xEE; })) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const auto dir = fuzz::freshScratch();
    const std::string path = (dir / "Config.Cfg").string();
    fuzz::writeBytes(path, file);
    loadInto<records::kSysRecordSize>(path, file);
    loadInto<108>(path, file);
    loadInto<records::kRxRecordSize>(path, file);
    records::SysRecord rec{};
    records::loadSysBackup(path, rec);
    records::saveSysBackup(path, rec);
    if (fuzz::readBytes(path) != std::vector<uint8_t>(rec.begin(), rec.end())) __builtin_trap();
    return 0;
}
