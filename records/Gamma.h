#pragma once
// The three gamma sets of the module's LCD controller families: each set's editors (name,
// range, start value, in the order the payload takes them), the payload its "Set GAMMA"
// sends, and the preset value sets that fill it. No widgets: the page copies its editors
// into an Editors array when the set is sent, and a preset's result back into them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/EditorRules.h"

namespace orvanta::records::gamma {

// One spin edit of a set. Every gamma editor's range starts at 0.
struct SpinEditor {
    std::string_view editor;  // the spin edit's object name
    int max;
    int start;
};

// What the editors of a set hold, one value per editor in position order.
template <size_t N>
using Values = std::array<int, N>;

// A preset value that leaves its editor as it is.
constexpr int kKeep = -1;

template <size_t N>
constexpr Values<N> startValues(const std::array<SpinEditor, N>& layout) {
    Values<N> v{};
    for (size_t i = 0; i < N; ++i) v[i] = layout[i].start;
    return v;
}

// The editors after a preset: each value held within its editor's range (a spin edit
// clamps what it is given), kKeep leaving that editor's value.
template <size_t N>
constexpr Values<N> applyPreset(const std::array<SpinEditor, N>& layout, Values<N> editors, const Values<N>& preset) {
    for (size_t i = 0; i < N; ++i)
        if (preset[i] != kKeep) editors[i] = static_cast<int>(spinValue(preset[i], 0, layout[i].max));
    return editors;
}

// --- "ILI-9481 / HX-8375B" (GroupBox31): 20 editors, 12 bytes -------------------------
// Bytes 1-4 and 7-10 carry two editors each (high nibble, low nibble); bytes 5, 6, 11
// and 12 one editor each. Bytes 1-6 are the "VRP" half, 7-12 the "VRN" half.
namespace ili9481 {

constexpr size_t kEditorCount = 20;
constexpr size_t kPayloadSize = 12;
using Editors = Values<kEditorCount>;
using Payload = std::array<uint8_t, kPayloadSize>;

inline constexpr std::array<SpinEditor, kEditorCount> kEditors{{
    {"SpinEdit7", 7, 7},   {"SpinEdit19", 7, 7},  // byte 1
    {"SpinEdit8", 7, 7},   {"SpinEdit20", 7, 7},  // byte 2
    {"SpinEdit9", 7, 0},   {"SpinEdit21", 7, 0},  // byte 3
    {"SpinEdit10", 7, 0},  {"SpinEdit22", 7, 7},  // byte 4
    {"SpinEdit11", 15, 15},                       // byte 5
    {"SpinEdit12", 31, 0},                        // byte 6
    {"SpinEdit13", 7, 0},  {"SpinEdit23", 7, 0},  // byte 7
    {"SpinEdit14", 7, 4},  {"SpinEdit24", 7, 2},  // byte 8
    {"SpinEdit15", 7, 4},  {"SpinEdit25", 7, 2},  // byte 9
    {"SpinEdit16", 7, 7},  {"SpinEdit26", 7, 4},  // byte 10
    {"SpinEdit17", 15, 0},                        // byte 11
    {"SpinEdit18", 31, 30},                       // byte 12
}};

// Where each payload byte comes from: the editor (or high-nibble editor) and the
// low-nibble editor, -1 for a byte of one editor.
struct ByteSource {
    int first;
    int second;
};
inline constexpr std::array<ByteSource, kPayloadSize> kBytes{{
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, -1}, {9, -1},
    {10, 11}, {12, 13}, {14, 15}, {16, 17}, {18, -1}, {19, -1},
}};

// "Def HX-8375B" (Button34) and "Def ILI-9481" (Button36).
inline constexpr Editors kDefHx8375b{0, 0, 6, 7, 0, 4, 7, 0, 0, 30, 3, 7, 0, 1, 7, 7, 0, 7, 15, 0};
inline constexpr Editors kDefIli9481{0, 0, 3, 2, 3, 6, 4, 5, 6, 22, 3, 7, 7, 5, 7, 7, 5, 4, 12, 0};

// A pair byte is the low 8 bits of first × 16 + second.
Payload payload(const Editors& editors);

}  // namespace ili9481

