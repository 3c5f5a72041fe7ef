// The chosen-port memory on lists built in the test: which port stays chosen as the
// system's list is rebuilt (numbers shifting, a port unplugged and back, a USB adapter
// back under another name, another adapter in its place), and the only-port rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "serial/DeviceList.h"
#include "serial/PortChoice.h"

using namespace orvanta::serial;

namespace {

// Builds a list from these ports alone, starting empty, so numbering always starts at 4097.
std::vector<TnrDevice> listOf(const std::vector<FoundPort>& ports) {
    std::vector<TnrDevice> list;
    appendDevices(list, ports);
    return list;
}

// Listed in the order given, other names numbered from 4097.
const FoundPort kRfcomm{"rfcomm0", "/dev/rfcomm0", "Bluetooth", "", "", "00:1A:7D:DA:71:13/1"};
const FoundPort kPico{"ttyACM0", "/dev/ttyACM0", "Pico", "", "cdc_acm", "2e8a:000a:E6614103:00"};
// Only five fields are given, so the sixth stays empty.
const FoundPort kUart{"ttyS0", "/dev/ttyS0", "16550A UART", "", "serial"};
const FoundPort kCp2102{"ttyUSB2", "/dev/ttyUSB2", "CP2102", "", "cp210x", "10c4:ea60:0001:00"};
// The same last field as kCp2102 under another name: the same adapter back.
const FoundPort kCp2102Back{"ttyUSB3", "/dev/ttyUSB3", "CP2102", "", "cp210x", "10c4:ea60:0001:00"};
// It differs from kCp2102 only in the third part of its last field, and is taken as another
// adapter.
const FoundPort kOtherCp2102{"ttyUSB3", "/dev/ttyUSB3", "CP2102", "", "cp210x", "10c4:ea60:0002:00"};
// Another make under kCp2102's old name and path.
const FoundPort kPl2303AsUsb2{"ttyUSB2", "/dev/ttyUSB2", "PL2303", "", "pl2303", "067b:2303::00"};

TEST(PortChoice, TheChosenPortIsFollowedByWhatItIsAcrossRebuildsOfTheList) {
    struct Case {
        const char* what;
        std::vector<std::vector<FoundPort>> lists;  // the list when choosing, then each rebuild
        std::string choose;                         // a path; empty: the number below, set by hand
        uint16_t byHand;
        // After the last rebuild:
        uint16_t number;
        int index;
        std::string opens;  // what opening the chosen port opens
        bool chosen;
    };
    // Numbers follow the list. In the first case ttyACM0 is 4098 behind rfcomm0 and becomes 4097
    // once rfcomm0 is gone. An unplugged port keeps number 0 but still opens by its path. A number
    // that names no listed port opens as COM plus that number.
    const Case cases[] = {
        {"a port before it goes: its number shifts with it",
         {{kRfcomm, kPico, kUart}, {kPico, kUart}}, "/dev/ttyACM0", 0, 4097, 0, "/dev/ttyACM0", true},
        {"unplugged: tried by its path, its number taken by no other port",
         {{kPico, kUart}, {kUart}}, "/dev/ttyACM0", 0, 0, -1, "/dev/ttyACM0", true},
        {"plugged back in: chosen again under its new number",
         {{kPico, kUart}, {kUart}, {kUart, kPico}}, "/dev/ttyACM0", 0, 4098, 1, "/dev/ttyACM0", true},
        {"the same USB adapter back under another name",
         {{kCp2102}, {}, {kCp2102Back}}, "/dev/ttyUSB2", 0, 4097, 0, "/dev/ttyUSB3", true},
        {"another adapter of the same make is not taken for it",
         {{kCp2102}, {}, {kOtherCp2102}}, "/dev/ttyUSB2", 0, 0, -1, "/dev/ttyUSB2", true},
        {"another adapter under its old name is not opened in its place",
         {{kCp2102}, {}, {kPl2303AsUsb2}}, "/dev/ttyUSB2", 0, 0, -1, "COM0", false},
        {"a number set by hand stays, naming no port", {{kUart}, {kUart, kPico}}, "", 3, 3, -1, "COM3", false},
        {"a path that is not listed chooses nothing", {{kUart}}, "/dev/ttyUSB9", 0, 1, -1, "COM1", false},
    };
    // The number is chosen in the first list, each rebuild passes the old and new lists to
    // relisted, and the checks read the number, index, name to open and chosen flag against the
    // last list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortChoice choice;
        std::vector<TnrDevice> list = listOf(c.lists.front());
        if (c.choose.empty()) {
            choice.setNumber(c.byHand);
        } else if (const std::optional<uint16_t> n = PortChoice::numberOf(list, c.choose)) {
            choice.setNumber(*n);
        }
        for (size_t i = 1; i < c.lists.size(); ++i) {
            std::vector<TnrDevice> next = listOf(c.lists[i]);
            choice.relisted(list, next);
            list = std::move(next);
        }
        EXPECT_EQ(choice.number(), c.number);
        EXPECT_EQ(choice.index(list), c.index);
        EXPECT_EQ(choice.portName(list), c.opens);
        EXPECT_EQ(choice.chosen(list), c.chosen);
    }
}

