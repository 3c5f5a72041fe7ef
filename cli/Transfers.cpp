#include "cli/Transfers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "cli/ModuleConnection.h"
#include "connection/Requests.h"
#include "transfer/ServiceDb.h"
#include "transfer/ServiceDbStates.h"

namespace orvanta::cli {

namespace state = connection::state;
namespace db = transfer::db;

namespace {

uint64_t steadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void write(Context& ctx, const std::string& text) { std::fwrite(text.data(), 1, text.size(), ctx.out); }

// The file's own name; on Windows after either separator.
std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The terminal is redrawn at most this often; the last chunk of a file always shows.
constexpr uint64_t kRedrawMs = 100;
// Without a terminal, a line at least this often during a long file.
constexpr uint64_t kPlainLineMs = 10000;
constexpr size_t kColumns = 79;

}  // namespace

// --- The progress line -------------------------------------------------------------

ProgressLine::ProgressLine(Context& ctx) : ctx_(ctx) {}

ProgressLine::~ProgressLine() {
    endLine();
    std::fflush(ctx_.out);
}

void ProgressLine::start(const std::string& name, uint32_t size) {
    endLine();
    name_ = name;
    size_ = size;
    tenth_ = 0;  // 0 % needs no line of its own
    lastMs_ = steadyMs();
}

void ProgressLine::update(uint32_t position, uint32_t bytesPerSecond) {
    const uint64_t now = steadyMs();
    const bool last = position >= size_;
    if (ctx_.outIsTerminal) {
        if (!last && shown_ && now - lastMs_ < kRedrawMs) return;
    } else {
        const int tenth = size_ ? static_cast<int>(uint64_t{position} * 10 / size_) : 10;
        if (tenth <= tenth_ && now - lastMs_ < kPlainLineMs) return;
        tenth_ = tenth;
    }
    lastMs_ = now;
    draw(position, bytesPerSecond);
}

void ProgressLine::draw(uint32_t position, uint32_t bytesPerSecond) {
    const std::string figures = transfer::uploadFigures(position, size_, bytesPerSecond);
    if (!ctx_.outIsTerminal) {
        write(ctx_, name_ + ": " + figures + "\n");
        std::fflush(ctx_.out);
        return;
    }
    // Kept within 79 columns: a line the terminal wraps can no longer be rewritten in place.
    std::string name = name_;
    if (const size_t room = kColumns - std::min(kColumns, figures.size() + 2); name.size() > room)
        name = room > 3 ? name.substr(0, room - 3) + "..." : std::string();
    std::string line = name + "  " + figures;
    const size_t length = line.size();
    // Blanks over what is left of a longer line before.
    if (length < shown_) line.append(shown_ - length, ' ');
    write(ctx_, "\r" + line);
    std::fflush(ctx_.out);
    shown_ = length;
}

void ProgressLine::say(const std::string& line) {
    if (shown_) {
        std::string text = "\r" + line;
        if (line.size() < shown_) text.append(shown_ - line.size(), ' ');
        shown_ = 0;
        write(ctx_, text + "\n");
    } else {
        write(ctx_, line + "\n");
    }
    std::fflush(ctx_.out);
}

void ProgressLine::endLine() {
    if (!shown_) return;
    shown_ = 0;
    write(ctx_, "\n");
}

// --- Images ------------------------------------------------------------------------

ImageSender::ImageSender(ModuleConnection& module, Context& ctx)
    : module_(module),
      progress_(ctx),
      queue_(std::make_shared<transfer::ImageUploadRequest>()),
      upload_(queue_, *this, [this](int row) { return rowFiles_.at(static_cast<size_t>(row)); }),
      states_(upload_.addStates(module_.loop().states())) {}

void ImageSender::sendOne(uint8_t slot, const std::string& file) {
    connection::RequestFields& r = module_.session().request;
    r.RequestFileName = file;
    r.RequestDisk = slot;
    module_.loop().Post(state::ImageUpload);
    waitUntilIdle();
}

void ImageSender::sendRows(const std::array<std::string, transfer::kImageRows>& files) {
    rowFiles_ = files;
    queue_->clear();
    for (int r = 0; r < transfer::kImageRows; ++r)
        if (!files[static_cast<size_t>(r)].empty()) queue_->queueRow(r);
    module_.loop().Post(state::ImageUploadAll);
    waitUntilIdle();
}

void ImageSender::waitUntilIdle() {
    // Each wait for the module has its own deadline in the upload states (no answer for
    // five seconds ends that file), so the wait here needs none.
    try {
        module_.waitFor([this] { return module_.session().request.ConnState == connection::kIdleState; },
                        std::nullopt);
    } catch (const Failure& f) {
        // The slot keeps what it got: say which one no longer holds a whole image.
        const connection::RequestFields& r = module_.session().request;
        const bool midFile = r.ConnState == state::ImageAccepted || r.ConnState == state::ImageChunk ||
                             r.ConnState == state::ImageChunkAck;
        if (f.exitCode() > kExitInterrupted && midFile)
            throw Failure("Interrupted while writing " + baseName(r.RequestFileName) + ": slot " +
                              std::to_string(r.RequestDisk) + " holds only part of it.",
                          f.exitCode());
        throw;
    }
}

void ImageSender::uploadStarted(const std::string& name, uint32_t fileSize) { progress_.start(name, fileSize); }

void ImageSender::chunkAcknowledged(uint32_t position, uint32_t bytesPerSecond) {
    progress_.update(position, bytesPerSecond);
}

void ImageSender::uploadMessage(const std::string& text) {
    // The send-all's summary at its end: the command sums up itself, files skipped
    // before the upload included.
    if (module_.session().request.ConnState == state::ImageUploadAll) return;
    progress_.say(text);
}

void ImageSender::uploadEnded(const transfer::ImageOutcome& o) { outcomes_.push_back({o.name, o.written, o.why}); }

std::string uploadFailures(const std::vector<ImageSender::Outcome>& outcomes, size_t total) {
    // Grouped by reason, in the order the reasons came: "a, b (not in DIR); c (no answer ...)".
    std::vector<std::pair<std::string, std::string>> groups;  // reason, names
    size_t failed = 0;
    for (const ImageSender::Outcome& o : outcomes) {
        if (o.written) continue;
        ++failed;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == o.why; });
        if (g == groups.end()) groups.emplace_back(o.why, o.name);
        else g->second += ", " + o.name;
    }
    if (!failed) return {};
    std::string names;
    for (const auto& [why, list] : groups) names += (names.empty() ? "" : "; ") + list + " (" + why + ")";
    return std::to_string(failed) + " of " + std::to_string(total) + (total == 1 ? " image" : " images") +
           " not written: " + names + ".";
}

