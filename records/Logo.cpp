#include "records/Logo.h"

#include "records/EditorRules.h"

namespace orvanta::records::logo {

void pack(const LogoEditors& e, LogoRecord& r) {
    r[0] = 0;
    packFlags(kFlags, e.flags, r);
    r[1] = indexByte(e.screenSaverType);
    r[2] = static_cast<uint8_t>(e.goodbyeSeconds);
    r[3] = static_cast<uint8_t>(e.welcomeSeconds);
}

LogoEditors unpack(const LogoRecord& r) {
    LogoEditors e;
    e.flags = unpackFlags(kFlags, r);
    e.screenSaverType = r[1] < kScreenSaverTypes.size() ? r[1] : 0;
    e.goodbyeSeconds = static_cast<int>(spinValue(r[2], kMinSeconds, kMaxSeconds));
    e.welcomeSeconds = static_cast<int>(spinValue(r[3], kMinSeconds, kMaxSeconds));
    return e;
}

}  // namespace orvanta::records::logo