TEST(PortChoice, WithoutAChoiceTheOnlyListedPortIsTheModules) {
    struct Case {
        const char* what;
        std::vector<std::vector<FoundPort>> lists;
        std::string choose;  // chosen in the first list
        std::optional<uint16_t> only;
    };
    const Case cases[] = {
        {"none listed", {{}}, "", std::nullopt},
        {"one listed", {{kUart}}, "", 4097},
        {"two listed: the user chooses", {{kUart, kPico}}, "", std::nullopt},
        {"the chosen port unplugged is still the choice", {{kPico, kUart}, {kUart}}, "/dev/ttyACM0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortChoice choice;
        std::vector<TnrDevice> list = listOf(c.lists.front());
        // Every chosen path here is in the first list, so numberOf gives a number.
        if (!c.choose.empty()) choice.setNumber(*PortChoice::numberOf(list, c.choose));
        for (size_t i = 1; i < c.lists.size(); ++i) {
            std::vector<TnrDevice> next = listOf(c.lists[i]);
            choice.relisted(list, next);
            list = std::move(next);
        }
        // A single listed port is offered only while nothing is chosen. A chosen port, even
        // unplugged, rules this out.
        EXPECT_EQ(choice.theOnlyPort(list), c.only);
    }
}

TEST(PortChoice, ALinkChoosesTheListedPortItPointsTo) {
    // --port /dev/serial/by-id/...: the system lists that port under its own name.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvanta-portchoice-" + std::to_string(::getpid()));
    // The directory is named by the process id, so test runs at the same time don't share it.
    std::filesystem::create_directories(dir / "by-id");
    std::ofstream(dir / "ttyUSB7").put('\0');
    // The relative target resolves from by-id back to the file ttyUSB7.
    std::filesystem::create_symlink("../ttyUSB7", dir / "by-id" / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    const std::string real = (dir / "ttyUSB7").string();
    const std::vector<TnrDevice> list = listOf({kUart, {"ttyUSB7", real, "FT232R USB UART", "FTDI", "ftdi_sio"}});
    // The link's own path is listed nowhere. numberOf finds ttyUSB7 through it, listed second
    // after ttyS0 and so numbered 4098.
    EXPECT_EQ(PortChoice::numberOf(list, (dir / "by-id" / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string()),
              std::optional<uint16_t>(4098));
    // A name in by-id that doesn't exist finds no port.
    EXPECT_EQ(PortChoice::numberOf(list, (dir / "by-id" / "nothing").string()), std::nullopt);
    // EXPECT failures don't end the test, so the scratch tree is removed either way.
    std::filesystem::remove_all(dir);
}

}  // namespace
