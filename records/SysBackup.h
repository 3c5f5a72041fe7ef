#pragma once
// Backup files: exactly a record's bytes, byte 0 first; no header, no checksum. The
// configuration backup holds the 52 bytes of the system configuration record; other
// records' backups are written and read the same way.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "records/Records.h"

namespace orvanta::records {

// A backup file that could not be written or read; what() is the message to show.
class BackupFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes bytes to path. The file is written beside the target and renamed over
// it only once complete, so a failure half-way leaves an earlier backup as it was.
// Raises BackupFileError "Cannot create file "<path>". <reason>".
void saveBackupFile(const std::string& path, std::span<const uint8_t> bytes);

// Reads path into `into`: its first bytes replace as many leading bytes as the file has
// (at most into.size()); the rest stays. Returns the number of bytes replaced.
// Raises BackupFileError "Cannot open file "<path>". <reason>" and leaves `into` alone.
size_t loadBackupFile(const std::string& path, std::span<uint8_t> into);

// The configuration backup.
inline void saveSysBackup(const std::string& path, const SysRecord& rec) { saveBackupFile(path, rec); }
inline size_t loadSysBackup(const std::string& path, SysRecord& rec) { return loadBackupFile(path, rec); }

}  // namespace orvanta::records
