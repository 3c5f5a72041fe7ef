#pragma once
// The command line: "orvanta COMMAND [OPTIONS] [ARGUMENTS]". Each command is one row of
// a table (name, help, the options it takes, its function), so a new command is a new
// row; run() parses (cli/Args.h), prints the help (cli/Help.h), dispatches and turns
// every failure into one line on standard error and an exit status.
#include <string>
#include <vector>

#include "cli/Context.h"

namespace orvanta::cli {

// args: the arguments after the program's name. Returns the exit status.
int run(const std::vector<std::string>& args, Context& ctx);

}  // namespace orvanta::cli
