// The port selector and hot-plug: the drop-down follows the component's list, and a
// port plugged in or pulled out while running shows up without losing the chosen one.
#include <pty.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "serial/TnrComm.h"
#include "serial/linux/SysfsPortSource.h"
#include "tests/support/NoPorts.h"
#include "tests/support/PortFixtures.h"
#include "tests/support/WindowHarness.h"
#include "ui/MainWindow.h"
#include "ui/PortWatcher.h"
#include "ui/widgets/TnrDeviceBox.h"

using namespace orvanta;
using serial::PortChange;
using serial::TnrComm;
using test::FakeMonitor;
using test::TempTree;
using test::WindowHarness;

namespace {

std::unique_ptr<TnrComm> commOn(const std::string& sysRoot) {
    return std::make_unique<TnrComm>(serial::createPlatformSerialDevice(),
                                     std::make_unique<serial::SysfsPortSource>(sysRoot, "/dev", nullptr));
}

// Copies each entry's display text in list order, so the whole list can be compared in one
// expectation.
QStringList items(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// Returns true when no listed device carries the current port number as its Data. This is how a
// test proves that a leftover number does not quietly select whichever port now sits at that
// position.
bool numberNamesNoOtherPort(TnrComm& comm) {
    for (const auto& d : comm.GetDeviceList())
        if (d.Data == comm.ComPortNo()) return false;
    return true;
}

// The port numbers this test expects follow the entry's index plus 4097: index 0 gives 4097, index
// 1 gives 4098, and index 3 (ttyS0) gives 4100. The same rule holds in the hot-plug tests below.
TEST(PortSelector, DropDownOfTheListWhosePickSetsThePortNumber) {
    auto comm = commOn(test::kSysfsFixture);
    comm->SetComPortNo(3);
    ui::TnrDeviceBox box;
    box.setNrComm(comm.get());
    // An editable box has a line edit. Without one, the typed-in cases further down could not run.
    ASSERT_TRUE(box.lineEdit()) << "picked, or typed in";
    EXPECT_EQ(items(box), (QStringList{"rfcomm0 (Bluetooth 00:1A:7D:DA:71:13 channel 1)",
                                       "rfcomm1 (Bluetooth 98:D3:31:F5:2A:07 channel 1)", "ttyACM0 (Pico)",
                                       "ttyS0 (16550A UART)", "ttyUSB2", "ttyUSB10 (FT232R USB UART)"}));
    // Port number 3 matches no entry's number, so nothing is selected. The number itself is left
    // alone.
    EXPECT_EQ(box.currentIndex(), -1) << "no port 3 on this system";
    // The tooltip holds the device path, while the visible text holds the name and description.
    EXPECT_EQ(box.itemData(5, Qt::ToolTipRole).toString(), "/dev/ttyUSB10");

    // The user steps through the list with the keyboard, as with the mouse.
    QTest::keyClick(&box, Qt::Key_Down);
    // From no selection, the first Down key picks index 0, and the pick is written back to the
    // component at once.
    EXPECT_EQ(comm->ComPortNo(), 4097);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(comm->ComPortNo(), 4098);
    EXPECT_EQ(box.currentIndex(), 1) << "the reload on notification 3 keeps the new choice";
    EXPECT_EQ(comm->PortName(), "/dev/rfcomm1");

    // A number set elsewhere is shown too (notification 3 reloads the box).
    comm->SetComPortNo(4100);
    // The number 4100 maps to index 3, so the box follows a change made directly on the component.
    EXPECT_EQ(box.currentText(), "ttyS0 (16550A UART)");
    comm->SetComPortNo(77);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(PortSelector, NoPortsLeavesTheBoxEmptyAndPortThree) {
    TnrComm comm(serial::createPlatformSerialDevice(), std::make_unique<test::NoPorts>());
    comm.SetComPortNo(3);
    ui::TnrDeviceBox box;
    box.setNrComm(&comm);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(comm.ComPortNo(), 3);
    // With an empty list, the number stays 3 and the name falls back to "COM3".
    EXPECT_EQ(comm.PortName(), "COM3");
}

TEST(PortHotPlug, ChosenPortIsFollowedByPathAsPortsComeAndGo) {
    TempTree sys;
    sys.copyFrom(test::kSysfsFixture);
    auto comm = commOn(sys.root());
    ui::TnrDeviceBox box;
    box.setNrComm(comm.get());
    auto monitor = std::make_unique<FakeMonitor>();
    FakeMonitor* events = monitor.get();
    ui::PortWatcher watcher(*comm, std::move(monitor));
    // The watcher must report that it is watching the monitor's events before any events are
    // pushed.
    ASSERT_TRUE(watcher.watching());

    // Index 2 is ttyACM0, so its number is 4097 + 2 = 4099.
    comm->SetDeviceIndex(2);
    ASSERT_EQ(box.currentText(), "ttyACM0 (Pico)");
    ASSERT_EQ(comm->ComPortNo(), 4099);

    // rfcomm0 released: every later port moves down one number; the choice moves along.
    sys.remove("class/tty/rfcomm0");
    // The tree is changed before the event is pushed, so the list rebuilt on the event already
    // lacks the port.
    events->push({PortChange::Removed, "rfcomm0"});
    // The watcher handles the event later, not inside push. The test therefore waits for the
    // rebuilt list instead of checking at once.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return box.count() == 5; }));
    EXPECT_EQ(box.currentText(), "ttyACM0 (Pico)");
    // ttyACM0 moved from index 2 to index 1, so its number drops from 4099 to 4098 while the
    // chosen path stays the same.
    EXPECT_EQ(comm->ComPortNo(), 4098);
    EXPECT_EQ(comm->PortName(), "/dev/ttyACM0");

    // The chosen board unplugged: its number now belongs to ttyS0, which must not become
    // the port that "Connect" opens.
    sys.remove("class/tty/ttyACM0");
    events->push({PortChange::Removed, "ttyACM0"});
    ASSERT_TRUE(WindowHarness::waitFor([&] { return box.count() == 4; }));
    // The chosen path is no longer listed, so nothing is selected. ttyS0 now holds 4098, but it
    // must not be shown as chosen.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(numberNamesNoOtherPort(*comm));
    // The component keeps the missing path rather than taking the name of whatever port now holds
    // the number.
    EXPECT_EQ(comm->PortName(), "/dev/ttyACM0") << "still tried by path until it comes back";

    // Plugged back in: chosen again. A new adapter arrives in the same burst.
    sys.link("class/tty/ttyACM0", "../../devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0");
    sys.plugUsbSerial("ttyUSB5", "USB-Serial Controller");
    events->push({PortChange::Added, "ttyACM0"});
    events->push({PortChange::Added, "ttyUSB5"});
    ASSERT_TRUE(WindowHarness::waitFor([&] { return box.count() == 6; }));
    // Names are ordered by their number within a prefix, so ttyUSB5 comes before ttyUSB10. Plain
    // string order would put it after.
    EXPECT_EQ(items(box), (QStringList{"rfcomm1 (Bluetooth 98:D3:31:F5:2A:07 channel 1)", "ttyACM0 (Pico)",
                                       "ttyS0 (16550A UART)", "ttyUSB2", "ttyUSB5 (USB-Serial Controller)",
                                       "ttyUSB10 (FT232R USB UART)"}));
    EXPECT_EQ(box.currentText(), "ttyACM0 (Pico)");
    // ttyACM0 is back at index 1, so its number returns to 4098.
    EXPECT_EQ(comm->ComPortNo(), 4098);

    // Lost events (the socket overran) still bring the list up to date.
    sys.remove("class/tty/ttyUSB5");
    // An overflow event names no port, so only a full re-read of the tree can bring the list up to
    // date.
    events->push({PortChange::Overflow, {}});
    EXPECT_TRUE(WindowHarness::waitFor([&] { return box.count() == 5; }));
    EXPECT_EQ(box.currentText(), "ttyACM0 (Pico)");
}

TEST(PortHotPlug, OpenPortStaysOpenWhenItsNumberShifts) {
    int master = -1, slave = -1;
    char name[128];
    // A pseudo-terminal gives a real device that SetActive can open without any hardware.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string pty = name;

    TempTree sys;
    sys.copyFrom(test::kSysfsFixture);
    auto comm = commOn(sys.root());
    // The extra ports follow the six fixture entries. The pty lands at index 6 and the missing
    // path at index 7; once ttyUSB3 arrives they move to 7 and 8.
    comm->AddExtraPort({pty, pty, "", "", ""});
    comm->AddExtraPort({"/nonexistent/ttyGone", "/nonexistent/ttyGone", "", "", ""});
    ui::TnrDeviceBox box;
    box.setNrComm(comm.get());
    auto monitor = std::make_unique<FakeMonitor>();
    FakeMonitor* events = monitor.get();
    ui::PortWatcher watcher(*comm, std::move(monitor));
    QSignalSpy errors(&box, &ui::TnrDeviceBox::portError);

    comm->SetDeviceIndex(6);
    ASSERT_EQ(comm->PortName(), pty);
    comm->SetActive(true);
    ASSERT_TRUE(comm->Active());
    int closed = 0;
    // Counts PortClosed notifications: a matching code adds 1 and any other code adds 0.
    comm->NotifyAdd([&](TnrComm&, int code) { closed += code == TnrComm::PortClosed; });

    sys.plugUsbSerial("ttyUSB3", "USB-Serial Controller");
    events->push({PortChange::Added, "ttyUSB3"});
    ASSERT_TRUE(WindowHarness::waitFor([&] { return box.count() == 9; }));
    // Adding ttyUSB3 shifts the pty from index 6 to 7, so its number becomes 4097 + 7 = 4104.
    EXPECT_EQ(comm->ComPortNo(), 4104);
    EXPECT_EQ(box.currentText().toStdString(), pty);
    EXPECT_TRUE(comm->Active());
    EXPECT_EQ(closed, 0) << "the same device under a new number is not reopened";

    // Picking the entry already chosen changes nothing either.
    emit box.activated(box.currentIndex());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(comm->Active());

    // Picking a port that cannot be opened while connected: a clear message, port closed.
    emit box.activated(8);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains("/nonexistent/ttyGone")) << errors.at(0).at(0).toString().toStdString();
    EXPECT_FALSE(comm->Active());
    // After the failed open, the box still shows the entry that was picked.
    EXPECT_EQ(box.currentIndex(), 8);

    // The port is closed before the pty descriptors are, so the component never holds a descriptor
    // whose other end is gone.
    comm->SetActive(false);
    ::close(master);
    ::close(slave);
}

// Each case removes ttyUSB2 and then plugs in an adapter with the same description. Only the
// vendor:product ids and the serial number tell the cases apart.
TEST(PortHotPlug, ChosenAdapterIsFollowedByWhatItIsNotByItsName) {
    struct Case {
        const char* what;
        std::string name, ids, serial;
        bool chosen;
    };
    // The fixture's ttyUSB2 is a CP210x with serial number 0001.
    const Case cases[] = {
        {"the same adapter back under another name", "ttyUSB3", "10c4:ea60", "0001", true},
        {"another adapter of the same make", "ttyUSB3", "10c4:ea60", "0002", false},
        {"another adapter under the old name", "ttyUSB2", "067b:2303", "0001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree sys;
        sys.copyFrom(test::kSysfsFixture);
        auto comm = commOn(sys.root());
        ASSERT_TRUE(comm->SelectPort("/dev/ttyUSB2"));
        sys.remove("class/tty/ttyUSB2");
        comm->Update();
        // Once the chosen adapter has gone, no entry is selected. Each case starts from this
        // state.
        ASSERT_EQ(comm->GetDeviceIndex(), -1);

        sys.plugUsbSerial(c.name, "CP2102 USB to UART Bridge Controller", c.ids, c.serial);
        comm->Update();
        const std::string path = "/dev/" + c.name;
        // Only the first case matches both ids and serial, so only there is the new name taken.
        if (c.chosen) {
            ASSERT_NE(comm->GetDeviceIndex(), -1);
            EXPECT_EQ(comm->GetDevice(comm->GetDeviceIndex())->PortName, path);
            EXPECT_EQ(comm->PortName(), path);
        } else {
            EXPECT_EQ(comm->GetDeviceIndex(), -1);
            EXPECT_TRUE(numberNamesNoOtherPort(*comm));
            // In the other cases, the path is not redirected to the new adapter, even when it
            // reuses the old name.
            EXPECT_NE(comm->PortName(), path) << "Connect would open the other adapter";
        }
    }
}

// A port source whose every enumerate call returns the same fixed list, with no file system behind
// it.
class ListedPorts : public serial::PortSource {
public:
    explicit ListedPorts(std::vector<serial::FoundPort> ports) : ports_(std::move(ports)) {}
    std::vector<serial::FoundPort> enumerate() override { return ports_; }

private:
    std::vector<serial::FoundPort> ports_;
};

TEST(PortSelector, PortGivenAsALinkIsTheOneChosenAtStart) {
    // --port /dev/serial/by-id/...: the system lists that port under its own name.
    TempTree dev;
    dev.file("ttyUSB7", "");
    // The relative target, two levels up from serial/by-id, leads to the ttyUSB7 file at the root
    // of the temporary tree.
    dev.link("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB7");
    const std::string real = dev.root() + "/ttyUSB7";
    const std::string link = dev.root() + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    ui::WindowOptions options;
    options.portSource = std::make_unique<ListedPorts>(std::vector<serial::FoundPort>{
        {"ttyS0", "/dev/ttyS0", "16550A UART", "", "serial"}, {"ttyUSB7", real, "FT232R USB UART", "FTDI", "ftdi_sio"}});
    options.extraPorts.push_back({link, link, "", "", ""});
    ui::TForm3 window(std::move(options));
    // The link resolves to the listed ttyUSB7, so it merges with that entry instead of adding a
    // third one.
    EXPECT_EQ(window.comm().DeviceCount(), 2) << "listed once";
    EXPECT_EQ(window.comm().PortName(), real) << "the port Connect opens";
}

// Without --port the window takes the one port the system lists, as the command line
// does; with none or several it asks for a choice, and never tries a "COM3" of nowhere.
TEST(PortSelector, WithoutAPortGivenTheOnlyListedOneIsChosen) {
    struct Case {
        const char* what;
        std::vector<serial::FoundPort> ports;
        std::string chosen;  // empty: none, Connect says why
        QString says;
    };
    const serial::FoundPort usb{"ttyUSB0", "/dev/orvanta-test-ttyUSB0", "FT232R USB UART", "FTDI", "ftdi_sio"};
    const serial::FoundPort uart{"ttyS0", "/dev/orvanta-test-ttyS0", "16550A UART", "", "serial"};
    const Case cases[] = {
        {"one port", {usb}, usb.path, {}},
        {"none", {}, {}, "No serial port found: plug in the adapter (or pair the Bluetooth module), then press "
                         "\"Connect\"."},
        {"two", {uart, usb}, {}, "Choose the module's port in the list above, then press \"Connect\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::WindowOptions options;
        options.portSource = std::make_unique<ListedPorts>(c.ports);
        ui::TForm3 window(std::move(options));
        auto* box = window.findChild<ui::TnrDeviceBox*>("nrDeviceBox1");
        ASSERT_TRUE(box);
        // A port is chosen at start only when exactly one is listed.
        EXPECT_EQ(window.comm().PortChosen(), !c.chosen.empty());
        if (!c.chosen.empty()) {
            EXPECT_EQ(window.comm().PortName(), c.chosen);
            EXPECT_EQ(box->currentIndex(), 0);
            continue;
        }
        EXPECT_EQ(box->currentIndex(), -1);
        // With nothing chosen, Connect does not start the loop; it explains why instead.
        window.connectToModule();
        EXPECT_FALSE(window.loop().Running());
        auto* line = window.findChild<QLabel*>("LinkState");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), c.says);
        // Status panel 1 repeats the message shown in the link state label.
        EXPECT_EQ(window.statusText(1), c.says);
        EXPECT_FALSE(line->text().contains("COM"));
    }
}

// Hot-plug news that never comes: no netlink socket, no udev daemon.
class NoMonitor : public serial::PortMonitor {
public:
    // kNoHandle gives the window nothing to wait on, so it must refresh the list by itself.
    serial::NativeHandle handle() const override { return serial::kNoHandle; }
    std::vector<PortChange> takeChanges() override { return {}; }
};

// Types into the box as a user does, then leaves it with Enter.
void typeIn(ui::TnrDeviceBox& box, const QString& text) {
    box.setFocus();
    // Selecting everything first makes the typed text replace what the box showed.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), text);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
}

TEST(PortSelector, APortTypedInIsListedAndChosenAndANonAddressIsRefused) {
    auto comm = commOn(test::kSysfsFixture);
    comm->SetComPortNo(4100);  // ttyS0
    ui::TnrDeviceBox box;
    box.setNrComm(comm.get());
    QStringList errors;
    QObject::connect(&box, &ui::TnrDeviceBox::portError, [&](const QString& m) { errors << m; });
    struct Case {
        QString typed;
        std::string opens;  // what Connect opens afterwards
        int listed;         // entries in the list afterwards
        QString shown;
        QString refusal;
    };
    // The cases run in order on one box, so each starts where the last one ended. Case 2 keeps the
    // tcp entry added by case 1, giving 7 entries. Case 3 is trimmed and matches that entry, so
    // nothing is added. Case 4 is refused and keeps the previous choice. Case 5 adds an eighth
    // entry.
    const Case cases[] = {
        {"tcp://192.168.4.1:23", "tcp://192.168.4.1:23", 7, "tcp://192.168.4.1:23", ""},
        {"/dev/ttyUSB2", "/dev/ttyUSB2", 7, "ttyUSB2", ""},  // a listed port, by its path
        {"  tcp://192.168.4.1:23 ", "tcp://192.168.4.1:23", 7, "tcp://192.168.4.1:23", ""},  // listed once
        {"tcp://bridge", "tcp://192.168.4.1:23", 7, "tcp://192.168.4.1:23",
         "\"tcp://bridge\" is not a WiFi bridge address: write tcp://HOST:PORT, for example tcp://192.168.4.1:23."},
        {"/dev/rfcomm5", "/dev/rfcomm5", 8, "/dev/rfcomm5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        errors.clear();
        typeIn(box, c.typed);
        EXPECT_EQ(comm->PortName(), c.opens);
        EXPECT_EQ(box.count(), c.listed);
        EXPECT_EQ(box.currentText(), c.shown);
        EXPECT_EQ(errors, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    }
}

TEST(PortHotPlug, WithoutHotPlugNewsTheListIsMadeFreshWhenOpenedAndBeforeEachSlowAttempt) {
    TempTree sys;
    sys.copyFrom(test::kSysfsFixture);
    QTemporaryDir data;
    ui::WindowOptions options;
    options.portSource = std::make_unique<serial::SysfsPortSource>(sys.root(), "/dev", nullptr);
    options.portMonitor = std::make_unique<NoMonitor>();
    // A temporary data folder keeps the window's saved files out of the user's own folder.
    options.dataFolder = data.path();
    ui::TForm3 window(std::move(options));
    auto* box = window.findChild<ui::TnrDeviceBox*>("nrDeviceBox1");
    ASSERT_TRUE(box);
    ASSERT_EQ(box->count(), 6);

    sys.plugUsbSerial("ttyUSB7", "CP2102 USB to UART");
    // Without a monitor, plugging in a port changes nothing until the window looks again.
    EXPECT_EQ(box->count(), 6) << "nothing tells the window";
    box->showPopup();
    // Opening the popup re-reads the ports. ttyUSB7 sorts after ttyUSB2 and before ttyUSB10, so it
    // lands at index 5.
    EXPECT_EQ(box->findText("ttyUSB7 (CP2102 USB to UART)"), 5);
    box->hidePopup();

    // Waiting for an adapter that is not there (no /dev/ttyUSB7 here): a port plugged in
    // meanwhile is found without the list being opened.
    window.comm().SelectPort("/dev/ttyUSB7");
    window.connectToModule();
    ASSERT_TRUE(WindowHarness::waitFor([&] { return window.statusText(0) == "try connect 1"; }));
    sys.plugUsbSerial("ttyUSB8", "CH340 serial converter");
    // The list is refreshed before a retry, so the new port appears within the 4-second wait
    // without the popup being opened.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return box->findText("ttyUSB8 (CH340 serial converter)") >= 0; }, 4000));
    EXPECT_EQ(box->currentText(), "ttyUSB7 (CP2102 USB to UART)") << "the chosen port stays chosen";
    window.disconnectFromModule();
    // Disconnecting must stop the retry loop before the window is destroyed.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !window.loop().Running(); }));
}

}  // namespace
