/*
 * Implements "orvanta preview" and holds its help text. It checks the usage first, before any file
 * is read or any port opened. It then gets the 108-byte dashboard layout from a .dsk file or from
 * the module, and picks the panel size. Finally it hands ctx.writeScreens one Screen and one PNG
 * path for each page in use; writeScreens does the drawing.
 */
#include "cli/Preview.h"

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "connection/Requests.h"
#include "records/DesktopScreen.h"
#include "records/SysBackup.h"
#include "records/SysConfig.h"

namespace orvanta::cli {

namespace help {

const HelpText kPreview{
    "preview [FILE] --png DIR", "draw the dashboard pages as the module's screen shows them",
    "Draws each dashboard page in use (the layout of the \"Desktop\" page) as the\n"
    "module's screen shows it, as the window's preview does, into DIR/page-01.png ...\n"
    "DIR/page-10.png (DIR is made when missing; earlier pictures of the same names are\n"
    "replaced). The pages come from FILE, a layout as \"Save to file\" writes it (.dsk,\n"
    "108 bytes), or, without FILE, from the module. No display is needed. Each\n"
    "picture's line says what it shows.\n\n"
    "  --png DIR          the folder for the pictures (needed)\n"
    "  --panel SIZE       480x320 or 800x480: the module's panel; default: the\n"
    "                     module's LCD type when read from the module, else 480x320\n"};

}  // namespace help

namespace {

namespace dt = records::desktop;
namespace fs = std::filesystem;

dt::DesktopRecord layoutFromFile(const std::string& path) {
    // One byte more than the record, so a longer file fills the extra byte and can be told apart
    // from one of exactly 108 bytes.
    std::vector<uint8_t> bytes(dt::kRecordSize + 1);
    size_t got = 0;
    try {
        got = records::loadBackupFile(path, bytes);
    } catch (const records::BackupFileError& e) {
        throw Failure(e.what());
    }
    // A 50-byte file, for example, is reported as "50 bytes long".
    if (got != dt::kRecordSize)
        throw Failure("\"" + path + "\" is " +
                      (got > dt::kRecordSize ? "longer than 108 bytes" : std::to_string(got) + " bytes long") +
                      "; a dashboard layout (.dsk) is 108 bytes.");
    dt::DesktopRecord r{};
    std::copy_n(bytes.begin(), r.size(), r.begin());
    return r;
}

// The panel the module drives, from its configuration's LCD type.
dt::PanelSize modulePanel(const records::SysRecord& config) {
    const records::Description& d = records::sys::description();
    const records::Field& lcd = d.field("lcdType");
    // The LCD type's shown value is turned into its item text, and the panel is looked up from
    // that text.
    return dt::panelForLcdType(records::itemText(lcd, d.shownValues(config)[d.indexOf("lcdType")]));
}

}  // namespace

int runPreview(const Args& a, Context& ctx, const LinkOptions& link) {
    const bool fromFile = a.positional.size() > 1;
    if (a.png.empty()) throw usage("--png DIR is needed: the folder for the pictures", "preview");
    // A FILE is the second positional argument, after the command, so any link option given with
    // it is a usage error.
    if (fromFile && (a.given & kLinkOptions))
        throw usage("a FILE and the module's link options exclude each other", "preview");
    std::optional<dt::PanelSize> panel;
    // When --panel is not given, panel stays empty and is chosen later; when it is given with any
    // other text, that is a usage error.
    if (a.panel == "480x320") panel = dt::kSmallPanel;
    else if (a.panel == "800x480") panel = dt::kWidePanel;
    else if (a.given & OptPanel) throw usage("--panel takes 480x320 or 800x480, not \"" + a.panel + "\"", "preview");
    // Checked before connecting, so a build that cannot draw never talks to the module.
    if (!ctx.writeScreens) throw Failure("This build of orvanta draws no pictures: it was built without Qt.");

    dt::DesktopRecord record{};
    if (fromFile) {
        record = layoutFromFile(a.positional[1]);
    } else {
        ModuleConnection module(link, ctx);
        module.connect();
        const std::vector<uint8_t> bytes = module.readRecord(connection::rec::Desktop);
        // The module's LCD type is only used when --panel was not given.
        if (!panel) panel = modulePanel(module.sysRecord());
        module.disconnect();
        // The disconnect wait may have been interrupted, so the signal is checked before drawing.
        if (const int signal = ctx.interruption()) throw interrupted(signal);
        // A shorter reply leaves the rest of the record zero.
        std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    }

    const std::vector<int> pages = dt::pagesInUse(record);
    if (pages.empty()) {
        std::fputs("No dashboard page is in use: nothing to draw.\n", ctx.out);
        return kExitOk;
    }
    std::error_code error;
    fs::create_directories(a.png, error);
    // A file already at that path makes create_directories fail or is_directory false; either way
    // it is a Failure.
    if (error || !fs::is_directory(a.png))
        throw Failure("Cannot make the folder \"" + a.png + "\": " + (error ? error.message() : "not a folder"));
    std::vector<std::pair<dt::Screen, std::string>> files;
    std::string report;
    for (int p : pages) {
        char name[32];
        // Pages are counted from 0, so page 0 is written as page-01.png.
        std::snprintf(name, sizeof name, "page-%02d.png", p + 1);
        const std::string path = (fs::path(a.png) / name).string();
        // With a file and no --panel, the 480x320 panel is used.
        files.emplace_back(dt::screenOf(record, p, panel.value_or(dt::kSmallPanel)), path);
        report += path + ": " + files.back().first.description() + "\n";
    }
    // An empty string means every picture was written; the report is printed only after that.
    if (const std::string failed = ctx.writeScreens(files); !failed.empty()) throw Failure(failed);
    std::fputs(report.c_str(), ctx.out);
    return kExitOk;
}

}  // namespace orvanta::cli
