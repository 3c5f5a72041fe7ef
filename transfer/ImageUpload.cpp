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

ImageUpload::ImageUpload(std::shared_ptr<ImageUploadRequest> queue, ImageUploadView& view, RowFileSource rowFile)
    : queue_(std::move(queue)), view_(view), rowFile_(std::move(rowFile)) {
    frame_[0] = kImageChunkLead;
    frame_[1] = 0x00;
}

std::shared_ptr<ImageUpload> ImageUpload::addStates(connection::StateTable& table,
                                                    std::shared_ptr<ImageUploadRequest> queue, ImageUploadView& view,
                                                    RowFileSource rowFile) {
    auto u = std::make_shared<ImageUpload>(std::move(queue), view, std::move(rowFile));
    const connection::Deadline giveUp{kImageNoAnswerMs, [u](ConnectionLoop& l) { u->noAnswer(l); }};
    table.add(state::ImageUpload, [u](ConnectionLoop& l) { u->start(l); });
    table.add(state::ImageAccepted, [u](ConnectionLoop& l) { u->awaitAcceptance(l); }, giveUp);
    table.add(state::ImageChunk, [u](ConnectionLoop& l) { u->sendChunk(l); });
    table.add(state::ImageChunkAck, [u](ConnectionLoop& l) { u->awaitAcknowledgement(l); }, giveUp);
    table.add(state::ImageWritten, [u](ConnectionLoop& l) { u->written(l); });
    table.add(state::ImageFailed, [u](ConnectionLoop& l) { u->failed(l); });
    table.add(state::ImageUploadAll, [u](ConnectionLoop& l) { u->next(l); });
    return u;
}

// State 240.
void ImageUpload::start(ConnectionLoop& l) {
    connection::RequestFields& r = l.request();
    current_.reset();
    if (queued_ && queued_->file == r.RequestFileName && queued_->slot == r.RequestDisk) current_ = queued_;
    queued_.reset();
    if (current_ && current_->k == 1) {
        batchWritten_ = 0;
        batchFailed_.clear();
    }
    name_ = baseName(r.RequestFileName);
    std::string why;
    // A file that is not there (or cannot be read) is reported and skipped: the loop does
    // not sit in this state waiting for it, and a send-all goes on with its next row.
    if (!load(r.RequestFileName, why)) {
        end(l, why, false);
        return;
    }
    l.beginExchange();
    taken_ = 0;
    position_ = 0;
    holding_ = true;
    view_.uploadStarted(static_cast<uint32_t>(ImageStream.size()));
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
    l.send(frame_);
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

// State 246.
void ImageUpload::written(ConnectionLoop& l) { end(l, "File " + name_ + " written", true); }

// State 247: the module summed the chunk otherwise. The rest of the file is not sent.
void ImageUpload::failed(ConnectionLoop& l) { end(l, "File " + name_ + " error", false); }

// The deadline of states 242 and 244.
void ImageUpload::noAnswer(ConnectionLoop& l) {
    end(l, "No answer from the module while writing " + name_, false);
}

void ImageUpload::end(ConnectionLoop& l, const std::string& message, bool ok) {
    view_.uploadMessage(message);
    std::vector<uint8_t>().swap(ImageStream);
    position_ = 0;
    holding_ = false;
    if (current_) {
        if (ok) ++batchWritten_;
        else batchFailed_.push_back(name_.empty() ? "(no file)" : name_);
    }
    current_.reset();
    l.setState(state::ImageUploadAll);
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
        batchWritten_ = 0;
        batchFailed_.clear();
        l.setState(connection::kIdleState);
        return;
    }
    connection::RequestFields& r = l.request();
    r.RequestFileName = rowFile_ ? rowFile_(*row) : std::string();
    r.RequestDisk = kImageSlotOfRow[static_cast<size_t>(*row)];
    queued_ = Queued{r.RequestFileName, r.RequestDisk, takenBefore + 1, queue_->taken + queue_->waiting()};
    l.setState(state::ImageUpload);
}

bool ImageUpload::load(const std::string& path, std::string& why) {
    std::vector<uint8_t>().swap(ImageStream);
    if (path.empty()) {
        why = "No file chosen";
        return false;
    }
    const std::string shown = "File " + name_;
    records::files::Whole file = records::files::readRegularFile(path, kImageMaxBytes);
    using Result = records::files::Whole::Result;
    switch (file.result) {
    case Result::Read:
        ImageStream = std::move(file.bytes);
        return true;
    case Result::NotFound: why = shown + " not found"; break;
    case Result::Folder: why = shown + " cannot be read: it is a folder"; break;
    case Result::NotRegular: why = shown + " cannot be read: it is not a regular file"; break;
    case Result::TooLarge: why = shown + " is too large for a flash disk (" + std::to_string(file.size) + " bytes)"; break;
    case Result::Failed: why = shown + " cannot be read: " + file.error; break;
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
