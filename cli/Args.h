#pragma once
// The command line's arguments: the options every command may be given, and parse(),
// which sorts the words after the program's name into the command, its positional
// arguments and the options seen. Which command takes which option is the command
// table's (cli/Commands.cpp); the help texts are cli/Help.cpp's.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Context.h"

namespace orvanta::cli {

// The options, as bits: a command lists those it takes.
enum Option : unsigned {
    OptPort = 1u << 0,
    OptLink = 1u << 1,
    OptSimulate = 1u << 2,
    OptTimeout = 1u << 3,
    OptJson = 1u << 4,
    OptYes = 1u << 5,
    OptTrace = 1u << 6,
    OptPng = 1u << 7,
    OptPanel = 1u << 8,
};
// The options for the link, taken by every command that talks to the module.
constexpr unsigned kLinkOptions = OptPort | OptLink | OptSimulate | OptTimeout | OptTrace;

struct Args {
    std::vector<std::string> positional;  // the command first
    unsigned given = 0;                   // Option bits seen
    bool help = false;
    std::string port;
    std::string link = "uart";
    uint32_t timeoutMs = 3000;
    bool simulate = false;
    bool json = false;
    bool yes = false;
    bool trace = false;
    std::string png;    // --png: the folder for the pictures
    std::string panel;  // --panel: 480x320 or 800x480
};

// Wrong usage: the message, then where the help is ("orvanta COMMAND --help").
Failure usage(const std::string& message, const std::string& command = {});

// The options and positional arguments of args (the words after the program's name).
// "--" ends the options; --name=value is --name value. A malformed or unknown option
// throws usage().
Args parse(const std::vector<std::string>& args);

// "--port" for OptPort, and so on.
std::string optionName(unsigned bit);

}  // namespace orvanta::cli
