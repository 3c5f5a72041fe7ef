#pragma once
// An opt-in trace for users reporting a problem: ORVANTA_DEBUG=serial,loop (or "all")
// prints the serial traffic and the loop's states on stderr. Off by default, and a
// disabled channel costs one load of a flag.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvanta::trace {

enum Channel : unsigned { Serial = 1u, Loop = 2u };

namespace detail {
extern std::atomic<unsigned> channels;
}

inline bool on(Channel c) { return (detail::channels.load(std::memory_order_relaxed) & c) != 0; }

// Which channels a value of ORVANTA_DEBUG names ("serial,loop", "all", "1").
unsigned parseChannels(std::string_view spec);
// Reads ORVANTA_DEBUG; called once at start-up (and by tests with their own value).
void configure(const char* spec);
void configureFromEnvironment();

// One line on stderr: milliseconds since start, the channel, the text.
void print(Channel c, std::string_view text);
// The same with bytes in hex after the text.
void bytes(Channel c, std::string_view text, std::span<const uint8_t> data);

}  // namespace orvanta::trace
