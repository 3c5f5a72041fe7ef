#include "serial/linux/Termios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace orvanta::serial {

int setCustomBaudRate(int fd, uint32_t rate) {
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0) return errno;
    // No input rate of its own (CIBAUD zero): a stale one left by another program
    // would make the line hear at another speed than it talks.
    t.c_cflag &= ~(CBAUD | CIBAUD);
    t.c_cflag |= BOTHER;
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    if (::ioctl(fd, TCSETS2, &t) != 0) return errno;
    return 0;
}

int readBaudRates(int fd, uint32_t& input, uint32_t& output) {
    // The speed fields hold the rates themselves, also for B-constant rates and after a
    // driver rounded a rate to one it can run.
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0) return errno;
    output = t.c_ospeed;
    input = t.c_ispeed;
    return 0;
}

}  // namespace orvanta::serial
