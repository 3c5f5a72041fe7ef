#pragma once
// A system without serial ports: the serial component then knows only the ports given to it.
#include "serial/PortSource.h"

namespace orvanta::test {

class NoPorts : public serial::PortSource {
public:
    std::vector<serial::FoundPort> enumerate() override { return {}; }
};

}  // namespace orvanta::test
