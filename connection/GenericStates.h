#pragma once
// The command states many requests share, and the two building blocks every record
// uses: a state that sends a payload, and a pair of states that read a fixed-length
// reply and hand its body over. States never look at widgets: a payload comes from
// RxRecord (packed by the handler before posting) or from a function the owner gives.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "connection/ConnectionLoop.h"
#include "connection/Frames.h"

namespace orvanta::connection {

// A reply body has arrived (it is also in RxRecord, as far as it fits).
using BodyHandler = std::function<void(std::span<const uint8_t> body)>;
// What a state sends, computed when the state runs.
using PayloadSource = std::function<std::vector<uint8_t>()>;

// States 50, 51, 153 and the variable-length read 55, 65, 66. State 66 copies the body
// into RxRecord and RxRecord's first 52 bytes into SysRecord, then calls configShown
// with the version texts of the body.
Registration addGenericStates(ConnectionLoop& loop, std::function<void(const VersionLabels&)> configShown);

// A state that sends RequestCommand with the first `size` bytes of RxRecord, then idles;
// sent (when given) runs once the frame has gone out.
Registration addRxRecordSendState(StateTable& table, int32_t state, size_t size, std::function<void()> sent = {});
// A state that sends RequestCommand with what payload() gives at that moment, then idles.
Registration addPayloadSendState(StateTable& table, int32_t state, PayloadSource payload);

// sendState sends RequestCommand without payload and moves to replyState; replyState
// waits (with the no-reply notice) until header + size bytes are in, drops the header,
// reads the body into RxRecord and calls onBody, then idles.
// sent (when given) runs once the read request has gone out.
Registration addFixedReplyRead(StateTable& table, int32_t sendState, int32_t replyState, size_t header, size_t size,
                               BodyHandler onBody, std::function<void()> sent = {});

// Every state of one record: its fixed-length read (unless the shared variable-length
// states read it) and its save from RxRecord. readSent and saveSent (when given) run
// once the read request or the save has gone out.
Registration addRecordStates(StateTable& table, const RecordRequests& record, BodyHandler onBody,
                             std::function<void()> readSent = {}, std::function<void()> saveSent = {});

}  // namespace orvanta::connection
