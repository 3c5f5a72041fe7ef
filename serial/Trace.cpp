/*
 * Debug tracing to stderr, switched per channel by one atomic bit mask. configure parses a
 * comma-separated spec, such as the ORVANTA_DEBUG variable, into that mask, and print and bytes
 * write nothing unless their channel's bit is set. Each line starts with milliseconds since
 * startup and the channel name.
 */
#include "serial/Trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace orvanta::trace {

namespace detail {
std::atomic<unsigned> channels{0};
}

namespace {
const auto kStart = std::chrono::steady_clock::now();

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

// Unknown words are skipped and spaces or tabs around a word are ignored. For example, " serial ,
// foo" gives Serial alone, and an empty spec gives 0.
unsigned parseChannels(std::string_view spec) {
    unsigned mask = 0;
    while (!spec.empty()) {
        const size_t comma = spec.find(',');
        const std::string_view word = trim(spec.substr(0, comma));
        if (word == "serial") mask |= Serial;
        else if (word == "loop") mask |= Loop;
        else if (word == "all" || word == "1") mask |= Serial | Loop;
        // With no further comma the rest becomes empty and the loop ends; a trailing comma ends it
        // the same way.
        spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
    }
    return mask;
}

// A null spec, as from an unset variable, turns every channel off.
void configure(const char* spec) { detail::channels.store(spec ? parseChannels(spec) : 0u); }

void configureFromEnvironment() { configure(std::getenv("ORVANTA_DEBUG")); }

void print(Channel c, std::string_view text) {
    if (!on(c)) return;
    // Microseconds divided by 1000 print as milliseconds with three decimals, e.g. 1234567 becomes
    // 1234.567.
    const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kStart);
    // One fprintf per line, so lines from the reader thread and the window's never mix.
    std::fprintf(stderr, "%10.3f %-6s %.*s\n", static_cast<double>(ms.count()) / 1000.0, c == Serial ? "serial" : "loop",
                 static_cast<int>(text.size()), text.data());
}

void bytes(Channel c, std::string_view text, std::span<const uint8_t> data) {
    if (!on(c)) return;
    std::string line(text);
    line += " (" + std::to_string(data.size()) + ")";
    static const char* hex = "0123456789ABCDEF";
    // Long transfers (image chunks) are shortened; the count above stays exact.
    const size_t shown = data.size() > 64 ? 64 : data.size();
    for (size_t i = 0; i < shown; ++i) {
        line += ' ';
        // Each byte appends a space and two uppercase hex digits, high nibble first.
        line += hex[data[i] >> 4];
        line += hex[data[i] & 15];
    }
    if (shown < data.size()) line += " ...";
    print(c, line);
}

}  // namespace orvanta::trace
