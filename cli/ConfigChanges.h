#pragma once
// What a restore changes in the module's system configuration, field by field in
// words, from the two records unpacked as the "Config" page would show them.
#include <string>
#include <vector>

#include "records/Records.h"

namespace orvanta::cli {

struct FieldChange {
    std::string field;  // "Car model"
    std::string from;   // as the module holds it
    std::string to;     // as the file holds it
};

// Every field whose value differs, in the record's order. Bytes no field shows are
// named by their offsets as one more entry, so that no difference goes unmentioned.
std::vector<FieldChange> configChanges(const records::SysRecord& module, const records::SysRecord& file);

}  // namespace orvanta::cli
