// The port list of Linux: what the system reports (a fixture sysfs tree and udev
// database), and the serial component's list made from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "serial/TnrComm.h"
#include "serial/linux/SysfsPortSource.h"
#include "tests/support/PortFixtures.h"

using namespace orvanta::serial;
namespace fs = std::filesystem;
using orvanta::test::FixtureUdevDb;
using orvanta::test::TempTree;
using orvanta::test::kSysfsFixture;

namespace {

struct Expected {
    std::string name, path, description, manufacturer, driver;
};

void expectPorts(const std::vector<FoundPort>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].path, want[i].path);
        EXPECT_EQ(got[i].description, want[i].description);
        EXPECT_EQ(got[i].manufacturer, want[i].manufacturer);
        EXPECT_EQ(got[i].driver, want[i].driver);
    }
}

TEST(SysfsPorts, ListsPresentPortsInNaturalOrderDescribedFromSysfs) {
    // No udev daemon: everything comes from sysfs. Absent: ttyS1 and ttyS2 (8250 slots
    // of type 0), tty1, ptmx and console (virtual, no device).
    SysfsPortSource source(kSysfsFixture, "/dev", nullptr);
    expectPorts(source.enumerate(),
                {
                    {"rfcomm0", "/dev/rfcomm0", "Bluetooth 00:1A:7D:DA:71:13 channel 1", "", "rfcomm"},
                    {"rfcomm1", "/dev/rfcomm1", "Bluetooth 98:D3:31:F5:2A:07 channel 1", "", "rfcomm"},
                    {"ttyACM0", "/dev/ttyACM0", "Pico", "Raspberry Pi", "cdc_acm"},
                    {"ttyS0", "/dev/ttyS0", "16550A UART", "", "serial"},
                    {"ttyUSB2", "/dev/ttyUSB2", "", "", "cp210x"},
                    {"ttyUSB10", "/dev/ttyUSB10", "FT232R USB UART", "FTDI", "ftdi_sio"},
                });
}

TEST(SysfsPorts, UdevDatabaseDescribesTheDevicesItKnows) {
    auto db = std::make_unique<FixtureUdevDb>(std::string(kSysfsFixture) + "/udev-db");
    FixtureUdevDb* seen = db.get();
    SysfsPortSource source(kSysfsFixture, "/dev", std::move(db));
    auto ports = source.enumerate();
    expectPorts(ports,
                {
                    {"rfcomm0", "/dev/rfcomm0", "Bluetooth 00:1A:7D:DA:71:13 channel 1", "", "rfcomm"},
                    {"rfcomm1", "/dev/rfcomm1", "Bluetooth 98:D3:31:F5:2A:07 channel 1", "", "rfcomm"},
                    {"ttyACM0", "/dev/ttyACM0", "Pico", "Raspberry Pi", "cdc_acm"},
                    // udev knows it but has no model: the sysfs text stays.
                    {"ttyS0", "/dev/ttyS0", "16550A UART", "", "serial"},
                    // No product string in the device: the hardware database's names.
                    {"ttyUSB2", "/dev/ttyUSB2", "CP210x UART Bridge", "Silicon Labs", "cp210x"},
                    {"ttyUSB10", "/dev/ttyUSB10", "FT232R USB UART", "FTDI", "ftdi_sio"},
                });
    // libudev is asked with the tty's real directory, not the class link.
    EXPECT_EQ(seen->asked.at("ttyUSB10"),
              fs::canonical(std::string(kSysfsFixture) + "/class/tty/ttyUSB10").string());
}

