/*
 * Holds each command's help text and builds from them the "orvanta --help" page and each command's
 * own page. A HelpText carries a synopsis, a one-line summary and the details, which are printed
 * exactly as written, so their line breaks are laid out by hand. topHelp lines up every synopsis
 * with its summary, then adds the record names wrapped to 80 columns, the link options and the
 * exit statuses. commandHelp builds a usage line from the command's Option bits, then adds its
 * details and its link options. Both pick link option lines from kLinkHelp by those bits, so a
 * page lists only the options its command takes.
 */
#include "cli/Help.h"

#include <algorithm>

#include "cli/Args.h"
#include "cli/RecordCatalogue.h"

namespace orvanta::cli {

namespace help {

// Each text below is the synopsis, the summary and the details, in HelpText's order; a summary
// should stay short, since topHelp puts it on one line after a synopsis padded to column 26.
const HelpText kPorts{
    "ports [--json]", "list the serial ports, as the window's port selector does",
    "Lists the serial ports present: the path to give --port, a tab, then the port as\n"
    "the window's selector shows it (name and description). --port and --simulate add\n"
    "their port to the list, as in the window.\n\n"
    "  --json             a JSON array of the ports\n"};

const HelpText kInfo{
    "info [--json]", "wake the module; print its disk capacities and version texts",
    "Connects, wakes the module and prints the capacities of its four flash disks and\n"
    "its SD card, and its two version texts.\n\n"
    "  --json             the same as a JSON object\n"};

const HelpText kBackup{
    "backup FILE", "save the module's system configuration to a backup file",
    "Reads the module's system configuration and saves its 52 bytes to FILE, the same\n"
    "backup file (.cfg78) the window's \"5.Save to file\" writes. An earlier FILE is\n"
    "replaced only once the new one is written whole.\n"};

const HelpText kRestore{
    "restore FILE", "write a backup file's system configuration to the module",
    "Writes the system configuration of the backup FILE (52 bytes, as \"5.Save to\n"
    "file\" writes it) to the module. It first reads the module's configuration and\n"
    "lists the fields that change, then asks; without a terminal to ask on it writes\n"
    "nothing unless --yes is given. Nothing is sent when the module already holds it.\n\n"
    "  --yes, -y          write without asking\n"};

// The exit statuses it describes are the ones runDiff's declaration in cli/Diff.h gives: 0 alike,
// 1 different, 2 not comparable.
const HelpText kDiff{
    "diff FILE [FILE2]", "list how two record files, or a file and the module, differ",
    "Compares two files of one record (FILE -> FILE2), or with --port or --simulate a\n"
    "file with the module's record (the module -> FILE: what writing FILE would\n"
    "change). Prints one line a changed field, by the caption the window shows it with\n"
    "and its values as the window shows them (\"Temp.: °C -> °F\"); bytes no field shows\n"
    "by their offsets. A .cfg78 file is a configuration backup, a .dsk file the\n"
    "dashboard pages; any other file is the record of its size (as \"orvanta read\n"
    "RECORD FILE\" saves it). Exit status 0 when they are alike (nothing printed), 1\n"
    "when they differ, 2 when they cannot be compared (a missing file, files of two\n"
    "records or of a size no record has, no answer from the module).\n"};

const HelpText kRead{
    "read RECORD [FILE]", "read a record of the module into a file or onto standard output",
    "Reads RECORD from the module and writes its bytes, as the module sends them, to\n"
    "FILE (replaced only once written whole) or to standard output (in hex when that\n"
    "is a terminal).\n\n"
    "  --json             the record's fields by name, its size and its bytes, as JSON\n"};

const HelpText kWrite{
    "write RECORD FILE", "write a record's bytes from a file to the module",
    "Sends the bytes of FILE to the module as RECORD, with the record's save request.\n"
    "FILE must hold exactly the record's bytes, as \"orvanta read RECORD FILE\" saves\n"
    "them (the gear ratios: 6 bytes, sent in the module's save form).\n"};

const HelpText kUpload{
    "upload SLOT FILE", "write a flash disk image into a slot of the module",
    "Writes FILE into the module's flash disk SLOT (0 to 7), as a row's \"Send\" on the\n"
    "window's \"IMZ Disk Image Loader\" page does: 1024 bytes at a time, each checked by\n"
    "the module's sum. A progress line shows the bytes sent, the speed and the time\n"
    "left (rewritten in place on a terminal; otherwise a line at each tenth), then\n"
    "\"File NAME written\". It fails when the module sums a chunk otherwise (the rest\n"
    "is not sent), stops answering for 5 seconds, or FILE cannot be read.\n"
    "The slots, as the page lists them: 0 sys.imz, 4 fdisk.imz, 1 disk1.imz,\n"
    "5 backs.imz, 2 disk2.imz, 6 diag.imz, 3 disk3.imz, 7 logos.imz.\n"};

// The slot order it states is the one "upload" lists, read row by row; the text and the command
// that follows it must agree.
const HelpText kUploadAll{
    "upload-all DIR", "write the eight flash disk images found in a folder",
    "Writes the images of DIR under their usual names (sys.imz, fdisk.imz, disk1.imz,\n"
    "backs.imz, disk2.imz, diag.imz, disk3.imz, logos.imz) as \"Send all disk images\"\n"
    "does: in the page's order, so into slots 0, 4, 1, 5, 2, 6, 3, 7, each with its\n"
    "progress and outcome. A name missing from DIR is skipped; a file that fails does\n"
    "not stop the others. The exit status is 1 unless all eight were written.\n"};

// One text serves both sub-commands, so its synopsis joins them with a bar.
const HelpText kDb{
    "db download|upload FILE", "download the module's service database, or upload one",
    "db download FILE: saves the module's service database (its maintenance items,\n"
    "128 bytes each) to FILE, the same bytes the window keeps in \"to.bin\". FILE is\n"
    "replaced only once the whole database is in.\n\n"
    "db upload FILE: makes the module erase its service database and sends the items\n"
    "of FILE in its place, as \"3.Upload DB\" does with \"to.bin\". FILE is checked first:\n"
    "when it is missing, unreadable, empty or not a service database, nothing is sent\n"
    "and the module's database stays. It asks before erasing; without a terminal to\n"
    "ask on it sends nothing unless --yes is given.\n\n"
    "The module gets 5 seconds for each answer during either.\n\n"
    "  --yes, -y          upload without asking\n"};

}  // namespace help

namespace {

// The options for the link, each with its line of help.
struct LinkOptionHelp {
    // A command whose options include this bit gets the line.
    Option bit;
    // Already indented and ending in a newline, so lines are joined as they stand.
    std::string_view line;
};
// The order here is the order of the lines on every help page, whatever the command's bits.
constexpr LinkOptionHelp kLinkHelp[] = {
    {OptPort, "  --port PATH        the serial port (default: the only one the system lists), or\n"
              "                     tcp://HOST:PORT for a WiFi serial bridge\n"},
    {OptLink, "  --link TYPE        uart, bluetooth (921600 bit/s) or wifi (230400 bit/s); default uart\n"},
    {OptSimulate, "  --simulate         talk to a simulated module on a pseudo-terminal instead\n"},
    {OptTimeout, "  --timeout MS       how long to wait for each answer of the module (default 3000)\n"},
    {OptTrace, "  --trace            every frame on the line on standard error while the command runs:\n"
               "                     time since the port opened, gap, direction, meaning, bytes\n"},
};

// The help lines of those link options a command takes (`ports` takes only two).
std::string linkHelp(unsigned options) {
    // With OptPort | OptTrace, for example, this holds the --port lines, then the --trace lines.
    std::string s;
    for (const LinkOptionHelp& o : kLinkHelp)
        if (options & o.bit) s += o.line;
    return s;
}

// Fills lines up to 80 columns, breaking at blanks.
std::string wrapped(const std::string& text) {
    // out collects the finished lines and line the one being filled.
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        // Words are split at single blanks only, so a newline inside the text is not a break, and
        // two blanks in a row give an empty word that adds one blank.
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // A line of 75 characters and a word of 5 gives 75 + 1 + 5 = 81, so the line is ended
        // first. A word longer than 80 columns is never split and stays alone on its line.
        if (!line.empty() && line.size() + 1 + word.size() > 80) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // For the last word end is text.size(), so at moves past the end and the loop stops.
        at = end + 1;
    }
    // The result always ends in a newline; empty text gives just "\n".
    return out + line + "\n";
}

}  // namespace

