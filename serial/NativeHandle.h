#pragma once
// Something the platform's event loops can wait on: a file descriptor on Linux, a HANDLE
// (an event) on Windows. Held as an integer wide enough for either, so that portable
// headers need no system header; -1 is none on both (INVALID_HANDLE_VALUE on Windows).
#include <cstdint>

namespace orvanta::serial {

using NativeHandle = std::intptr_t;
constexpr NativeHandle kNoHandle = -1;

}  // namespace orvanta::serial
