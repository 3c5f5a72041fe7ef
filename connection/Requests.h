#pragma once
// The request catalogue: every command code the tool sends, every state the loop
// performs, and which state carries which command. Pages, emulators, the simulated
// module's tests and the command line all name requests from here, never by number.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvanta::connection {

// Command codes (the third byte of a command frame).
namespace cmd {
constexpr uint8_t KeyDown = 1;
constexpr uint8_t KeyUp = 2;
constexpr uint8_t KeyReset = 3;
constexpr uint8_t LongReset = 4;
constexpr uint8_t LongUp = 5;
constexpr uint8_t LongDown = 6;
constexpr uint8_t TurboTimerOn = 7;
constexpr uint8_t TurboTimerOff = 8;
constexpr uint8_t ScreenSizeSetup = 10;
constexpr uint8_t TopLineDown = 11;
constexpr uint8_t TopLineUp = 12;
constexpr uint8_t BottomLineDown = 13;
constexpr uint8_t BottomLineUp = 14;
constexpr uint8_t SaveScreenSize = 15;
constexpr uint8_t EraseConfig = 16;
constexpr uint8_t OpenDoors = 20;
constexpr uint8_t SaveCoding = 21;
constexpr uint8_t SaveConfig = 22;
constexpr uint8_t ReadCoding = 23;
constexpr uint8_t ReadConfig = 24;
constexpr uint8_t Reboot = 26;
constexpr uint8_t Mirror = 27;
constexpr uint8_t ShowWarning = 29;
constexpr uint8_t SetGamma = 30;
constexpr uint8_t SaveGamma = 31;
constexpr uint8_t Capacities = 32;
constexpr uint8_t SaveGears = 35;
constexpr uint8_t ReadGears = 36;
constexpr uint8_t SaveTurboTimer = 37;
constexpr uint8_t ReadTurboTimer = 38;
constexpr uint8_t ResetLogBooks = 40;
constexpr uint8_t ShowBackground = 41;
constexpr uint8_t PreviousBackground = 42;
constexpr uint8_t NextBackground = 43;
constexpr uint8_t SaveBackground = 44;
constexpr uint8_t SaveCalibration = 45;
constexpr uint8_t ReadCalibration = 46;
constexpr uint8_t SaveLogo = 47;
constexpr uint8_t ReadLogo = 48;
constexpr uint8_t Brightness = 50;
constexpr uint8_t IgnitionOff = 51;
constexpr uint8_t IgnitionOn = 52;
constexpr uint8_t TryLcdType = 53;
constexpr uint8_t HeaterSet = 56;
constexpr uint8_t HeaterReset = 57;
constexpr uint8_t DefaultGamma = 61;
constexpr uint8_t Parking = 62;
constexpr uint8_t AirSuspension = 63;
constexpr uint8_t DownloadDb = 66;
constexpr uint8_t EraseServiceData = 67;
constexpr uint8_t RestoreDefaultDb = 69;  // also opens a database upload
constexpr uint8_t DbRecord = 70;
constexpr uint8_t SavePolling = 72;
constexpr uint8_t ReadPolling = 73;
constexpr uint8_t SetHardwareVersion = 80;
constexpr uint8_t SetLcdType = 81;
constexpr uint8_t SaveInstallerInfo = 97;
constexpr uint8_t SaveDesktop = 98;
constexpr uint8_t ReadDesktop = 99;
constexpr uint8_t SleepOut = 100;
constexpr uint8_t SleepIn = 101;
constexpr uint8_t FormatFlash1 = 102;
constexpr uint8_t LowSpiSpeed = 103;
constexpr uint8_t SaveDiagParams = 104;
constexpr uint8_t ReadDiagParams = 105;
constexpr uint8_t ReadSensorInputs = 110;
constexpr uint8_t SaveSensorInputs = 111;
constexpr uint8_t ParkingSwitchOn = 120;
constexpr uint8_t ParkingSwitchOff = 121;
constexpr uint8_t Return = 127;
}  // namespace cmd

