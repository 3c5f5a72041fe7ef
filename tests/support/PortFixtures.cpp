/*
 * Filesystem and pipe fixtures for port discovery tests: FixtureUdevDb reads properties from one
 * file per tty name and records the sysfs path asked for each. TempTree builds files and links
 * under a ScratchDir, with plugUsbSerial laying out one USB serial adapter. FakeMonitor queues
 * PortChange values under a mutex and writes a byte to a pipe for each push, so the read end polls
 * readable until takeChanges drains it.
 */
#include "tests/support/PortFixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvanta::test {

serial::DeviceProperties FixtureUdevDb::properties(const std::string& ttyName, const std::string& sysPath) {
    // Only the last sysPath asked per tty is kept.
    asked[ttyName] = sysPath;
    serial::DeviceProperties props;
    // A missing file gives empty properties.
    std::ifstream in(fs::path(dir_) / ttyName);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        // Split at the first '=', so a value may hold '='; lines without one are skipped and a
        // repeated key keeps its last value.
        if (eq != std::string::npos) props[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return props;
}

void TempTree::file(const std::string& rel, const std::string& content) {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    // Each file ends with a newline after its content.
    std::ofstream(p) << content << '\n';
}

void TempTree::link(const std::string& rel, const std::string& target) {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    fs::create_symlink(target, p);
}

void TempTree::remove(const std::string& rel) { fs::remove(fs::path(root_) / rel); }

void TempTree::copyFrom(const std::string& from) {
    fs::copy(from, root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void TempTree::plugUsbSerial(const std::string& name, const std::string& product, const std::string& ids,
                             const std::string& serial) {
    // E.g. ttyUSB0 gives the device folder devices/…/usb2/2-ttyUSB0 and the tty folder
    // 2-ttyUSB0:1.0/ttyUSB0/tty/ttyUSB0 beneath it.
    const std::string usb = "devices/pci0000:00/0000:00:14.0/usb2/2-" + name;
    const std::string tty = usb + "/2-" + name + ":1.0/" + name + "/tty/" + name;
    // Split at the first ':', "067b:2303" giving idVendor 067b and idProduct 2303.
    file(usb + "/idVendor", ids.substr(0, ids.find(':')));
    file(usb + "/idProduct", ids.substr(ids.find(':') + 1));
    if (!serial.empty()) file(usb + "/serial", serial);
    file(usb + "/product", product);
    file(usb + "/2-" + name + ":1.0/bInterfaceNumber", "00");
    file(usb + "/2-" + name + ":1.0/" + name + "/port_number", "0");
    file(tty + "/uevent", "MAJOR=188\nMINOR=5\nDEVNAME=" + name);
    // From the tty folder, three levels up is the interface folder, so device points at the port
    // folder holding port_number.
    link(tty + "/device", "../../../" + name);
    // From class/tty, two levels up is the root, so the class link reaches the tty folder.
    link("class/tty/" + name, "../../" + tty);
}

FakeMonitor::FakeMonitor() {
    // Non-blocking, so the drain loop in takeChanges stops once the pipe is empty.
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
}

FakeMonitor::~FakeMonitor() {
    ::close(fds_[0]);
    ::close(fds_[1]);
}

std::vector<serial::PortChange> FakeMonitor::takeChanges() {
    char buf[64];
    while (::read(fds_[0], buf, sizeof buf) > 0) {
    }
    std::lock_guard lock(mutex_);
    std::vector<serial::PortChange> out(pending_.begin(), pending_.end());
    pending_.clear();
    return out;
}

void FakeMonitor::push(serial::PortChange change) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(change));
    }
    // The byte is written after the change is queued, so a reader woken by it finds the change.
    char one = 1;
    if (::write(fds_[1], &one, 1) != 1) throw std::runtime_error("pipe write failed");
}

}  // namespace orvanta::test
