// Files on Linux: a fresh file of an exclusive name, fsync, rename(2) over the target,
// fsync of the folder; reads opened non-blocking.
#include "records/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace orvanta::records::files {
namespace {

namespace fs = std::filesystem;

std::string reason(int err) { return std::strerror(err); }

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

std::string replaceWhole(const std::string& path, std::span<const uint8_t> bytes) {
    if (path.empty()) return reason(ENOENT);
    const fs::path target = followLinks(fs::path(path));
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp;
    const int fd = createTemp(dir, target.filename().string(), tmp);
    if (fd < 0) return reason(errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return reason(err);
    };
    // An earlier backup keeps its mode.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, st.st_mode & 07777) != 0)
        return fail(errno);
    if (!writeAll(fd, bytes.data(), bytes.size())) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return reason(err);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return reason(err);
    }
    // Make the rename itself durable; a failure here no longer puts the file at risk.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

Prefix readPrefix(const std::string& path, size_t maxBytes) {
    Prefix r;
    // Non-blocking, so that a pipe or device chosen by mistake cannot hang the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.error = reason(errno);
        return r;
    }
    // Bytes past maxBytes are never read.
    r.bytes.resize(maxBytes);
    size_t got = 0;
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = reason(errno);
            ::close(fd);
            r.bytes.clear();
            return r;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    r.bytes.resize(got);
    return r;
}

Whole readRegularFile(const std::string& path, uint64_t maxBytes) {
    Whole r;
    // Non-blocking, so that a named pipe cannot hold the window; a regular file ignores it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) r.result = Whole::Result::NotFound;
        else r.error = reason(e);
        return r;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = reason(errno);
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        r.result = Whole::Result::Folder;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.result = Whole::Result::NotRegular;
        return r;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        r.result = Whole::Result::TooLarge;
        r.size = static_cast<uint64_t>(st.st_size);
        return r;
    }
    r.bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = reason(errno);
            std::vector<uint8_t>().swap(r.bytes);
            return r;
        }
        if (n == 0) break;  // it shrank meanwhile: what is there is the file
        got += static_cast<size_t>(n);
    }
    r.bytes.resize(got);
    r.result = Whole::Result::Read;
    return r;
}

}  // namespace orvanta::records::files
