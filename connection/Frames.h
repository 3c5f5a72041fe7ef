#pragma once
// Frames the tool sends, and the version texts carried by the configuration reply.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "connection/Requests.h"

namespace orvanta::connection {

constexpr uint8_t kCommandLead = 0xA6;
constexpr std::array<uint8_t, 6> kWakeUpFrame{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67};
constexpr std::array<uint8_t, 3> kExitFrame{0xAE, 0x00, 0x55};

constexpr size_t kMaxPayload = 254;
// 0xA6, L, command, payload; L counts the command byte and the payload. A payload over
// kMaxPayload bytes is a programming error: std::length_error.
std::vector<uint8_t> commandFrame(uint8_t command, std::span<const uint8_t> payload = {});

// The two version texts at the end of a configuration reply body of length N: the
// firmware from bytes N-26..N-11, its date from bytes N-11..N-1 (they share byte N-11).
// Each byte is the character of that code (Latin-1). A body shorter than 26 bytes
// has no version texts and gives two empty ones. Zero bytes are padding, not text,
// and are left out. (The window shows them in its labels Label161 and Label170.)
struct VersionLabels {
    std::string firmware;  // Latin-1 bytes
    std::string date;
};
VersionLabels versionLabels(std::span<const uint8_t> body);

std::string hexBytes(std::span<const uint8_t> bytes);

}  // namespace orvanta::connection
