/*
 * Turns the dashboard pages' 6-byte entries into what the page shows, writes edits back into them,
 * and assembles or splits the 108-byte record. select reads an entry through the layout's
 * accessors, while changeType and apply overwrite it along with the page's main and title bytes.
 * build and take copy the three stores and the corner bytes to and from their fixed offsets; take
 * never reads bytes 66 and 67. description() builds its field table once: getters read the layout
 * and corners that unpack fills, setters write the stores directly, and rows are sorted into byte
 * order before they are added.
 */
#include "records/Desktop.h"

#include <algorithm>
#include <deque>
#include <string>

#include "records/EditorRules.h"

namespace orvanta::records::desktop {

// A linear search over the four entries of kEditors; PageOff and types 5 to 8 find none and yield
// nullptr.
const TypeEditorInfo* editorFor(int type) {
    for (const TypeEditorInfo& e : kEditors)
        if (e.type == type) return &e;
    return nullptr;
}

PageView DesktopLayout::select(int page) const {
    PageView v;
    // A bad page or a marker other than 164 returns the default view: radio and editor page 0, no
    // editor, and every value -1.
    if (!validPage(page) || marker(page) != kPageOn) return v;
    // A stored code of 19 gives type 3 (OneBig); a code below 16 gives a negative type.
    const int type = static_cast<int>(typeCode(page)) - kTypeCodeBase;
    v.radio = type;
    // The radio keeps the raw type even when it is out of range; only the editor page falls back.
    // For example, code 30 gives radio 14, editor page 0 and no editor.
    v.editorPage = type >= 0 && type < kPageTypeCount ? type : PageOff;
    v.editor = editorFor(type);
    if (v.editor) {
        // A stored 255 (no selection) or a code past a list shows as no selection.
        for (int n = 0; n < v.editor->itemCount; ++n) v.values.items[static_cast<size_t>(n)] = item(page, n + 1);
        // Only bytes 0 to 9 of each 20-byte array belong to pages, indexed by page.
        v.values.main = mainItems[static_cast<size_t>(page)];
        v.values.title = titleModes[static_cast<size_t>(page)];
    }
    return v;
}

void DesktopLayout::changeType(int page, int type) {
    if (!validPage(page) || type < 0 || type >= kPageTypeCount) return;
    const size_t e = entry(page);
    pageTable[e] = static_cast<uint8_t>(kTypeCodeBase + type);
    // The items are reset to 1, 2, 3, 4 whatever the new type edits, and main and title are left
    // alone.
    for (size_t n = 1; n <= 4; ++n) pageTable[e + n] = static_cast<uint8_t>(n);
    pageTable[e + 5] = type == PageOff ? 0 : kPageOn;
}

void DesktopLayout::apply(int page, const TypeEditorInfo& editor, const EditorValues& values) {
    if (!validPage(page)) return;
    const size_t e = entry(page);
    pageTable[e] = static_cast<uint8_t>(kTypeCodeBase + editor.type);
    // Items past the editor's count are written as 1. TwoGraphs, for example, writes its two boxes
    // and then 1, 1.
    for (int n = 0; n < 4; ++n)
        pageTable[e + 1 + static_cast<size_t>(n)] =
            n < editor.itemCount ? indexByte(values.items[static_cast<size_t>(n)]) : uint8_t{1};
    pageTable[e + 5] = kPageOn;
    // indexByte turns each box index into the stored byte, -1 for no selection becoming 255 (as
    // EditorValues states).
    mainItems[static_cast<size_t>(page)] = indexByte(values.main);
    titleModes[static_cast<size_t>(page)] = indexByte(values.title);
}

DesktopRecord DesktopLayout::build(const CornerItems& corners, int rect4Main, int rect4Title) const {
    DesktopRecord r{};
    // The record starts zeroed and each store lands at its offset, so bytes 10 to 19 of both
    // arrays go out exactly as the last take or file left them.
    std::copy(pageTable.begin(), pageTable.end(), r.begin());
    for (size_t i = 0; i < corners.size(); ++i) r[kCornerOffset + i] = indexByte(corners[i]);
    r[kSentMainOffset] = indexByte(rect4Main);
    r[kSentTitleOffset] = indexByte(rect4Title);
    std::copy(mainItems.begin(), mainItems.end(), r.begin() + kMainItemsOffset);
    std::copy(titleModes.begin(), titleModes.end(), r.begin() + kTitleModesOffset);
    return r;
}

CornerItems DesktopLayout::take(const DesktopRecord& r) {
    // These are the same offsets build writes; bytes 66 and 67 are skipped.
    std::copy_n(r.begin(), pageTable.size(), pageTable.begin());
    std::copy_n(r.begin() + kMainItemsOffset, mainItems.size(), mainItems.begin());
    std::copy_n(r.begin() + kTitleModesOffset, titleModes.size(), titleModes.begin());
    CornerItems corners{};
    // Corner bytes widen to int as stored; 255 stays 255 here.
    for (size_t i = 0; i < corners.size(); ++i) corners[i] = r[kCornerOffset + i];
    return corners;
}

const CodecDescription<Codec>& description() {
    // A function-local static, so the lambda runs once, on the first call.
    static const CodecDescription<Codec> d = [] {
        using E = DesktopEditors;
        using R = DesktopRecord;
        // The generated keys and names live as long as the description.
        static std::deque<std::string> texts;
        auto keep = [](std::string s) -> std::string_view { return texts.emplace_back(std::move(s)); };
        CodecDescription<Codec> out("dashboard page");
        std::vector<Row<Codec>> rows;
        auto add = [&](Field f, std::string name, auto get, auto set) {
            f.name = keep(std::move(name));
            rows.push_back({f, {get, set}});
        };
        for (int p = 0; p < static_cast<int>(kPageCount); ++p) {
            const std::string page = "page" + std::to_string(p + 1);
            const std::string shown = "Page " + std::to_string(p + 1);
            // This is the entry's first byte, p * 6. Page 3 (p = 2), for example, has its type at
            // byte 12, its items at 13 to 16 and its marker at 17.
            const auto entry = static_cast<uint16_t>(p * static_cast<int>(kEntrySize));
            const auto at = static_cast<size_t>(p);
            // The getter gives the code minus 16, which may be negative or past kPageTypes; the
            // setter adds 16 back.
            add({keep(page + "Type"), "Page type/ тип страницы", bytesAt(entry),
                 Encoding::Item, Shown::Radio, "RadioGroup12", kPageTypes},
                shown + " type",
                [p](const E& e, const R&) { return Value{int64_t{e.layout.typeCode(p)} - kTypeCodeBase}; },
                [entry](E& e, R&, const Value& v) {
                    e.layout.pageTable[entry] = static_cast<uint8_t>(std::get<int64_t>(v) + kTypeCodeBase);
                });
            for (int n = 1; n <= 4; ++n)
                add({keep(page + "Item" + std::to_string(n)), keep(shown), bytesAt(static_cast<uint16_t>(entry + n)),
                     Encoding::Unsigned, Shown::Plain, {}, {}, {}, {0, 255}},
                    shown + " item " + std::to_string(n),
                    [p, n](const E& e, const R&) { return Value{int64_t{e.layout.item(p, n)}}; },
                    [entry, n](E& e, R&, const Value& v) {
                        e.layout.pageTable[entry + static_cast<size_t>(n)] = static_cast<uint8_t>(std::get<int64_t>(v));
                    });
            // Only 164 reads as on, and the setter writes 164 or 0.
            add({keep(page + "On"), keep(shown), bytesAt(static_cast<uint16_t>(entry + 5)), Encoding::Flag,
                 Shown::Plain},
                shown + " on", [p](const E& e, const R&) { return Value{e.layout.marker(p) == kPageOn}; },
                [entry](E& e, R&, const Value& v) { e.layout.pageTable[entry + 5] = std::get<bool>(v) ? kPageOn : 0; });
            // The byte is 68 + p; page 10, for example, is byte 77.
            add({keep(page + "MainValue"), "Main value", bytesAt(static_cast<uint16_t>(kMainItemsOffset + at)),
                 Encoding::Item, Shown::List, {}, kMainList},
                shown + " main value", [at](const E& e, const R&) { return Value{int64_t{e.layout.mainItems[at]}}; },
                [at](E& e, R&, const Value& v) { e.layout.mainItems[at] = static_cast<uint8_t>(std::get<int64_t>(v)); });
            add({keep(page + "TitleLine"), "Title line", bytesAt(static_cast<uint16_t>(kTitleModesOffset + at)),
                 Encoding::Item, Shown::List, {}, kTitleModes},
                shown + " title line", [at](const E& e, const R&) { return Value{int64_t{e.layout.titleModes[at]}}; },
                [at](E& e, R&, const Value& v) { e.layout.titleModes[at] = static_cast<uint8_t>(std::get<int64_t>(v)); });
        }
        static constexpr std::array<std::string_view, 6> cornerKeys{
            "cornerTopLeft",        "cornerTopRight",        "cornerBottomLeftUpper",
            "cornerBottomRightUpper", "cornerBottomLeftLower", "cornerBottomRightLower"};
        static constexpr std::array<std::string_view, 6> cornerNames{
            "Corner value, top left",          "Corner value, top right",
            "Corner value, bottom left, upper line", "Corner value, bottom right, upper line",
            "Corner value, bottom left, lower line", "Corner value, bottom right, lower line"};
        static constexpr std::array<std::string_view, 6> cornerEditors{"ComboBoxEx1", "ComboBoxEx2", "ComboBoxEx3",
                                                                       "ComboBoxEx4", "ComboBoxEx5", "ComboBoxEx6"};
        for (size_t i = 0; i < cornerKeys.size(); ++i)
            add({cornerKeys[i], "Corner values (all pages)", bytesAt(static_cast<uint16_t>(kCornerOffset + i)),
                 Encoding::Item, Shown::List, cornerEditors[i], kCornerList},
                std::string(cornerNames[i]), [i](const E& e, const R&) { return Value{int64_t{e.corners[i]}}; },
                [i](E& e, R&, const Value& v) { e.corners[i] = static_cast<int>(std::get<int64_t>(v)); });
        // The sort is stable, so rows with the same byte and bit keep the order they were pushed
        // in.
        addInRecordOrder(out, std::move(rows));
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::desktop