// State numbers. A state number is taken by exactly one action (the state table
// refuses a second); the owner of each is named beside it.
namespace state {
constexpr int32_t Idle = 1000;
constexpr int32_t WakeUp = 999;          // handshake
constexpr int32_t CapacityQuery = 0;     // handshake
constexpr int32_t CapacityReply = 1;     // handshake
constexpr int32_t Command = 50;          // generic: command, no payload
constexpr int32_t CommandParam = 51;     // generic: command and one parameter byte
constexpr int32_t SaveCoding = 52;       // extra coding record
constexpr int32_t SaveConfig = 53;       // system configuration record
constexpr int32_t ReadCoding = 54;       // extra coding record
constexpr int32_t ReadVariable = 55;     // generic: reply with a length byte (the configuration)
constexpr int32_t CodingReply = 64;
constexpr int32_t VariableHeader = 65;
constexpr int32_t VariableBody = 66;
constexpr int32_t SendGamma12 = 152;     // display tuning
constexpr int32_t CommandOnly = 153;     // generic: command, no payload (gamma save and defaults)
constexpr int32_t SaveInstallerInfo = 154;
constexpr int32_t SendGamma34 = 155;
constexpr int32_t SendGamma30 = 157;
constexpr int32_t SaveGears = 162;
constexpr int32_t ReadGears = 163;
constexpr int32_t GearsReply = 164;
constexpr int32_t SaveTurboTimer = 165;
constexpr int32_t ReadTurboTimer = 166;
constexpr int32_t TurboTimerReply = 167;
constexpr int32_t SaveCalibration = 172;
constexpr int32_t ReadCalibration = 173;
constexpr int32_t CalibrationReply = 174;
constexpr int32_t ReadLogo = 175;
constexpr int32_t LogoReply = 176;
constexpr int32_t SaveLogo = 177;
constexpr int32_t SendParking = 192;     // emulators
constexpr int32_t SendAirSuspension = 193;
constexpr int32_t ReadSensorInputs = 195;
constexpr int32_t SensorInputsReply = 196;
constexpr int32_t SaveSensorInputs = 197;
constexpr int32_t ImageUpload = 240;     // disk image upload, 240..248: start frame
constexpr int32_t ImageAccepted = 242;   //   waits for the module to accept the start
constexpr int32_t ImageChunk = 243;      //   sends the next chunk
constexpr int32_t ImageChunkAck = 244;   //   waits for the chunk's acknowledgement
constexpr int32_t ImageWritten = 246;
constexpr int32_t ImageFailed = 247;
constexpr int32_t ImageUploadAll = 248;  //   the next row of a send-all, or idle
constexpr int32_t SetHardwareVersion = 250;
constexpr int32_t SetLcdType = 251;
constexpr int32_t FirmwareUpload = 140;  // never performed: the firmware page stays disabled
constexpr int32_t DownloadDb = 350;      // service database download
constexpr int32_t DownloadDbCount = 351;
constexpr int32_t DownloadDbBody = 352;
constexpr int32_t UploadDb = 380;        // service database upload
constexpr int32_t UploadDbOpened = 381;
constexpr int32_t UploadDbStart = 382;
constexpr int32_t UploadDbRecord = 383;
constexpr int32_t UploadDbRecordAck = 384;
constexpr int32_t UploadDbNext = 385;
constexpr int32_t UploadDbEnd = 390;
constexpr int32_t SaveDesktop = 401;
constexpr int32_t ReadDesktop = 402;
constexpr int32_t DesktopReply = 403;
constexpr int32_t SavePolling = 411;
constexpr int32_t ReadPolling = 412;
constexpr int32_t PollingReply = 413;
constexpr int32_t SaveDiagParams = 421;
constexpr int32_t ReadDiagParams = 422;
constexpr int32_t DiagParamsReply = 423;
}  // namespace state

// What a control posts: the state and the command byte it carries.
struct Request {
    int32_t state;
    uint8_t command;
};

namespace req {
inline constexpr Request Reboot{state::Command, cmd::Reboot};
inline constexpr Request ReadConfig{state::ReadVariable, cmd::ReadConfig};
inline constexpr Request EraseConfig{state::ReadVariable, cmd::EraseConfig};
inline constexpr Request SaveConfig{state::SaveConfig, cmd::SaveConfig};
inline constexpr Request ResetLogBooks{state::ReadVariable, cmd::ResetLogBooks};
inline constexpr Request FormatFlash1{state::ReadVariable, cmd::FormatFlash1};
inline constexpr Request LowSpiSpeed{state::ReadVariable, cmd::LowSpiSpeed};
inline constexpr Request SaveGamma{state::CommandOnly, cmd::SaveGamma};
inline constexpr Request DefaultGamma{state::CommandOnly, cmd::DefaultGamma};
inline constexpr Request SetGamma12{state::SendGamma12, cmd::SetGamma};
inline constexpr Request SetGamma34{state::SendGamma34, cmd::SetGamma};
inline constexpr Request SetGamma30{state::SendGamma30, cmd::SetGamma};
inline constexpr Request SaveInstallerInfo{state::SaveInstallerInfo, cmd::SaveInstallerInfo};
inline constexpr Request SetHardwareVersion{state::SetHardwareVersion, cmd::SetHardwareVersion};
inline constexpr Request SetLcdType{state::SetLcdType, cmd::SetLcdType};
inline constexpr Request SendParking{state::SendParking, cmd::Parking};
inline constexpr Request SendAirSuspension{state::SendAirSuspension, cmd::AirSuspension};
inline constexpr Request DownloadDb{state::DownloadDb, cmd::DownloadDb};
inline constexpr Request UploadDb{state::UploadDb, cmd::RestoreDefaultDb};
inline constexpr Request EraseServiceData{state::Command, cmd::EraseServiceData};
inline constexpr Request RestoreDefaultDb{state::Command, cmd::RestoreDefaultDb};
// A command without payload or reply through state 50 (keys, emulators, screen commands).
constexpr Request command(uint8_t code) { return {state::Command, code}; }
// A command with one parameter byte through state 51.
constexpr Request commandWithParam(uint8_t code) { return {state::CommandParam, code}; }
}  // namespace req

