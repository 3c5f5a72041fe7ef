#pragma once
// "orvanta diff": two record files, or a file and the module, field by field as the
// window words them; and the list of changes "restore" shows before it asks.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/Args.h"
#include "cli/Context.h"
#include "cli/ModuleConnection.h"
#include "records/Description.h"

namespace orvanta::cli {

// One line a change from `from` to `to` ("Caption: old -> new"), each after indent;
// empty when the two are alike.
std::string changeList(const records::Description& d, std::span<const uint8_t> from, std::span<const uint8_t> to,
                       std::string_view indent = {});

// 0: alike, 1: they differ (the list on standard output), 2: the files could not be
// compared (missing, of other kinds or sizes) or the module not read.
int runDiff(const Args& a, Context& ctx, const LinkOptions& link);

}  // namespace orvanta::cli
