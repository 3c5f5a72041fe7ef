// Record files as "orvanta write RECORD FILE" and "orvanta restore" read them: any bytes
// shown as fields, turned into the save payload, and compared with another record field
// by field.
#include <algorithm>

#include "cli/RecordCatalogue.h"
#include "records/SysConfig.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const cli::RecordKind& kind : cli::recordKinds()) {
        const std::span<const uint8_t> record = bytes.first(std::min(size, kind.size));
        (void)kind.fields(record).dump();
        (void)kind.derived(record).dump();
        if (kind.savePayload(record).size() != kind.requests->savePayload) __builtin_trap();
    }
    records::SysRecord module{}, file{};
    std::copy_n(data, std::min(size, module.size()), module.begin());
    if (size > module.size()) std::copy_n(data + module.size(), std::min(size - module.size(), file.size()), file.begin());
    const auto changes = records::diff(records::sys::description(), module, file);
    if (changes.empty() != (module == file)) __builtin_trap();
    return 0;
}
