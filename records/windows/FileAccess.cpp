// Files on Windows: a fresh file of an exclusive name beside the target, flushed to the
// disk, then moved over the target with write-through; reads refuse anything but a file
// on a disk (a COM port or a pipe named by mistake would wait for ever).
#include "records/FileAccess.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace orvanta::records::files {
namespace {

namespace fs = std::filesystem;

// Turns a Windows error code into text. The system allocates the buffer; trailing CR, LF, blanks
// and periods are stripped so the text can be placed inside a sentence. When the system has no
// text for the code, the result is "Windows error " followed by the decimal code.
std::string reason(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<char*>(&text), 0, nullptr);
    std::string s = n && text ? std::string(text, n) : std::string();
    // The buffer was allocated by FormatMessageA because of FORMAT_MESSAGE_ALLOCATE_BUFFER, so it
    // has to be freed here.
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "Windows error " + std::to_string(code) : s;
}

// A link is followed to the file it leads to, as on Linux.
fs::path followLinks(fs::path p) {
    std::error_code ec;
    // At most 40 hops, so a loop of links still ends. A relative target is taken from the link's
    // folder, so /a/link pointing to "b" becomes /a/b. A read error stops at the last path
    // reached.
    for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// Creates a name of the form "." + base + "." + six letters or digits; for report.txt that gives
// something like ".report.txt.aB3x9Q". CREATE_NEW fails with ERROR_FILE_EXISTS when the name is
// taken, and only that error leads to another try, up to 100. Any other failure returns at once
// with the last error still set.
HANDLE createTemp(const fs::path& dir, const std::string& base, std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    // The array holds the terminating NUL as well, so the last letter is at sizeof - 2 (index 61
    // of 62 letters and digits).
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) suffix += kChars[pick(rd)];
        name = (dir / ("." + base + "." + suffix)).string();
        // Share mode 0 means no other program can open the temporary file while it is written.
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    // After 100 collisions the failure is reported as file exists, so that reason() has a code to
    // describe.
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Opens for reading what is a file on a disk; anything else is refused with a reason.
HANDLE openFile(const std::string& path, DWORD& error, bool& folder, bool& notAFile) {
    // The flags are reset on each call; error is set only when CreateFileA fails.
    folder = notAFile = false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder is checked first so it is reported as a folder. When the attributes cannot be read,
    // CreateFileA below reports the real error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        folder = true;
        return INVALID_HANDLE_VALUE;
    }
    // Shared for reading and writing, so a file that another program holds open for writing can
    // still be read.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return h;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        notAFile = true;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// Reads up to size bytes; the count read, or -1 with the error.
long long readUpTo(HANDLE h, uint8_t* data, size_t size, DWORD& error) {
    size_t got = 0;
    // Reads in chunks of at most 1 MiB so each count fits a DWORD. A read of 0 is end of file, so
    // a 2.5 MiB file read with size 3 MiB returns 2.5 MiB.
    while (got < size) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size - got, 1u << 20));
        if (!ReadFile(h, data + got, want, &n, nullptr)) {
            error = GetLastError();
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    return static_cast<long long>(got);
}

}  // namespace

std::string replaceWhole(const std::string& path, std::span<const uint8_t> bytes) {
    // An empty path is reported as path not found without touching the disk.
    if (path.empty()) return reason(ERROR_PATH_NOT_FOUND);
    const fs::path target = followLinks(fs::path(path));
    // A bare file name is written in the current folder.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp;
    HANDLE h = createTemp(dir, target.filename().string(), tmp);
    if (h == INVALID_HANDLE_VALUE) return reason(GetLastError());
    // Closes the handle and deletes the partial temporary file, so a failed write leaves only the
    // old file.
    auto fail = [&](DWORD err) {
        CloseHandle(h);
        DeleteFileA(tmp.c_str());
        return reason(err);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        // WriteFile may take fewer bytes than asked; done advances by what it took.
        if (!WriteFile(h, bytes.data() + done, want, &n, nullptr)) return fail(GetLastError());
        done += n;
    }
    // The data is flushed before the move, so the target name never points at bytes still in a
    // cache.
    if (!FlushFileBuffers(h)) return fail(GetLastError());
    // The temporary file was opened without sharing, so it has to be closed before it can be
    // moved.
    CloseHandle(h);
    // Read-only or in use by another program: the move is refused and the old file stays.
    if (!MoveFileExA(tmp.c_str(), target.string().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = GetLastError();
        // The temporary file is removed when the move fails.
        DeleteFileA(tmp.c_str());
        return reason(err);
    }
    // An empty string means success.
    return {};
}

Prefix readPrefix(const std::string& path, size_t maxBytes) {
    Prefix r;
    DWORD error = 0;
    bool folder = false, notAFile = false;
    HANDLE h = openFile(path, error, folder, notAFile);
    // A folder or a non-disk device gets its own text; any other failure gets the system's reason.
    if (folder) r.error = "It is a folder";
    else if (notAFile) r.error = "It is not a file";
    if (h == INVALID_HANDLE_VALUE) {
        if (r.error.empty()) r.error = reason(error);
        return r;
    }
    // The buffer is sized to maxBytes, then shrunk to the count read; a maxBytes of 0 gives an
    // empty prefix without reading.
    r.bytes.resize(maxBytes);
    const long long got = readUpTo(h, r.bytes.data(), r.bytes.size(), error);
    CloseHandle(h);
    if (got < 0) {
        r.bytes.clear();
        r.error = reason(error);
        return r;
    }
    r.bytes.resize(static_cast<size_t>(got));
    return r;
}

// Not found, folder, non-disk device and too large are reported through result; other failures
// only through error. The size is checked before allocating, so with maxBytes 1000 a 1500-byte
// file returns TooLarge with size 1500 and nothing is read.
Whole readRegularFile(const std::string& path, uint64_t maxBytes) {
    Whole r;
    DWORD error = 0;
    bool folder = false, notAFile = false;
    HANDLE h = openFile(path, error, folder, notAFile);
    if (h == INVALID_HANDLE_VALUE) {
        if (folder) r.result = Whole::Result::Folder;
        else if (notAFile) r.result = Whole::Result::NotRegular;
        else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) r.result = Whole::Result::NotFound;
        else r.error = reason(error);
        return r;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        r.error = reason(GetLastError());
        CloseHandle(h);
        return r;
    }
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) {
        CloseHandle(h);
        r.result = Whole::Result::TooLarge;
        r.size = static_cast<uint64_t>(size.QuadPart);
        return r;
    }
    r.bytes.resize(static_cast<size_t>(size.QuadPart));
    const long long got = readUpTo(h, r.bytes.data(), r.bytes.size(), error);
    CloseHandle(h);
    if (got < 0) {
        // Swapping with an empty vector releases the memory; clear() would keep it.
        std::vector<uint8_t>().swap(r.bytes);
        r.error = reason(error);
        return r;
    }
    r.bytes.resize(static_cast<size_t>(got));  // it shrank meanwhile: what is there is the file
    r.result = Whole::Result::Read;
    return r;
}

}  // namespace orvanta::records::files
