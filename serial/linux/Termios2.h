#pragma once
#include <cstdint>

namespace orvanta::serial {
// Kept apart because <asm/termbits.h> clashes with <termios.h>.

// Sets a bit rate that has no B-constant (termios2/BOTHER), the input side following
// the output side. Returns 0 or an errno value.
int setCustomBaudRate(int fd, uint32_t rate);
// The bit rates the driver actually runs the line at, each way. Returns 0 or an errno value.
int readBaudRates(int fd, uint32_t& input, uint32_t& output);
}
