#pragma once
// Fixtures of the port tests: the sysfs tree, a udev database read from files, a
// scratch tree to plug ports into, and a hot-plug event source the test drives.
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "serial/PortMonitor.h"
#include "serial/linux/SysfsPortSource.h"
#include "tests/support/Files.h"

namespace orvanta::test {

inline constexpr const char* kSysfsFixture = ORVANTA_FIXTURES "/sysfs-ports";

// udev's properties from <dir>/<tty name>, one KEY=VALUE a line; remembers the paths asked.
class FixtureUdevDb : public serial::DevicePropertySource {
public:
    explicit FixtureUdevDb(std::string dir) : dir_(std::move(dir)) {}
    serial::DeviceProperties properties(const std::string& ttyName, const std::string& sysPath) override;
    std::map<std::string, std::string> asked;

private:
    std::string dir_;
};

// A directory tree that goes away with the test.
class TempTree {
public:
    TempTree() : root_(dir_.path().string()) {}
    const std::string& root() const { return root_; }
    void file(const std::string& rel, const std::string& content);
    void link(const std::string& rel, const std::string& target);
    void remove(const std::string& rel);
    // Copies a whole tree (links as links) under the root.
    void copyFrom(const std::string& from);
    // A USB serial adapter's tty, as the kernel adds it: device tree and class link.
    // ids is "vendor:product"; serial the adapter's serial number, none when empty.
    void plugUsbSerial(const std::string& name, const std::string& product, const std::string& ids = "067b:2303",
                       const std::string& serial = "");

private:
    ScratchDir dir_;
    std::string root_;
};

// Hot-plug events pushed by the test; the descriptor is a pipe, as readable as a socket.
class FakeMonitor : public serial::PortMonitor {
public:
    FakeMonitor();
    ~FakeMonitor() override;
    serial::NativeHandle handle() const override { return fds_[0]; }
    std::vector<serial::PortChange> takeChanges() override;
    void push(serial::PortChange change);

private:
    int fds_[2] = {-1, -1};
    std::mutex mutex_;
    std::deque<serial::PortChange> pending_;
};

}  // namespace orvanta::test
