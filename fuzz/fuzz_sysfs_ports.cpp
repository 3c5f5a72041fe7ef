// The port list read from a sysfs tree the input builds: files, folders and links named
// from the words sysfs uses, with any contents (type, uevent's DEVNAME=, USB ids, product
// strings, driver links). Whatever the tree, every listed port has a name and a path below
// the device folder, and texts without control characters.
#include <filesystem>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzLink.h"
#include "serial/linux/SysfsPortSource.h"

using namespace orvanta;
namespace fs = std::filesystem;

namespace {

constexpr const char* kWords[] = {
    "class", "tty", "ttyUSB0", "ttyS0", "rfcomm0", "ttyACM1", "device", "devices", "usb1", "1-1", "1-1:1.0",
    "driver", "uevent", "type", "address", "channel", "idVendor", "idProduct", "serial", "product",
    "manufacturer", "interface", "bInterfaceNumber", "port_number", "bus", "drivers", "ftdi_sio", "serial-base",
    "port", "ttyS1", "platform", "serial8250"};
constexpr size_t kWordCount = sizeof kWords / sizeof *kWords;

fs::path pathFrom(fuzz::Input& in) {
    fs::path p;
    const int depth = 1 + in.byte() % 6;
    for (int i = 0; i < depth; ++i) p /= kWords[in.byte() % kWordCount];
    return p;
}

struct NoProperties : serial::DevicePropertySource {
    serial::DeviceProperties properties(const std::string&, const std::string&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = fuzz::freshScratch() / "sys";
    std::error_code ec;
    fs::create_directories(root / "class" / "tty", ec);
    fuzz::Input in(std::span<const uint8_t>(data, size));
    for (int entries = 0; !in.empty() && entries < 64; ++entries) {
        const uint8_t kind = in.byte() % 3;
        const fs::path p = root / pathFrom(in);
        fs::create_directories(p.parent_path(), ec);
        if (kind == 0) {
            fuzz::writeBytes(p, in.bytes(in.byte()));
        } else if (kind == 1) {
            fs::create_directories(p, ec);
        } else {
            // Links point inside the tree, relative as sysfs writes them or absolute.
            const fs::path to = root / pathFrom(in);
            const bool relative = in.byte() & 1;
            fs::create_symlink(relative ? to.lexically_relative(p.parent_path()) : to, p, ec);
        }
    }
    serial::SysfsPortSource source(root.string(), "/dev", std::make_unique<NoProperties>());
    for (const serial::FoundPort& port : source.enumerate()) {
        if (port.name.empty() || port.path.rfind("/dev/", 0) != 0 || port.path.find("..") != std::string::npos)
            __builtin_trap();
        for (const std::string* s : {&port.description, &port.manufacturer})
            for (char c : *s)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
    }
    return 0;
}
