#include "cli/Commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/ConfigChanges.h"
#include "cli/Json.h"
#include "cli/ModuleConnection.h"
#include "cli/RecordCatalogue.h"
#include "cli/Transfers.h"
#include "connection/Frames.h"
#include "records/SysBackup.h"
#include "serial/TnrComm.h"
#include "sim/SimulatedModule.h"
#include "transfer/ImageUploadRequest.h"
#include "transfer/ServiceDb.h"

namespace orvanta::cli {

namespace {

// --- Arguments -------------------------------------------------------------------

enum Option : unsigned {
    OptPort = 1u << 0,
    OptLink = 1u << 1,
    OptSimulate = 1u << 2,
    OptTimeout = 1u << 3,
    OptJson = 1u << 4,
    OptYes = 1u << 5,
};
constexpr unsigned kLinkOptions = OptPort | OptLink | OptSimulate | OptTimeout;

struct Args {
    std::vector<std::string> positional;  // the command first
    unsigned given = 0;                   // Option bits seen
    bool help = false;
    std::string port;
    std::string link = "uart";
    uint32_t timeoutMs = 3000;
    bool simulate = false;
    bool json = false;
    bool yes = false;
};

Failure usage(const std::string& message, const std::string& command = {}) {
    return Failure(message + " (see \"orvanta " + (command.empty() ? "" : command + " ") + "--help\")", kExitUsage);
}

uint32_t parseTimeout(const std::string& text) {
    uint64_t v = 0;
    bool ok = !text.empty() && text.size() <= 7;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) ok = false;
        else v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!ok || v == 0 || v > 600000) throw usage("--timeout takes milliseconds, 1 to 600000, not \"" + text + "\"");
    return static_cast<uint32_t>(v);
}

Args parse(const std::vector<std::string>& args) {
    Args a;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (optionsEnded || s.size() < 2 || s[0] != '-') {
            a.positional.push_back(s);
            continue;
        }
        if (s == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = s;
        std::optional<std::string> inlineValue;
        if (const auto eq = s.find('='); s.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = s.substr(0, eq);
            inlineValue = s.substr(eq + 1);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw usage(name + " needs a value");
            return args[++i];
        };
        auto flag = [&](bool& target, Option bit) {
            if (inlineValue) throw usage(name + " takes no value");
            target = true;
            a.given |= bit;
        };
        if (name == "--help" || name == "-h") {
            a.help = true;
        } else if (name == "--json") {
            flag(a.json, OptJson);
        } else if (name == "--yes" || name == "-y") {
            flag(a.yes, OptYes);
        } else if (name == "--simulate") {
            flag(a.simulate, OptSimulate);
        } else if (name == "--port") {
            a.port = value();
            if (a.port.empty()) throw usage("--port needs a path");
            a.given |= OptPort;
        } else if (name == "--link") {
            a.link = value();
            a.given |= OptLink;
        } else if (name == "--timeout") {
            a.timeoutMs = parseTimeout(value());
            a.given |= OptTimeout;
        } else {
            throw usage("unknown option " + name);
        }
    }
    return a;
}

std::string optionName(unsigned bit) {
    switch (bit) {
    case OptPort: return "--port";
    case OptLink: return "--link";
    case OptSimulate: return "--simulate";
    case OptTimeout: return "--timeout";
    case OptJson: return "--json";
    case OptYes: return "--yes";
    }
    return "?";
}

LinkOptions linkOptions(const Args& a) {
    LinkOptions o;
    o.port = a.port;
    o.simulate = a.simulate;
    o.timeoutMs = a.timeoutMs;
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

std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

// Writes the output: into FILE (whole or not at all), or onto standard output. Bytes
// meant for a file are shown in hex on a terminal rather than as raw characters.
void deliver(Context& ctx, const std::string& file, const std::vector<uint8_t>& data, bool binary) {
    if (!file.empty() && file != "-") {
        try {
            records::saveBackupFile(file, data);
        } catch (const records::BackupFileError& e) {
            throw Failure(e.what());
        }
        return;
    }
    if (binary && ctx.outIsTerminal) {
        print(ctx, connection::hexBytes(data) + "\n");
        return;
    }
    std::fwrite(data.data(), 1, data.size(), ctx.out);
}

// A file that must hold exactly `size` bytes (a record, a backup).
std::vector<uint8_t> loadExactly(const std::string& path, size_t size, const std::string& what) {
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
    if (int sig = ctx.interruption()) throw interrupted(sig);
}

// --- Commands ----------------------------------------------------------------------

int runPorts(const Args& a, Context& ctx) {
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
        if (ports.empty()) std::fputs("No serial ports found.\n", ctx.err);
    }
    if (simulator) simulator->stop();
    return kExitOk;
}

