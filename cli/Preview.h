#pragma once
// "orvanta preview": the dashboard pages of a .dsk file or of the module, drawn as the
// module's screen shows them, one PNG file a page in use. The drawing is Qt's
// (preview/): the program hands it in through Context::writeScreens, so a build without
// Qt still has every other command.
#include "cli/Args.h"
#include "cli/Context.h"
#include "cli/Help.h"
#include "cli/ModuleConnection.h"

namespace orvanta::cli {

namespace help {
extern const HelpText kPreview;
}

int runPreview(const Args& a, Context& ctx, const LinkOptions& link);

}  // namespace orvanta::cli
