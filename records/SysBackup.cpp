/*
 * Writes and reads backup files through the files:: helpers, which report a failure as a non-empty
 * reason text; each such reason is wrapped with the path into a BackupFileError.
 */
#include "records/SysBackup.h"

#include <algorithm>

#include "records/FileAccess.h"

namespace orvanta::records {

void saveBackupFile(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string why = files::replaceWhole(path, bytes);
    if (!why.empty()) throw BackupFileError("Cannot create file \"" + path + "\". " + why);
}

size_t loadBackupFile(const std::string& path, std::span<uint8_t> into) {
    const files::Prefix read = files::readPrefix(path, into.size());
    if (!read.error.empty()) throw BackupFileError("Cannot open file \"" + path + "\". " + read.error);
    std::copy(read.bytes.begin(), read.bytes.end(), into.begin());
    return read.bytes.size();
}

}  // namespace orvanta::records
