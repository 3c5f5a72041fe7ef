#pragma once
// The command line's transfers: flash-disk images and the service database, through the
// window's own states (the image upload's 240-248, the database's 350-352 and 380-390).
// What the window shows in its bar and status panels becomes a progress line and one
// line per file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Context.h"
#include "connection/ConnectionLoop.h"
#include "transfer/ImageUpload.h"
#include "transfer/ImageUploadRequest.h"

namespace orvanta::cli {

class ModuleConnection;

// Progress of one file: rewritten in place with '\r' on a terminal; otherwise a plain
// line at each tenth of the file (and at least every ten seconds), fit for a log.
class ProgressLine {
public:
    explicit ProgressLine(Context& ctx);
    ~ProgressLine();  // a line left open is ended, so that what follows starts afresh
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void start(const std::string& name, uint32_t size);
    void update(uint32_t position, uint32_t bytesPerSecond);
    // A whole line of its own (ends an open progress line first).
    void say(const std::string& line);

    // "1:05" / "1:02:03"; "--:--" when the speed is not known yet.
    static std::string timeLeft(uint32_t bytesLeft, uint32_t bytesPerSecond) {
        return transfer::uploadTimeLeft(bytesLeft, bytesPerSecond);
    }

private:
    void draw(uint32_t position, uint32_t bytesPerSecond);
    void endLine();

    Context& ctx_;
    std::string name_;
    uint32_t size_ = 0;
    size_t shown_ = 0;  // characters of the open line on the terminal; 0: none open
    int tenth_ = -1;    // the last tenth a plain line was printed for
    uint64_t lastMs_ = 0;
};

// Sends images through the upload states and tells how each went.
class ImageSender final : transfer::ImageUploadView {
public:
    struct Outcome {
        std::string name;  // the file name without its directory
        bool written = false;
        std::string why;   // a failure in a few words
    };

    // Registers the upload states with the module's loop.
    ImageSender(ModuleConnection& module, Context& ctx);

    // As a row's "Send": FILE into slot; returns once its outcome is in.
    void sendOne(uint8_t slot, const std::string& file);
    // As "Send all disk images", for the rows whose file is given (empty: not queued).
    void sendRows(const std::array<std::string, transfer::kImageRows>& files);

    const std::vector<Outcome>& outcomes() const { return outcomes_; }

private:
    void uploadMessage(const std::string& text) override;
    void uploadStarted(const std::string& name, uint32_t fileSize) override;
    void uploadEnded(const transfer::ImageOutcome& outcome) override;
    void chunkSent(uint32_t) override {}
    void acknowledgementPending(uint32_t) override {}
    void chunkAcknowledged(uint32_t position, uint32_t bytesPerSecond) override;
    void waitUntilIdle();

    ModuleConnection& module_;
    ProgressLine progress_;
    std::array<std::string, transfer::kImageRows> rowFiles_;
    std::shared_ptr<transfer::ImageUploadRequest> queue_;
    std::vector<Outcome> outcomes_;
    transfer::ImageUpload upload_;
    // Last: the states run upload_ and tell this sender, so they go first.
    connection::Registration states_;
};

// "orvanta upload" and "orvanta upload-all": the line on standard error when any file was
// not written ("2 of 8 images not written: ..."); empty when all were.
std::string uploadFailures(const std::vector<ImageSender::Outcome>& outcomes, size_t total);

// The service database of the module into FILE, replaced only once all of it is in.
// Returns the number of service items the file holds.
size_t downloadServiceDb(ModuleConnection& module, const std::string& file);

// A service database file checked before anything is sent: its bytes, or Failure saying
// why it is refused (missing, unreadable, empty, not a service database).
std::vector<uint8_t> serviceDbToUpload(const std::string& file);
// Erases the module's database (command 69) and sends FILE's records in its place.
// Returns the records sent.
size_t uploadServiceDb(ModuleConnection& module, const std::string& file);

}  // namespace orvanta::cli
