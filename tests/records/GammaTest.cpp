// The gamma sets: what each "Set GAMMA" sends for the editors' start values and after
// each preset, with the presets held within the editors' ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/Gamma.h"

using namespace orvanta::records::gamma;
using Bytes = std::vector<uint8_t>;

namespace {

// Payloads of every length become a vector, so one Case type can compare them.
template <size_t N>
Bytes bytes(const std::array<uint8_t, N>& a) {
    return {a.begin(), a.end()};
}

// Each int is cast to uint8_t, keeping its low eight bits.
template <size_t N>
Bytes bytes(const Values<N>& v) {
    Bytes out;
    for (int x : v) out.push_back(static_cast<uint8_t>(x));
    return out;
}

// a is taken by value, so the caller's vector is left as it was.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(GammaPayload, EachSetAndPresetSendsItsBytes) {
    namespace i81 = ili9481;
    namespace hx = hx8357;
    namespace i86 = ili9486;
    // Each controller's editors start from values of their own. The three start payloads below
    // show what each one sends before any preset.
    const auto start81 = startValues(i81::kEditors);
    const auto startHx = startValues(hx::kEditors);
    const auto start86 = startValues(i86::kEditors);
    // Editors with values of their own, to see what a preset leaves alone.
    i86::Editors edited86 = start86;
    // Giving every editor 100 plus its index makes values that a preset leaves alone stand out. In
    // the R61581 case, positions 11 to 15 show 110 to 114 and positions 26 to 30 show 125 to 129.
    for (size_t i = 0; i < edited86.size(); ++i) edited86[i] = static_cast<int>(100 + i);

    // The default C preset sends these 16 bytes twice, then 0 and 1, making 34 bytes.
    const Bytes hxDefaultC{0, 21, 29, 42, 49, 66, 76, 83, 69, 64, 59, 50, 46, 40, 36, 3};
    struct Case {
        const char* what;
        Bytes sent;
        Bytes expected;
    };
    // ILI-9481 payloads are 12 bytes from 20 editors, HX-8357 payloads are 34 bytes, and ILI-9486
    // payloads are 30 bytes. The ILI-9486 presets start from edited86, not from the start values.
    const Case cases[] = {
        {"ILI-9481 start values", bytes(i81::payload(start81)),
         {0x77, 0x77, 0x00, 0x07, 0x0F, 0x00, 0x00, 0x42, 0x42, 0x74, 0x00, 0x1E}},
        {"Def HX-8375B", bytes(i81::payload(applyPreset(i81::kEditors, start81, i81::kDefHx8375b))),
         {0x00, 0x67, 0x04, 0x70, 0x00, 0x1E, 0x37, 0x01, 0x77, 0x07, 0x0F, 0x00}},
        {"Def ILI-9481", bytes(i81::payload(applyPreset(i81::kEditors, start81, i81::kDefIli9481))),
         {0x00, 0x32, 0x36, 0x45, 0x06, 0x16, 0x37, 0x75, 0x77, 0x54, 0x0C, 0x00}},
        {"nibble pairs at their maximum", bytes(i81::payload(applyPreset(i81::kEditors, start81, i81::Editors{
                                              7, 7, 0, 7, 7, 0, 0, 0, 15, 31, 7, 7, 0, 0, 0, 0, 0, 0, 15, 31}))),
         {0x77, 0x07, 0x70, 0x00, 0x0F, 0x1F, 0x77, 0x00, 0x00, 0x00, 0x0F, 0x1F}},

        {"HX-8357 start values", bytes(hx::payload(startHx)), concat(Bytes(33, 0x00), {0x01})},
        {"Set default GAMMA (C)", bytes(hx::payload(applyPreset(hx::kEditors, startHx, hx::kDefaultC))),
         concat(concat(hxDefaultC, hxDefaultC), {0, 1})},
        {"Set default GAMMA D", bytes(hx::payload(applyPreset(hx::kEditors, startHx, hx::kDefaultD))),
         {11, 12, 17, 29, 37, 55, 67, 75, 78, 71, 65, 57, 53, 49, 46, 33,
          28, 29, 29, 38, 49, 68, 78, 86, 68, 63, 57, 51, 49, 46, 40, 29, 224, 0}},

        {"ILI-9486 start values", bytes(i86::payload(start86)),
         {0x0F, 0x24, 0x1C, 0x0A, 0x0F, 0x08, 0x44, 0x87, 0x32, 0x0F, 0x10, 0x06, 0x1A, 0x07, 0x00,
          0x0F, 0x38, 0x30, 0x09, 0x0F, 0x0F, 0x4E, 0x77, 0x3C, 0x07, 0x4C, 0x05, 0x23, 0x1B, 0x00}},
        {"Def ILI-9486: 136 held at 135",
         bytes(i86::payload(applyPreset(i86::kEditors, edited86, i86::kDefIli9486))),
         {15, 36, 28, 10, 15, 8, 67, 0x87, 50, 15, 16, 6, 15, 7, 0, 15, 56, 48, 9, 15, 15, 78, 119, 60, 7, 16, 5, 35, 27, 0}},
        {"Def ILI 9481 NEW",
         bytes(i86::payload(applyPreset(i86::kEditors, edited86, i86::kDefIli9481New))),
         {15, 36, 20, 10, 15, 8, 68, 135, 55, 15, 25, 6, 26, 7, 0, 15, 56, 20, 9, 15, 15, 50, 119, 45, 7, 76, 5, 35, 27, 0}},
        {"Def R61581 keeps positions 11-15 and 26-30",
         bytes(i86::payload(applyPreset(i86::kEditors, edited86, i86::kDefR61581))),
         {0, 8, 22, 107, 4, 9, 25, 7, 0, 50, 110, 111, 112, 113, 114,
          7, 25, 9, 100, 11, 22, 8, 0, 50, 0, 125, 126, 127, 128, 129}},
    };
    // The label is streamed after EXPECT_EQ, so a failing case is named.
    for (const Case& c : cases) EXPECT_EQ(c.sent, c.expected) << c.what;
}

TEST(GammaPayload, PresetsAreHeldWithinEachEditorsRange) {
    // What the editors keep of an out-of-range preset: the maximum of each one's range.
    const auto held = applyPreset(ili9486::kEditors, startValues(ili9486::kEditors), Values<30>{
        200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
        200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200});
    // With every ILI-9486 preset value at 200, editors 7 and 8 are held at 135 and every other
    // editor at 127.
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], i == 7 || i == 8 ? 135 : 127) << ili9486::kEditors[i].editor;
    const auto hx = applyPreset(hx8357::kEditors, startValues(hx8357::kEditors), Values<34>{
        300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300,
        300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300});
    // For HX-8357 with 300 everywhere, editor 31 stops at 127, while editors 32 and 33 stop at
    // 255.
    EXPECT_EQ(hx[31], 127);
    EXPECT_EQ(hx[32], 255);
    EXPECT_EQ(hx[33], 255);
}

}  // namespace
