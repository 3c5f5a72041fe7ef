// The `orvanta` program end to end against the simulated module on a pseudo-terminal:
// what each command prints and writes, what it sends, its exit status, and its
// failures with their one line on standard error.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "cli/Commands.h"
#include "cli/RecordCatalogue.h"
#include "cli/Transfers.h"
#include "connection/Frames.h"
#include "connection/Requests.h"
#include "records/SysConfig.h"
#include "serial/TnrComm.h"
#include "sim/PtyServer.h"
#include "sim/Ser2netBridge.h"
#include "tests/support/Eventually.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleSide.h"
#include "tests/support/Program.h"
#include "transfer/ImageUploadRequest.h"
#include "transfer/ServiceDb.h"

using namespace orvanta;
using test::CliProcess;
using test::CliResult;
using test::runCli;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// A copy as a plain vector, so it compares with Frame::bytes through ==.
const Bytes kExitFrame(connection::kExitFrame.begin(), connection::kExitFrame.end());

using test::bytesOf;
using test::eventually;

using test::readBytes;
using test::writeBytes;

// Substring test used by almost every check on program output.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A failure says why on exactly one line of standard error.
void expectOneLineFailure(const CliResult& r, int status, const std::string& message) {
    // The status check also prints stderr, so a wrong exit code shows what the program said.
    EXPECT_EQ(r.status, status) << r.err;
    // test::lines splits the text at line ends, so a message that runs over two lines, or a
    // warning printed before it, fails this check.
    EXPECT_EQ(test::lines(r.err).size(), 1u) << r.err;
    EXPECT_TRUE(contains(r.err, message)) << "stderr: " << r.err << "\nwanted: " << message;
}

// Each test starts its own simulated module through startSim. Tests that only run the program with
// --simulate, or with no port at all, leave sim null.
class CliTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Stops the last module a test started. Tests that start a second module with other faults
        // stop the first one themselves.
        if (sim) sim->stop();
    }

    // The simulated module, with these faults, on a pseudo-terminal.
    const std::string& startSim(const sim::Faults& faults = {}) {
        // The designated initializer leaves the rest of ModuleSetup at its defaults: no link, no
        // line pacing, no log and no hang-up handler.
        sim = sim::startModuleOnPty({.faults = faults});
        return sim->portPath();
    }
    // Keeps only the raw bytes of each received frame, in arrival order, so tests can compare them
    // with Bytes literals.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> out;
        for (const sim::Frame& f : sim->frames()) out.push_back(f.bytes);
        return out;
    }
    // What the module received before a fence: a program that refused to start sent nothing.
    std::vector<Bytes> framesBeforeFence() { return test::framesBeforeFence(*sim); }
    sim::ModuleState state() { return test::stateOf(*sim); }
    // The program has ended: once the module has read what it sent last, that is the
    // exit frame (it may still be on its way when the program's exit is seen).
    bool exitFrameArrives() {
        // waitForFrames first waits for any frame at all. eventually then polls until the last
        // frame is the exit frame, because it can still be on its way after the process has
        // exited.
        return sim->waitForFrames(1, 3000) &&
               eventually([&] { return !sim->frames().empty() && sim->frames().back().bytes == kExitFrame; });
    }
    // Runs the program on the simulated module's port and lets the module read the rest.
    CliResult runAt(std::vector<std::string> args) {
        CliResult r = runCli(at(std::move(args)));
        // Checked only once the module has received something. A run that sends nothing leaves the
        // last frame of an earlier run in place, and that frame is already an exit frame.
        if (!sim->frames().empty()) {
            EXPECT_TRUE(exitFrameArrives()) << "the exit frame ends every connection";
        }
        return r;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // Arguments for the simulated module's port, with a short time-out.
    std::vector<std::string> at(std::vector<std::string> args) const {
        // Appended after the command's own arguments. The 1500 ms timeout keeps failure cases
        // short; the tests that check the no-answer message pass their own shorter timeout.
        args.insert(args.end(), {"--port", sim->portPath(), "--timeout", "1500"});
        return args;
    }

    test::ScratchDir dir;
    std::unique_ptr<sim::PtyServer> sim;
};

