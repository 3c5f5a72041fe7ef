/*
 * Runs one command line: run() parses the words, finds the command in a fixed table, checks its
 * options and argument count against that entry, then calls its runner and turns any Failure or
 * other exception into a one-line message on standard error and an exit code. Runners that talk to
 * the module build a ModuleConnection from the link options, connect, do their reads or writes and
 * disconnect before printing. Checks on files, and on whether a prompt can be shown, come before
 * connecting, so such a refusal never wakes the module. Results go to ctx.out; prompts and notes
 * go to ctx.err.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/Args.h"
#include "cli/Diff.h"
#include "cli/Help.h"
#include "cli/Json.h"
#include "cli/ModuleConnection.h"
#include "cli/Preview.h"
#include "cli/RecordCatalogue.h"
#include "cli/Transfers.h"
#include "connection/Frames.h"
#include "records/SysBackup.h"
#include "records/SysConfig.h"
#include "serial/TnrComm.h"
#include "sim/SimulatedModule.h"
#include "transfer/ImageUploadRequest.h"
#include "transfer/ServiceDb.h"

namespace orvanta::cli {

namespace {

// --- The link ----------------------------------------------------------------------

LinkOptions linkOptions(const Args& a) {
    // Port, simulation, timeout and trace are copied as parsed; only the link word is checked
    // here, so a bad --link fails as soon as a command builds its connection.
    LinkOptions o;
    o.port = a.port;
    o.simulate = a.simulate;
    o.timeoutMs = a.timeoutMs;
    o.trace = a.trace;
    // The link type sets the line, as the window's "Link" group does.
    if (a.link == "uart") o.link = connection::LinkType::Uart;
    else if (a.link == "bluetooth") o.link = connection::LinkType::Bluetooth;
    else if (a.link == "wifi") o.link = connection::LinkType::WiFi;
    else throw usage("--link takes uart, bluetooth or wifi, not \"" + a.link + "\"");
    return o;
}

// --- Output ------------------------------------------------------------------------

void print(Context& ctx, const std::string& text) { std::fwrite(text.data(), 1, text.size(), ctx.out); }

// The module's texts are one byte a character (Latin-1); a terminal wants UTF-8.
std::string utf8FromLatin1(const std::string& s) {
    // Each byte from 0x80 up becomes two bytes: 0xE9 gives 0xC3 0xA9, since 0xE9 >> 6 is 3 and
    // 0xE9 & 0x3F is 0x29.
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Strips spaces only, not tabs or line ends, from both ends.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

// Writes the output: into FILE (whole or not at all), or onto standard output. Bytes
// meant for a file are shown in hex on a terminal rather than as raw characters.
void deliver(Context& ctx, const std::string& file, const std::vector<uint8_t>& data, bool binary) {
    // "-" or no name means standard output; a file error from saveBackupFile becomes a Failure
    // with the same text.
    if (!file.empty() && file != "-") {
        try {
            records::saveBackupFile(file, data);
        } catch (const records::BackupFileError& e) {
            throw Failure(e.what());
        }
        return;
    }
    // Non-binary data, such as the JSON text of a record, is written as it is even on a terminal.
    if (binary && ctx.outIsTerminal) {
        print(ctx, connection::hexBytes(data) + "\n");
        return;
    }
    std::fwrite(data.data(), 1, data.size(), ctx.out);
}

// A file that must hold exactly `size` bytes (a record, a backup).
std::vector<uint8_t> loadExactly(const std::string& path, size_t size, const std::string& what) {
    // One byte of room beyond size lets an over-long file be told apart: for size 80 a 100-byte
    // file fills all 81 bytes, got is 81 and the message says "longer than 80 bytes".
    std::vector<uint8_t> bytes(size + 1);
    size_t got = 0;
    try {
        got = records::loadBackupFile(path, bytes);
    } catch (const records::BackupFileError& e) {
        throw Failure(e.what());
    }
    if (got != size) {
        const std::string length =
            got > size ? "longer than " + std::to_string(size) + " bytes" : std::to_string(got) + " bytes long";
        throw Failure("\"" + path + "\" is " + length + "; " + what + " is " + std::to_string(size) + " bytes.");
    }
    bytes.resize(size);
    return bytes;
}

void stopIfInterrupted(Context& ctx) {
    // ctx.interruption() gives the signal number, or 0 when none came, so only a real signal stops
    // the command here.
    if (int sig = ctx.interruption()) throw interrupted(sig);
}

// --- Commands ----------------------------------------------------------------------

int runPorts(const Args& a, Context& ctx) {
    // The simulator is started only for --simulate; its port entry, and any --port path, are added
    // to the list before the platform's ports are gathered.
    std::unique_ptr<sim::SimulatedModule> simulator;
    std::vector<serial::FoundPort> extra;
    if (a.simulate) {
        try {
            simulator = sim::startSimulatedModule();
        } catch (const std::exception& e) {
            throw Failure(e.what());
        }
        extra.push_back(simulator->portEntry());
    }
    if (!a.port.empty()) extra.push_back({a.port, a.port, "", "", ""});
    serial::TnrComm comm(serial::createPlatformSerialDevice(), ctx.portSource());
    setUpComm(comm, extra);
    const auto& ports = comm.GetDeviceList();
    if (a.json) {
        Json list = Json::array();
        for (const serial::TnrDevice& d : ports) {
            Json p = Json::object();
            p.set("path", d.PortName);
            p.set("name", d.NameDeviceDos);
            p.set("shown", d.NameFriendly);
            p.set("description", d.Description);
            p.set("manufacturer", d.Manufacturer);
            p.set("driver", d.Service);
            p.set("number", d.Data);
            list.push(std::move(p));
        }
        print(ctx, list.dump() + "\n");
    } else {
        // The path to give --port, then the entry as the window's selector shows it.
        for (const serial::TnrDevice& d : ports) print(ctx, d.PortName + "\t" + d.NameFriendly + "\n");
        // The note goes to standard error, so standard output stays empty for a script when no
        // port is found.
        if (ports.empty()) std::fputs("No serial ports found.\n", ctx.err);
    }
    if (simulator) simulator->stop();
    return kExitOk;
}

int runInfo(const Args& a, Context& ctx) {
    // Capacities, versions and the port name are all read before disconnecting; the text or JSON
    // is built only afterwards.
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    const connection::CapacityReport caps = module.capacities();
    const connection::VersionLabels versions = module.versions();
    const std::string port = module.portName();
    module.disconnect();

    // The five labels match the disk indexes 0 to 4 that caps.megabytes and caps.present take.
    static constexpr const char* kDisks[5] = {"Disk 0", "Disk 1", "Disk 2", "Disk 3", "SD card"};
    const std::string version = utf8FromLatin1(versions.firmware), date = utf8FromLatin1(versions.date);
    if (a.json) {
        Json disks = Json::array();
        for (int i = 0; i < 5; ++i) {
            Json d = Json::object();
            d.set("disk", kDisks[i]);
            d.set("megabytes", caps.megabytes(i));
            d.set("present", caps.present(i));
            disks.push(std::move(d));
        }
        Json o = Json::object();
        o.set("port", port);
        o.set("disks", std::move(disks));
        o.set("version", trim(version));
        o.set("versionDate", trim(date));
        print(ctx, o.dump() + "\n");
        return kExitOk;
    }
    std::string text = "Port:          " + port + "\n";
    for (int i = 0; i < 5; ++i) {
        std::string label = std::string(kDisks[i]) + ":";
        // Padding to 15 columns lines the values up under "Port:          ", which is also 15
        // characters wide.
        label.resize(15, ' ');
        text += label + (caps.present(i) ? std::to_string(caps.megabytes(i)) + " MB" : std::string("absent")) + "\n";
    }
    text += "Version:       " + trim(version) + "\n";
    text += "Version date:  " + trim(date) + "\n";
    print(ctx, text);
    return kExitOk;
}

int runBackup(const Args& a, Context& ctx) {
    // positional[1] is there because run() has already checked the table's minimum of one
    // argument.
    const std::string& file = a.positional[1];
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    const records::SysRecord record = module.sysRecord();
    module.disconnect();
    // An interruption during the read stops the command before a backup file is written.
    stopIfInterrupted(ctx);
    try {
        records::saveSysBackup(file, record);
    } catch (const records::BackupFileError& e) {
        throw Failure(e.what());
    }
    print(ctx, "Saved the system configuration (" + std::to_string(record.size()) + " bytes) to " + file + "\n");
    return kExitOk;
}

// Accepts "y" or "yes" in any case with spaces around them; an empty answer or anything else
// counts as no.
bool confirmed(const std::string& answer) {
    std::string a = trim(answer);
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a == "y" || a == "yes";
}

int runRestore(const Args& a, Context& ctx) {
    const std::string& file = a.positional[1];
    // The file is checked before the module is woken.
    const std::vector<uint8_t> bytes = loadExactly(file, records::kSysRecordSize, "a configuration backup");
    records::SysRecord fromFile{};
    std::copy(bytes.begin(), bytes.end(), fromFile.begin());

    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    // A record identical to the file ends the command with success and no write.
    if (module.sysRecord() == fromFile) {
        module.disconnect();
        print(ctx, "The module already holds this configuration; nothing was written.\n");
        return kExitOk;
    }
    print(ctx, "Changes to the module's configuration:\n" +
                   changeList(records::sys::description(), module.sysRecord(), fromFile, "  "));
    // Flushing standard output puts the change list on screen before the prompt, which goes to
    // standard error.
    std::fflush(ctx.out);

    if (!a.yes) {
        // Without --yes and without a terminal to ask on, the command fails after disconnecting
        // instead of writing unasked.
        if (!ctx.inIsTerminal) {
            module.disconnect();
            throw Failure("Nothing written: there is no terminal to ask on; add --yes to write the configuration.");
        }
        std::fputs("Write this configuration to the module? [y/N] ", ctx.err);
        std::fflush(ctx.err);
        if (!confirmed(module.askLine())) {
            module.disconnect();
            throw Failure("Cancelled: nothing was written to the module.");
        }
    }
    module.save(connection::rec::Config, fromFile);
    module.disconnect();
    print(ctx, "Wrote the configuration from " + file + " to the module.\n");
    return kExitOk;
}

// An unknown record name throws usage naming the command, so the message points to that command's
// help and lists the known records.
const RecordKind& recordArgument(const Args& a) {
    const std::string& name = a.positional[1];
    const RecordKind* kind = findRecord(name);
    if (!kind) throw usage("no record \"" + name + "\"; the records are " + recordNames(), a.positional[0]);
    return *kind;
}

int runRead(const Args& a, Context& ctx) {
    const RecordKind& kind = recordArgument(a);
    // The output file is optional; with none, or with "-", the record goes to standard output.
    const std::string file = a.positional.size() > 2 ? a.positional[2] : std::string();
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    const std::vector<uint8_t> bytes = module.readRecord(*kind.requests);
    module.disconnect();
    stopIfInterrupted(ctx);
    if (a.json) {
        Json o = Json::object();
        o.set("record", kind.name);
        o.set("size", bytes.size());
        o.set("bytes", connection::hexBytes(bytes));
        o.set("fields", kind.fields(bytes));
        if (kind.hasDerived()) o.set("derived", kind.derived(bytes));
        const std::string text = o.dump() + "\n";
        // The JSON text is passed as non-binary, so a terminal shows it as text rather than in
        // hex.
        deliver(ctx, file, std::vector<uint8_t>(text.begin(), text.end()), false);
    } else {
        deliver(ctx, file, bytes, true);
    }
    // The saved-to line appears only when a real file was written, so output to standard output
    // stays just the record.
    if (!file.empty() && file != "-")
        print(ctx, "Saved the " + std::string(kind.words) + " record (" + std::to_string(bytes.size()) + " bytes) to " +
                       file + "\n");
    return kExitOk;
}

int runWrite(const Args& a, Context& ctx) {
    const RecordKind& kind = recordArgument(a);
    const std::string& file = a.positional[2];
    // The file must hold exactly kind.size bytes; savePayload then turns those bytes into what the
    // save request sends.
    const std::vector<uint8_t> bytes = loadExactly(file, kind.size, "the " + std::string(kind.words) + " record");
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    module.save(*kind.requests, kind.savePayload(bytes));
    module.disconnect();
    print(ctx, "Wrote the " + std::string(kind.words) + " record (" + std::to_string(bytes.size()) + " bytes) from " +
                   file + " to the module.\n");
    return kExitOk;
}

// --- Images ------------------------------------------------------------------------

uint8_t slotArgument(const Args& a) {
    // Only one character from '0' to '7' is accepted: "8", "07" or "" are refused.
    const std::string& text = a.positional[1];
    if (text.size() != 1 || text[0] < '0' || text[0] > '7')
        throw usage("SLOT is a flash disk slot, 0 to 7, not \"" + text + "\"", a.positional[0]);
    return static_cast<uint8_t>(text[0] - '0');
}

bool exists(const std::string& path) {
    // With the error_code form, an unreadable path counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Sums up the files not written on standard error, by throwing; nothing when all were.
int uploadOutcome(const std::vector<ImageSender::Outcome>& outcomes, size_t total) {
    const std::string failures = uploadFailures(outcomes, total);
    if (!failures.empty()) throw Failure(failures);
    return kExitOk;
}

int runUpload(const Args& a, Context& ctx) {
    const uint8_t slot = slotArgument(a);
    const std::string& file = a.positional[2];
    // A file that is not there is not worth waking the module for. Anything else wrong
    // with it the upload itself finds and reports, as in the window.
    if (!exists(file)) throw Failure("File \"" + file + "\" not found; nothing was sent to the module.");
    ModuleConnection module(linkOptions(a), ctx);
    // The sender is made before connecting and records an outcome for each file it tries.
    ImageSender sender(module, ctx);
    module.connect();
    sender.sendOne(slot, file);
    module.disconnect();
    return uploadOutcome(sender.outcomes(), 1);
}

int runUploadAll(const Args& a, Context& ctx) {
    const std::string& dir = a.positional[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw Failure("\"" + dir + "\" is not a folder; nothing was sent to the module.");
    // The rows of the window's image page, top to bottom; those without their file in
    // DIR are skipped, as the window's send-all skips rows without a file.
    std::array<std::string, transfer::kImageRows> files;
    std::vector<ImageSender::Outcome> missing;
    std::string notThere;
    for (size_t r = 0; r < transfer::kImageRows; ++r) {
        const std::string name = transfer::kImageDefaultFile[r];
        const std::string path = (std::filesystem::path(dir) / name).string();
        if (exists(path)) {
            files[r] = path;
        } else {
            // A missing row is kept as a failed outcome with its reason, so the final summary
            // counts it among all rows.
            missing.push_back({name, false, "not in " + a.positional[1]});
            notThere += (notThere.empty() ? "" : ", ") + name + " (slot " +
                        std::to_string(transfer::kImageSlotOfRow[r]) + ")";
        }
    }
    // When every row's file is missing the command fails without connecting.
    if (missing.size() == transfer::kImageRows)
        throw Failure("None of the image files (" + std::string(transfer::kImageDefaultFile[0]) + " ... " +
                      transfer::kImageDefaultFile[transfer::kImageRows - 1] + ") is in \"" + a.positional[1] +
                      "\"; nothing was sent to the module.");
    if (!missing.empty()) {
        print(ctx, "Not in " + a.positional[1] + ", skipped: " + notThere + "\n");
        // The skipped list is flushed so it appears before anything printed while the upload runs.
        std::fflush(ctx.out);
    }
    ModuleConnection module(linkOptions(a), ctx);
    ImageSender sender(module, ctx);
    module.connect();
    sender.sendRows(files);
    module.disconnect();
    // Missing rows come first, then the sender's outcomes, and the total given is every row of the
    // page.
    std::vector<ImageSender::Outcome> outcomes = missing;
    outcomes.insert(outcomes.end(), sender.outcomes().begin(), sender.outcomes().end());
    return uploadOutcome(outcomes, transfer::kImageRows);
}

// --- The service database ----------------------------------------------------------

int runDb(const Args& a, Context& ctx) {
    const std::string& what = a.positional[1];
    const std::string& file = a.positional[2];
    if (what == "download") {
        // The table lets db take --yes for uploads only, so a download refuses it here.
        if (a.yes) throw usage("db download does not take --yes", "db");
        ModuleConnection module(linkOptions(a), ctx);
        module.connect();
        const size_t items = downloadServiceDb(module, file);
        module.disconnect();
        print(ctx, "Downloaded the module's service database (" + std::to_string(items) + " items) to " + file + "\n");
        return kExitOk;
    }
    if (what != "upload") throw usage("db takes download or upload, not \"" + what + "\"", "db");

    // Everything that can refuse does so before the module is woken.
    const std::vector<uint8_t> bytes = serviceDbToUpload(file);
    // Each item is one fixed-size record, so the count is the byte length divided by
    // transfer::db::kRecordSize.
    const size_t items = bytes.size() / transfer::db::kRecordSize;
    // The terminal check comes before connecting, unlike restore, since no comparison with the
    // module is needed first.
    if (!a.yes && !ctx.inIsTerminal)
        throw Failure("Nothing sent: there is no terminal to ask on; add --yes to erase the module's service "
                      "database and upload " + file + ".");
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    if (!a.yes) {
        std::fputs(("Erase the module's service database and write the " + std::to_string(items) +
                    (items == 1 ? " item" : " items") + " of " + file + " in its place? [y/N] ")
                       .c_str(),
                   ctx.err);
        std::fflush(ctx.err);
        if (!confirmed(module.askLine())) {
            module.disconnect();
            throw Failure("Cancelled: nothing was sent to the module.");
        }
    }
    // uploadServiceDb is given the file path and returns how many records it sent, which is what
    // the closing line reports.
    const size_t sent = uploadServiceDb(module, file);
    module.disconnect();
    print(ctx, "Uploaded " + std::to_string(sent) + " service records from " + file + " to the module.\n");
    return kExitOk;
}

// --- The table ---------------------------------------------------------------------

struct Command {
    CommandHelp help;         // its name, help texts (cli/Help.cpp) and the options it takes
    size_t minArgs, maxArgs;  // positional arguments after the command
    int (*run)(const Args&, Context&);
};

const std::vector<Command>& commands() {
    // Built once on first use; its order is the order helps() hands to the top-level help. diff
    // and preview take a lambda so their runners also get the link options.
    static const std::vector<Command> table{
        {{"ports", &help::kPorts, OptJson | OptPort | OptSimulate}, 0, 0, runPorts},
        {{"info", &help::kInfo, OptJson | kLinkOptions}, 0, 0, runInfo},
        {{"backup", &help::kBackup, kLinkOptions}, 1, 1, runBackup},
        {{"restore", &help::kRestore, OptYes | kLinkOptions}, 1, 1, runRestore},
        {{"diff", &help::kDiff, kLinkOptions}, 1, 2,
         [](const Args& a, Context& ctx) { return runDiff(a, ctx, linkOptions(a)); }},
        {{"read", &help::kRead, OptJson | kLinkOptions}, 1, 2, runRead},
        {{"write", &help::kWrite, kLinkOptions}, 2, 2, runWrite},
        {{"upload", &help::kUpload, kLinkOptions}, 2, 2, runUpload},
        {{"upload-all", &help::kUploadAll, kLinkOptions}, 1, 1, runUploadAll},
        {{"db", &help::kDb, OptYes | kLinkOptions}, 2, 2, runDb},
        {{"preview", &help::kPreview, OptPng | OptPanel | kLinkOptions}, 0, 1,
         [](const Args& a, Context& c) { return runPreview(a, c, linkOptions(a)); }},
    };
    return table;
}

std::vector<CommandHelp> helps() {
    std::vector<CommandHelp> out;
    for (const Command& c : commands()) out.push_back(c.help);
    return out;
}

// A linear search by exact name; nullptr when no command matches.
const Command* findCommand(std::string_view name) {
    for (const Command& c : commands())
        if (c.help.name == name) return &c;
    return nullptr;
}

// Line breaks in an error text become spaces, so every failure prints as a single "orvanta: "
// line.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

int run(const std::vector<std::string>& args, Context& ctx) {
    try {
        Args a = parse(args);
        // "help read" is treated like "read --help", and "help" alone like "--help".
        if (!a.positional.empty() && a.positional[0] == "help") {
            a.positional.erase(a.positional.begin());
            a.help = true;
        }
        if (a.positional.empty()) {
            if (!a.help) throw usage("no command given");
            print(ctx, topHelp(helps()));
            return kExitOk;
        }
        const std::string& name = a.positional[0];
        const Command* command = findCommand(name);
        if (!command) throw usage("no command \"" + name + "\"");
        if (a.help) {
            print(ctx, commandHelp(command->help));
            return kExitOk;
        }
        // Each Option bit the user gave is checked against the command's list: "ports --yes" fails
        // with "ports does not take --yes".
        for (unsigned bit = 1; bit <= OptPanel; bit <<= 1)
            if ((a.given & bit) && !(command->help.options & bit))
                throw usage(name + " does not take " + optionName(bit), name);
        if (a.simulate && !a.port.empty()) throw usage("--port and --simulate exclude each other", name);
        // n counts the arguments after the command: "write cfg" has n = 1, below write's minimum
        // of 2, so the synopsis is shown.
        const size_t n = a.positional.size() - 1;
        if (n < command->minArgs) throw usage("missing arguments: orvanta " + std::string(command->help.text->synopsis), name);
        // The first word too many is named: for read, whose maximum is 2, "read a b c" reports
        // "c".
        if (n > command->maxArgs) throw usage("too many arguments: \"" + a.positional[command->maxArgs + 1] + "\"", name);

        const int rc = command->run(a, ctx);
        // Flushing and checking the stream here catches a failed write to standard output, which
        // would otherwise still end with the runner's success code.
        if (std::fflush(ctx.out) != 0 || std::ferror(ctx.out))
            throw Failure(std::string("Cannot write to standard output: ") + std::strerror(errno));
        return rc;
    } catch (const Failure& f) {
        // Standard output is flushed first, so what the command already printed comes before the
        // error line.
        std::fflush(ctx.out);
        std::fprintf(ctx.err, "orvanta: %s\n", oneLine(f.what()).c_str());
        return f.exitCode();
    } catch (const std::exception& e) {
        std::fflush(ctx.out);
        std::fprintf(ctx.err, "orvanta: %s\n", oneLine(e.what()).c_str());
        return kExitFailed;
    }
}

}  // namespace orvanta::cli
