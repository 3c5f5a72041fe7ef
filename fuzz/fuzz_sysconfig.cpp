// The system configuration record as a reply or a backup file brings it: unpacked as the
// "Config" page shows it (each editor keeping what it can hold), packed again.
#include <algorithm>

#include "records/Convert.h"
#include "records/SysConfig.h"

using namespace orvanta::records;

namespace {
SysRecord round(const SysRecord& in, bool& refused) {
    SysRecord r = in;
    const sys::SysEditors editors = sys::limitToEditors(sys::unpack(r));
    try {
        sys::pack(editors, r);
    } catch (const ConversionError&) {
        refused = true;  // the page says which text is no number, and sends nothing
    }
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SysRecord record{};
    std::copy_n(data, std::min(size, record.size()), record.begin());
    bool refused = false;
    const SysRecord once = round(record, refused);
    if (refused) return 0;
    const SysRecord twice = round(once, refused);
    if (refused || twice != once) __builtin_trap();
    return 0;
}
