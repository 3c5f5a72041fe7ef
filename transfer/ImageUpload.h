#pragma once
// The flash-disk image upload: states 240 to 248 of the connection loop. A start frame
// names the slot; once the module accepts it, the file goes out in chunks of 1024 bytes,
// strictly one at a time, and the module answers each with the 8-bit sum of the bytes it
// received. A send-all takes its rows off the queue in state 248.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/ConnectionLoop.h"
#include "transfer/ImageUploadRequest.h"

namespace orvanta::transfer {

constexpr uint8_t kImageStartLead = 0xA3;
constexpr uint8_t kImageChunkLead = 0xA4;
constexpr size_t kImageChunkData = 1024;
constexpr size_t kImageChunkFrame = 2 + kImageChunkData;
// Without a byte from the module for this long, the upload of the file has failed.
constexpr uint32_t kImageNoAnswerMs = 5000;
// No flash disk holds more (the module reports a disk's size in whole megabytes, up to 255).
constexpr uint64_t kImageMaxBytes = 255ull * 1024 * 1024;

// A3 01 slot.
constexpr std::array<uint8_t, 3> imageStartFrame(uint8_t slot) { return {kImageStartLead, 0x01, slot}; }

// The 8-bit sum the module answers a chunk with.
uint8_t chunkSum(std::span<const uint8_t> data);

// How far an upload is, as the window's page and the command line show it:
// "146432 of 1048576 bytes (14%), 80425 bytes/s, 0:11 left".
std::string uploadFigures(uint32_t position, uint32_t size, uint32_t bytesPerSecond);
// "1:05" / "1:02:03"; "--:--" when the speed is not known yet.
std::string uploadTimeLeft(uint32_t bytesLeft, uint32_t bytesPerSecond);

// How one file's upload ended.
struct ImageOutcome {
    std::string name;   // the file name without its directory
    uint8_t slot = 0;
    bool written = false;
    std::string why;    // when not written, in a few words: "not found", "no answer from the module"
    uint32_t sent = 0;  // file bytes sent
    uint32_t size = 0;  // the file's bytes (0 when it was not read)
};

// What the window shows of an upload: ProgressBar1 and status panels 1, 2, 3 and 6.
class ImageUploadView {
public:
    virtual ~ImageUploadView() = default;
    // Panel 1: the file being loaded, its outcome, or why it was not sent.
    virtual void uploadMessage(const std::string& text) = 0;
    // A file is about to go out: the progress bar runs from 0 to fileSize (never 0)
    // and stands at 0.
    virtual void uploadStarted(const std::string& name, uint32_t fileSize) = 0;
    // A file's upload is over, whichever way (after its message).
    virtual void uploadEnded(const ImageOutcome&) {}
    // Panel 2: the file bytes taken for chunks so far.
    virtual void chunkSent(uint32_t bytesTaken) = 0;
    // Panel 6: bytes of the acknowledgement in so far (0 or 1) while it is awaited.
    virtual void acknowledgementPending(uint32_t received) = 0;
    // The progress bar's position and panel 3's speed in bytes per second.
    virtual void chunkAcknowledged(uint32_t position, uint32_t bytesPerSecond) = 0;
};

// The file box text of a row, read when a send-all reaches that row.
using RowFileSource = std::function<std::string(int row)>;

class ImageUpload {
public:
    ImageUpload(std::shared_ptr<ImageUploadRequest> queue, ImageUploadView& view, RowFileSource rowFile);

    ImageUpload(const ImageUpload&) = delete;
    ImageUpload& operator=(const ImageUpload&) = delete;

    // Registers states 240 to 248, which run this upload while the registration is kept
    // (the owner keeps it beside the upload, declared after it).
    connection::Registration addStates(connection::StateTable& table);

    // True while a file is held for sending (between its start and its outcome).
    bool holdsFile() const { return holding_; }

private:
    void start(connection::ConnectionLoop& l);
    void awaitAcceptance(connection::ConnectionLoop& l);
    void sendChunk(connection::ConnectionLoop& l);
    void awaitAcknowledgement(connection::ConnectionLoop& l);
    void written(connection::ConnectionLoop& l);
    void failed(connection::ConnectionLoop& l);
    void noAnswer(connection::ConnectionLoop& l);
    void next(connection::ConnectionLoop& l);

    std::string writtenMessage() const;
    std::string failedMessage() const;
    // Cut short from outside: says where it stopped; nothing of a send-all goes on.
    void cut(connection::ConnectionLoop& l, int32_t state, connection::Cut why);

    // Reads the whole file into ImageStream; on failure says why, in the user's words
    // (message), and in a few words for a summary (reason).
    bool load(const std::string& path, std::string& message, std::string& reason);
    // Ends this file: the message, the stream released, on to the next queued row.
    void end(connection::ConnectionLoop& l, const std::string& message, bool ok, const std::string& reason);
    void resetBatch();
    uint32_t available(connection::ConnectionLoop& l) const;
    uint8_t take(connection::ConnectionLoop& l);

    std::shared_ptr<ImageUploadRequest> queue_;
    ImageUploadView& view_;
    RowFileSource rowFile_;

    std::vector<uint8_t> ImageStream;
    size_t position_ = 0;  // ImageStream's read position: file bytes taken for chunks
    bool holding_ = false;
    // The chunk frame: A4 00 and the chunk buffer, sent in one write.
    std::array<uint8_t, kImageChunkFrame> frame_{};
    uint8_t ChunkSum = 0;
    uint32_t UploadStartTick = 0;
    uint32_t taken_ = 0;  // bytes read since the last frame went out
    std::string name_;    // the file name without its directory

    // The row a send-all posted last, to tell "file k of n" when its upload starts.
    struct Queued {
        std::string file;
        uint8_t slot = 0;
        int k = 0;
        int n = 0;
    };
    std::optional<Queued> queued_;
    std::optional<Queued> current_;
    // Outcomes of the send-all running now; failures are summed up when it ends, each
    // with its reason ("f3.imz (not found)").
    int batchWritten_ = 0;
    std::vector<std::string> batchFailed_;
    uint8_t slot_ = 0;
};

}  // namespace orvanta::transfer