int runInfo(const Args& a, Context& ctx) {
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    const connection::CapacityReport caps = module.capacities();
    const connection::VersionLabels versions = module.versions();
    const std::string port = module.portName();
    module.disconnect();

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
        o.set("version", version);
        o.set("versionDate", date);
        print(ctx, o.dump() + "\n");
        return kExitOk;
    }
    std::string text = "Port:          " + port + "\n";
    for (int i = 0; i < 5; ++i) {
        std::string label = std::string(kDisks[i]) + ":";
        label.resize(15, ' ');
        text += label + (caps.present(i) ? std::to_string(caps.megabytes(i)) + " MB" : std::string("absent")) + "\n";
    }
    text += "Version:       " + trim(version) + "\n";
    text += "Version date:  " + trim(date) + "\n";
    print(ctx, text);
    return kExitOk;
}

int runBackup(const Args& a, Context& ctx) {
    const std::string& file = a.positional[1];
    ModuleConnection module(linkOptions(a), ctx);
    module.connect();
    const records::SysRecord record = module.sysRecord();
    module.disconnect();
    stopIfInterrupted(ctx);
    try {
        records::saveSysBackup(file, record);
    } catch (const records::BackupFileError& e) {
        throw Failure(e.what());
    }
    print(ctx, "Saved the system configuration (" + std::to_string(record.size()) + " bytes) to " + file + "\n");
    return kExitOk;
}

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
    if (module.sysRecord() == fromFile) {
        module.disconnect();
        print(ctx, "The module already holds this configuration; nothing was written.\n");
        return kExitOk;
    }
    std::string text = "Changes to the module's configuration:\n";
    for (const FieldChange& c : configChanges(module.sysRecord(), fromFile))
        text += "  " + c.field + ": " + c.from + " -> " + c.to + "\n";
    print(ctx, text);
    std::fflush(ctx.out);

    if (!a.yes) {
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

const RecordKind& recordArgument(const Args& a) {
    const std::string& name = a.positional[1];
    const RecordKind* kind = findRecord(name);
    if (!kind) throw usage("no record \"" + name + "\"; the records are " + recordNames(), a.positional[0]);
    return *kind;
}

int runRead(const Args& a, Context& ctx) {
    const RecordKind& kind = recordArgument(a);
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
        const std::string text = o.dump() + "\n";
        deliver(ctx, file, std::vector<uint8_t>(text.begin(), text.end()), false);
    } else {
        deliver(ctx, file, bytes, true);
    }
    if (!file.empty() && file != "-")
        print(ctx, "Saved the " + std::string(kind.words) + " record (" + std::to_string(bytes.size()) + " bytes) to " +
                       file + "\n");
    return kExitOk;
}

int runWrite(const Args& a, Context& ctx) {
    const RecordKind& kind = recordArgument(a);
    const std::string& file = a.positional[2];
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
    const std::string& text = a.positional[1];
    if (text.size() != 1 || text[0] < '0' || text[0] > '7')
        throw usage("SLOT is a flash disk slot, 0 to 7, not \"" + text + "\"", a.positional[0]);
    return static_cast<uint8_t>(text[0] - '0');
}

bool exists(const std::string& path) {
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
            missing.push_back({name, false, "not in " + a.positional[1]});
            notThere += (notThere.empty() ? "" : ", ") + name + " (slot " +
                        std::to_string(transfer::kImageSlotOfRow[r]) + ")";
        }
    }
    if (missing.size() == transfer::kImageRows)
        throw Failure("None of the image files (" + std::string(transfer::kImageDefaultFile[0]) + " ... " +
                      transfer::kImageDefaultFile[transfer::kImageRows - 1] + ") is in \"" + a.positional[1] +
                      "\"; nothing was sent to the module.");
    if (!missing.empty()) {
        print(ctx, "Not in " + a.positional[1] + ", skipped: " + notThere + "\n");
        std::fflush(ctx.out);
    }
    ModuleConnection module(linkOptions(a), ctx);
    ImageSender sender(module, ctx);
    module.connect();
    sender.sendRows(files);
    module.disconnect();
    std::vector<ImageSender::Outcome> outcomes = missing;
    outcomes.insert(outcomes.end(), sender.outcomes().begin(), sender.outcomes().end());
    return uploadOutcome(outcomes, transfer::kImageRows);
}

// --- The service database ----------------------------------------------------------

