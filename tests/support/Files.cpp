/*
 * Test file helpers on POSIX: ScratchDir makes a unique folder with mkdtemp and removes it with
 * its contents, readBytes and writeBytes handle whole files, and FileSizeLimit lowers RLIMIT_FSIZE
 * and ignores SIGXFSZ while it lives.
 */
#include "tests/support/Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace orvanta::test {

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvanta-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty and the destructor
    // removes nothing.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    else ADD_FAILURE() << "no scratch folder in " << std::filesystem::temp_directory_path();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing in a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << "cannot write " << path;
    return path;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
    // SIGXFSZ would end the process by default; ignored, an over-limit write fails with an error
    // instead.
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
}

}  // namespace orvanta::test