// --- The service database ----------------------------------------------------------

size_t downloadServiceDb(ModuleConnection& module, const std::string& file) {
    bool done = false;
    transfer::ServiceDbTransfer transfer(file, transfer::ServiceDbEvents{[&done] { done = true; }, nullptr, nullptr, nullptr});
    const connection::Registration states = transfer.addStates(module.loop().states());
    module.loop().Post(connection::req::DownloadDb);
    try {
        // The download states give up on their own after five silent seconds.
        module.waitFor([&] { return done; }, std::nullopt);
    } catch (const Failure& f) {
        // The states name the file by its name; here the user's whole argument says more.
        std::string why = f.what();
        const std::string windowFile =
            "\"" + std::filesystem::path(file).filename().string() + "\" was not changed.";
        if (const size_t at = why.find(windowFile); at != std::string::npos)
            why.replace(at, windowFile.size(), "\"" + file + "\" was not changed.");
        throw Failure(why, f.exitCode());
    }
    const db::FileRead back = db::readFile(file);
    return db::parse(back.bytes).items.size();
}

std::vector<uint8_t> serviceDbToUpload(const std::string& file) {
    db::FileRead f = db::readFile(file);
    if (f.result == db::FileRead::Result::Absent)
        throw Failure("There is no file \"" + file + "\". Nothing was sent to the module.");
    // The window's "3.Upload DB" refuses by the same rule.
    if (auto refused = transfer::ServiceDbTransfer::uploadRefusal(f, file)) throw Failure(*refused);
    return std::move(f.bytes);
}

size_t uploadServiceDb(ModuleConnection& module, const std::string& file) {
    std::optional<size_t> sent;
    transfer::ServiceDbTransfer transfer(
        file, transfer::ServiceDbEvents{nullptr, nullptr, [&sent](size_t records) { sent = records; }, nullptr});
    const connection::Registration states = transfer.addStates(module.loop().states());
    module.loop().Post(connection::req::UploadDb);
    try {
        // The upload states give up on their own after five silent seconds.
        module.waitFor([&] { return sent.has_value(); }, std::nullopt);
    } catch (const Failure& f) {
        if (f.exitCode() > kExitInterrupted)
            throw Failure("Interrupted during the upload: the module's service database may hold only part of \"" +
                              file + "\"; upload it again.",
                          f.exitCode());
        throw;
    }
    return *sent;
}

}  // namespace orvanta::cli
