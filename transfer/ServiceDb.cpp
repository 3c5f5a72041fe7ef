/*
 * Packs and unpacks the 128-byte service records, low byte first, and turns a whole file into
 * items and items back into file bytes. parse uses recordCount's rounding, so a file whose size is
 * not a multiple of 128 can still yield a final record that is cut short and zero-filled. The
 * remaining functions serve the editors and the link: they convert distances, read and replace
 * "to.bin" through the records backup-file helpers, and size and fill the frames that carry the
 * database.
 */
#include "transfer/ServiceDb.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "records/Convert.h"
#include "records/Rounding.h"
#include "records/SysBackup.h"
#include "transfer/Cp1251.h"

namespace orvanta::transfer::db {
namespace {

constexpr double kMilesPerKm = 0.62135739;

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

ServiceRecord pack(const ServiceItem& item) {
    // The value-initialised array is all zeros, so the name is always followed by at least 16 zero
    // bytes, because kNameMax (100) is less than the 116-byte field.
    ServiceRecord r{};
    put32(&r[0], kMagic);
    put32(&r[4], item.distance);
    put16(&r[8], item.hours);
    put16(&r[10], item.days);
    const size_t n = std::min(item.name.size(), kNameMax);
    std::copy_n(item.name.begin(), n, r.begin() + kNameOffset);
    return r;
}

std::optional<ServiceItem> unpack(std::span<const uint8_t> record) {
    ServiceRecord r{};
    // A short record is copied into a zeroed array, so its missing bytes read as zeros. Bytes
    // beyond 128 are ignored.
    std::copy_n(record.begin(), std::min(record.size(), kRecordSize), r.begin());
    if (get32(&r[0]) != kMagic) return std::nullopt;
    ServiceItem item;
    item.distance = get32(&r[4]);
    item.hours = get16(&r[8]);
    const uint16_t days = get16(&r[10]);
    item.days = days == kNoDays ? 0 : days;
    const auto name = r.begin() + kNameOffset;
    // The name runs to the first zero in the 116-byte field, or fills the whole field when no zero
    // is found.
    item.name.assign(name, std::find(name, name + kNameField, uint8_t{0}));
    return item;
}

const records::CodecDescription<Codec>& description() {
    using namespace records;
    // Built on the first call and kept as a function-local static, so every caller shares one
    // description.
    static const CodecDescription<Codec> d = [] {
        using access::member;
        CodecDescription<Codec> out("service");
        out.add({"serviceName", "Service item name", bytesAt(kNameOffset, kNameField), Encoding::Text, Shown::Text,
                 "Edit14"},
                [](const ServiceItem& e, const ServiceRecord&) { return Value{toUtf8(cp1251::decode(e.name))}; },
                [](ServiceItem& e, ServiceRecord&, const Value& v) {
                    // The item keeps the name as Windows-1251 bytes, so the editor's UTF-8 goes
                    // through UTF-16 to Windows-1251 here, and the reverse on display.
                    e.name = cp1251::encode(toUtf16(std::get<std::string>(v))).bytes;
                });
        out.add({"distanceKm", "Distance Km", bytesAt(4, 4), Encoding::Unsigned, Shown::Spin, "SpinEdit120", {}, "km",
                 {kKmMin, kKmMax}},
                member<Codec>(&ServiceItem::distance));
        out.add({"motorHours", "Time Motor hours", bytesAt(8, 2), Encoding::Unsigned, Shown::Spin, "SpinEdit121", {},
                 {}, {0, kHoursMax}},
                member<Codec>(&ServiceItem::hours));
        out.add({"days", "Days", bytesAt(10, 2), Encoding::Unsigned, Shown::Spin, "SpinEdit123", {}, {},
                 {0, kDaysMax}},
                member<Codec>(&ServiceItem::days));
        return out;
    }();
    return d;
}

size_t recordCount(size_t size) {
    const size_t whole = size / kRecordSize;
    const size_t rest = size % kRecordSize;
    // For 200 bytes, whole is 1 and rest is 72, which is more than 64, so there are 2 records. For
    // 192 bytes, rest ties at 64 and whole 1 is odd, so 2. For 320 bytes, whole 2 is even, so 2.
    // For 64 bytes, 0.
    if (rest > kRecordSize / 2) return whole + 1;
    if (rest == kRecordSize / 2) return whole + (whole % 2);
    return whole;
}

Contents parse(std::span<const uint8_t> file) {
    Contents c;
    c.records = recordCount(file.size());
    for (size_t i = 0; i < c.records; ++i) {
        const size_t from = i * kRecordSize;
        // A record is only added by rounding up when rest is above 0, so from stays below the file
        // size and subspan stays in range. Only the last record can be short.
        const std::span<const uint8_t> bytes = file.subspan(from, std::min(kRecordSize, file.size() - from));
        if (bytes.size() < kRecordSize) c.cutShort = true;
        if (auto item = unpack(bytes)) c.items.push_back(std::move(*item));
        else ++c.skipped;
    }
    return c;
}

std::vector<uint8_t> serialize(const std::vector<ServiceItem>& items) {
    std::vector<uint8_t> out;
    out.reserve(items.size() * kRecordSize);
    for (const ServiceItem& item : items) {
        const ServiceRecord r = pack(item);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// 100 km times 0.62135739 is 62.14, giving 62 miles. Back again, 62 divided by 0.62135739 is
// 99.78, giving 100 km. A round trip need not return the starting value.
int64_t milesFromKm(int64_t km) { return static_cast<int64_t>(records::roundHalfEven(double(km) * kMilesPerKm)); }

int64_t kmFromMiles(int64_t miles) {
    return static_cast<int64_t>(records::roundHalfEven(double(miles) / kMilesPerKm));
}

int64_t distanceFromEditors(bool miles, int64_t kmBox, int64_t milesBox) {
    return miles ? kmFromMiles(milesBox) : kmBox;
}

FileRead readFile(const std::string& path) {
    namespace fs = std::filesystem;
    FileRead r;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // The type is checked before ec, so a missing path counts as Absent whatever ec holds. Any
    // other status failure is Failed.
    if (st.type() == fs::file_type::not_found) return r;  // Absent
    r.result = FileRead::Result::Failed;
    if (ec) {
        r.message = "Cannot open file \"" + path + "\". " + ec.message();
        return r;
    }
    if (st.type() != fs::file_type::regular) {
        r.message = "Cannot open file \"" + path + "\". It is not a regular file.";
        return r;
    }
    // One byte above the limit, so the check below can tell a file of exactly kMaxFileSize bytes
    // from a longer one.
    std::vector<uint8_t> buf(kMaxFileSize + 1);
    try {
        buf.resize(records::loadBackupFile(path, buf));
    } catch (const records::BackupFileError& e) {
        r.message = e.what();
        return r;
    }
    if (buf.size() > kMaxFileSize) {
        r.message = "Cannot open file \"" + path + "\". It is larger than " + std::to_string(kMaxFileSize) +
                    " bytes, too large for a service database.";
        return r;
    }
    r.result = FileRead::Result::Read;
    r.bytes = std::move(buf);
    return r;
}

void writeFile(const std::string& path, std::span<const uint8_t> bytes) { records::saveBackupFile(path, bytes); }

// For L = 130 the database is 2 bytes. The guard keeps an L of 128 or less from wrapping the
// unsigned subtraction.
size_t downloadSize(uint16_t count) { return count > kRecordSize ? count - kRecordSize : 0; }

// Rounds up: 0 bytes give 1 frame, 128 give 1, and 129 give 2.
size_t uploadFrameCount(size_t fileSize) { return std::max<size_t>(1, (fileSize + kRecordSize - 1) / kRecordSize); }

std::vector<uint8_t> uploadPayload(std::span<const uint8_t> file, size_t frame) {
    std::vector<uint8_t> out(1 + kRecordSize, 0);
    // The cast keeps only the low 8 bits, so frame 256 goes out with index 0.
    out[0] = static_cast<uint8_t>(frame);
    const size_t from = frame * kRecordSize;
    // A frame that starts at or past the end carries 128 zeros. The last frame's unused tail is
    // zero-filled by out's initialisation.
    if (from < file.size()) {
        const size_t n = std::min(kRecordSize, file.size() - from);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(from), n, out.begin() + 1);
    }
    return out;
}

}  // namespace orvanta::transfer::db
