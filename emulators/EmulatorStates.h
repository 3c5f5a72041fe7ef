#pragma once
// The two emulator states that carry a payload. Their handlers pack it into RxRecord
// before posting; the states only send it.
#include "connection/ConnectionLoop.h"

namespace orvanta::emulators {

void addEmulatorStates(connection::StateTable& table);

}  // namespace orvanta::emulators
