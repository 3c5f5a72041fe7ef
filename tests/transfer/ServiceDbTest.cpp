// The service record, the file "to.bin" and the module's 8-bit names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/Files.h"
#include "transfer/Cp1251.h"
#include "transfer/ServiceDb.h"

using namespace orvanta::transfer;
using namespace orvanta::transfer::db;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// Copies a packed record into a byte vector so that records can be concatenated into a file.
Bytes recordBytes(const ServiceItem& item) {
    const ServiceRecord r = pack(item);
    return Bytes(r.begin(), r.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ServiceRecord, PacksLittleEndianWithTheNameZeroTerminated) {
    // Layout traced here: mark 25 73 DA F2; 0x0001D4C0 little-endian as C0 D4 01 00; 0x1234 as 34
    // 12; 365 = 0x016D as 6D 01; the name from byte 12.
    const ServiceRecord r = pack({"Oil", 0x0001D4C0, 0x1234, 365});
    const Bytes head(r.begin(), r.begin() + 16);
    EXPECT_EQ(head, (Bytes{0x25, 0x73, 0xDA, 0xF2, 0xC0, 0xD4, 0x01, 0x00, 0x34, 0x12, 0x6D, 0x01, 'O', 'i', 'l', 0}));
    // From the name's terminator at byte 15 to byte 127, every byte is zero.
    EXPECT_TRUE(std::all_of(r.begin() + 15, r.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(unpack(r), (ServiceItem{"Oil", 0x0001D4C0, 0x1234, 365}));
}

TEST(ServiceRecord, EdgeCasesOfTheFields) {
    struct Case {
        const char* what;
        ServiceItem stored;
        ServiceItem readBack;
    };
    const std::string hundred(100, 'n');
    // 0xFFFF in the last field reads back as 0, while 0xFFFE survives. Names longer than 100
    // characters are cut to 100, and 8-bit name bytes pass through unchanged.
    const Case cases[] = {
        {"65535 days read back as 0", {"Belt", 90000, 0, 0xFFFF}, {"Belt", 90000, 0, 0}},
        {"65534 days kept", {"Belt", 90000, 0, 0xFFFE}, {"Belt", 90000, 0, 0xFFFE}},
        {"a 100-character name whole", {hundred, 1, 2, 3}, {hundred, 1, 2, 3}},
        {"the 101st character dropped", {hundred + "XYZ", 1, 2, 3}, {hundred, 1, 2, 3}},
        {"an empty name", {"", 4294967295u, 65535, 0}, {"", 4294967295u, 65535, 0}},
        {"Windows-1251 bytes kept", {"\xD1\xE2\xE5\xF7\xE8", 30000, 0, 0}, {"\xD1\xE2\xE5\xF7\xE8", 30000, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(unpack(pack(c.stored)), c.readBack) << c.what;
}

TEST(ServiceRecord, NameRunsToTheFirstZeroAtMost116Bytes) {
    ServiceRecord r = pack({"", 1, 1, 1});
    // The name field runs from byte 12 to the end: 128 - 12 = 116 bytes.
    std::fill(r.begin() + 12, r.end(), 'a');  // no terminator at all
    EXPECT_EQ(unpack(r)->name, std::string(116, 'a'));
    r[12 + 5] = 0;  // bytes after the terminator carry no meaning
    EXPECT_EQ(unpack(r)->name, "aaaaa");
    // Changing the first mark byte makes `unpack` yield nothing.
    r[0] = 0x26;
    EXPECT_FALSE(unpack(r)) << "another magic is not an item";
}

TEST(ServiceFile, RecordCountIsTheSizeOver128RoundedHalfToEven) {
    // recordCount is size/128 rounded half to even: 64 → 0.5 → 0; 65 → 1; 191 → 1.49 → 1; 192 →
    // 1.5 → 2; 320 → 2.5 → 2; 448 → 3.5 → 4.
    const std::pair<size_t, size_t> cases[] = {{0, 0},   {64, 0},  {65, 1},  {128, 1}, {191, 1}, {192, 2},
                                               {256, 2}, {320, 2}, {448, 4}, {1280, 10}};
    for (auto [size, count] : cases) EXPECT_EQ(recordCount(size), count) << size << " bytes";
}

TEST(ServiceFile, InvalidRecordsAreSkippedAndDroppedByTheNextRewrite) {
    Bytes bad = recordBytes({"Ghost", 5, 5, 5});
    // Clearing the last mark byte makes the middle record invalid. `parse` still counts three
    // records but keeps only two items, and `serialize` writes back just those two.
    bad[3] = 0x00;
    const ServiceItem a{"Oil", 15000, 0, 365}, b{"Brakes", 60000, 10, 0};
    const Contents c = parse(concat({recordBytes(a), bad, recordBytes(b)}));
    EXPECT_EQ(c.records, 3u);
    EXPECT_EQ(c.skipped, 1u);
    EXPECT_FALSE(c.cutShort);
    EXPECT_EQ(c.items, (std::vector<ServiceItem>{a, b}));
    EXPECT_EQ(serialize(c.items), concat({recordBytes(a), recordBytes(b)}));
}

TEST(ServiceFile, SizesThatAreNotAMultipleOf128) {
    const ServiceItem a{"Oil", 15000, 0, 365};
    const ServiceItem longName{std::string(100, 'n'), 7, 8, 9};
    const Bytes second = recordBytes(longName);
    // The file is `records` whole copies of `a` followed by the first `secondBytes` bytes of the
    // long-named record.
    auto file = [&](size_t records, size_t secondBytes) {
        Bytes f;
        for (size_t i = 0; i < records; ++i) f = concat({f, recordBytes(a)});
        return concat({f, Bytes(second.begin(), second.begin() + long(secondBytes))});
    };
    struct Case {
        const char* what;
        Bytes file;
        std::vector<ServiceItem> items;
        bool cutShort;
    };
    // A record rounds in only with 64 bytes or more, so its fields are always whole: only
    // its name can be cut, and the missing bytes read as zeros (never another record's).
    const Case cases[] = {
        {"64 bytes: no record", file(0, 64), {}, false},
        {"65 bytes: one, its name cut after 53", file(0, 65), {{std::string(53, 'n'), 7, 8, 9}}, true},
        {"191 bytes: the 63-byte tail ignored", file(1, 63), {a}, false},
        {"192 bytes: 1.5 rounds to 2", file(1, 64), {a, {std::string(52, 'n'), 7, 8, 9}}, true},
        {"198 bytes", file(1, 70), {a, {std::string(58, 'n'), 7, 8, 9}}, true},
        {"320 bytes: 2.5 rounds to 2", file(2, 64), {a, a}, false},
    };
    // The kept name lengths follow from the tail minus its 12 field bytes: 65 → 53, 64 → 52, 70 →
    // 58. For 320 bytes, 2.5 rounds down, so the 64-byte tail adds nothing and nothing is cut
    // short.
    for (const Case& c : cases) {
        const Contents got = parse(c.file);
        EXPECT_EQ(got.items, c.items) << c.what;
        EXPECT_EQ(got.cutShort, c.cutShort) << c.what;
    }
}

TEST(ServiceLink, DownloadTakesLMinus128BytesAfterTheCount) {
    // downloadSize is L-128, never below zero: 129 → 1, while 128, 2 and 0 all give 0. 65535 gives
    // 65407.
    const std::pair<uint16_t, size_t> cases[] = {{1408, 1280}, {129, 1}, {128, 0}, {2, 0}, {0, 0}, {65535, 65407}};
    for (auto [count, bytes] : cases) EXPECT_EQ(downloadSize(count), bytes) << "L = " << count;
}

TEST(ServiceLink, UploadFramesCoverTheFileAtLeastOnce) {
    // uploadFrameCount is the size over 128 rounded up, and at least 1: 1280 → 10, 200 → 2, 0 → 1.
    EXPECT_EQ(uploadFrameCount(1280), 10u);
    EXPECT_EQ(uploadFrameCount(0), 1u) << "an empty file still sends one frame";
    EXPECT_EQ(uploadFrameCount(200), 2u);

    Bytes file(200);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i + 1);
    // A payload is 129 bytes: the index, then 128 bytes of the file from index*128. For frame 1 of
    // 200 bytes, that is 72 file bytes (128..199) and then 56 zeros.
    const Bytes second = uploadPayload(file, 1);
    ASSERT_EQ(second.size(), 129u);
    EXPECT_EQ(second[0], 1);
    EXPECT_EQ(Bytes(second.begin() + 1, second.begin() + 73), Bytes(file.begin() + 128, file.end()));
    EXPECT_EQ(Bytes(second.begin() + 73, second.end()), Bytes(56, 0)) << "filler";
    EXPECT_EQ(uploadPayload({}, 0), Bytes(129, 0));
    // Only the index's low 8 bits are sent: 256 → 0, 259 → 3.
    EXPECT_EQ(uploadPayload({}, 256)[0], 0) << "the index is the low 8 bits";
    EXPECT_EQ(uploadPayload({}, 259)[0], 3);
}

TEST(ServiceDistance, MilesAndKilometresRoundHalfToEven) {
    // Round-half-to-even conversion makes 9320 miles → 14999 km → 9320 miles stable. 15000 km
    // shows as 9320 miles and comes back as 14999.
    EXPECT_EQ(kmFromMiles(9320), 14999);
    EXPECT_EQ(milesFromKm(14999), 9320) << "9320 miles is stored as 14999 km and shows 9320 miles again";
    EXPECT_EQ(milesFromKm(15000), 9320);
    EXPECT_EQ(kmFromMiles(milesFromKm(15000)), 14999) << "15000 km in miles mode: the km box shows 14999";
    EXPECT_EQ(milesFromKm(1000000), 621357);
    EXPECT_EQ(milesFromKm(0), 0);
    // km mode, also before any configuration read (no item selected): the km box as it is.
    for (int unit : {-1, 0, 2}) EXPECT_EQ(distanceFromEditors(milesMode(unit), 15000, 9000), 15000) << unit;
    EXPECT_EQ(distanceFromEditors(milesMode(1), 15000, 9320), 14999);
}

TEST(ServiceNames, Windows1251BothWays) {
    // Every byte has a character, and goes back to the same byte.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(cp1251::encode(cp1251::decode(uint8_t(b))), uint8_t(b)) << b;
    const std::pair<char16_t, uint8_t> cases[] = {
        {u'A', 0x41}, {u'А', 0xC0}, {u'я', 0xFF}, {u'Ё', 0xA8}, {u'ё', 0xB8}, {u'№', 0xB9},
        {u'€', 0x88}, {u'Ґ', 0xA5}, {u'і', 0xB3}, {u'—', 0x97}, {u'«', 0xAB}, {u'\u00A0', 0xA0},
    };
    for (auto [c, b] : cases) {
        EXPECT_EQ(cp1251::encode(c), b) << int(c);
        EXPECT_EQ(cp1251::decode(b), c) << int(b);
    }
    EXPECT_EQ(cp1251::encode(u"Свечи зажигания").bytes, "\xD1\xE2\xE5\xF7\xE8 \xE7\xE0\xE6\xE8\xE3\xE0\xED\xE8\xFF");
    for (char16_t c : {u'ä', u'ß', u'ł', u'中'}) EXPECT_FALSE(cp1251::encode(c)) << int(c);
    // A string's encoding reports the position of the first character it cannot encode: 0 for "Öl
    // filter", 4 for "Oil ä".
    const cp1251::Encoded refused = cp1251::encode(u"Öl filter");
    EXPECT_EQ(refused.refusedAt, 0u);
    EXPECT_EQ(cp1251::encode(u"Oil ä").refusedAt, 4u);
}

// Gives each test its own scratch directory for files on disk.
class ServiceFileOnDisk : public ::testing::Test {
protected:
    orvanta::test::ScratchDir dir;
};

TEST_F(ServiceFileOnDisk, ReadsWholeFilesAndSaysWhyNot) {
    const fs::path p = dir / kFileName;
    // `readFile` reports three outcomes: Absent when nothing is there, Read with the whole
    // contents, or Failed with a message.
    EXPECT_EQ(readFile(p.string()).result, FileRead::Result::Absent);

    const Bytes bytes = serialize({{"Oil", 1, 2, 3}, {"Air", 4, 5, 6}});
    writeFile(p.string(), bytes);
    const FileRead f = readFile(p.string());
    EXPECT_EQ(f.result, FileRead::Result::Read);
    EXPECT_EQ(f.bytes, bytes);

    fs::remove(p);
    fs::create_directory(p);
    const FileRead d = readFile(p.string());
    EXPECT_EQ(d.result, FileRead::Result::Failed);
    EXPECT_EQ(d.message, "Cannot open file \"" + p.string() + "\". It is not a regular file.");

    const fs::path big = dir / "big.bin";
    // One byte over kMaxFileSize is enough for the read to fail.
    std::ofstream(big, std::ios::binary) << std::string(kMaxFileSize + 1, 'x');
    EXPECT_EQ(readFile(big.string()).result, FileRead::Result::Failed);
}

}  // namespace
