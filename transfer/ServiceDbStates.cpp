/*
 * Registers the connection-loop states that download the service database into "to.bin" and upload
 * it back, one record frame at a time. Each handler returns early until enough reply bytes are
 * buffered, then reads them and moves on with setState. A Deadline callback handles silence, and
 * an onCut callback handles a cut from outside. The handlers share count_, file_, frames_, sent_
 * and acknowledged_. A failure fires the matching stopped event and then throws a runtime_error
 * carrying the message for the user.
 */
#include "transfer/ServiceDbStates.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "transfer/ServiceDb.h"

namespace orvanta::transfer {
namespace {

namespace state = connection::state;
using connection::ConnectionLoop;

constexpr uint8_t kUploadOpenAck = 0x45;
constexpr uint8_t kRecordAck = 0x46;

// For example, 0x45 becomes "0x45". The 8-byte buffer holds those four characters and the
// terminator.
std::string hexByte(uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

// With kReplyTimeoutMs at 5000 this reads "for 5 seconds". Integer division drops any part second.
std::string silenceFor() { return "for " + std::to_string(ServiceDbTransfer::kReplyTimeoutMs / 1000) + " seconds"; }

}  // namespace

std::optional<std::string> ServiceDbTransfer::uploadRefusal(const db::FileRead& file, const std::string& path) {
    const std::string nothingSent = " Nothing was sent to the module.";
    switch (file.result) {
    case db::FileRead::Result::Read: break;
    case db::FileRead::Result::Absent:
        return "Nothing to upload: there is no \"" + path + "\". Download the database or add an item first." +
               nothingSent;
    case db::FileRead::Result::Failed: return file.message + nothingSent;
    }
    // The module erases its database before the records arrive, so an empty file would leave it
    // empty.
    if (file.bytes.empty())
        return "\"" + path + "\" holds no service items; the module's database is not erased for nothing." +
               nothingSent;
    const std::string notDb = "\"" + path + "\" is not a service database: ";
    // This check is stricter than parse's rounding. A 300-byte file is refused here, although
    // parse would read it as 2 records.
    if (file.bytes.size() % db::kRecordSize != 0)
        return notDb + "its " + std::to_string(file.bytes.size()) + " bytes are not whole records of " +
               std::to_string(db::kRecordSize) + " bytes." + nothingSent;
    const size_t records = file.bytes.size() / db::kRecordSize;
    for (size_t i = 0; i < records; ++i) {
        const std::span<const uint8_t> record(file.bytes.data() + i * db::kRecordSize, db::kRecordSize);
        if (!db::unpack(record))
            return notDb + "record " + std::to_string(i + 1) + " of " + std::to_string(records) +
                   " lacks the service item mark." + nothingSent;
    }
    return std::nullopt;
}

ServiceDbTransfer::ServiceDbTransfer(std::string path, ServiceDbEvents events)
    : path_(std::move(path)), events_(std::move(events)) {}

void ServiceDbTransfer::stopDownload(const std::string& why) {
    // The event fires before the throw, so the owner hears downloadStopped even though the handler
    // never returns.
    if (events_.downloadStopped) events_.downloadStopped();
    throw std::runtime_error("Service database download stopped: " + why + " \"" +
                             std::filesystem::path(path_).filename().string() +
                             "\" was not changed.");
}

void ServiceDbTransfer::stopUpload(const std::string& why) {
    // acknowledged_ counts the confirmed frames. For example, with 3 frames and a wrong answer to
    // frame 2, the message reads "took 1 of 3 records".
    const size_t took = acknowledged_, of = frames_;
    file_.clear();
    if (events_.uploadStopped) events_.uploadStopped();
    throw std::runtime_error("Service database upload stopped: " + why + " The module took " + std::to_string(took) +
                             " of " + std::to_string(of) + " records; upload again to give it the whole database.");
}

namespace {
std::string cutReason(connection::Cut why) {
    switch (why) {
    case connection::Cut::OtherRequest: return "another request was sent before it ended.";
    case connection::Cut::LinkLost: return "the link to the module was lost.";
    case connection::Cut::Disconnected: return "the connection was ended.";
    }
    // Reached only for a Cut value outside the three listed cases, and then the message has no
    // reason text.
    return {};
}
}  // namespace

void ServiceDbTransfer::cutDownload(int32_t state, connection::Cut why) {
    // A cut while still in DownloadDb is reported as a download that never started, not as one
    // that stopped partway.
    if (state == connection::state::DownloadDb) {
        if (events_.downloadStopped) events_.downloadStopped();
        throw std::runtime_error("Service database download did not start: " + cutReason(why) + " \"" +
                                 std::filesystem::path(path_).filename().string() + "\" was not changed.");
    }
    stopDownload(cutReason(why));
}

void ServiceDbTransfer::cutUpload(int32_t state, connection::Cut why) {
    if (state == connection::state::UploadDbEnd) {
        // Every record went out (the last one is never acknowledged): it is done.
        file_.clear();
        // A cut here fires uploaded with sent_ and throws nothing, so the owner gets no
        // uploadStopped.
        if (events_.uploaded) events_.uploaded(sent_);
        return;
    }
    if (state == connection::state::UploadDb) {
        if (events_.uploadStopped) events_.uploadStopped();
        throw std::runtime_error("Service database upload did not start: " + cutReason(why) +
                                 " Nothing was sent to the module.");
    }
    stopUpload(cutReason(why));
}

connection::Registration ServiceDbTransfer::addStates(connection::StateTable& table) {
    connection::Registration r;
    // --- Download -------------------------------------------------------------------
    r += table.add(state::DownloadDb, [](ConnectionLoop& l) {
        // Sends whatever command the current request carries.
        l.sendCommand(l.request().RequestCommand);
        l.setState(state::DownloadDbCount);
    });
    r += table.add(
        state::DownloadDbCount,
        [this](ConnectionLoop& l) {
            if (l.received() < 2) return;
            // The low byte is read in its own statement because the order in which the operands of
            // | are evaluated is unspecified. Bytes 82 01 give L = 0x0182 = 386, which leaves a
            // 258-byte database.
            const uint8_t low = l.readByte();
            count_ = static_cast<uint16_t>(low | l.readByte() << 8);
            l.setState(state::DownloadDbBody);
        },
        connection::Deadline{kReplyTimeoutMs, [this](ConnectionLoop&) {
            stopDownload("no answer from the module " + silenceFor() + ".");
        }});
    r += table.add(
        state::DownloadDbBody,
        [this](ConnectionLoop& l) {
            if (l.received() < count_) return;
            // The bytes after the database are not read; the next request's purge drops them.
            std::vector<uint8_t> bytes(db::downloadSize(count_));
            l.read(bytes);
            // The loop is set idle before the write, so a write failure leaves it idle when
            // stopDownload throws. downloaded fires only after writeFile has returned.
            l.setState(connection::kIdleState);
            try {
                db::writeFile(path_, bytes);
            } catch (const std::exception& e) {
                stopDownload(std::string(e.what()) + ".");
            }
            if (events_.downloaded) events_.downloaded();
        },
        connection::Deadline{kReplyTimeoutMs, [this](ConnectionLoop& l) {
            // The message reports how many bytes were buffered when the silence began.
            stopDownload("the module sent " + std::to_string(l.received()) + " of " + std::to_string(count_) +
                                " bytes, then nothing " + silenceFor() + ".");
        }});

    // --- Upload ---------------------------------------------------------------------
    // The file is read before anything is sent: without it the module's database would
    // be erased with nothing to put in its place.
    r += table.add(state::UploadDb, [this](ConnectionLoop& l) {
        db::FileRead f = db::readFile(path_);
        // A refusal throws before any command goes out, so the module's database stays as it is.
        // No uploadStopped event fires for a refusal.
        if (auto refused = uploadRefusal(f, path_)) throw std::runtime_error(*refused);
        file_ = std::move(f.bytes);
        // The refusal check guarantees whole records, so here frames_ equals the number of
        // records.
        frames_ = db::uploadFrameCount(file_.size());
        sent_ = acknowledged_ = 0;
        l.sendCommand(l.request().RequestCommand);
        l.setState(state::UploadDbOpened);
    });
    r += table.add(
        state::UploadDbOpened,
        [this](ConnectionLoop& l) {
            if (l.received() < 1) return;
            const uint8_t ack = l.readByte();
            if (ack != kUploadOpenAck)
                stopUpload("the module answered " + hexByte(ack) + " instead of " + hexByte(kUploadOpenAck) + " to " +
                           std::string(connection::exchangeName(connection::cmd::RestoreDefaultDb)) + ".");
            // stopUpload never returns, so only an answer of 0x45 reaches this line.
            l.setState(state::UploadDbStart);
        },
        connection::Deadline{kReplyTimeoutMs, [this](ConnectionLoop&) {
            stopUpload("no answer from the module to " +
                       std::string(connection::exchangeName(connection::cmd::RestoreDefaultDb)) + " " + silenceFor() +
                       ".");
        }});
    r += table.add(state::UploadDbStart, [this](ConnectionLoop& l) {
        // Entering this state always restarts the count from frame 0.
        sent_ = acknowledged_ = 0;
        l.setState(state::UploadDbRecord);
    });
    r += table.add(state::UploadDbRecord, [this](ConnectionLoop& l) {
        // The frame index is sent_ before the increment: frames are 0-based on the link but
        // 1-based in messages.
        l.sendCommand(connection::cmd::DbRecord, db::uploadPayload(file_, sent_));
        ++sent_;
        l.expectReply("record " + std::to_string(sent_) + " of the service database");
        // The last frame's acknowledgement is not awaited.
        l.setState(sent_ < frames_ ? state::UploadDbRecordAck : state::UploadDbEnd);
    });
    r += table.add(
        state::UploadDbRecordAck,
        [this](ConnectionLoop& l) {
            if (l.received() < 1) return;
            const uint8_t ack = l.readByte();
            if (ack != kRecordAck)
                stopUpload("the module answered " + hexByte(ack) + " instead of " + hexByte(kRecordAck) + " to record " +
                           std::to_string(sent_) + ".");
            ++acknowledged_;
            l.setState(state::UploadDbNext);
        },
        connection::Deadline{kReplyTimeoutMs, [this](ConnectionLoop&) {
            stopUpload("no answer from the module to record " + std::to_string(sent_) + " " + silenceFor() + ".");
        }});
    r += table.add(state::UploadDbNext, [this](ConnectionLoop& l) {
        l.setState(sent_ < frames_ ? state::UploadDbRecord : state::UploadDbEnd);
    });
    r += table.add(state::UploadDbEnd, [this](ConnectionLoop& l) {
        file_.clear();
        // shrink_to_fit frees the copy's storage as well as its contents.
        file_.shrink_to_fit();
        // The loop is idle before uploaded runs, so the owner's handler sees the transfer as
        // finished.
        l.setState(connection::kIdleState);
        if (events_.uploaded) events_.uploaded(sent_);
    });

    // Cut short from outside (a lost link included), each step says where it stopped.
    for (int32_t s : {state::DownloadDb, state::DownloadDbCount, state::DownloadDbBody})
        table.onCut(s, [this, s](ConnectionLoop&, connection::Cut why) { cutDownload(s, why); });
    for (int32_t s : {state::UploadDb, state::UploadDbOpened, state::UploadDbStart, state::UploadDbRecord,
                      state::UploadDbRecordAck, state::UploadDbNext, state::UploadDbEnd})
        table.onCut(s, [this, s](ConnectionLoop&, connection::Cut why) { cutUpload(s, why); });
    return r;
}

}  // namespace orvanta::transfer
