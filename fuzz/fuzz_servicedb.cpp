// "to.bin" as a file of any content: parsed into items, written back, parsed again; the
// download reply's count and the upload's frames for a file of that size; the names
// through Windows-1251 and back.
#include <algorithm>

#include "transfer/Cp1251.h"
#include "transfer/ServiceDb.h"

using namespace orvanta::transfer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const db::Contents c = db::parse(file);
    if (c.items.size() + c.skipped != c.records || c.records != db::recordCount(size)) __builtin_trap();
    // What a rewrite writes reads back as the same items (names cut to what the tool
    // writes), nothing skipped or cut short.
    const std::vector<uint8_t> again = db::serialize(c.items);
    const db::Contents back = db::parse(again);
    std::vector<db::ServiceItem> expected = c.items;
    for (db::ServiceItem& item : expected) item.name.resize(std::min(item.name.size(), db::kNameMax));
    if (back.items != expected || back.skipped != 0 || back.cutShort) __builtin_trap();
    for (const db::ServiceItem& item : c.items) {
        const std::u16string text = cp1251::decode(item.name);
        const cp1251::Encoded enc = cp1251::encode(text);
        if (enc.refusedAt || enc.bytes != item.name) __builtin_trap();
    }
    if (size >= 2) {
        const uint16_t count = static_cast<uint16_t>(data[0] | data[1] << 8);
        if (db::downloadSize(count) > count) __builtin_trap();
    }
    const size_t frames = db::uploadFrameCount(size);
    for (size_t f = 0; f < frames; ++f)
        if (db::uploadPayload(file, f).size() != 1 + db::kRecordSize) __builtin_trap();
    return 0;
}
