// The configuration read's reply (header, length byte, body with the version texts at
// its tail) as the module sends it, in slices and with pauses, after a good handshake.
#include "fuzz/FuzzLink.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)connection::versionLabels(std::span<const uint8_t>(data, size));
    fuzz::Link link;
    if (!link.connect()) __builtin_trap();
    fuzz::Input in(std::span<const uint8_t>(data, size));
    link.loop.Post(connection::req::ReadConfig);
    link.clock.run();
    link.play(in);
    // Whatever came, the loop is ready for the next exchange.
    link.loop.Post(connection::req::ReadConfig);
    link.clock.run();
    std::vector<uint8_t> config{0x18, 60};
    config.resize(62, 0x41);
    link.port.feed(config);
    link.clock.run();
    if (link.state() != connection::kIdleState) __builtin_trap();
    return 0;
}
