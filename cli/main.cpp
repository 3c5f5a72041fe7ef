// orvanta: the command line of the Orvanta display module's tool.
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Console.h"
#include "serial/Trace.h"
#ifdef ORVANTA_PREVIEW
#include "preview/ScreenPainter.h"
#endif

int main(int argc, char** argv) {
    // ORVANTA_DEBUG=serial,loop: the serial traffic and the loop's states on stderr.
    orvanta::trace::configureFromEnvironment();
    orvanta::cli::Context ctx;
    orvanta::cli::setUpProcess(ctx);
#ifdef ORVANTA_PREVIEW
    ctx.writeScreens = orvanta::preview::writePngFiles;
#endif
    return orvanta::cli::run(std::vector<std::string>(argv + 1, argv + argc), ctx);
}
