#pragma once
// The two emulator states that carry a payload. Their handlers post it with PostPayload;
// the states only send it.
#include "connection/ConnectionLoop.h"

namespace orvanta::emulators {

connection::Registration addEmulatorStates(connection::StateTable& table);

}  // namespace orvanta::emulators
