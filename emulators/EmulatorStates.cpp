/*
 * Registers the send states for the parking and air suspension payloads, each sized by its layout,
 * and merges both registrations into one the caller keeps.
 */
#include "emulators/EmulatorStates.h"

#include "connection/GenericStates.h"
#include "emulators/Emulators.h"

namespace orvanta::emulators {

connection::Registration addEmulatorStates(connection::StateTable& table) {
    connection::Registration r =
        connection::addRxRecordSendState(table, connection::state::SendParking, kParkingPayloadSize);
    r += connection::addRxRecordSendState(table, connection::state::SendAirSuspension, kAirPayloadSize);
    return r;
}

}  // namespace orvanta::emulators