TEST(UdevDescription, DeviceStringFirstThenDatabaseName) {
    struct Case {
        const char* what;
        DeviceProperties props;
        std::string description, manufacturer;
    };
    const Case cases[] = {
        {"encoded strings decoded",
         {{"ID_MODEL_ENC", "USB\\x20Serial\\x20Port"}, {"ID_VENDOR_ENC", "Prolific\\x20Technology\\x20Inc."}},
         "USB Serial Port", "Prolific Technology Inc."},
        {"newer ID_USB_ names preferred",
         {{"ID_USB_MODEL_ENC", "Pico"}, {"ID_MODEL_ENC", "old"}, {"ID_USB_VENDOR_ENC", "RPi"}, {"ID_VENDOR_ENC", "old"}},
         "Pico", "RPi"},
        {"a bare numeric id gives way to the database",
         {{"ID_MODEL_ENC", "7523"}, {"ID_MODEL_ID", "7523"}, {"ID_MODEL_FROM_DATABASE", "CH340 serial converter"},
          {"ID_VENDOR_ENC", "1a86"}, {"ID_VENDOR_ID", "1a86"}, {"ID_VENDOR_FROM_DATABASE", "QinHeng Electronics"}},
         "CH340 serial converter", "QinHeng Electronics"},
        {"plain ID_MODEL with underscores", {{"ID_MODEL", "USB_UART_Bridge"}}, "USB UART Bridge", ""},
        {"control characters and bad escapes", {{"ID_MODEL_ENC", "A\\x01B\\x2"}}, "A B\\x2", ""},
        {"nothing known", {{"ID_PATH", "pnp-00:01"}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortDescription d = describeFromProperties(c.props);
        EXPECT_EQ(d.description, c.description);
        EXPECT_EQ(d.manufacturer, c.manufacturer);
    }
}

TEST(SysfsPorts, BrokenTreesListWhatCanBeReadAndNothingElse) {
    EXPECT_TRUE(SysfsPortSource("/nonexistent/sys", "/dev", nullptr).enumerate().empty());

    TempTree t;
    // A dangling class link, a device link that loops, a name the kernel never gives,
    // and a uevent that tries to name a node outside /dev.
    t.link("class/tty/ttyGone", "../../devices/nowhere/ttyGone");
    t.file("devices/loop/tty/ttyLoop/dev", "4:70");
    t.link("devices/loop/tty/ttyLoop/device", "device");
    t.link("class/tty/ttyLoop", "../../devices/loop/tty/ttyLoop");
    t.file("devices/platform/x/tty/ttyX0/uevent", "MAJOR=204\nMINOR=64\nDEVNAME=../etc/passwd\n");
    t.file("devices/platform/x/tty/ttyX0/type", "not a number");
    t.file("devices/platform/x/idVendor", "1234");
    t.file("devices/platform/x/product", std::string("bad\x1b[31m\nsecond line"));
    t.link("devices/platform/x/tty/ttyX0/device", "../../../x");
    t.link("class/tty/ttyX0", "../../devices/platform/x/tty/ttyX0");
    auto ports = SysfsPortSource(t.root(), "/dev", nullptr).enumerate();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, "ttyX0");
    EXPECT_EQ(ports[0].path, "/dev/ttyX0");
    EXPECT_EQ(ports[0].description, "bad [31m") << "first line only, control characters blanked";
}

class ThrowingSource : public PortSource {
public:
    std::vector<FoundPort> enumerate() override { throw std::runtime_error("sysfs went away"); }
};

TEST(DeviceNumbering, ComponentListsSystemPortsThenExtraPortsOnce) {
    TnrComm comm(createPlatformSerialDevice(), std::make_unique<SysfsPortSource>(kSysfsFixture, "/dev", nullptr));
    comm.AddExtraPort({"/dev/pts/9", "/dev/pts/9", "simulated module", "", ""});
    comm.AddExtraPort({"/dev/ttyUSB10", "/dev/ttyUSB10", "", "", ""});  // also found by the system
    std::vector<std::string> names;
    std::vector<int32_t> numbers;
    for (const TnrDevice& d : comm.GetDeviceList()) {
        names.push_back(d.NameFriendly);
        numbers.push_back(d.Data);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"rfcomm0 (Bluetooth 00:1A:7D:DA:71:13 channel 1)",
                                               "rfcomm1 (Bluetooth 98:D3:31:F5:2A:07 channel 1)", "ttyACM0 (Pico)",
                                               "ttyS0 (16550A UART)", "ttyUSB2", "ttyUSB10 (FT232R USB UART)",
                                               "/dev/pts/9 (simulated module)"}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{4097, 4098, 4099, 4100, 4101, 4102, 4103}));

    // A system that cannot be asked still leaves the ports given by hand.
    comm.SetPortSource(std::make_unique<ThrowingSource>());
    comm.Update();
    ASSERT_EQ(comm.DeviceCount(), 2);
    EXPECT_EQ(comm.GetDevice(0)->PortName, "/dev/pts/9");
    EXPECT_EQ(comm.GetDevice(1)->PortName, "/dev/ttyUSB10");
}

TEST(RealSystem, EnumerationAndMonitorWork) {
    // Whatever this machine has: every port listed exists in /sys/class/tty and opens
    // as a /dev node; nothing hangs or throws.
    auto ports = createPlatformPortSource()->enumerate();
    for (const FoundPort& p : ports) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(fs::exists(fs::path("/sys/class/tty") / p.name));
        EXPECT_EQ(p.path.rfind("/dev/", 0), 0u);
    }
    ::testing::Test::RecordProperty("ports", static_cast<int>(ports.size()));
    auto monitor = createPlatformPortMonitor();
    if (monitor) {
        EXPECT_GE(monitor->handle(), 0);
        monitor->takeChanges();  // returns at once with nothing waiting
    }
}

}  // namespace
