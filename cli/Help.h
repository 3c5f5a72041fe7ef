#pragma once
// The command line's help texts: what "orvanta --help" and "orvanta COMMAND --help"
// print (the man page is made from them, and the bash completion is checked against
// them: packaging/). The commands themselves are cli/Commands.cpp's.
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::cli {

// What the help says of one command.
struct HelpText {
    std::string_view synopsis;  // after "orvanta "
    std::string_view summary;   // one line in "orvanta --help"
    std::string_view details;   // the rest of "orvanta COMMAND --help"
};

namespace help {
extern const HelpText kPorts, kInfo, kBackup, kRestore, kDiff, kRead, kWrite, kUpload, kUploadAll, kDb;
}

// A command as its help shows it: its name, its texts and the options it takes (Option
// bits, cli/Args.h), which its usage line and its list of link options follow.
struct CommandHelp {
    std::string_view name;
    const HelpText* text;
    unsigned options;
};

// "orvanta --help": every command's synopsis and summary, in this order.
std::string topHelp(const std::vector<CommandHelp>& commands);
// "orvanta COMMAND --help".
std::string commandHelp(const CommandHelp& c);

}  // namespace orvanta::cli
