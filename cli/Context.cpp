#include "cli/Context.h"

namespace orvanta::cli {

// Example: SIGINT, signal 2, gives exit status 130.
Failure interrupted(int signal) { return Failure("Interrupted.", kExitInterrupted + signal); }

}  // namespace orvanta::cli