// Everything here runs without a port, so each usage error is caught before any connection. Every
// one must exit with 2 and print a single line.
TEST_F(CliTest, HelpAndUsageErrors) {
    const CliResult help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each command appears in the top-level help indented by two spaces, together with its
    // arguments.
    for (const char* c : {"ports", "info", "backup FILE", "restore FILE", "read RECORD", "write RECORD FILE"})
        EXPECT_TRUE(contains(help.out, std::string("  ") + c)) << c;
    EXPECT_TRUE(contains(help.out, "Records: coding, logo, gears, turbo-timer, calibration, sensor-inputs, desktop,\n"
                                   "polling, diag-params.\n"));
    for (const char* c : {"upload SLOT FILE", "upload-all DIR", "db download|upload FILE"})
        EXPECT_TRUE(contains(help.out, std::string("  ") + c)) << c;
    for (const char* c : {"ports", "info", "backup", "restore", "read", "write", "upload", "upload-all", "db"}) {
        const CliResult r = runCli({c, "--help"});
        EXPECT_EQ(r.status, 0) << c;
        EXPECT_TRUE(contains(r.out, std::string("usage: orvanta ") + c)) << r.out;
    }
    // `help CMD` and `CMD --help` print exactly the same text.
    EXPECT_EQ(runCli({"help", "restore"}).out, runCli({"restore", "--help"}).out);
    // A command's help offers only the options it takes: `ports` refuses --link and --timeout.
    const std::string portsHelp = runCli({"ports", "--help"}).out;
    EXPECT_TRUE(contains(portsHelp, "usage: orvanta ports [--json] [--port PATH | --simulate]\n")) << portsHelp;
    EXPECT_FALSE(contains(portsHelp, "--link") || contains(portsHelp, "--timeout")) << portsHelp;
    EXPECT_TRUE(contains(portsHelp, "  --simulate ")) << portsHelp;

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The list covers unknown commands and options, options that do not fit the command, bad
    // values, missing and extra arguments, and bad record, slot or db action names.
    const Case cases[] = {
        {{}, "no command given (see \"orvanta --help\")"},
        {{"flash"}, "no command \"flash\""},
        {{"info", "--yes"}, "info does not take --yes (see \"orvanta info --help\")"},
        {{"info", "--colour"}, "unknown option --colour"},
        {{"info", "--link", "serial"}, "--link takes uart, bluetooth or wifi, not \"serial\""},
        {{"info", "--timeout", "soon"}, "--timeout takes milliseconds, 1 to 600000, not \"soon\""},
        {{"info", "--port"}, "--port needs a value"},
        {{"info", "--simulate", "--port", "/dev/ttyUSB0"}, "--port and --simulate exclude each other"},
        {{"backup"}, "missing arguments: orvanta backup FILE"},
        {{"write", "logo"}, "missing arguments: orvanta write RECORD FILE"},
        {{"info", "extra"}, "too many arguments: \"extra\""},
        {{"read", "gamma"}, "no record \"gamma\"; the records are coding, logo, gears"},
        {{"upload", "8", "x.imz"}, "SLOT is a flash disk slot, 0 to 7, not \"8\" (see \"orvanta upload --help\")"},
        {{"upload", "x.imz"}, "missing arguments: orvanta upload SLOT FILE"},
        {{"upload-all", "d", "--yes"}, "upload-all does not take --yes"},
        {{"db", "erase", "x.bin"}, "db takes download or upload, not \"erase\" (see \"orvanta db --help\")"},
        {{"db", "download", "x.bin", "--yes"}, "db download does not take --yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every message carries the program's name as its prefix.
        expectOneLineFailure(runCli(c.args), 2, "orvanta: " + c.message);
    }
}

// The port list, in-process with a port source of the test's own.
struct FixedPorts : serial::PortSource {
    // Two ports: one with a description, maker and driver, and one with only a name, so both ways
    // of showing a port are checked.
    std::vector<serial::FoundPort> enumerate() override {
        return {{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "ftdi_sio"}, {"rfcomm0", "/dev/rfcomm0", "", "", ""}};
    }
};

// Both streams into one text; outTerminal: the command takes standard output for a terminal.
std::pair<int, std::string> runInProcess(const std::vector<std::string>& args, bool outTerminal = false) {
    char* buf = nullptr;
    size_t size = 0;
    // open_memstream gathers both streams into one buffer, so the check also sees the order of
    // normal output and error output.
    FILE* out = ::open_memstream(&buf, &size);
    cli::Context ctx;
    ctx.outIsTerminal = outTerminal;
    ctx.out = out;
    ctx.err = out;
    ctx.portSource = [] { return std::make_unique<FixedPorts>(); };
    const int rc = cli::run(args, ctx);
    // buf and size are only final after fclose. The buffer belongs to the caller and is released
    // with free.
    std::fclose(out);
    std::string text(buf, size);
    std::free(buf);
    return {rc, text};
}

TEST_F(CliTest, PortsListsWhatTheSelectorShows) {
    // A --port that enumerate did not find is listed last, and its path also serves as its shown
    // name. A described port is shown as "name (description)" after a tab.
    auto [rc, text] = runInProcess({"ports", "--port", "/tmp/my-pty"});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(text,
              "/dev/ttyUSB0\tttyUSB0 (FT232R USB UART)\n"
              "/dev/rfcomm0\trfcomm0\n"
              "/tmp/my-pty\t/tmp/my-pty\n");
    std::tie(rc, text) = runInProcess({"ports", "--json"});
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(contains(text, "\"path\": \"/dev/ttyUSB0\",\n"
                               "    \"name\": \"ttyUSB0\",\n"
                               "    \"shown\": \"ttyUSB0 (FT232R USB UART)\",\n"
                               "    \"description\": \"FT232R USB UART\",\n"
                               "    \"manufacturer\": \"FTDI\",\n"
                               "    \"driver\": \"ftdi_sio\",\n"
                               "    \"number\": 4097\n"))
        << text;
    // The --json form is a JSON array with one object per port.
    EXPECT_EQ(text.front(), '[');

    // The program itself, with its simulated module listed.
    const CliResult r = runCli({"ports", "--simulate"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "(simulated module)\n")) << r.out;
}

TEST_F(CliTest, InfoPrintsCapacitiesAndVersionsAndEndsWithTheExitFrame) {
    startSim();
    // A capacity of 0 is printed as "absent", not as "0 MB".
    sim->withState([](sim::ModuleState& s) { s.capacities[3] = 0; });
    const CliResult r = runAt({"info"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Port:          " + sim->portPath() +
                  "\n"
                  "Disk 0:        8 MB\n"
                  "Disk 1:        8 MB\n"
                  "Disk 2:        16 MB\n"
                  "Disk 3:        absent\n"
                  "SD card:       64 MB\n"
                  "Version:       Orvanta HW 7.85\n"
                  "Version date:  2026-02-22\n");
    EXPECT_EQ(r.err, "");
    const auto f = frames();
    // A full run of info sends four frames: the wake-up, two requests and the exit frame.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], (Bytes{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67})) << "wake-up";
    EXPECT_EQ(f[1], (Bytes{0xA6, 0x01, 32}));
    EXPECT_EQ(f[2], (Bytes{0xA6, 0x01, 24}));
    EXPECT_EQ(f[3], kExitFrame);

    // --simulate uses the program's own module, so this run adds nothing to the frames of sim.
    const CliResult json = runCli({"info", "--json", "--simulate", "--link", "wifi"});
    ASSERT_EQ(json.status, 0) << json.err;
    // Checks the nesting of the JSON: disk entries sit three levels deep and the version fields
    // sit at the top level.
    EXPECT_TRUE(contains(json.out, "{\n      \"disk\": \"SD card\",\n      \"megabytes\": 64,\n      \"present\": true\n    }"))
        << json.out;
    EXPECT_TRUE(contains(json.out, "\"version\": \"Orvanta HW 7.85\",\n  \"versionDate\": \"2026-02-22\"\n}\n"))
        << "the module's texts without their blanks: " << json.out;
}

TEST_F(CliTest, BackupWritesTheModulesConfiguration) {
    startSim();
    sim->withState([](sim::ModuleState& s) { s.sys[8] = 7; });  // kept as the module sent it
    const std::string file = path("car.cfg78");
    const CliResult r = runAt({"backup", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // The backup file holds exactly the bytes of the module's sys record, 52 bytes.
    EXPECT_EQ(r.out, "Saved the system configuration (52 bytes) to " + file + "\n");
    EXPECT_EQ(readBytes(file), bytesOf(state().sys));

    // With the simulated module of the program itself.
    const CliResult own = runCli({"backup", path("own.cfg78"), "--simulate"});
    ASSERT_EQ(own.status, 0) << own.err;
    // The program's own module starts from ModuleState::defaults, so its backup matches their sys
    // bytes.
    EXPECT_EQ(readBytes(path("own.cfg78")), bytesOf(sim::ModuleState::defaults().sys));

    // A file that cannot be created.
    expectOneLineFailure(runAt({"backup", path("no-folder/x.cfg78")}), 1,
                         "orvanta: Cannot create file \"" + path("no-folder/x.cfg78") + "\". No such file or directory");
}

TEST_F(CliTest, RestoreListsTheChangesThenWritesOnlyWhenAllowed) {
    startSim();
    const auto original = state().sys;
    auto wanted = original;
    wanted[25] = 5;                  // [05] VW Polo 4 (immo3)
    wanted[0] = 0x01, wanted[1] = 0x00, wanted[2] = 0x00;  // serial number 1
    wanted[10] |= 0x04;              // °F
    wanted[47] = 0x11;               // a byte no field shows
    const std::string file = path("car.cfg78");
    writeBytes(file, bytesOf(wanted));
    // Only changed fields are listed. Byte 47, which no field shows, is reported by its index with
    // its old and new values.
    const std::string changes =
        "Changes to the module's configuration:\n"
        "  18. Serial №: 712345 -> 1\n"
        "  Temp.: °C -> °F\n"
        "  1. Mark and Model: [61] VW Golf5 -> [05] VW Polo 4 (immo3)\n"
        "  Bytes no field shows (47): 239 -> 17\n";

    // No terminal, no --yes: the changes are shown, nothing is written.
    CliResult r = runAt({"restore", file});
    EXPECT_EQ(r.out, changes);
    expectOneLineFailure(r, 1, "orvanta: Nothing written: there is no terminal to ask on; add --yes");
    EXPECT_EQ(state().sys, original);

    // On a terminal: anything but yes cancels.
    {
        // The second argument makes standard input a pseudo-terminal, so the program asks its
        // question on stderr.
        CliProcess p(at({"restore", file}), true);
        ASSERT_TRUE(p.waitForErr("Write this configuration to the module? [y/N] "));
        // An empty answer counts as no.
        p.type("\n");
        r = p.finish();
        EXPECT_TRUE(exitFrameArrives());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, "Cancelled: nothing was written to the module.")) << r.err;
        EXPECT_EQ(state().sys, original);
    }
    {
        // Cleared so that the frame indexes below count from this run only.
        sim->clearFrames();
        CliProcess p(at({"restore", file}), true);
        ASSERT_TRUE(p.waitForErr("[y/N] "));
        p.type("y\n");
        r = p.finish();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, changes + "Wrote the configuration from " + file + " to the module.\n");
        ASSERT_TRUE(exitFrameArrives());
        EXPECT_EQ(state().sys, wanted);
        const auto f = frames();
        ASSERT_EQ(f.size(), 5u);
        // Five frames: the three from the start of the connection, the write at index 3, and the
        // exit frame.
        EXPECT_EQ(f[3], connection::commandFrame(22, bytesOf(wanted)));
    }

    // Already there: nothing is sent. --yes writes without asking.
    sim->clearFrames();
    // The module now holds wanted, so the program compares and sends no write.
    r = runAt({"restore", file, "--yes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "The module already holds this configuration; nothing was written.\n");
    EXPECT_EQ(frames().size(), 4u) << "wake-up, capacities, configuration, exit";
    // Puts the original bytes back so that the short form -y has something to write.
    sim->withState([&](sim::ModuleState& s) { s.sys = original; });
    r = runAt({"restore", file, "-y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state().sys, wanted);

    // A file that is not a backup is refused before the module is woken.
    sim->clearFrames();
    // Ten bytes instead of 52 is refused before any connection. A missing file is refused in the
    // same way.
    writeBytes(path("short.cfg78"), Bytes(10, 1));
    expectOneLineFailure(runAt({"restore", path("short.cfg78"), "--yes"}), 1,
                         "is 10 bytes long; a configuration backup is 52 bytes.");
    expectOneLineFailure(runAt({"restore", path("gone.cfg78"), "--yes"}), 1,
                         "orvanta: Cannot open file \"" + path("gone.cfg78") + "\". No such file or directory");
    EXPECT_TRUE(framesBeforeFence().empty());
}

// What the simulated module holds for each record, and how its save frame is built.
Bytes heldRecord(const sim::ModuleState& s, std::string_view name) {
    if (name == "coding") return bytesOf(s.coding);
    if (name == "logo") return bytesOf(s.logo);
    if (name == "gears") return bytesOf(s.gears);
    if (name == "turbo-timer") return bytesOf(s.turbo);
    if (name == "calibration") return bytesOf(s.calibration);
    if (name == "sensor-inputs") return bytesOf(s.sensors);
    if (name == "desktop") return bytesOf(s.desktop);
    if (name == "polling") return bytesOf(s.polling);
    return bytesOf(s.diagParams);
}

TEST_F(CliTest, ReadAndWriteEveryRecord) {
    startSim();
    struct Case {
        const char* name;
        // A piece of the --json output that shows the record's fields were decoded from the
        // module's bytes, including derived values where a record has them.
        const char* field;  // a field of --json as the module's record gives it
    };
    const Case cases[] = {
        {"coding", "\"speedLimit\": true,\n    \"tirePressure\": false,"},
        {"logo", "\"screenSaverType\": \"Image\",\n    \"goodbyeSeconds\": 5,\n    \"welcomeSeconds\": 5\n"},
        {"gears", "\"gearRatio6\": 24\n  },\n  \"derived\": {\n    \"gearSpeed1\": 22,\n    \"gearSpeed2\": 33,\n"
                  "    \"gearSpeed3\": 50,\n    \"gearSpeed4\": 61,\n    \"gearSpeed5\": 71,\n    \"gearSpeed6\": 83\n"},
        {"turbo-timer", "\"coolingTime\": 90,\n    \"coolingTemperature\": 90,\n    \"coolingEnabled\": true,"},
        {"calibration", "\"egtOld\": 100\n  },\n  \"derived\": {\n    \"torqueK\": \"1.0000\","},
        {"sensor-inputs", "\"channel1Type\": \"Oil pressure sensor(R 0..10 bar)\",\n    \"referenceVoltage\": 5,"},
        {"desktop", "\"page1Type\": \"4 rectangular\",\n    \"page1Item1\": 2,"},
        {"polling", "\"ecuMotorGroup1\": 1,\n    \"ecuMotorGroup2\": 2,"},
        {"diag-params", "\"oilTempInUse\": true,\n    \"oilTempUnit\": \"01  Engine\","},
    };
    // The cases must cover every record in the catalogue, so a new record without a case makes the
    // test fail.
    ASSERT_EQ(std::size(cases), cli::recordKinds().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cli::RecordKind* kind = cli::findRecord(c.name);
        ASSERT_NE(kind, nullptr);
        // The codec's record size has to match the size of the read reply the catalogue expects.
        EXPECT_EQ(kind->size, kind->requests->size) << "the codec's record is the catalogue's reply";
        const Bytes held = heldRecord(state(), c.name);

        // --json: the record's bytes and its fields by their keys, never by an editor's name.
        CliResult r = runAt({"read", c.name, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "\"record\": \"" + std::string(c.name) + "\",\n  \"size\": " +
                                        std::to_string(held.size()) + ",\n  \"bytes\": \"" + connection::hexBytes(held) + "\""))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.field)) << r.out;
        // The JSON keys must be the field names, never the names of editor controls.
        EXPECT_FALSE(contains(r.out, "CheckBox") || contains(r.out, "SpinEdit")) << r.out;

        // write: other bytes go out with the record's save request and come back on a read.
        Bytes other = held;
        // Adds 1, 2, 3, 1, 2, 3… to the bytes in order, wrapping at 256, so every byte changes.
        // For example held {0xFF, 0x10} becomes {0x00, 0x12}.
        for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(other[i] + 1 + i % 3);
        const std::string file = path(c.name);
        writeBytes(file, other);
        sim->clearFrames();
        r = runAt({"write", c.name, file});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Wrote the " + std::string(kind->words) + " record (" + std::to_string(other.size()) +
                             " bytes) from " + file + " to the module.\n");
        const auto f = frames();
        ASSERT_EQ(f.size(), 5u);
        // The save frame carries savePayload(other), which can differ from the file's bytes; for
        // gears the save form is longer than the record.
        EXPECT_EQ(f[3], connection::commandFrame(kind->requests->save.command, kind->savePayload(other)));
        EXPECT_EQ(f[4], kExitFrame);
        // A later read of the state gives back exactly the file's bytes, so the save form was
        // turned back into the read form.
        EXPECT_EQ(heldRecord(state(), c.name), other);
    }
    // Raw bytes into a file, as the module sends them (the gear ratios in their read form).
    const CliResult toFile = runAt({"read", "gears", path("back.bin")});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "Saved the gear ratio record (6 bytes) to " + path("back.bin") + "\n");
    EXPECT_EQ(readBytes(path("back.bin")), bytesOf(state().gears));
    // The gear ratios go out in the module's save form: ratio, 0x00 for each gear.
    EXPECT_EQ(cli::findRecord("gears")->savePayload(Bytes{1, 2, 3, 4, 5, 6}),
              (Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}));

    // Raw bytes onto standard output when it is not a terminal.
    const CliResult raw = runAt({"read", "logo"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(Bytes(raw.out.begin(), raw.out.end()), bytesOf(state().logo));
}

TEST_F(CliTest, WriteRefusesAFileOfTheWrongSizeBeforeWakingTheModule) {
    startSim();
    const auto before = state().coding;
    writeBytes(path("five"), Bytes(5, 0x42));
    writeBytes(path("long"), Bytes(17, 0x42));
    // Five bytes is too short. The 17-byte file below is reported only as longer than 16, so
    // reading stops after the expected size plus one.
    expectOneLineFailure(runAt({"write", "coding", path("five")}), 1,
                         "orvanta: \"" + path("five") + "\" is 5 bytes long; the extra coding record is 16 bytes.");
    expectOneLineFailure(runAt({"write", "coding", path("long")}), 1,
                         "orvanta: \"" + path("long") + "\" is longer than 16 bytes; the extra coding record is 16 "
                         "bytes.");
    // A folder is refused with the system's reason, which is enough for the check.
    expectOneLineFailure(runAt({"write", "coding", dir.path().string()}), 1, "Is a directory");
    // None of the three runs woke the module, and the coding record did not change.
    EXPECT_TRUE(framesBeforeFence().empty());
    EXPECT_EQ(state().coding, before);
}

TEST_F(CliTest, PortAndModuleFailuresSayWhyOnOneLine) {
    // A path that does not exist gives the no-device message with advice. No module is running
    // here, so there is nothing to wake.
    expectOneLineFailure(runCli({"info", "--port", path("no-such-port")}), 1,
                         "orvanta: No such device: " + path("no-such-port") +
                             ". Plug in the adapter or choose another port.");

    // Busy: another program has the port open.
    const std::string port = startSim();
    {
        // A second connection that holds the port open. The block's end destroys it and releases
        // the port before the module stops.
        serial::TnrComm other;
        other.AddExtraPort({port, port, "", "", ""});
        ASSERT_TRUE(other.SelectPort(port));
        other.SetActive(true);
        expectOneLineFailure(runAt({"backup", path("x.cfg78")}), 1,
                             "orvanta: " + port + " is busy: another program (or another window of this one) has it open.");
        // The busy failure happens before the file is created, so no empty backup is left.
        EXPECT_FALSE(fs::exists(path("x.cfg78")));
    }
    sim->stop();

    // No answer at all, and no answer to one command: the exit frame still goes out.
    sim::Faults silent;
    silent.silent = true;
    startSim(silent);
    // The shorter timeout of 400 ms keeps the two no-answer runs quick.
    CliResult r = runCli({"info", "--port", sim->portPath(), "--timeout", "400"});
    expectOneLineFailure(r, 1, "orvanta: No answer from the module: is it powered, is " + sim->portPath() +
                                   " its port, and is the link type right (--link)?");
    // Even with no answers, the program still sends the exit frame before it gives up.
    EXPECT_TRUE(exitFrameArrives());
    sim->stop();

    sim::Faults noCoding;
    // Only the coding read gets no reply, so the connection starts up normally and fails at that
    // request.
    noCoding.noReply.insert(connection::cmd::ReadCoding);
    startSim(noCoding);
    r = runCli({"read", "coding", path("c.bin"), "--port", sim->portPath(), "--timeout", "400"});
    expectOneLineFailure(r, 1, "orvanta: No answer from the module to the extra coding read");
    EXPECT_TRUE(exitFrameArrives());
    // A read that fails leaves no file behind.
    EXPECT_FALSE(fs::exists(path("c.bin")));
}

TEST_F(CliTest, InterruptionsSendTheExitFrameAndLeaveFilesWhole) {
    sim::Faults noCoding;
    noCoding.noReply.insert(connection::cmd::ReadCoding);
    startSim(noCoding);
    const Bytes earlier{1, 2, 3};
    writeBytes(path("c.bin"), earlier);
    {
        // Ctrl-C while waiting for the record.
        CliProcess p({"read", "coding", path("c.bin"), "--port", sim->portPath(), "--timeout", "60000"});
        // Three frames start the connection and the fourth is the coding read, so from here on the
        // program is waiting for an answer.
        ASSERT_TRUE(sim->waitForFrames(4, 8000));
        p.signal(SIGINT);
        const CliResult r = p.finish();
        // The program handles SIGINT: it prints its message and exits with 130, which is 128 plus
        // SIGINT's number 2.
        expectOneLineFailure(r, 130, "orvanta: Interrupted.");
        EXPECT_TRUE(exitFrameArrives());
        EXPECT_EQ(readBytes(path("c.bin")), earlier);
        // The folder holds only c.bin, so no temporary file was left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no file left half-written";
    }
    sim->stop();

    // SIGTERM while asking before a restore: nothing is written.
    startSim();
    const auto original = state().sys;
    auto other = original;
    // A single different byte, so the restore has something to ask about.
    other[13] = 55;
    writeBytes(path("car.cfg78"), bytesOf(other));
    CliProcess p(at({"restore", path("car.cfg78")}), true);
    ASSERT_TRUE(p.waitForErr("[y/N] "));
    p.signal(SIGTERM);
    const CliResult r = p.finish();
    // 143 is 128 plus SIGTERM's number 15.
    EXPECT_EQ(r.status, 143);
    EXPECT_TRUE(contains(r.err, "orvanta: Interrupted.")) << r.err;
    EXPECT_TRUE(exitFrameArrives());
    EXPECT_EQ(state().sys, original);
}

// --- Images and the service database -----------------------------------------------

// Bytes that differ from chunk to chunk, so that a chunk out of place shows.
Bytes imageBytes(size_t n, uint8_t seed) {
    Bytes b(n);
    // Truncated to 8 bits. With seed 3, byte 0 is 3 and byte 1 is 10; byte 1024 is 3 + 7168 + 1 =
    // 7172, which is 4 after wrapping, so each 1024-byte chunk starts one higher than the one
    // before.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + i / 1024);
    return b;
}

// What the module holds in a slot: the file, then zeros to the end of its last chunk.
Bytes paddedImage(Bytes file) {
    // Rounds up to a whole number of 1024-byte chunks and fills with zeros: 2500 bytes become
    // 3072.
    file.resize((file.size() + 1023) / 1024 * 1024, 0);
    return file;
}

// The slots of the image start frames (A3 01 slot) the module received, in order.
std::vector<int> startedSlots(const std::vector<Bytes>& frames) {
    std::vector<int> out;
    // Only frames of exactly three bytes that start A3 01 are counted; the slot is the third byte.
    for (const Bytes& f : frames)
        if (f.size() == 3 && f[0] == 0xA3 && f[1] == 0x01) out.push_back(f[2]);
    return out;
}

TEST_F(CliTest, UploadWritesTheFileIntoItsSlotWithProgress) {
    startSim();
    const Bytes image = imageBytes(2500, 3);
    const std::string file = path("logos.imz");
    writeBytes(file, image);
    const CliResult r = runAt({"upload", "7", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(state().images[7], paddedImage(image));
    const auto f = frames();
    // Eight frames: the three from the start, the image start, three chunks for 2500 bytes, and
    // the exit.
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[3], (Bytes{0xA3, 0x01, 0x07}));
    // Only the first two bytes of each chunk frame are checked.
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(Bytes(f[4 + c].begin(), f[4 + c].begin() + 2), (Bytes{0xA4, 0x00}));

    // Not a terminal: plain lines, one at each tenth the file passes (here at each chunk).
    const auto out = test::lines(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    EXPECT_EQ(out[0], "Loading file logos.imz to External Flash...");
    // The percentage is cut off, not rounded: 1024/2500 is 40.96 and shows as 40, 2048/2500 is
    // 81.92 and shows as 81.
    EXPECT_TRUE(contains(out[1], "logos.imz: 1024 of 2500 bytes (40%), ")) << out[1];
    EXPECT_TRUE(contains(out[2], "logos.imz: 2048 of 2500 bytes (81%), ")) << out[2];
    EXPECT_TRUE(contains(out[3], "logos.imz: 2500 of 2500 bytes (100%), ")) << out[3];
    EXPECT_TRUE(out[3].ends_with(" bytes/s, 0:00 left")) << out[3];
    EXPECT_EQ(out[4], "File logos.imz written");

    // On a terminal the progress line is rewritten in place, and the outcome takes its place.
    sim->clearFrames();
    // Called in process so that standard output counts as a terminal; it writes into slot 0, which
    // still holds nothing from above.
    const auto [rc, text] = runInProcess({"upload", "0", file, "--port", sim->portPath()}, true);
    ASSERT_EQ(rc, 0) << text;
    EXPECT_TRUE(text.starts_with("Loading file logos.imz to External Flash...\n\rlogos.imz  ")) << text;
    const size_t last = text.rfind("\rlogos.imz  2500 of 2500 bytes (100%), ");
    ASSERT_NE(last, std::string::npos) << text;
    // After the last progress line, the outcome message starts with \r before the next line end,
    // so it overwrites the progress line in place.
    EXPECT_TRUE(text.find('\n', last) > text.find("\rFile logos.imz written", last)) << text;
    EXPECT_TRUE(text.ends_with(" \n")) << "blanks over the rest of the longer progress line";
    // Only two lines in all: the "Loading" line, and the one progress line that each rewrite
    // replaces.
    EXPECT_EQ(test::lines(text).size(), 2u) << text;
    ASSERT_TRUE(exitFrameArrives());
    EXPECT_EQ(state().images[0], paddedImage(image));

    // A zero second argument gives "--:--". 100001 with 1000 gives 1:41, so a part of a second
    // counts as a whole one. 3723000 with 1000 is 3723 s, which is 1:02:03 once it passes an hour.
    EXPECT_EQ(cli::ProgressLine::timeLeft(1000, 0), "--:--");
    EXPECT_EQ(cli::ProgressLine::timeLeft(100001, 1000), "1:41");
    EXPECT_EQ(cli::ProgressLine::timeLeft(3723000, 1000), "1:02:03");
}

TEST_F(CliTest, InfoAndAnUploadThroughAWifiBridge) {
    startSim();
    sim::Ser2netBridge bridge;
    try {
        // start throws if ser2net is not installed or will not start. FAIL reports that reason
        // instead of letting the exception escape.
        bridge.start(sim->portPath(), 230400);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    CliResult r = runCli({"info", "--port", bridge.address(), "--link", "wifi", "--timeout", "1500"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::lines(r.out).front(), "Port:          " + bridge.address());
    EXPECT_TRUE(contains(r.out, "SD card:       64 MB\nVersion:       Orvanta HW 7.85\n")) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(exitFrameArrives());

    sim->clearFrames();
    // Twenty chunks of 1024 bytes pass through the bridge's TCP side and the pseudo-terminal.
    const Bytes image = imageBytes(20 * 1024, 9);
    const std::string file = path("disk3.imz");
    writeBytes(file, image);
    r = runCli({"upload", "6", file, "--port", bridge.address(), "--link", "wifi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::lines(r.out).back(), "File disk3.imz written");
    EXPECT_EQ(state().images[6], paddedImage(image));
    EXPECT_TRUE(exitFrameArrives());
}

TEST_F(CliTest, UploadAllGoesInThePagesOrderAndCountsAMissingFileAsAFailure) {
    startSim();
    const fs::path images = dir / "images";
    fs::create_directory(images);
    std::map<int, Bytes> bySlot;
    for (size_t row = 0; row < transfer::kImageRows; ++row) {
        const std::string name = transfer::kImageDefaultFile[row];
        // diag.imz is left out on purpose, so one of the eight rows has no file.
        if (name == "diag.imz") continue;
        // Every row gets its own size and seed, so an image in the wrong slot would not match.
        const Bytes b = imageBytes(300 + 700 * row, static_cast<uint8_t>(row));
        writeBytes(images / name, b);
        bySlot[transfer::kImageSlotOfRow[row]] = b;
    }
    CliResult r = runAt({"upload-all", images.string()});
    expectOneLineFailure(r, 1, "orvanta: 1 of 8 images not written: diag.imz (not in " + images.string() + ").");
    // Uploads run in the rows' order, not in slot order, and the missing file's slot 6 is skipped.
    EXPECT_EQ(startedSlots(frames()), (std::vector<int>{0, 4, 1, 5, 2, 3, 7}));
    const auto st = state();
    for (const auto& [slot, b] : bySlot) EXPECT_EQ(st.images[static_cast<size_t>(slot)], paddedImage(b)) << slot;
    // A skipped slot stays untouched; here it was empty to begin with.
    EXPECT_TRUE(st.images[6].empty());
    // The skipped file is reported first, and the counter then counts only the seven files that
    // are there.
    EXPECT_TRUE(r.out.starts_with("Not in " + images.string() + ", skipped: diag.imz (slot 6)\n"
                                  "Loading file sys.imz to External Flash... (file 1 of 7)\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "Loading file logos.imz to External Flash... (file 7 of 7)\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("File logos.imz written\n")) << r.out;

    // All eight there: all written, exit 0.
    writeBytes(images / "diag.imz", imageBytes(10, 9));
    sim->clearFrames();
    r = runAt({"upload-all", images.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(startedSlots(frames()), (std::vector<int>{0, 4, 1, 5, 2, 6, 3, 7}));
    EXPECT_EQ(state().images[6], paddedImage(imageBytes(10, 9)));
}

TEST_F(CliTest, UploadFailuresNameTheFileAndWhy) {
    const std::string file = path("disk1.imz");
    writeBytes(file, imageBytes(3000, 1));

    // Nothing to send: refused before the module is woken.
    startSim();
    // A missing file and an empty folder are both refused before the module is woken.
    expectOneLineFailure(runAt({"upload", "1", path("gone.imz")}), 1,
                         "orvanta: File \"" + path("gone.imz") + "\" not found; nothing was sent to the module.");
    fs::create_directory(dir / "empty");
    expectOneLineFailure(runAt({"upload-all", path("empty")}), 1,
                         "orvanta: None of the image files (sys.imz ... logos.imz) is in \"" + path("empty") + "\"");
    // A file given where a folder is expected is also refused before the module is woken.
    expectOneLineFailure(runAt({"upload-all", file}), 1, "is not a folder; nothing was sent to the module.");
    EXPECT_TRUE(framesBeforeFence().empty());
    // Found, but not a file the upload can read: the upload itself says so.
    CliResult r = runAt({"upload", "1", path("empty")});
    expectOneLineFailure(r, 1, "orvanta: 1 of 1 image not written: empty (cannot be read: it is a folder).");
    EXPECT_TRUE(contains(r.out, "File empty cannot be read: it is a folder\n")) << r.out;
    // An empty file would leave the slot with zeros alone: refused, the slot keeps its image.
    writeBytes(path("nothing.imz"), {});
    r = runAt({"upload", "1", path("nothing.imz")});
    expectOneLineFailure(r, 1, "orvanta: 1 of 1 image not written: nothing.imz (empty).");
    EXPECT_TRUE(contains(r.out, "File nothing.imz is empty: nothing was sent, and slot 1 keeps what it holds\n"))
        << r.out;
    EXPECT_TRUE(startedSlots(frames()).empty());
    sim->stop();

    // The module sums the first chunk otherwise: the rest is not sent.
    sim::Faults badSum;
    // The sum the module sends back for the first chunk is wrong, so the program stops after that
    // one chunk.
    badSum.badImageSum = true;
    startSim(badSum);
    r = runAt({"upload", "1", file});
    expectOneLineFailure(r, 1,
                         "orvanta: 1 of 1 image not written: disk1.imz (the module's sum of a chunk differed; the rest "
                         "was not sent).");
    EXPECT_TRUE(r.out.ends_with("File disk1.imz error: the module's sum of a chunk differed, so slot 1 holds only part "
                                "of the file. Send it again; if that fails too, check the cable or the link.\n"))
        << r.out;
    // The module counted exactly one chunk stored in slot 1.
    EXPECT_EQ(state().imageChunks[1], 1u);
    sim->stop();

    // No answer to a chunk: after the upload's five seconds.
    sim::Faults noAck;
    // kImageChunk is the key for every chunk frame, so not even the first chunk is answered.
    noAck.noReply.insert(sim::kImageChunk);
    startSim(noAck);
    r = runAt({"upload", "1", file});
    expectOneLineFailure(r, 1, "orvanta: 1 of 1 image not written: disk1.imz (no answer from the module).");
    EXPECT_TRUE(r.out.ends_with("No answer from the module while writing disk1.imz\n")) << r.out;
}

Bytes heldDb(const sim::ModuleState& s) {
    // Joins the records one after another, the same layout that the download writes and the upload
    // reads.
    Bytes out;
    for (const auto& r : s.serviceDb) out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST_F(CliTest, DbDownloadSavesTheModulesDatabase) {
    startSim();
    const std::string file = path("service.bin");
    // These three bytes must be overwritten entirely, not kept in front.
    writeBytes(file, Bytes{9, 9, 9});  // replaced
    CliResult r = runAt({"db", "download", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Downloaded the module's service database (5 items) to " + file + "\n");
    EXPECT_EQ(readBytes(file), heldDb(state()));
    // The fourth frame is the download request that follows the three frames of the start.
    EXPECT_EQ(frames()[3], (Bytes{0xA6, 0x01, 66}));
    sim->stop();

    // The module stops in the middle: the earlier file stays as it was, and is named.
    sim::Faults cut;
    // The reply to the download loses its last 200 bytes: the module sends 568 of its 768 and then
    // nothing.
    cut.shortBy[66] = 200;
    startSim(cut);
    const Bytes earlier{1, 2, 3};
    writeBytes(file, earlier);
    r = runAt({"db", "download", file});
    expectOneLineFailure(r, 1,
                         "orvanta: Service database download stopped: the module sent 568 of 768 bytes, then nothing "
                         "for 5 seconds. \"" + file + "\" was not changed.");
    EXPECT_EQ(readBytes(file), earlier);
    // The program names the unchanged file and leaves no partial download next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "nothing half-written beside it";
}

TEST_F(CliTest, DbUploadReplacesTheModulesDatabaseOnlyWhenAllowed) {
    startSim();
    const std::vector<transfer::db::ServiceItem> items{{"Oil", 15000, 0, 365}, {"Cabin filter", 20000, 10, 0}};
    const Bytes bytes = transfer::db::serialize(items);
    const std::string file = path("service.bin");
    writeBytes(file, bytes);
    const Bytes before = heldDb(state());

    // No terminal, no --yes: refused before the module is woken.
    expectOneLineFailure(runAt({"db", "upload", file}), 1,
                         "orvanta: Nothing sent: there is no terminal to ask on; add --yes to erase the module's "
                         "service database and upload " + file + ".");
    EXPECT_TRUE(framesBeforeFence().empty());
    // On a terminal: anything but yes cancels, and nothing is erased.
    {
        CliProcess p(at({"db", "upload", file}), true);
        // The question gives the item count, 2, taken from the file.
        ASSERT_TRUE(p.waitForErr("Erase the module's service database and write the 2 items of " + file +
                                 " in its place? [y/N] "));
        p.type("no\n");
        const CliResult c = p.finish();
        EXPECT_EQ(c.status, 1);
        EXPECT_TRUE(contains(c.err, "Cancelled: nothing was sent to the module.")) << c.err;
        EXPECT_TRUE(exitFrameArrives());
        EXPECT_EQ(heldDb(state()), before);
        // Four frames after a no: the connection was made, but neither the erase nor any record
        // went out.
        EXPECT_EQ(frames().size(), 4u) << "wake-up, capacities, configuration, exit";
    }
    {
        sim->clearFrames();
        CliProcess p(at({"db", "upload", file}), true);
        ASSERT_TRUE(p.waitForErr("[y/N] "));
        p.type("yes\n");
        const CliResult c = p.finish();
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(c.out, "Uploaded 2 service records from " + file + " to the module.\n");
        ASSERT_TRUE(exitFrameArrives());
        EXPECT_EQ(heldDb(state()), bytes);
        const auto f = frames();
        // Seven frames for two items; the frame at index 3 is the request for the upload.
        ASSERT_EQ(f.size(), 7u);
        EXPECT_EQ(f[3], (Bytes{0xA6, 0x01, 69}));
        EXPECT_EQ(Bytes(f[5].begin(), f[5].begin() + 4), (Bytes{0xA6, 0x82, 0x46, 0x01}));
    }
    // --yes: no question. What was downloaded goes back as it came.
    sim->withState([](sim::ModuleState& s) { s.serviceDb = sim::ModuleState::defaults().serviceDb; });
    ASSERT_EQ(runAt({"db", "download", path("back.bin")}).status, 0);
    // The clear makes the upload's effect visible: afterwards the database must equal the defaults
    // again.
    sim->withState([](sim::ModuleState& s) { s.serviceDb.clear(); });
    const CliResult yes = runAt({"db", "upload", path("back.bin"), "--yes"});
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(heldDb(state()), heldDb(sim::ModuleState::defaults()));
}

TEST_F(CliTest, DbUploadRefusesAFileThatIsNoDatabaseBeforeSendingAnything) {
    startSim();
    const Bytes before = heldDb(state());
    Bytes noMark = transfer::db::serialize({{"Oil", 15000, 0, 365}, {"Air", 30000, 0, 730}});
    // Records are 128 bytes long, so byte 128 is the first byte of the second record. Flipping it
    // removes that record's mark, and the message names record 2 of 2.
    noMark[128] ^= 0xFF;
    writeBytes(path("empty.bin"), {});
    // 130 bytes is one whole 128-byte record plus two extra bytes, so the file is rejected.
    writeBytes(path("odd.bin"), Bytes(130, 0));
    writeBytes(path("nomark.bin"), noMark);
    // One byte over the limit is rejected before the file is read any further.
    writeBytes(path("large.bin"), Bytes(transfer::db::kMaxFileSize + 1, 0));
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {path("gone.bin"), "There is no file \"" + path("gone.bin") + "\". Nothing was sent to the module."},
        {dir.path().string(), "Cannot open file \"" + dir.path().string() + "\". It is not a regular file. Nothing was sent"},
        {path("large.bin"), "too large for a service database. Nothing was sent to the module."},
        {path("empty.bin"), "\"" + path("empty.bin") + "\" holds no service items; the module's database is not "
                            "erased for nothing. Nothing was sent to the module."},
        {path("odd.bin"), "\"" + path("odd.bin") + "\" is not a service database: its 130 bytes are not whole "
                          "records of 128 bytes. Nothing was sent to the module."},
        {path("nomark.bin"), "is not a service database: record 2 of 2 lacks the service item mark. Nothing was "
                             "sent to the module."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectOneLineFailure(runAt({"db", "upload", c.file, "--yes"}), 1, c.message);
    }
    // None of the six cases woke the module, and its database stayed the same.
    EXPECT_TRUE(framesBeforeFence().empty());
    EXPECT_EQ(heldDb(state()), before);
    sim->stop();

    // The module refuses a record: how far it got is said.
    sim::Faults badAck;
    // The module answers each record with a wrong byte, so the first record is already refused and
    // none is counted as taken.
    badAck.badDbAck = true;
    startSim(badAck);
    writeBytes(path("two.bin"), transfer::db::serialize({{"Oil", 15000, 0, 365}, {"Air", 30000, 0, 730}}));
    expectOneLineFailure(runAt({"db", "upload", path("two.bin"), "--yes"}), 1,
                         "orvanta: Service database upload stopped: the module answered 0x00 instead of 0x46 to "
                         "record 1. The module took 0 of 2 records; upload again to give it the whole database.");
}

TEST_F(CliTest, InterruptedTransfersSendTheExitFrameAndLeaveFilesWhole) {
    // Ctrl-C in the middle of an image: the module gets the exit frame after a whole chunk.
    sim::Faults slow;
    // Every reply waits 150 ms, so the signal lands in the middle of the transfer.
    slow.delayMs = 150;
    startSim(slow);
    writeBytes(path("sys.imz"), imageBytes(40 * 1024, 5));
    {
        CliProcess p(at({"upload", "0", path("sys.imz")}));
        // At least two chunks are in slot 0 before the signal, so the interruption falls between
        // chunks.
        ASSERT_TRUE(eventually([&] { return state().imageChunks[0] >= 2; }, 8000));
        p.signal(SIGINT);
        const CliResult r = p.finish();
        expectOneLineFailure(r, 130, "orvanta: Interrupted while writing sys.imz: slot 0 holds only part of it.");
        EXPECT_TRUE(exitFrameArrives());
        // A 40 KiB file is 40 chunks, so fewer than 40 stored means the upload really stopped
        // early.
        EXPECT_LT(state().imageChunks[0], 40u);
        // The progress output is finished with a line end before the message appears on stderr.
        EXPECT_TRUE(r.out.ends_with("\n")) << r.out;
    }
    sim->stop();

    // Ctrl-C in the middle of a database upload: the module's database is said to be partial.
    writeBytes(path("service.bin"), transfer::db::serialize(std::vector<transfer::db::ServiceItem>(40, {"Oil", 1, 0, 0})));
    {
        sim::Faults slowDb;
        slowDb.delayMs = 150;
        startSim(slowDb);
        CliProcess p(at({"db", "upload", path("service.bin"), "--yes"}));
        // Polls until exactly two of the forty records are in the database, then interrupts; the
        // 150 ms delay keeps the count from jumping past two.
        ASSERT_TRUE(eventually([&] { return state().serviceDb.size() == 2; }, 8000));
        p.signal(SIGTERM);
        const CliResult r = p.finish();
        expectOneLineFailure(r, 143, "orvanta: Interrupted during the upload: the module's service database may hold "
                                     "only part of \"" + path("service.bin") + "\"; upload it again.");
        EXPECT_TRUE(exitFrameArrives());
        sim->stop();
    }

    // Ctrl-C while the database is awaited: the earlier file is untouched.
    sim::Faults noDb;
    // The program waits for the database forever here, so only the signal ends it.
    noDb.noReply.insert(connection::cmd::DownloadDb);
    startSim(noDb);
    const Bytes earlier{1, 2, 3};
    writeBytes(path("service.bin"), earlier);
    CliProcess p(at({"db", "download", path("service.bin")}));
    // Four frames means the download request has reached the module.
    ASSERT_TRUE(sim->waitForFrames(4, 8000));
    p.signal(SIGINT);
    const CliResult r = p.finish();
    expectOneLineFailure(r, 130, "orvanta: Interrupted.");
    EXPECT_TRUE(exitFrameArrives());
    EXPECT_EQ(readBytes(path("service.bin")), earlier);
}

TEST(ConfigChanges, OddBytesAreNamedAndNothingDiffersUnmentioned) {
    const auto& config = records::sys::description();
    records::SysRecord a = sim::ModuleState::defaults().sys;
    records::SysRecord b = a;
    // Two equal records give no changes.
    EXPECT_TRUE(records::diff(config, a, b).empty());
    // A gear display byte past the list shows as its first item: the byte is still named.
    b[8] = 9;
    auto c = records::diff(config, a, b);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].field, "Bytes no field shows (8)");
    EXPECT_EQ(c[0].from + "|" + c[0].to, "0|9");
    b = a;
    b[16] = 99;   // an AutoDiag mode the list lacks
    b[30] = 0xE9;  // km-to-miles figures
    c = records::diff(config, a, b);
    ASSERT_EQ(c.size(), 2u);
    // A value missing from the list is shown as "(unknown value 99)", and the byte keeps its field
    // name.
    EXPECT_EQ(c[0].field + ": " + c[0].from + " -> " + c[0].to, "22. AutoDiag Mode: 3 - ECU (1) -> (unknown value 99)");
    EXPECT_EQ(c[1].field + ": " + c[1].from + " -> " + c[1].to, "KM(look at Orvanta): 1000 km -> 1001 km");
}

}  // namespace