std::string topHelp(const std::vector<CommandHelp>& commands) {
    std::string s =
        "usage: orvanta COMMAND [OPTIONS] [ARGUMENTS]\n\n"
        "Talks to an Orvanta display module over its serial link, as orvanta-shell does,\n"
        "without a window.\n\n"
        "Commands:\n";
    // Commands are listed in the vector's order, not sorted.
    for (const CommandHelp& c : commands) {
        std::string left = "  " + std::string(c.text->synopsis);
        // Pads to column 26 but always leaves two blanks: "  ports [--json]" (16) becomes 26 long,
        // and "  db download|upload FILE" (25) becomes 27.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        s += left + std::string(c.text->summary) + "\n";
    }
    // The record names come from the catalogue and can run long, hence the wrapping.
    s += "\n" + wrapped("Records: " + recordNames() + ".") + "\n";
    s += "Options of the commands that talk to the module:\n";
    // kLinkOptions holds every link option bit, so the top page lists them all.
    s += linkHelp(kLinkOptions);
    s += "\nExit status: 0 done; 1 failed, with the reason on one line on standard error;\n"
         "2 wrong usage; 128 + the signal's number when interrupted (130 for Ctrl-C): the\n"
         "exit frame is sent and the port closed first.\n"
         "\"orvanta COMMAND --help\" describes a command.\n";
    return s;
}

std::string commandHelp(const CommandHelp& c) {
    std::string s = "usage: orvanta " + std::string(c.text->synopsis);
    // Either bit shows both, in one bracket, because the two choose the same thing.
    if (c.options & (OptPort | OptSimulate)) s += " [--port PATH | --simulate]";
    if (c.options & OptLink) s += " [--link TYPE]";
    if (c.options & OptTimeout) s += " [--timeout MS]";
    if (c.options & OptTrace) s += " [--trace]";
    s += "\n\n" + std::string(c.text->details);
    // Only read and write take a RECORD argument, so only their pages list the records.
    if (c.name == "read" || c.name == "write") s += "\n" + wrapped("Records: " + recordNames() + ".");
    // Commands that take no link option get no option list at all.
    if (c.options & kLinkOptions) s += "\n" + linkHelp(c.options);
    return s;
}

}  // namespace orvanta::cli