int runDb(const Args& a, Context& ctx) {
    const std::string& what = a.positional[1];
    const std::string& file = a.positional[2];
    if (what == "download") {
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
    const size_t items = bytes.size() / transfer::db::kRecordSize;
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
    const size_t sent = uploadServiceDb(module, file);
    module.disconnect();
    print(ctx, "Uploaded " + std::to_string(sent) + " service records from " + file + " to the module.\n");
    return kExitOk;
}

// --- The table ---------------------------------------------------------------------

struct Command {
    std::string_view name;
    std::string_view synopsis;  // after "orvanta "
    std::string_view summary;   // one line in "orvanta --help"
    std::string_view details;   // the rest of "orvanta COMMAND --help"
    unsigned options;
    size_t minArgs, maxArgs;    // positional arguments after the command
    int (*run)(const Args&, Context&);
};

// The options for the link, each with its line of help.
struct LinkOptionHelp {
    Option bit;
    std::string_view line;
};
constexpr LinkOptionHelp kLinkHelp[] = {
    {OptPort, "  --port PATH        the serial port (default: the only one the system lists), or\n"
              "                     tcp://HOST:PORT for a WiFi serial bridge\n"},
    {OptLink, "  --link TYPE        uart, bluetooth (921600 bit/s) or wifi (230400 bit/s); default uart\n"},
    {OptSimulate, "  --simulate         talk to a simulated module on a pseudo-terminal instead\n"},
    {OptTimeout, "  --timeout MS       how long to wait for each answer of the module (default 3000)\n"},
};

// The help lines of those link options a command takes (`ports` takes only two).
std::string linkHelp(unsigned options) {
    std::string s;
    for (const LinkOptionHelp& o : kLinkHelp)
        if (options & o.bit) s += o.line;
    return s;
}

const std::vector<Command>& commands() {
    static const std::vector<Command> table{
        {"ports", "ports [--json]", "list the serial ports, as the window's port selector does",
         "Lists the serial ports present: the path to give --port, a tab, then the port as\n"
         "the window's selector shows it (name and description). --port and --simulate add\n"
         "their port to the list, as in the window.\n\n"
         "  --json             a JSON array of the ports\n",
         OptJson | OptPort | OptSimulate, 0, 0, runPorts},
        {"info", "info [--json]", "wake the module; print its disk capacities and version texts",
         "Connects, wakes the module and prints the capacities of its four flash disks and\n"
         "its SD card, and its two version texts.\n\n"
         "  --json             the same as a JSON object\n",
         OptJson | kLinkOptions, 0, 0, runInfo},
        {"backup", "backup FILE", "save the module's system configuration to a backup file",
         "Reads the module's system configuration and saves its 52 bytes to FILE, the same\n"
         "backup file (.cfg78) the window's \"5.Save to file\" writes. An earlier FILE is\n"
         "replaced only once the new one is written whole.\n",
         kLinkOptions, 1, 1, runBackup},
        {"restore", "restore FILE", "write a backup file's system configuration to the module",
         "Writes the system configuration of the backup FILE (52 bytes, as \"5.Save to\n"
         "file\" writes it) to the module. It first reads the module's configuration and\n"
         "lists the fields that change, then asks; without a terminal to ask on it writes\n"
         "nothing unless --yes is given. Nothing is sent when the module already holds it.\n\n"
         "  --yes, -y          write without asking\n",
         OptYes | kLinkOptions, 1, 1, runRestore},
        {"read", "read RECORD [FILE]", "read a record of the module into a file or onto standard output",
         "Reads RECORD from the module and writes its bytes, as the module sends them, to\n"
         "FILE (replaced only once written whole) or to standard output (in hex when that\n"
         "is a terminal).\n\n"
         "  --json             the record's fields by name, its size and its bytes, as JSON\n",
         OptJson | kLinkOptions, 1, 2, runRead},
        {"write", "write RECORD FILE", "write a record's bytes from a file to the module",
         "Sends the bytes of FILE to the module as RECORD, with the record's save request.\n"
         "FILE must hold exactly the record's bytes, as \"orvanta read RECORD FILE\" saves\n"
         "them (the gear ratios: 6 bytes, sent in the module's save form).\n",
         kLinkOptions, 2, 2, runWrite},
        {"upload", "upload SLOT FILE", "write a flash disk image into a slot of the module",
         "Writes FILE into the module's flash disk SLOT (0 to 7), as a row's \"Send\" on the\n"
         "window's \"IMZ Disk Image Loader\" page does: 1024 bytes at a time, each checked by\n"
         "the module's sum. A progress line shows the bytes sent, the speed and the time\n"
         "left (rewritten in place on a terminal; otherwise a line at each tenth), then\n"
         "\"File NAME written\". It fails when the module sums a chunk otherwise (the rest\n"
         "is not sent), stops answering for 5 seconds, or FILE cannot be read.\n"
         "The slots, as the page lists them: 0 sys.imz, 4 fdisk.imz, 1 disk1.imz,\n"
         "5 backs.imz, 2 disk2.imz, 6 diag.imz, 3 disk3.imz, 7 logos.imz.\n",
         kLinkOptions, 2, 2, runUpload},
        {"upload-all", "upload-all DIR", "write the eight flash disk images found in a folder",
         "Writes the images of DIR under their usual names (sys.imz, fdisk.imz, disk1.imz,\n"
         "backs.imz, disk2.imz, diag.imz, disk3.imz, logos.imz) as \"Send all disk images\"\n"
         "does: in the page's order, so into slots 0, 4, 1, 5, 2, 6, 3, 7, each with its\n"
         "progress and outcome. A name missing from DIR is skipped; a file that fails does\n"
         "not stop the others. The exit status is 1 unless all eight were written.\n",
         kLinkOptions, 1, 1, runUploadAll},
        {"db", "db download|upload FILE", "download the module's service database, or upload one",
         "db download FILE: saves the module's service database (its maintenance items,\n"
         "128 bytes each) to FILE, the same bytes the window keeps in \"to.bin\". FILE is\n"
         "replaced only once the whole database is in.\n\n"
         "db upload FILE: makes the module erase its service database and sends the items\n"
         "of FILE in its place, as \"3.Upload DB\" does with \"to.bin\". FILE is checked first:\n"
         "when it is missing, unreadable, empty or not a service database, nothing is sent\n"
         "and the module's database stays. It asks before erasing; without a terminal to\n"
         "ask on it sends nothing unless --yes is given.\n\n"
         "The module gets 5 seconds for each answer during either.\n\n"
         "  --yes, -y          upload without asking\n",
         OptYes | kLinkOptions, 2, 2, runDb},
    };
    return table;
}

// Fills lines up to 80 columns, breaking at blanks.
std::string wrapped(const std::string& text) {
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > 80) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line + "\n";
}

