#pragma once
// The file system as backups, the service database and image uploads use it, one file
// per platform (records/linux, records/windows). Failures come back in the system's own
// words; the callers say which file and what for.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvanta::records::files {

// Replaces the file at path with bytes: they are written whole to a fresh file beside
// it, flushed to the disk and only then put in its place, so that a failure or a crash
// at any moment leaves either the earlier file or the new one, whole. An earlier file
// keeps its permissions; a link is followed to the file it leads to. Returns the reason
// when it could not, empty when done.
std::string replaceWhole(const std::string& path, std::span<const uint8_t> bytes);

// The first bytes of path, at most maxBytes, read without waiting on a pipe or a device
// chosen by mistake.
struct Prefix {
    std::vector<uint8_t> bytes;
    std::string error;  // why it could not be read; empty when it was
};
Prefix readPrefix(const std::string& path, size_t maxBytes);

// A regular file read whole, at most maxBytes long.
struct Whole {
    enum class Result { Read, NotFound, Folder, NotRegular, TooLarge, Failed };
    Result result = Result::Failed;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;  // TooLarge: the file's size
    std::string error;  // Failed: the system's words
};
Whole readRegularFile(const std::string& path, uint64_t maxBytes);

}  // namespace orvanta::records::files