// What the traffic monitor calls a command ("read extra coding"); empty for a code the
// catalogue does not have.
constexpr std::string_view commandName(uint8_t command) {
    switch (command) {
    case cmd::KeyDown: return "key down";
    case cmd::KeyUp: return "key up";
    case cmd::KeyReset: return "key reset";
    case cmd::LongReset: return "long reset";
    case cmd::LongUp: return "long up";
    case cmd::LongDown: return "long down";
    case cmd::TurboTimerOn: return "turbo timer on";
    case cmd::TurboTimerOff: return "turbo timer off";
    case cmd::ScreenSizeSetup: return "screen size setup";
    case cmd::TopLineDown: return "top line down";
    case cmd::TopLineUp: return "top line up";
    case cmd::BottomLineDown: return "bottom line down";
    case cmd::BottomLineUp: return "bottom line up";
    case cmd::SaveScreenSize: return "save screen size";
    case cmd::EraseConfig: return "erase configuration";
    case cmd::OpenDoors: return "open doors";
    case cmd::SaveCoding: return "save extra coding";
    case cmd::SaveConfig: return "save configuration";
    case cmd::ReadCoding: return "read extra coding";
    case cmd::ReadConfig: return "read configuration";
    case cmd::Reboot: return "reboot";
    case cmd::Mirror: return "mirror";
    case cmd::ShowWarning: return "show warning";
    case cmd::SetGamma: return "set gamma";
    case cmd::SaveGamma: return "save gamma";
    case cmd::Capacities: return "capacity query";
    case cmd::SaveGears: return "save gear ratios";
    case cmd::ReadGears: return "read gear ratios";
    case cmd::SaveTurboTimer: return "save turbo timer";
    case cmd::ReadTurboTimer: return "read turbo timer";
    case cmd::ResetLogBooks: return "reset log books";
    case cmd::ShowBackground: return "show background";
    case cmd::PreviousBackground: return "previous background";
    case cmd::NextBackground: return "next background";
    case cmd::SaveBackground: return "save background";
    case cmd::SaveCalibration: return "save calibration";
    case cmd::ReadCalibration: return "read calibration";
    case cmd::SaveLogo: return "save start-up logos";
    case cmd::ReadLogo: return "read start-up logos";
    case cmd::Brightness: return "brightness";
    case cmd::IgnitionOff: return "ignition off";
    case cmd::IgnitionOn: return "ignition on";
    case cmd::TryLcdType: return "try LCD type";
    case cmd::HeaterSet: return "heater set";
    case cmd::HeaterReset: return "heater reset";
    case cmd::DefaultGamma: return "default gamma";
    case cmd::Parking: return "parking sensors";
    case cmd::AirSuspension: return "air suspension";
    case cmd::DownloadDb: return "download service database";
    case cmd::EraseServiceData: return "reset all service records";
    case cmd::RestoreDefaultDb: return "restore default service database / open upload";
    case cmd::DbRecord: return "service database record";
    case cmd::SavePolling: return "save polling groups";
    case cmd::ReadPolling: return "read polling groups";
    case cmd::SetHardwareVersion: return "set hardware version";
    case cmd::SetLcdType: return "set LCD type";
    case cmd::SaveInstallerInfo: return "save installer info";
    case cmd::SaveDesktop: return "save desktop layout";
    case cmd::ReadDesktop: return "read desktop layout";
    case cmd::SleepOut: return "sleep out";
    case cmd::SleepIn: return "sleep in";
    case cmd::FormatFlash1: return "format flash1";
    case cmd::LowSpiSpeed: return "low SPI speed";
    case cmd::SaveDiagParams: return "save desktop parameters";
    case cmd::ReadDiagParams: return "read desktop parameters";
    case cmd::ReadSensorInputs: return "read sensor inputs";
    case cmd::SaveSensorInputs: return "save sensor inputs";
    case cmd::ParkingSwitchOn: return "parking switch on";
    case cmd::ParkingSwitchOff: return "parking switch off";
    case cmd::Return: return "return";
    default: return {};
    }
}

