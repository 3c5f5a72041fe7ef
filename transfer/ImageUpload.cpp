#include "transfer/ImageUpload.h"

#include <algorithm>
#include <filesystem>

#include "records/FileAccess.h"
#include "records/Rounding.h"

namespace orvanta::transfer {

using connection::ConnectionLoop;
namespace state = connection::state;

namespace {

// The file's own name; on Windows after either separator.
std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

uint8_t chunkSum(std::span<const uint8_t> data) {
    uint8_t sum = 0;
    for (uint8_t b : data) sum = static_cast<uint8_t>(sum + b);
    return sum;
}

std::string uploadTimeLeft(uint32_t bytesLeft, uint32_t bytesPerSecond) {
    if (bytesPerSecond == 0) return "--:--";
    const uint64_t s = (static_cast<uint64_t>(bytesLeft) + bytesPerSecond - 1) / bytesPerSecond;
    auto two = [](uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (s >= 3600) return std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
    return std::to_string(s / 60) + ":" + two(s % 60);
}

std::string uploadFigures(uint32_t position, uint32_t size, uint32_t bytesPerSecond) {
    const uint32_t percent = size ? static_cast<uint32_t>(uint64_t{position} * 100 / size) : 100;
    return std::to_string(position) + " of " + std::to_string(size) + " bytes (" + std::to_string(percent) + "%), " +
           std::to_string(bytesPerSecond) + " bytes/s, " +
           uploadTimeLeft(size - std::min(position, size), bytesPerSecond) + " left";
}

namespace {
std::string cutReason(connection::Cut why) {
    switch (why) {
    case connection::Cut::OtherRequest: return "another request came first";
    case connection::Cut::LinkLost: return "the link to the module was lost";
    case connection::Cut::Disconnected: return "the connection was ended";
    }
    return {};
}
}  // namespace

ImageUpload::ImageUpload(std::shared_ptr<ImageUploadRequest> queue, ImageUploadView& view, RowFileSource rowFile)
    : queue_(std::move(queue)), view_(view), rowFile_(std::move(rowFile)) {
    frame_[0] = kImageChunkLead;
    frame_[1] = 0x00;
}

connection::Registration ImageUpload::addStates(connection::StateTable& table) {
    const connection::Deadline giveUp{kImageNoAnswerMs, [this](ConnectionLoop& l) { noAnswer(l); }};
    connection::Registration r = table.add(state::ImageUpload, [this](ConnectionLoop& l) { start(l); });
    r += table.add(state::ImageAccepted, [this](ConnectionLoop& l) { awaitAcceptance(l); }, giveUp);
    r += table.add(state::ImageChunk, [this](ConnectionLoop& l) { sendChunk(l); });
    r += table.add(state::ImageChunkAck, [this](ConnectionLoop& l) { awaitAcknowledgement(l); }, giveUp);
    r += table.add(state::ImageWritten, [this](ConnectionLoop& l) { written(l); });
    r += table.add(state::ImageFailed, [this](ConnectionLoop& l) { failed(l); });
    r += table.add(state::ImageUploadAll, [this](ConnectionLoop& l) { next(l); });
    for (int32_t s : {state::ImageUpload, state::ImageAccepted, state::ImageChunk, state::ImageChunkAck,
                      state::ImageWritten, state::ImageFailed, state::ImageUploadAll})
        table.onCut(s, [this, s](ConnectionLoop& l, connection::Cut why) { cut(l, s, why); });
    return r;
}

// State 240.
void ImageUpload::start(ConnectionLoop& l) {
    connection::RequestFields& r = l.request();
    current_.reset();
    if (queued_ && queued_->file == r.RequestFileName && queued_->slot == r.RequestDisk) current_ = queued_;
    queued_.reset();
    // A single Send, or the first file of a send-all, starts the count afresh: nothing of
    // an earlier send-all is summed up with it.
    if (!current_ || current_->k == 1) resetBatch();
    name_ = baseName(r.RequestFileName);
    slot_ = r.RequestDisk;
    std::string why, reason;
    // A file that is not there (or cannot be read, or is empty) is reported and skipped:
    // the loop does not sit in this state waiting for it, and a send-all goes on with its
    // next row. An empty file is not sent: it would leave the slot with nothing but zeros.
    if (!load(r.RequestFileName, why, reason)) {
        end(l, why, false, reason);
        return;
    }
    l.beginExchange();
    taken_ = 0;
    position_ = 0;
    holding_ = true;
    view_.uploadStarted(name_, static_cast<uint32_t>(ImageStream.size()));
    const auto start = imageStartFrame(r.RequestDisk);
    l.send(start);
    l.setState(state::ImageAccepted);
    std::string message = "Loading file " + name_ + " to External Flash...";
    if (current_ && current_->n > 1)
        message += " (file " + std::to_string(current_->k) + " of " + std::to_string(current_->n) + ")";
    view_.uploadMessage(message);
}

// State 242: the module accepts with 0xA3 and one more byte; anything before is skipped.
void ImageUpload::awaitAcceptance(ConnectionLoop& l) {
    if (available(l) < 2) return;
    if (take(l) != kImageStartLead) return;
    take(l);  // the byte after it says nothing more; taken so no one mistakes it for a stray
    UploadStartTick = l.nowMs();
    l.setState(state::ImageChunk);
}

// State 243: the next 1024 bytes of the file, zeros after its end, header and data in one write.
void ImageUpload::sendChunk(ConnectionLoop& l) {
    l.beginExchange();
    taken_ = 0;
    const size_t n = std::min(kImageChunkData, ImageStream.size() - position_);
    uint8_t* data = frame_.data() + 2;
    std::copy_n(ImageStream.data() + position_, n, data);
    std::fill(data + n, data + kImageChunkData, uint8_t{0});
    ChunkSum = chunkSum(std::span<const uint8_t>(data, kImageChunkData));
    const auto chunks = static_cast<uint32_t>((ImageStream.size() + kImageChunkData - 1) / kImageChunkData);
    l.send(frame_, {static_cast<uint32_t>(position_ / kImageChunkData) + 1, chunks, ChunkSum});
    position_ += n;
    l.setState(state::ImageChunkAck);
    view_.chunkSent(static_cast<uint32_t>(position_));
}

// State 244: A4 and the module's sum of the chunk.
void ImageUpload::awaitAcknowledgement(ConnectionLoop& l) {
    const uint32_t in = available(l);
    if (in < 2) {
        view_.acknowledgementPending(in);
        return;
    }
    if (take(l) != kImageChunkLead) return;
    // Bytes per second since the module accepted the start, halves to even.
    const uint32_t ticks = l.nowMs() - UploadStartTick;
    const double speed = records::roundHalfEven(static_cast<double>(position_) * 1000.0 / (static_cast<double>(ticks) + 1.0));
    view_.chunkAcknowledged(static_cast<uint32_t>(position_), static_cast<uint32_t>(speed));
    const uint8_t sum = take(l);
    if (sum != ChunkSum) l.setState(state::ImageFailed);
    else l.setState(position_ < ImageStream.size() ? state::ImageChunk : state::ImageWritten);
}

namespace {
constexpr const char* kSumDiffered = "the module's sum of a chunk differed; the rest was not sent";
}  // namespace

std::string ImageUpload::writtenMessage() const { return "File " + name_ + " written"; }

std::string ImageUpload::failedMessage() const {
    return "File " + name_ + " error: the module's sum of a chunk differed, so slot " + std::to_string(slot_) +
           " holds only part of the file. Send it again; if that fails too, check the cable or the link.";
}

// State 246.
void ImageUpload::written(ConnectionLoop& l) { end(l, writtenMessage(), true, {}); }

// State 247: the module summed the chunk otherwise. The rest of the file is not sent.
void ImageUpload::failed(ConnectionLoop& l) { end(l, failedMessage(), false, kSumDiffered); }

// The deadline of states 242 and 244.
void ImageUpload::noAnswer(ConnectionLoop& l) {
    end(l, "No answer from the module while writing " + name_, false, "no answer from the module");
}

void ImageUpload::end(ConnectionLoop& l, const std::string& message, bool ok, const std::string& reason) {
    view_.uploadMessage(message);
    ImageOutcome outcome{name_, slot_, ok, reason, static_cast<uint32_t>(position_),
                         static_cast<uint32_t>(ImageStream.size())};
    std::vector<uint8_t>().swap(ImageStream);
    position_ = 0;
    holding_ = false;
    if (current_) {
        if (ok) ++batchWritten_;
        else batchFailed_.push_back((name_.empty() ? "(no file)" : name_) + " (" + reason + ")");
    }
    current_.reset();
    view_.uploadEnded(outcome);
    l.setState(state::ImageUploadAll);
}

void ImageUpload::resetBatch() {
    batchWritten_ = 0;
    batchFailed_.clear();
}

// Another request, a lost link or "Disconnect" in the middle: the file stops where it
// is, and so does a send-all (its rows left are dropped, so none goes out later by
// surprise).
void ImageUpload::cut(ConnectionLoop& l, int32_t state, connection::Cut why) {
    const std::string reason = cutReason(why);
    const int rowsLeft = queue_->waiting();
    std::string message;
    ImageOutcome outcome{name_, slot_, false, "stopped: " + reason, static_cast<uint32_t>(position_),
                         static_cast<uint32_t>(ImageStream.size())};
    bool ended = false;
    if (state == state::ImageWritten || state == state::ImageFailed) {
        // The file's outcome was in before the cut: that is what is said.
        const bool ok = state == state::ImageWritten;
        message = ok ? writtenMessage() : failedMessage();
        outcome.written = ok;
        outcome.why = ok ? std::string() : kSumDiffered;
        ended = true;
    } else if (holding_) {
        message = "Stopped writing " + name_ + " at " + std::to_string(position_) + " of " +
                  std::to_string(ImageStream.size()) + " bytes: " + reason + ". Slot " + std::to_string(slot_) +
                  " holds only part of it; send it again.";
        ended = true;
    } else if (state == state::ImageUpload) {
        const std::string name = baseName(l.request().RequestFileName);
        message = (name.empty() ? std::string("The image") : name) + " was not sent: " + reason + ".";
        outcome = ImageOutcome{name, l.request().RequestDisk, false, "not sent: " + reason, 0, 0};
        ended = true;
    }
    if (rowsLeft > 0)
        message += (message.empty() ? "" : " ") + std::string("The send-all stopped: ") + std::to_string(rowsLeft) +
                   (rowsLeft == 1 ? " more file was" : " more files were") + " not sent.";
    std::vector<uint8_t>().swap(ImageStream);
    position_ = 0;
    holding_ = false;
    current_.reset();
    queued_.reset();
    queue_->clear();
    resetBatch();
    if (!message.empty()) view_.uploadMessage(message);
    if (ended) view_.uploadEnded(outcome);
}

// State 248: the next row of a send-all does what its Send does; with none left, idle.
void ImageUpload::next(ConnectionLoop& l) {
    const int takenBefore = queue_->taken;
    const std::optional<int> row = queue_->takeNext();
    if (!row) {
        // A send-all's failures would each be replaced at once by the next file's
        // message: name them together once it is over.
        const size_t total = static_cast<size_t>(batchWritten_) + batchFailed_.size();
        if (!batchFailed_.empty() && total > 1) {
            std::string names;
            for (const std::string& f : batchFailed_) names += (names.empty() ? "" : ", ") + f;
            view_.uploadMessage(std::to_string(batchWritten_) + " of " + std::to_string(total) +
                                " files written; not written: " + names);
        }
        resetBatch();
        l.setState(connection::kIdleState);
        return;
    }
    connection::RequestFields& r = l.request();
    r.RequestFileName = rowFile_ ? rowFile_(*row) : std::string();
    r.RequestDisk = kImageSlotOfRow[static_cast<size_t>(*row)];
    queued_ = Queued{r.RequestFileName, r.RequestDisk, takenBefore + 1, queue_->taken + queue_->waiting()};
    l.setState(state::ImageUpload);
}

bool ImageUpload::load(const std::string& path, std::string& why, std::string& reason) {
    std::vector<uint8_t>().swap(ImageStream);
    if (path.empty()) {
        why = "No file chosen";
        reason = "no file chosen";
        return false;
    }
    const std::string shown = "File " + name_;
    records::files::Whole file = records::files::readRegularFile(path, kImageMaxBytes);
    using Result = records::files::Whole::Result;
    switch (file.result) {
    case Result::Read:
        ImageStream = std::move(file.bytes);
        if (ImageStream.empty()) {
            why = shown + " is empty: nothing was sent, and slot " + std::to_string(slot_) + " keeps what it holds";
            reason = "empty";
            return false;
        }
        return true;
    case Result::NotFound: why = shown + " not found"; reason = "not found"; break;
    case Result::Folder: why = shown + " cannot be read: it is a folder"; reason = "cannot be read: it is a folder"; break;
    case Result::NotRegular:
        why = shown + " cannot be read: it is not a regular file";
        reason = "cannot be read: it is not a regular file";
        break;
    case Result::TooLarge:
        why = shown + " is too large for a flash disk (" + std::to_string(file.size) + " bytes)";
        reason = "too large for a flash disk";
        break;
    case Result::Failed: why = shown + " cannot be read: " + file.error; reason = "cannot be read: " + file.error; break;
    }
    return false;
}

uint32_t ImageUpload::available(ConnectionLoop& l) const {
    const uint32_t received = l.received();
    return received > taken_ ? received - taken_ : 0;
}

uint8_t ImageUpload::take(ConnectionLoop& l) {
    ++taken_;
    return l.readByte();
}

}  // namespace orvanta::transfer
