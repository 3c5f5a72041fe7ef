// The Windows backend's pieces that need no port: port names, line settings in a DCB,
// error codes, and the port list built from the serial-port map and SetupAPI's records.
#include <gtest/gtest.h>

#include <cstring>

#include "serial/windows/PortList.h"
#include "serial/windows/WinSerial.h"

using namespace orvanta::serial;

namespace {

TEST(WindowsBackend, PortNamesForCreateFileAndComparison) {
    const std::pair<std::string, std::string> paths[] = {
        {"COM9", "\\\\.\\COM9"},       {"COM12", "\\\\.\\COM12"}, {"CNCA0", "\\\\.\\CNCA0"},
        {"\\\\.\\COM3", "\\\\.\\COM3"}, {"C:\\x", "C:\\x"},       {"", ""},
    };
    for (const auto& [port, path] : paths) EXPECT_EQ(win::devicePath(port), path) << port;

    struct Same {
        std::string a, b;
        bool same;
    };
    const Same cases[] = {
        {"COM9", "COM9", true},  {"com9", "COM9", true},  {"\\\\.\\COM9", "COM9", true},
        {"COM9", "COM19", false}, {"COM9", "", false},    {"CNCA0", "\\\\.\\cnca0", true},
    };
    for (const Same& c : cases) EXPECT_EQ(samePortPath(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// Each case lists what applyTo must write. fParity is 1 for any parity but None. Only Hardware
// sets CTS flow and RTS handshaking, and XonXoff turns on both directions. A data-bit count of 3
// is written as 8.
TEST(WindowsBackend, LineSettingsFillTheDcb) {
    struct Case {
        LineSettings s;
        DWORD rate;
        BYTE bits, parity, stop;
        DWORD fParity, cts, rts, xon;
    };
    const Case cases[] = {
        // The module's link: 8 data bits, no parity, two stop bits, no flow control.
        {{921600, 8, Parity::None, StopBits::Two, StreamProtocol::None}, 921600, 8, NOPARITY, TWOSTOPBITS, 0, 0,
         RTS_CONTROL_ENABLE, 0},
        {{230400, 8, Parity::Even, StopBits::One, StreamProtocol::Hardware}, 230400, 8, EVENPARITY, ONESTOPBIT, 1, 1,
         RTS_CONTROL_HANDSHAKE, 0},
        {{9600, 7, Parity::Odd, StopBits::OneAndHalf, StreamProtocol::XonXoff}, 9600, 7, ODDPARITY, ONE5STOPBITS, 1, 0,
         RTS_CONTROL_ENABLE, 1},
        {{19200, 3, Parity::Mark, StopBits::One, StreamProtocol::None}, 19200, 8, MARKPARITY, ONESTOPBIT, 1, 0,
         RTS_CONTROL_ENABLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        DCB dcb;
        // Because the DCB starts filled with 0xFF, any checked field that applyTo leaves alone
        // fails its check.
        std::memset(&dcb, 0xFF, sizeof dcb);  // whatever the driver had
        win::applyTo(dcb, c.s);
        EXPECT_EQ(dcb.DCBlength, sizeof dcb);
        EXPECT_EQ(dcb.BaudRate, c.rate);
        EXPECT_EQ(dcb.ByteSize, c.bits);
        EXPECT_EQ(dcb.Parity, c.parity);
        EXPECT_EQ(dcb.StopBits, c.stop);
        EXPECT_EQ(dcb.fParity, c.fParity);
        EXPECT_EQ(dcb.fOutxCtsFlow, c.cts);
        EXPECT_EQ(dcb.fRtsControl, c.rts);
        EXPECT_EQ(dcb.fOutX, c.xon);
        EXPECT_EQ(dcb.fInX, c.xon);
        // Binary mode and DTR on are written in every case, whatever the settings ask for.
        EXPECT_EQ(dcb.fBinary, 1u);
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
        EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
        EXPECT_EQ(dcb.fDsrSensitivity, 0u);
        EXPECT_EQ(dcb.fAbortOnError, 0u) << "a line error would stop all reads";
        EXPECT_EQ(dcb.fNull, 0u) << "zero bytes are data";
        EXPECT_EQ(dcb.fErrorChar, 0u);
    }
}

TEST(WindowsBackend, ErrorCodesInTheSerialLayersWords) {
    // A missing path or an unplugged device maps to NotFound, and access or sharing refusals map
    // to Busy. An unlisted code such as 12345 maps to Other.
    const std::pair<DWORD, ErrorKind> kinds[] = {
        {ERROR_FILE_NOT_FOUND, ErrorKind::NotFound},       {ERROR_PATH_NOT_FOUND, ErrorKind::NotFound},
        {ERROR_ACCESS_DENIED, ErrorKind::Busy},            {ERROR_SHARING_VIOLATION, ErrorKind::Busy},
        {ERROR_INVALID_PARAMETER, ErrorKind::InvalidSettings}, {ERROR_GEN_FAILURE, ErrorKind::Io},
        {ERROR_INVALID_FUNCTION, ErrorKind::NotASerialPort}, {ERROR_DEVICE_NOT_CONNECTED, ErrorKind::NotFound},
        {12345, ErrorKind::Other},
    };
    for (const auto& [code, kind] : kinds) EXPECT_EQ(win::kindOf(code), kind) << code;

    // Another program holding the port: Windows refuses with "access denied".
    const SerialError busy = win::openFailure("COM5", ERROR_ACCESS_DENIED);
    EXPECT_EQ(busy.kind(), ErrorKind::Busy);
    EXPECT_EQ(busy.hint(), "COM5 is busy: another program (or another window of this one) has it open.");
    // The message is laid out as the device name in quotes, a carriage return, the system's text
    // for the code, and the port again in brackets.
    EXPECT_EQ(std::string(busy.what()), "Device \"COM5\" Open Error !!!\r" + win::message(ERROR_ACCESS_DENIED) + " (COM5)");
    EXPECT_FALSE(win::message(ERROR_ACCESS_DENIED).empty());
    // The system text ends without a full stop, so " (COM5)" follows it directly.
    EXPECT_NE(win::message(ERROR_ACCESS_DENIED).back(), '.');
}

// Builds a list the way the port list is built: the map is merged with the device records, and the
// result is appended to an empty list.
std::vector<TnrDevice> listOf(const std::vector<win::MapPort>& map, const std::vector<win::DeviceRecord>& records) {
    std::vector<TnrDevice> list;
    appendDevices(list, win::mergePorts(map, records));
    return list;
}

// Gives one string per entry: its friendly name and its Data, which the cases below expect to be
// the port's number.
std::vector<std::string> shown(const std::vector<TnrDevice>& list) {
    std::vector<std::string> out;
    for (const TnrDevice& d : list) out.push_back(d.NameFriendly + "=" + std::to_string(d.Data));
    return out;
}

// Sorting goes by the number, so COM10 comes after COM2, where a text sort would put it first.
TEST(WindowsBackend, ThePortListMergesTheMapWithTheDevices) {
    using Names = std::vector<std::string>;
    // Numbered order, not the map's.
    EXPECT_EQ(shown(listOf({{"COM10", "\\Device\\Serial2"}, {"COM2", "\\Device\\Serial0"}, {"COM3", "\\Device\\Serial1"}}, {})),
              (Names{"COM2=2", "COM3=3", "COM10=10"}));

    const win::DeviceRecord ftdi{"COM3", "USB Serial Port", "USB Serial Port (COM3)", "FTDI", "FTSER2K",
                                 "FTDIBUS\\VID_0403+PID_6001+A1B2C3\\0000"};
    const win::DeviceRecord bluetooth{"", "Standard Serial over Bluetooth link", "Standard Serial over Bluetooth link (COM5)",
                                      "Microsoft", "BTHMODEM", "BTHENUM\\{00001101}\\7&1"};
    const win::DeviceRecord virtualPair{"CNCA0", "com0com - serial port emulator", "", "Vyacheslav Frolov", "com0com",
                                        "COM0COM\\PORT\\CNCA0"};
    const win::DeviceRecord printer{"LPT1", "Printer Port", "Printer Port (LPT1)", "(Standard port types)", "Parport",
                                    "ACPI\\PNP0401\\0"};

    // The map holds COM3 twice, once with spaces and in lower case, plus a COMX that has no
    // number. The records add a printer port that has no map entry. The expected list has one
    // COM3, no COMX and no LPT1.
    const auto list = listOf({{" com3 ", "\\Device\\VCP0"}, {"COM5", "\\Device\\BthModem0"}, {"COM7", "\\Device\\Serial7"},
                              {"COM3", "\\Device\\VCP9"}, {"COMX", "\\Device\\Bad"}},
                             {printer, virtualPair, bluetooth, ftdi});
    EXPECT_EQ(shown(list), (Names{
                               "COM3 (USB Serial Port)=3",  // by its PortName, whatever the map's case
                               "COM5 (Standard Serial over Bluetooth link)=5",  // by "(COM5)" in its name
                               "COM7=7",  // in the map without a device: still a port
                               "CNCA0 (com0com - serial port emulator)=4097",  // a device off the map, after COMn
                           }));
    // The matched entry carries the port name "COM3", trimmed and upper case, along with the
    // record's manufacturer, service and identity.
    EXPECT_EQ(list[0].PortName, "COM3");
    EXPECT_EQ(list[0].Manufacturer, "FTDI");
    EXPECT_EQ(list[0].Service, "FTSER2K");
    EXPECT_EQ(list[0].Identity, "FTDIBUS\\VID_0403+PID_6001+A1B2C3\\0000");
    EXPECT_EQ(list[3].PortName, "CNCA0");

    // A description left empty by the driver comes from the friendly name.
    const win::DeviceRecord bare{"COM4", "", "Prolific USB-to-Serial Comm Port (COM4)", "", "", ""};
    // The friendly name loses its " (COM4)" suffix. A map entry with an empty device path still
    // yields the port.
    EXPECT_EQ(shown(listOf({{"COM4", ""}}, {bare})), (Names{"COM4 (Prolific USB-to-Serial Comm Port)=4"}));
}

}  // namespace
