/*
 * Two port paths match when their strings are equal or both resolve to one canonical path; an
 * empty path matches only itself.
 */
#include <filesystem>

#include "serial/DeviceList.h"

namespace orvanta::serial {

bool samePortPath(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    std::error_code ea, eb;
    auto ca = std::filesystem::canonical(a, ea);
    auto cb = std::filesystem::canonical(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace orvanta::serial
