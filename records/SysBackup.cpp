#include "records/SysBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace orvanta::records {
namespace {

namespace fs = std::filesystem;

std::string reason(int err) { return std::strerror(err); }

[[noreturn]] void cannotCreate(const std::string& path, int err) {
    throw BackupFileError("Cannot create file \"" + path + "\". " + reason(err));
}

[[noreturn]] void cannotOpen(const std::string& path, int err) {
    throw BackupFileError("Cannot open file \"" + path + "\". " + reason(err));
}

// A backup saved through a link replaces the file the link points to, not the link.
fs::path followLinks(fs::path p) {
    std::error_code ec;
    for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// Creates a file of a fresh name beside the target, for this save alone (O_EXCL).
// Mode 0666 lets the kernel apply the umask, as for any file the user creates; the
// process's umask is never touched (other threads may be creating files).
int createTemp(const fs::path& dir, const std::string& base, std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) suffix += kChars[pick(rd)];
        name = (dir / ("." + base + "." + suffix)).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void saveBackupFile(const std::string& path, std::span<const uint8_t> bytes) {
    if (path.empty()) cannotCreate(path, ENOENT);
    const fs::path target = followLinks(fs::path(path));
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp;
    const int fd = createTemp(dir, target.filename().string(), tmp);
    if (fd < 0) cannotCreate(path, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        cannotCreate(path, err);
    };
    // An earlier backup keeps its mode.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, st.st_mode & 07777) != 0) fail(errno);
    if (!writeAll(fd, bytes.data(), bytes.size())) fail(errno);
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        cannotCreate(path, err);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        cannotCreate(path, err);
    }
    // Make the rename itself durable; a failure here no longer puts the file at risk.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

size_t loadBackupFile(const std::string& path, std::span<uint8_t> into) {
    // Non-blocking, so that a pipe or device chosen by mistake cannot hang the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) cannotOpen(path, errno);
    // Bytes past the record's end are ignored, so only as many are read.
    std::vector<uint8_t> buf(into.size());
    size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            cannotOpen(path, err);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    std::copy_n(buf.begin(), got, into.begin());
    return got;
}

}  // namespace orvanta::records
