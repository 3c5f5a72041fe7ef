/*
 * Registers the request states that many requests share, and the builders that pages use to add
 * the states of their own records. Each state is a callback in the StateTable keyed by a state
 * number. It reads the current request from the loop, sends a frame, and then either goes idle or
 * moves to the state that waits for the reply. Reply states return early until enough bytes have
 * arrived and are run again later. Registrations are joined with += and handed back to the caller.
 */
#include "connection/GenericStates.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace orvanta::connection {

Registration addGenericStates(ConnectionLoop& loop, std::function<void(const VersionLabels&)> configShown) {
    StateTable& s = loop.states();
    Registration r;

    r += s.add(state::Command, [](ConnectionLoop& l) {
        const uint8_t c = l.request().RequestCommand;
        l.sendCommand(c);
        l.setState(kIdleState);
        // Once the reboot command is out, the loop is told to stop, because the module leaves the
        // line. The text tells the user to connect again.
        if (c == cmd::Reboot) l.stopAfter("The module is restarting: press \"Connect\" when it is up again.");
    });
    r += s.add(state::CommandParam, [](ConnectionLoop& l) {
        const uint8_t p = l.request().RequestParam;
        // RequestParam goes out as a one-byte payload behind the command.
        l.sendCommand(l.request().RequestCommand, std::span<const uint8_t>(&p, 1));
        l.setState(kIdleState);
    });
    r += s.add(state::CommandOnly, [](ConnectionLoop& l) {
        l.sendCommand(l.request().RequestCommand);
        l.setState(kIdleState);
    });
    r += s.add(state::ReadVariable, [](ConnectionLoop& l) {
        l.sendCommand(l.request().RequestCommand);
        l.setState(state::VariableHeader);
    });

    // Shared by the header and body states: the header state stores the length byte and the body
    // state reads it. The shared pointer keeps it alive for as long as either callback holds it.
    auto replyLength = std::make_shared<uint8_t>(0);
    r += s.add(state::VariableHeader, [replyLength](ConnectionLoop& l) {
        // Both header bytes must be in before either is taken; otherwise the state returns and
        // runs again later.
        if (l.received() < 2) return;
        l.readByte();  // header
        *replyLength = l.readByte();
        l.setState(state::VariableBody);
    });
    r += s.add(state::VariableBody, [replyLength, configShown = std::move(configShown)](ConnectionLoop& l) {
        const uint32_t n = *replyLength;
        if (l.received() < n + 2) return;
        // The whole body is taken, also past RxRecord's end, so that the version
        // texts at its tail are still there; only the first 200 bytes are kept.
        std::array<uint8_t, 255> body{};
        // n comes from a single byte, so it is at most 255 and always fits in body.
        l.read(std::span<uint8_t>(body.data(), n));
        Session& ss = l.session();
        std::copy_n(body.begin(), std::min<size_t>(n, ss.RxRecord.size()), ss.RxRecord.begin());
        std::copy_n(ss.RxRecord.begin(), ss.SysRecord.size(), ss.SysRecord.begin());
        l.setState(kIdleState);
        if (configShown) configShown(versionLabels(std::span<const uint8_t>(body.data(), n)));
    });
    return r;
}

Registration addRxRecordSendState(StateTable& table, int32_t state, size_t size, std::function<void()> sent) {
    // Checked once at registration, so the running state never reads past RxRecord.
    if (size > records::kRxRecordSize) throw std::logic_error("payload larger than RxRecord");
    return table.add(state, [size, sent = std::move(sent)](ConnectionLoop& l) {
        l.sendCommand(l.request().RequestCommand, std::span<const uint8_t>(l.session().RxRecord.data(), size));
        l.setState(kIdleState);
        if (sent) sent();
    });
}

Registration addPayloadSendState(StateTable& table, int32_t state, PayloadSource payload) {
    return table.add(state, [payload = std::move(payload)](ConnectionLoop& l) {
        const std::vector<uint8_t> bytes = payload();
        l.sendCommand(l.request().RequestCommand, bytes);
        l.setState(kIdleState);
    });
}

Registration addFixedReplyRead(StateTable& table, int32_t sendState, int32_t replyState, size_t header, size_t size,
                               BodyHandler onBody, std::function<void()> sent) {
    if (size > records::kRxRecordSize) throw std::logic_error("reply larger than RxRecord");
    Registration r = table.add(sendState, [replyState, sent = std::move(sent)](ConnectionLoop& l) {
        l.sendCommand(l.request().RequestCommand);
        l.setState(replyState);
        if (sent) sent();
    });
    r += table.add(replyState, [header, size, onBody = std::move(onBody)](ConnectionLoop& l) {
        if (l.received() < header + size) return;
        for (size_t i = 0; i < header; ++i) l.readByte();
        // The body is read straight into RxRecord, and onBody gets a view of those same bytes. For
        // example, header 1 and size 52 wait for 53 bytes and leave 52 in RxRecord.
        std::span<uint8_t> body(l.session().RxRecord.data(), size);
        l.read(body);
        l.setState(kIdleState);
        if (onBody) onBody(body);
    });
    return r;
}

Registration addRecordStates(StateTable& table, const RecordRequests& record, BodyHandler onBody,
                             std::function<void()> readSent, std::function<void()> saveSent) {
    Registration r;
    // A replyState of 0 means the shared variable-length states read this record, so no read
    // states are added and onBody and readSent go unused.
    if (record.replyState != 0)
        r = addFixedReplyRead(table, record.read.state, record.replyState, record.replyHeader, record.size,
                              std::move(onBody), std::move(readSent));
    // The save state is added in every case.
    r += addRxRecordSendState(table, record.save.state, record.savePayload, std::move(saveSent));
    return r;
}

}  // namespace orvanta::connection
