#pragma once
// The records "orvanta read" and "orvanta write" know: each names its requests in the
// catalogue (connection/Requests.h) and its codec in records/, which turns the bytes
// into named fields for --json and, where the module takes a save in another shape
// than it sends the record, into the save payload. Nothing here is the record's own
// knowledge: a new record is one more row.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Json.h"
#include "connection/Requests.h"

namespace orvanta::cli {

struct RecordKind {
    std::string_view name;   // on the command line: "turbo-timer"
    std::string_view words;  // in messages: "turbo timer"
    const connection::RecordRequests* requests;
    size_t size;             // bytes of the record as the module sends it (and a file holds it)
    // The codec's editors struct of the record, as JSON.
    Json (*fields)(std::span<const uint8_t> record);
    // What the save request carries for these record bytes.
    std::vector<uint8_t> (*savePayload)(std::span<const uint8_t> record);
};

const std::vector<RecordKind>& recordKinds();
// nullptr when no record has that name.
const RecordKind* findRecord(std::string_view name);
// "coding, logo, ...", for help texts and messages.
std::string recordNames();

}  // namespace orvanta::cli
