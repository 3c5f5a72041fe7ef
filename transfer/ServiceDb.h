#pragma once
// The service database: the module's maintenance items, each a 128-byte ServiceRecord
// (the same layout in the file "to.bin" and on the link), and the file that is both the
// local working copy and what an upload sends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/Description.h"

namespace orvanta::transfer::db {

constexpr size_t kRecordSize = 128;
constexpr uint32_t kMagic = 0xF2DA7325;   // bytes 25 73 DA F2
constexpr size_t kNameOffset = 12;
constexpr size_t kNameField = 116;        // the name and its terminator
constexpr size_t kNameMax = 100;          // characters written; the rest are dropped
constexpr uint16_t kNoDays = 0xFFFF;      // read as 0 days
constexpr const char* kFileName = "to.bin";

// The editors' ranges.
constexpr int kKmMin = 1, kKmMax = 1000000;
constexpr int kMilesMin = 1, kMilesMax = 500000;
constexpr int kHoursMax = 65535, kDaysMax = 65535;

// ServiceRecord: one item as the file and the link carry it.
using ServiceRecord = std::array<uint8_t, kRecordSize>;

struct ServiceItem {
    std::string name;       // Windows-1251 bytes, without the terminator
    uint32_t distance = 0;  // km
    uint16_t hours = 0;     // engine hours
    uint16_t days = 0;
    bool operator==(const ServiceItem&) const = default;
};

// magic, distance, hours, days, the name cut to kNameMax bytes and a zero; zeros after it.
ServiceRecord pack(const ServiceItem& item);
// The item of a record; none when the magic is not kMagic. A record cut short by the end
// of its file reads its missing bytes as zeros.
std::optional<ServiceItem> unpack(std::span<const uint8_t> record);

// One record as a codec: an item without the mark reads as an empty item.
struct Codec {
    using Record = ServiceRecord;
    using Editors = ServiceItem;
    static void pack(const Editors& e, Record& r) { r = db::pack(e); }
    static Editors unpack(Record& r) { return db::unpack(r).value_or(ServiceItem{}); }
};

// The record's fields: serviceName, distanceKm, motorHours, days (the mark is no field).
const records::CodecDescription<Codec>& description();

// Records in a file of `size` bytes: size / 128 to the nearest, halves to even (0 to 64
// bytes hold none; 192 bytes hold two, the second cut short).
size_t recordCount(size_t size);

struct Contents {
    std::vector<ServiceItem> items;
    size_t records = 0;   // records in the file, valid or not
    size_t skipped = 0;   // records without the magic: not listed, dropped by the next rewrite
    bool cutShort = false;  // the last record ends past the end of the file
};
Contents parse(std::span<const uint8_t> file);
// One record per item, in order.
std::vector<uint8_t> serialize(const std::vector<ServiceItem>& items);

// Conversions of the distance editors: 0.62135739 miles per km, nearest, halves to even.
int64_t milesFromKm(int64_t km);
int64_t kmFromMiles(int64_t miles);
// "Miles" (item 1) of the configuration's distance unit; anything else, no choice
// included, is kilometres.
constexpr bool milesMode(int distanceUnitIndex) { return distanceUnitIndex == 1; }
// The distance an item gets from the editors: the km box, or in miles mode the km of the
// miles box (the box the user types into).
int64_t distanceFromEditors(bool miles, int64_t kmBox, int64_t milesBox);

// --- The file ------------------------------------------------------------------------

// Larger files are not a database this tool or the module wrote.
constexpr size_t kMaxFileSize = 1u << 20;

struct FileRead {
    enum class Result { Read, Absent, Failed } result = Result::Absent;
    std::vector<uint8_t> bytes;
    std::string message;  // why it failed
};
// The whole file, or Absent when there is none, or Failed with the reason.
FileRead readFile(const std::string& path);

// Replaces the file with bytes as a whole: written beside it and renamed over it, so a
// failure leaves the previous copy intact. Throws records::BackupFileError with the message.
void writeFile(const std::string& path, std::span<const uint8_t> bytes);

// --- The link ------------------------------------------------------------------------

// The download reply starts with a 16-bit count L (low byte first) of all its bytes, the
// count included; the database is the L - 128 bytes after the count (none for L <= 128).
size_t downloadSize(uint16_t count);

// The upload sends the file in 128-byte frames, at least one, the last completed with
// zeros: 0xA6, 0x82, 0x46, index (low 8 bits of the frame number), 128 bytes.
size_t uploadFrameCount(size_t fileSize);
std::vector<uint8_t> uploadPayload(std::span<const uint8_t> file, size_t frame);  // index + 128 bytes

}  // namespace orvanta::transfer::db
