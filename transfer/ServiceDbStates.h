#pragma once
// The service database's download (states 350-352) and upload (380-390). The download
// replaces "to.bin" only once the module's whole database is in; the upload sends a copy
// of "to.bin" taken before the module is told to erase its database, and gives up, saying
// how far it got, on a wrong acknowledgement, when the module stops answering, or when
// the link goes or another request cuts it short.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "connection/ConnectionLoop.h"
#include "transfer/ServiceDb.h"

namespace orvanta::transfer {

// What the owner of "to.bin" hears (on the loop's thread, which is the window's).
// Each transfer ends in exactly one of its two events.
struct ServiceDbEvents {
    std::function<void()> downloaded;        // "to.bin" now holds the module's database
    std::function<void()> downloadStopped;   // it ended short; "to.bin" is unchanged
    std::function<void(size_t records)> uploaded;
    std::function<void()> uploadStopped;     // it ended short; the module may hold part of it
};

class ServiceDbTransfer {
public:
    // No answer for this long ends a transfer.
    static constexpr uint32_t kReplyTimeoutMs = 5000;

    ServiceDbTransfer(std::string path, ServiceDbEvents events);
    ServiceDbTransfer(const ServiceDbTransfer&) = delete;
    ServiceDbTransfer& operator=(const ServiceDbTransfer&) = delete;
    const std::string& path() const { return path_; }

    // States 350-352 and 380-390, which run this transfer while the registration is kept
    // (the owner keeps it beside the transfer, declared after it).
    connection::Registration addStates(connection::StateTable& table);

    // Why an upload of this file must not start, as the message to show; none when it
    // can. The module's database is erased before the records go out, so only a file of
    // whole records, each with the service item mark, may take its place: a missing,
    // unreadable or empty file, or one that is not a service database, is refused.
    static std::optional<std::string> uploadRefusal(const db::FileRead& file, const std::string& path);

private:
    [[noreturn]] void stopDownload(const std::string& why);
    [[noreturn]] void stopUpload(const std::string& why);
    // The download or upload was cut short from outside (state: where it was).
    [[noreturn]] void cutDownload(int32_t state, connection::Cut why);
    void cutUpload(int32_t state, connection::Cut why);

    std::string path_;
    ServiceDbEvents events_;
    uint16_t count_ = 0;           // L of the download reply
    std::vector<uint8_t> file_;    // the copy of "to.bin" being uploaded
    size_t frames_ = 0;            // upload frames in all
    size_t sent_ = 0;              // upload frames sent
    size_t acknowledged_ = 0;
};

}  // namespace orvanta::transfer
