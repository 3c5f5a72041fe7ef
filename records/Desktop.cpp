#include "records/Desktop.h"

#include <algorithm>

#include "records/EditorRules.h"

namespace orvanta::records::desktop {

const TypeEditorInfo* editorFor(int type) {
    for (const TypeEditorInfo& e : kEditors)
        if (e.type == type) return &e;
    return nullptr;
}

PageView DesktopLayout::select(int page) const {
    PageView v;
    if (!validPage(page) || marker(page) != kPageOn) return v;
    const int type = static_cast<int>(typeCode(page)) - kTypeCodeBase;
    v.radio = type;
    v.editorPage = type >= 0 && type < kPageTypeCount ? type : PageOff;
    v.editor = editorFor(type);
    if (v.editor) {
        // A stored 255 (no selection) or a code past a list shows as no selection.
        for (int n = 0; n < v.editor->itemCount; ++n) v.values.items[static_cast<size_t>(n)] = item(page, n + 1);
        v.values.main = mainItems[static_cast<size_t>(page)];
        v.values.title = titleModes[static_cast<size_t>(page)];
    }
    return v;
}

void DesktopLayout::changeType(int page, int type) {
    if (!validPage(page) || type < 0 || type >= kPageTypeCount) return;
    const size_t e = entry(page);
    pageTable[e] = static_cast<uint8_t>(kTypeCodeBase + type);
    for (size_t n = 1; n <= 4; ++n) pageTable[e + n] = static_cast<uint8_t>(n);
    pageTable[e + 5] = type == PageOff ? 0 : kPageOn;
}

void DesktopLayout::apply(int page, const TypeEditorInfo& editor, const EditorValues& values) {
    if (!validPage(page)) return;
    const size_t e = entry(page);
    pageTable[e] = static_cast<uint8_t>(kTypeCodeBase + editor.type);
    for (int n = 0; n < 4; ++n)
        pageTable[e + 1 + static_cast<size_t>(n)] =
            n < editor.itemCount ? indexByte(values.items[static_cast<size_t>(n)]) : uint8_t{1};
    pageTable[e + 5] = kPageOn;
    mainItems[static_cast<size_t>(page)] = indexByte(values.main);
    titleModes[static_cast<size_t>(page)] = indexByte(values.title);
}

DesktopRecord DesktopLayout::build(const CornerItems& corners, int rect4Main, int rect4Title) const {
    DesktopRecord r{};
    std::copy(pageTable.begin(), pageTable.end(), r.begin());
    for (size_t i = 0; i < corners.size(); ++i) r[kCornerOffset + i] = indexByte(corners[i]);
    r[kSentMainOffset] = indexByte(rect4Main);
    r[kSentTitleOffset] = indexByte(rect4Title);
    std::copy(mainItems.begin(), mainItems.end(), r.begin() + kMainItemsOffset);
    std::copy(titleModes.begin(), titleModes.end(), r.begin() + kTitleModesOffset);
    return r;
}

CornerItems DesktopLayout::take(const DesktopRecord& r) {
    std::copy_n(r.begin(), pageTable.size(), pageTable.begin());
    std::copy_n(r.begin() + kMainItemsOffset, mainItems.size(), mainItems.begin());
    std::copy_n(r.begin() + kTitleModesOffset, titleModes.size(), titleModes.begin());
    CornerItems corners{};
    for (size_t i = 0; i < corners.size(); ++i) corners[i] = r[kCornerOffset + i];
    return corners;
}

}  // namespace orvanta::records::desktop
