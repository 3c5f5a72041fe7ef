#pragma once
#include <cstdint>

namespace orvanta::serial {
// Kept apart because <asm/termbits.h> clashes with <termios.h>.

// Sets a bit rate that has no B-constant (termios2/BOTHER). Returns 0 or an errno value.
int setCustomBaudRate(int fd, uint32_t rate);
// The output bit rate the driver actually runs the line at. Returns 0 or an errno value.
int readBaudRate(int fd, uint32_t& rate);
}
