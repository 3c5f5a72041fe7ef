#pragma once
// Files and folders of a test: a scratch folder, whole files read and written, and a
// file size limit. No Qt here: the core's tests use it too (QtFiles.h has the window's).
#include <sys/resource.h>

#include <filesystem>

#include "tests/support/Bytes.h"

namespace orvanta::test {

// A fresh folder under the system's temporary folder, removed with all in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
Bytes readBytes(const std::filesystem::path& path);
// Writes the file whole (a failure fails the test); returns its path.
std::filesystem::path writeBytes(const std::filesystem::path& path, const Bytes& bytes);

// The file size limit of this process, lowered while it lives: writes past it fail as on
// a full disk (the signal such a write raises is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*handler_)(int) = nullptr;
};

}  // namespace orvanta::test
