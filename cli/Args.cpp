/*
 * Turns the argument words into an Args: each word becomes a positional argument, an option with
 * or without its value, or the "--" that ends the options, and any wrong word throws a usage
 * Failure that says where the help is.
 */
#include "cli/Args.h"

#include <cctype>
#include <optional>

namespace orvanta::cli {

Failure usage(const std::string& message, const std::string& command) {
    // With command "read" the message ends ' (see "orvanta read --help")'; with no command it ends
    // ' (see "orvanta --help")'.
    return Failure(message + " (see \"orvanta " + (command.empty() ? "" : command + " ") + "--help\")", kExitUsage);
}

namespace {

uint32_t parseTimeout(const std::string& text) {
    uint64_t v = 0;
    // At most seven digits keeps v below ten million, so the sum cannot overflow before the range
    // check; leading zeros pass, so "0600" gives 600.
    bool ok = !text.empty() && text.size() <= 7;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) ok = false;
        else v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!ok || v == 0 || v > 600000) throw usage("--timeout takes milliseconds, 1 to 600000, not \"" + text + "\"");
    return static_cast<uint32_t>(v);
}

}  // namespace

Args parse(const std::vector<std::string>& args) {
    Args a;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        // A lone "-" is shorter than two characters and stays positional, so it can name standard
        // output as a file.
        if (optionsEnded || s.size() < 2 || s[0] != '-') {
            a.positional.push_back(s);
            continue;
        }
        if (s == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = s;
        std::optional<std::string> inlineValue;
        // Only long options split at "=": "--port=/dev/x" gives name "--port" and value "/dev/x",
        // while "-y=1" stays whole and is refused as unknown.
        if (const auto eq = s.find('='); s.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = s.substr(0, eq);
            inlineValue = s.substr(eq + 1);
        }
        // Takes the next word whatever it looks like, so "--port --json" sets the port to
        // "--json".
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw usage(name + " needs a value");
            return args[++i];
        };
        auto flag = [&](bool& target, Option bit) {
            if (inlineValue) throw usage(name + " takes no value");
            target = true;
            a.given |= bit;
        };
        // Help sets no Option bit, so the per-command option check in run() lets every command
        // take it.
        if (name == "--help" || name == "-h") {
            a.help = true;
        } else if (name == "--json") {
            flag(a.json, OptJson);
        } else if (name == "--yes" || name == "-y") {
            flag(a.yes, OptYes);
        } else if (name == "--trace") {
            flag(a.trace, OptTrace);
        } else if (name == "--simulate") {
            flag(a.simulate, OptSimulate);
        } else if (name == "--port") {
            a.port = value();
            if (a.port.empty()) throw usage("--port needs a path");
            a.given |= OptPort;
        } else if (name == "--link") {
            // The link word is not checked here; linkOptions in cli/Commands.cpp refuses an
            // unknown one when a command builds its link.
            a.link = value();
            a.given |= OptLink;
        } else if (name == "--timeout") {
            a.timeoutMs = parseTimeout(value());
            a.given |= OptTimeout;
        } else if (name == "--png") {
            a.png = value();
            if (a.png.empty()) throw usage("--png needs a folder");
            a.given |= OptPng;
        } else if (name == "--panel") {
            a.panel = value();
            a.given |= OptPanel;
        } else {
            throw usage("unknown option " + name);
        }
    }
    return a;
}

// Anything but a single known bit, such as 0 or two bits together, gives "?".
std::string optionName(unsigned bit) {
    switch (bit) {
    case OptPort: return "--port";
    case OptLink: return "--link";
    case OptSimulate: return "--simulate";
    case OptTimeout: return "--timeout";
    case OptJson: return "--json";
    case OptYes: return "--yes";
    case OptTrace: return "--trace";
    case OptPng: return "--png";
    case OptPanel: return "--panel";
    }
    return "?";
}

}  // namespace orvanta::cli
