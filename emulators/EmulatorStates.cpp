#include "emulators/EmulatorStates.h"

#include "connection/GenericStates.h"
#include "emulators/Emulators.h"

namespace orvanta::emulators {

void addEmulatorStates(connection::StateTable& table) {
    connection::addRxRecordSendState(table, connection::state::SendParking, kParkingPayloadSize);
    connection::addRxRecordSendState(table, connection::state::SendAirSuspension, kAirPayloadSize);
}

}  // namespace orvanta::emulators
