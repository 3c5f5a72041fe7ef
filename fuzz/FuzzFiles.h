/*
 * Gives fuzz targets one temporary folder per process: it is created on first use, emptied before
 * each input by freshScratch, and removed at exit; whole files move in and out as bytes.
 */
#pragma once
// A private scratch folder for targets that need files: one per process, emptied for
// each input, removed at exit.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <span>
#include <string>

namespace orvanta::fuzz {

inline const std::filesystem::path& scratch() {
    // The static runs this once; mkdtemp rewrites the XXXXXX in place, which is why the string's
    // buffer is passed, and any failure aborts because no file target can run without the folder.
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvanta-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        // atexit takes only a captureless function, so the path sits in a static the lambda can
        // name; removal errors are ignored.
        static std::filesystem::path keep = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return keep;
    }();
    return dir;
}

inline std::filesystem::path freshScratch() {
    std::error_code ec;
    // Only the contents are removed, and errors go into ec, so a stuck entry does not stop the
    // run.
    for (const auto& e : std::filesystem::directory_iterator(scratch(), ec)) std::filesystem::remove_all(e.path(), ec);
    return scratch();
}

inline void writeBytes(const std::filesystem::path& p, std::span<const uint8_t> b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing or unreadable file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace orvanta::fuzz
