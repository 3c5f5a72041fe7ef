#pragma once
// The records "orvanta read" and "orvanta write" know: each names its requests in the
// catalogue (connection/Requests.h) and its description in records/, which turns the
// bytes into the fields the window shows, by their keys, for --json; and, where the
// module takes a save in another shape than it sends the record, its save payload.
// Nothing here is the record's own knowledge: a new record is one more row.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Json.h"
#include "connection/Requests.h"
#include "records/Description.h"

namespace orvanta::cli {

struct RecordKind {
    std::string_view name;   // on the command line: "turbo-timer"
    std::string_view words;  // in messages: "turbo timer"
    const connection::RecordRequests* requests;
    size_t size;             // bytes of the record as the module sends it (and a file holds it)
    const records::Description& (*description)();
    // What the save request carries for these record bytes.
    std::vector<uint8_t> (*savePayload)(std::span<const uint8_t> record);

    // The fields as the window shows them, by key, as a JSON object.
    Json fields(std::span<const uint8_t> record) const;
    // The figures the window computes from them and shows beside them (a gear's speed,
    // a calibration row's K), by key; null where the window shows none.
    Json derived(std::span<const uint8_t> record) const;
    bool hasDerived() const { return !description().derived().empty(); }
};

// A field's value as JSON: a check box as true or false, a number as the editor shows
// it, a list's item as its text (null with none), a text without its blanks.
Json fieldJson(const records::Field& f, const records::Value& shown);

const std::vector<RecordKind>& recordKinds();
// nullptr when no record has that name.
const RecordKind* findRecord(std::string_view name);
// "coding, logo, ...", for help texts and messages.
std::string recordNames();

}  // namespace orvanta::cli
