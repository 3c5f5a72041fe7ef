/*
 * Decides whether two port strings name one port, ignoring letter case and one leading
 * device-namespace prefix.
 */
#include <algorithm>
#include <cctype>

#include "serial/DeviceList.h"

namespace orvanta::serial {

namespace {

// COM9, com9 and \\.\COM9 are one port.
std::string portKey(std::string s) {
    for (const char* prefix : {"\\\\.\\", "\\\\?\\", "//./"})
        if (s.rfind(prefix, 0) == 0) s.erase(0, 4);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

// Identical strings match at once; an empty string matches only another empty string, never a
// named port.
bool samePortPath(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    return portKey(a) == portKey(b);
}

}  // namespace orvanta::serial