// --- "HX-8357C/HX-8357D" (GroupBox32): 34 editors, one byte each ----------------------
// Positions 1-16 "VRP", 17-32 "VRN", 33 "SGN _ SGP", 34 "GMA_ RELOAD".
namespace hx8357 {

constexpr size_t kEditorCount = 34;
constexpr size_t kBlockSize = 16;
using Editors = Values<kEditorCount>;
using Payload = std::array<uint8_t, kEditorCount>;

constexpr std::array<SpinEditor, kEditorCount> makeEditors() {
    // Object names are written out so that they stay searchable.
    constexpr std::array<std::string_view, kEditorCount> names{
        "SpinEdit41", "SpinEdit42", "SpinEdit43", "SpinEdit44", "SpinEdit45", "SpinEdit46", "SpinEdit47",
        "SpinEdit48", "SpinEdit49", "SpinEdit50", "SpinEdit51", "SpinEdit52", "SpinEdit53", "SpinEdit54",
        "SpinEdit55", "SpinEdit56", "SpinEdit57", "SpinEdit58", "SpinEdit59", "SpinEdit60", "SpinEdit61",
        "SpinEdit62", "SpinEdit63", "SpinEdit64", "SpinEdit65", "SpinEdit66", "SpinEdit67", "SpinEdit68",
        "SpinEdit69", "SpinEdit70", "SpinEdit71", "SpinEdit72", "SpinEdit73", "SpinEdit74"};
    std::array<SpinEditor, kEditorCount> layout{};
    for (size_t i = 0; i < kEditorCount; ++i) layout[i] = {names[i], i < 2 * kBlockSize ? 127 : 255, i == 33 ? 1 : 0};
    return layout;
}
inline constexpr std::array<SpinEditor, kEditorCount> kEditors = makeEditors();

// "Set default GAMMA" and "Set default GAMMA С" (Button33, Button35).
inline constexpr Editors kDefaultC{0, 21, 29, 42, 49, 66, 76, 83, 69, 64, 59, 50, 46, 40, 36, 3,
                                   0, 21, 29, 42, 49, 66, 76, 83, 69, 64, 59, 50, 46, 40, 36, 3, 0, 1};
// "Set default GAMMA D" (Button185654444).
inline constexpr Editors kDefaultD{11, 12, 17, 29, 37, 55, 67, 75, 78, 71, 65, 57, 53, 49, 46, 33,
                                   28, 29, 29, 38, 49, 68, 78, 86, 68, 63, 57, 51, 49, 46, 40, 29, 224, 0};

Payload payload(const Editors& editors);

}  // namespace hx8357

// --- "ILI-9486/ILI-9481 NEW" (GroupBox33): 30 editors, one byte each ------------------
// Positions 1-15 "VRP", 16-30 "VRN". SpinEdit90 is not part of the set.
namespace ili9486 {

constexpr size_t kEditorCount = 30;
constexpr size_t kBlockSize = 15;
using Editors = Values<kEditorCount>;
using Payload = std::array<uint8_t, kEditorCount>;

inline constexpr std::array<SpinEditor, kEditorCount> kEditors{{
    {"SpinEdit75", 127, 15},  {"SpinEdit76", 127, 36},  {"SpinEdit77", 127, 28},  {"SpinEdit78", 127, 10},
    {"SpinEdit79", 127, 15},  {"SpinEdit80", 127, 8},   {"SpinEdit81", 127, 68},  {"SpinEdit82", 135, 135},
    {"SpinEdit83", 135, 50},  {"SpinEdit84", 127, 15},  {"SpinEdit85", 127, 16},  {"SpinEdit86", 127, 6},
    {"SpinEdit87", 127, 26},  {"SpinEdit88", 127, 7},   {"SpinEdit89", 127, 0},
    {"SpinEdit91", 127, 15},  {"SpinEdit92", 127, 56},  {"SpinEdit93", 127, 48},  {"SpinEdit94", 127, 9},
    {"SpinEdit95", 127, 15},  {"SpinEdit96", 127, 15},  {"SpinEdit97", 127, 78},  {"SpinEdit98", 127, 119},
    {"SpinEdit99", 127, 60},  {"SpinEdit100", 127, 7},  {"SpinEdit101", 127, 76}, {"SpinEdit102", 127, 5},
    {"SpinEdit103", 127, 35}, {"SpinEdit104", 127, 27}, {"SpinEdit105", 127, 0},
}};

// "Def ILI-9486" (Button555121): 136 at position 8 is more than its editor holds.
inline constexpr Editors kDefIli9486{15, 36, 28, 10, 15, 8, 67, 136, 50, 15, 16, 6, 15, 7, 0,
                                     15, 56, 48, 9, 15, 15, 78, 119, 60, 7, 16, 5, 35, 27, 0};
// "Def ILI 9481 NEW" (Button64335455).
inline constexpr Editors kDefIli9481New{15, 36, 20, 10, 15, 8, 68, 135, 55, 15, 25, 6, 26, 7, 0,
                                        15, 56, 20, 9, 15, 15, 50, 119, 45, 7, 76, 5, 35, 27, 0};
// "Def R61581" (Button1822222): positions 11-15 and 26-30 keep their values.
inline constexpr Editors kDefR61581{0, 8, 22, 107, 4, 9, 25, 7, 0, 50, kKeep, kKeep, kKeep, kKeep, kKeep,
                                    7, 25, 9, 100, 11, 22, 8, 0, 50, 0, kKeep, kKeep, kKeep, kKeep, kKeep};

Payload payload(const Editors& editors);

}  // namespace ili9486

}  // namespace orvanta::records::gamma
