#include "cli/Context.h"

#include <unistd.h>

#include <cstdint>

namespace orvanta::cli {

int Context::interruption() {
    if (interruptFd >= 0) {
        uint8_t b = 0;
        while (::read(interruptFd, &b, 1) == 1)
            if (!interruptedBy_) interruptedBy_ = b;
    }
    return interruptedBy_;
}

Failure interrupted(int signal) { return Failure("Interrupted.", kExitInterrupted + signal); }

}  // namespace orvanta::cli
