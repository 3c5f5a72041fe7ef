#pragma once
#include <string>

namespace orvanta::serial {
// Plain words for a device this user may not open, naming who may: the group to join
// where the device belongs to the usual serial group, otherwise whom it belongs to.
std::string permissionHint(const std::string& path);
}
