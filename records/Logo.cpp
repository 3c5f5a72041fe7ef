/*
 * Converts between the 4-byte start-up logo record and the editors' values, and describes its
 * fields. pack and unpack mirror each other byte by byte: byte 0 holds the check-box bits through
 * the kFlags table, byte 1 the screen saver type, and bytes 2 and 3 the durations. description
 * builds its table on the first call and returns that same object afterwards.
 */
#include "records/Logo.h"

#include "records/EditorRules.h"

namespace orvanta::records::logo {

void pack(const LogoEditors& e, LogoRecord& r) {
    // Cleared before packFlags so that no bit of the record's previous byte 0 is left over.
    r[0] = 0;
    packFlags(kFlags, e.flags, r);
    r[1] = indexByte(e.screenSaverType);
    r[2] = static_cast<uint8_t>(e.goodbyeSeconds);
    r[3] = static_cast<uint8_t>(e.welcomeSeconds);
}

LogoEditors unpack(const LogoRecord& r) {
    LogoEditors e;
    e.flags = unpackFlags(kFlags, r);
    // Any byte past the list, such as 2 or 0xFF, shows as index 0.
    e.screenSaverType = r[1] < kScreenSaverTypes.size() ? r[1] : 0;
    e.goodbyeSeconds = static_cast<int>(spinValue(r[2], kMinSeconds, kMaxSeconds));
    e.welcomeSeconds = static_cast<int>(spinValue(r[3], kMinSeconds, kMaxSeconds));
    return e;
}

const CodecDescription<Codec>& description() {
    static const CodecDescription<Codec> d = [] {
        using E = LogoEditors;
        using access::member;
        CodecDescription<Codec> out("start-up logo");
        std::vector<Row<Codec>> rows;
        addFlagRows<Codec>(rows, kFlags, &E::flags);
        const Range seconds{kMinSeconds, kMaxSeconds};
        Field f{"screenSaverType", "Screen saver type", bytesAt(1), Encoding::Item, Shown::Radio, "RadioGroup14",
                kScreenSaverTypes};
        rows.push_back({f, member<Codec>(&E::screenSaverType)});
        f = {"goodbyeSeconds", "seconds", bytesAt(2), Encoding::Unsigned, Shown::Spin, "SpinEdit125", {}, "s", seconds};
        f.name = "Goodbye logo duration";
        rows.push_back({f, member<Codec>(&E::goodbyeSeconds)});
        f = {"welcomeSeconds", "seconds", bytesAt(3), Encoding::Unsigned, Shown::Spin, "SpinEdit124", {}, "s", seconds};
        f.name = "Welcome logo duration";
        rows.push_back({f, member<Codec>(&E::welcomeSeconds)});
        addInRecordOrder(out, std::move(rows));
        return out;
    }();
    return d;
}

}  // namespace orvanta::records::logo
