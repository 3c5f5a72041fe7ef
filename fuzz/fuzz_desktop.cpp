// The dashboard layout as a reply or a .dsk file brings it, then what the page does with
// it: pages selected, types changed and editors applied as the rest of the input says.
#include "fuzz/FuzzCodec.h"
#include "fuzz/FuzzLink.h"
#include "records/Desktop.h"

using namespace orvanta::records::desktop;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvanta::fuzz::fuzzCodec<Codec>(data, size);
    DesktopRecord record{};
    std::copy_n(data, std::min(size, record.size()), record.begin());
    DesktopLayout layout;
    const CornerItems corners = layout.take(record);
    orvanta::fuzz::Input in(std::span<const uint8_t>(data, size));
    in.bytes(record.size());
    auto index = [&in](int count) { return static_cast<int>(in.byte() % (count + 3)) - 1; };  // -1, and past the end
    while (!in.empty()) {
        const int page = index(kPageCount);
        switch (in.byte() % 3) {
        case 0: (void)layout.select(page); break;
        case 1: layout.changeType(page, index(kPageTypeCount)); break;
        case 2: {
            const PageView view = layout.select(page);
            if (!view.editor || !validPage(page)) break;
            EditorValues v;
            v.title = index(3);
            v.main = index(34);
            for (int& item : v.items) item = index(34);
            layout.apply(page, *view.editor, v);
            break;
        }
        }
    }
    // Whatever was done, the bytes sent and taken back give the same layout.
    const DesktopRecord sent = layout.build(corners, -1, -1);
    DesktopLayout back;
    (void)back.take(sent);
    if (back.build(corners, -1, -1) != sent) __builtin_trap();
    return 0;
}
