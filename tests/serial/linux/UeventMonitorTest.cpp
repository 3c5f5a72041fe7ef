// The kernel's hot-plug messages: which of them count as a port come, gone or moved.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "serial/linux/UeventMonitor.h"

using namespace orvanta::serial;

namespace {

// The table runs parseKernelUevent over add, remove and move messages for tty devices, one with no
// final NUL, and messages that must yield nothing: another subsystem, a bind action, a header
// without "@", a DEVPATH with no last component, stray NULs and an empty buffer.
TEST(KernelUevent, OnlyTtyAddRemoveMoveAndChangeCount) {
    using K = PortChange::Kind;
    struct Case {
        std::string msg;
        std::optional<K> kind;
        std::string name;
    };
    // Builds a message as the kernel sends it, each field followed by a NUL, so the std::string
    // carries the separators; e.g. {"a", "b"} gives "a\0b\0", four bytes.
    auto m = [](std::initializer_list<const char*> parts) {
        std::string s;
        for (const char* p : parts) s.append(p).push_back('\0');
        return s;
    };
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0";
    const Case cases[] = {
        {m({("add@" + usb).c_str(), "ACTION=add", ("DEVPATH=" + usb).c_str(), "SUBSYSTEM=tty", "MAJOR=188",
            "MINOR=0", "DEVNAME=ttyUSB0", "SEQNUM=4711"}),
         K::Added, "ttyUSB0"},
        {m({"remove@/devices/virtual/tty/rfcomm0", "ACTION=remove", "DEVPATH=/devices/virtual/tty/rfcomm0",
            "SUBSYSTEM=tty", "DEVNAME=rfcomm0"}),
         K::Removed, "rfcomm0"},
        {m({"move@/devices/virtual/bluetooth/hci0/hci0:11/tty/rfcomm0", "ACTION=move",
            "DEVPATH=/devices/virtual/bluetooth/hci0/hci0:11/tty/rfcomm0", "DEVPATH_OLD=/devices/virtual/tty/rfcomm0",
            "SUBSYSTEM=tty"}),
         K::Moved, "rfcomm0"},
        // Without the trailing NUL, as a sender may cut it.
        {"add@/devices/virtual/tty/rfcomm2" + std::string(1, '\0') + "ACTION=add" + std::string(1, '\0') +
             "SUBSYSTEM=tty" + std::string(1, '\0') + "DEVPATH=/devices/virtual/tty/rfcomm2",
         K::Added, "rfcomm2"},
        {m({"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2", "ACTION=add", "SUBSYSTEM=usb", "DEVPATH=/x/1-2"}),
         std::nullopt, ""},
        {m({("bind@" + usb).c_str(), "ACTION=bind", "SUBSYSTEM=tty", ("DEVPATH=" + usb).c_str()}), std::nullopt, ""},
        {m({"libudev", "ACTION=add", "SUBSYSTEM=tty", "DEVPATH=/devices/virtual/tty/ttyX"}), std::nullopt, ""},
        {m({"no header here", "ACTION=add", "SUBSYSTEM=tty"}), std::nullopt, ""},
        {m({"add@/devices/virtual/tty/", "ACTION=add", "SUBSYSTEM=tty", "DEVPATH="}), std::nullopt, ""},
        {std::string("\0\0\0=", 4), std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Traces by the header, the text before the first NUL; for the empty message find returns
        // npos and substr gives the empty string.
        SCOPED_TRACE(c.msg.substr(0, c.msg.find('\0')));
        // The size is passed explicitly because the messages contain NULs; the ASSERT on has_value
        // stops a case before got is dereferenced.
        auto got = parseKernelUevent(c.msg.data(), c.msg.size());
        ASSERT_EQ(got.has_value(), c.kind.has_value());
        if (got) {
            EXPECT_EQ(got->kind, *c.kind);
            EXPECT_EQ(got->name, c.name);
        }
    }
}

}  // namespace