// What the user calls the exchange a command opens, for the messages about it ("No reply
// to the gear read"); empty for commands the module does not answer.
constexpr std::string_view exchangeName(uint8_t command) {
    switch (command) {
    case cmd::Capacities: return "the capacity query";
    case cmd::ReadConfig: return "the configuration read";
    case cmd::EraseConfig: return "the configuration erase";
    case cmd::ResetLogBooks: return "the log book reset";
    case cmd::FormatFlash1: return "the flash format";
    case cmd::LowSpiSpeed: return "the low SPI speed command";
    case cmd::ReadCoding: return "the extra coding read";
    case cmd::ReadLogo: return "the start-up logo read";
    case cmd::ReadGears: return "the gear read";
    case cmd::ReadTurboTimer: return "the turbo timer read";
    case cmd::ReadCalibration: return "the calibration read";
    case cmd::ReadSensorInputs: return "the sensor input read";
    case cmd::ReadDesktop: return "the desktop layout read";
    case cmd::ReadPolling: return "the polling group read";
    case cmd::ReadDiagParams: return "the desktop parameter read";
    case cmd::DownloadDb: return "the service database download";
    case cmd::RestoreDefaultDb: return "the request to take a new service database";
    case cmd::DbRecord: return "a service database record";
    default: return {};
    }
}

// A record the module keeps: how it is read and how it is saved. The read sends the
// command without payload and waits for header + size bytes; the save sends
// savePayload bytes taken from RxRecord. name is what the user calls it in messages
// ("Read the turbo timer from the module").
struct RecordRequests {
    Request read;
    int32_t replyState;    // 0: the reply is read by the shared variable-length states
    uint8_t replyHeader;   // bytes before the record in the reply, not examined
    uint16_t size;         // record bytes in the reply
    Request save;
    uint16_t savePayload;  // bytes after the command byte of the save frame
    std::string_view name;
};

namespace rec {
inline constexpr RecordRequests Config{req::ReadConfig, 0, 2, 52, req::SaveConfig, 52, "the configuration"};
inline constexpr RecordRequests Coding{{state::ReadCoding, cmd::ReadCoding}, state::CodingReply, 2, 16,
                                       {state::SaveCoding, cmd::SaveCoding}, 16, "the extra coding"};
inline constexpr RecordRequests Logo{{state::ReadLogo, cmd::ReadLogo}, state::LogoReply, 2, 4,
                                     {state::SaveLogo, cmd::SaveLogo}, 4, "the start-up logo settings"};
inline constexpr RecordRequests Gears{{state::ReadGears, cmd::ReadGears}, state::GearsReply, 2, 6,
                                      {state::SaveGears, cmd::SaveGears}, 12, "the gear ratios"};
inline constexpr RecordRequests TurboTimer{{state::ReadTurboTimer, cmd::ReadTurboTimer}, state::TurboTimerReply, 2, 20,
                                           {state::SaveTurboTimer, cmd::SaveTurboTimer}, 20, "the turbo timer"};
inline constexpr RecordRequests Calibration{{state::ReadCalibration, cmd::ReadCalibration}, state::CalibrationReply, 2, 32,
                                            {state::SaveCalibration, cmd::SaveCalibration}, 32, "the user calibration"};
inline constexpr RecordRequests SensorInputs{{state::ReadSensorInputs, cmd::ReadSensorInputs},
                                             state::SensorInputsReply, 2, 22,
                                             {state::SaveSensorInputs, cmd::SaveSensorInputs}, 22,
                                             "the extended sensor inputs"};
inline constexpr RecordRequests Desktop{{state::ReadDesktop, cmd::ReadDesktop}, state::DesktopReply, 0, 108,
                                        {state::SaveDesktop, cmd::SaveDesktop}, 108, "the desktop layout"};
inline constexpr RecordRequests Polling{{state::ReadPolling, cmd::ReadPolling}, state::PollingReply, 0, 70,
                                        {state::SavePolling, cmd::SavePolling}, 70, "the AutoDiag polling groups"};
inline constexpr RecordRequests DiagParams{{state::ReadDiagParams, cmd::ReadDiagParams}, state::DiagParamsReply, 0, 100,
                                           {state::SaveDiagParams, cmd::SaveDiagParams}, 100,
                                           "the AutoDiag desktop parameters"};
}  // namespace rec

}  // namespace orvanta::connection