std::string topHelp() {
    std::string s =
        "usage: orvanta COMMAND [OPTIONS] [ARGUMENTS]\n\n"
        "Talks to an Orvanta display module over its serial link, as orvanta-shell does,\n"
        "without a window.\n\n"
        "Commands:\n";
    for (const Command& c : commands()) {
        std::string left = "  " + std::string(c.synopsis);
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        s += left + std::string(c.summary) + "\n";
    }
    s += "\n" + wrapped("Records: " + recordNames() + ".") + "\n";
    s += "Options of the commands that talk to the module:\n";
    s += linkHelp(kLinkOptions);
    s += "\nExit status: 0 done; 1 failed, with the reason on one line on standard error;\n"
         "2 wrong usage; 128 + the signal's number when interrupted (130 for Ctrl-C): the\n"
         "exit frame is sent and the port closed first.\n"
         "\"orvanta COMMAND --help\" describes a command.\n";
    return s;
}

std::string commandHelp(const Command& c) {
    std::string s = "usage: orvanta " + std::string(c.synopsis);
    if (c.options & (OptPort | OptSimulate)) s += " [--port PATH | --simulate]";
    if (c.options & OptLink) s += " [--link TYPE]";
    if (c.options & OptTimeout) s += " [--timeout MS]";
    s += "\n\n" + std::string(c.details);
    if (c.name == "read" || c.name == "write") s += "\n" + wrapped("Records: " + recordNames() + ".");
    if (c.options & kLinkOptions) s += "\n" + linkHelp(c.options);
    return s;
}

const Command* findCommand(std::string_view name) {
    for (const Command& c : commands())
        if (c.name == name) return &c;
    return nullptr;
}

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

int run(const std::vector<std::string>& args, Context& ctx) {
    try {
        Args a = parse(args);
        if (!a.positional.empty() && a.positional[0] == "help") {
            a.positional.erase(a.positional.begin());
            a.help = true;
        }
        if (a.positional.empty()) {
            if (!a.help) throw usage("no command given");
            print(ctx, topHelp());
            return kExitOk;
        }
        const std::string& name = a.positional[0];
        const Command* command = findCommand(name);
        if (!command) throw usage("no command \"" + name + "\"");
        if (a.help) {
            print(ctx, commandHelp(*command));
            return kExitOk;
        }
        for (unsigned bit = 1; bit <= OptYes; bit <<= 1)
            if ((a.given & bit) && !(command->options & bit))
                throw usage(name + " does not take " + optionName(bit), name);
        if (a.simulate && !a.port.empty()) throw usage("--port and --simulate exclude each other", name);
        const size_t n = a.positional.size() - 1;
        if (n < command->minArgs) throw usage("missing arguments: orvanta " + std::string(command->synopsis), name);
        if (n > command->maxArgs) throw usage("too many arguments: \"" + a.positional[command->maxArgs + 1] + "\"", name);

        const int rc = command->run(a, ctx);
        if (std::fflush(ctx.out) != 0 || std::ferror(ctx.out))
            throw Failure(std::string("Cannot write to standard output: ") + std::strerror(errno));
        return rc;
    } catch (const Failure& f) {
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
