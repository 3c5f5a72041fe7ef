/*
 * Implements "orvanta diff", which compares two record files, or one file against what the module
 * holds. Each file's kind is settled by its extension or, failing that, by a size only one kind of
 * record has. A line is printed for each change. Exit status 0 means the records are equal and 1
 * means they differ. Status 2 covers anything that prevents comparing: bad arguments, unreadable
 * or unidentifiable files, mismatched kinds, or a module that could not be read.
 */
#include "cli/Diff.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "cli/RecordCatalogue.h"
#include "records/SysBackup.h"
#include "records/SysConfig.h"

namespace orvanta::cli {

namespace {

// A kind of record file: the configuration backup, or a record "orvanta read" names.
struct FileKind {
    std::string words;  // "a configuration backup", "the gear ratio record"
    size_t size;
    // Field layout that the diff uses to name changes; two files compare only when they share this
    // pointer.
    const records::Description* description;
    const RecordKind* record;  // nullptr: the configuration, which the module sends at connecting
};

FileKind configKind() {
    return {"a configuration backup", records::kSysRecordSize, &records::sys::description(), nullptr};
}

FileKind recordKind(const RecordKind& k) {
    return {"the " + std::string(k.words) + " record", k.size, &k.description(), &k};
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

[[noreturn]] void cannotCompare(const std::string& why) { throw Failure(why, kExitUsage); }

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

struct RecordFile {
    FileKind kind;
    std::vector<uint8_t> bytes;
};

// The window's two backup files go by their extensions; any other file by its size,
// when exactly one record has that size.
RecordFile readRecordFile(const std::string& path) {
    size_t largest = records::kSysRecordSize;
    for (const RecordKind& k : recordKinds()) largest = std::max(largest, k.size);
    // One byte past the largest record, so a file longer than every kind can still be told apart
    // and reported as longer, rather than being taken at a record's size.
    std::vector<uint8_t> bytes(largest + 1);
    size_t got = 0;
    try {
        got = records::loadBackupFile(path, bytes);
    } catch (const records::BackupFileError& e) {
        cannotCompare(e.what());
    }
    bytes.resize(got);
    if (got == 0) cannotCompare(quoted(path) + " is empty: it holds no record to compare.");

    // Lowercased, so ".CFG78" and ".Dsk" are recognised too.
    const std::string ext = lower(std::filesystem::path(path).extension().string());
    std::optional<FileKind> kind;
    if (ext == ".cfg78") kind = configKind();
    else if (ext == ".dsk") kind = recordKind(*findRecord("desktop"));
    if (kind) {
        // Files with a known extension must have that kind's exact size; one that fills the whole
        // buffer is reported as longer, since its true length is unknown.
        if (got != kind->size)
            cannotCompare(quoted(path) + " is " + (got > kind->size ? "longer than " + std::to_string(kind->size)
                                                                     : std::to_string(got)) +
                          " bytes; " + kind->words + " is " + std::to_string(kind->size) + " bytes.");
        return {*kind, bytes};
    }
    std::vector<FileKind> fits;
    if (got == records::kSysRecordSize) fits.push_back(configKind());
    for (const RecordKind& k : recordKinds())
        if (k.size == got) fits.push_back(recordKind(k));
    // With no extension to go by, a size that matches no kind or several kinds leaves the kind
    // undecided, so comparing stops.
    if (fits.size() != 1)
        cannotCompare(quoted(path) + " has " + std::to_string(got) + " bytes, " +
                      (fits.empty() ? "the size of no record" : "the size of more than one record") +
                      ": name it .cfg78 for a configuration backup, .dsk for the dashboard pages, or compare "
                      "files of one of the records' sizes.");
    return {fits.front(), bytes};
}

}  // namespace

// Gives an empty string when nothing differs, and runDiff relies on that to decide the exit
// status.
std::string changeList(const records::Description& d, std::span<const uint8_t> from, std::span<const uint8_t> to,
                       std::string_view indent) {
    std::string text;
    for (const records::Change& c : records::diff(d, from, to))
        text += std::string(indent) + records::changeLine(c) + "\n";
    return text;
}

int runDiff(const Args& a, Context& ctx, const LinkOptions& link) {
    const bool withModule = a.simulate || !a.port.empty();
    // The first positional argument is the command's name, so the files are the rest.
    const size_t files = a.positional.size() - 1;
    if (withModule && files != 1)
        throw usage("with --port or --simulate, diff compares one file with the module", "diff");
    if (!withModule && files != 2) throw usage("diff compares two files, or one file with --port", "diff");

    const RecordFile first = readRecordFile(a.positional[1]);
    std::vector<uint8_t> from, to;
    if (withModule) {
        // What writing the file would change on the module: the module's values first.
        try {
            ModuleConnection module(link, ctx);
            module.connect();
            // Other records are requested from the module, while the configuration record is the
            // one the module already sent when connecting.
            from = first.kind.record ? module.readRecord(*first.kind.record->requests)
                                     : std::vector<uint8_t>(module.sysRecord().begin(), module.sysRecord().end());
            module.disconnect();
        } catch (const Failure& f) {
            // 1 says "they differ": a module that could not be read says otherwise.
            if (f.exitCode() == kExitFailed) throw Failure(f.what(), kExitUsage);
            throw;
        }
        to = first.bytes;
    } else {
        const RecordFile second = readRecordFile(a.positional[2]);
        if (second.kind.description != first.kind.description)
            cannotCompare(quoted(a.positional[1]) + " holds " + first.kind.words + ", " + quoted(a.positional[2]) +
                          " " + second.kind.words + ": only records of one kind compare.");
        from = first.bytes;
        to = second.bytes;
    }
    // From is the module or the first file, and to is the file or the second file, so each line
    // reads as what writing or replacing would change.
    const std::string text = changeList(*first.kind.description, from, to);
    if (text.empty()) return kExitOk;
    std::fwrite(text.data(), 1, text.size(), ctx.out);
    // Differences give status 1, after the list is printed.
    return kExitFailed;
}

}  // namespace orvanta::cli
