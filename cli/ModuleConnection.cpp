#include "cli/ModuleConnection.h"

#include <algorithm>

#include "cli/Console.h"

#include "cli/RecordCatalogue.h"
#include "connection/GenericStates.h"
#include "sim/SimulatedModule.h"

namespace orvanta::cli {

using namespace connection;

void setUpComm(serial::TnrComm& comm, const std::vector<serial::FoundPort>& extraPorts) {
    comm.SetStopBits(serial::StopBits::Two);
    comm.SetParity(serial::Parity::None);
    comm.SetByteSize(8);
    comm.SetStreamProtocol(serial::StreamProtocol::None);
    for (const serial::FoundPort& p : extraPorts) comm.AddExtraPort(p);
}

serial::FoundPort simulatedPort(const std::string& path) { return {path, path, "simulated module", "", ""}; }

ModuleConnection::ModuleConnection(const LinkOptions& options, Context& ctx) : ctx_(ctx), options_(options) {
    std::vector<serial::FoundPort> extra;
    std::string chosen = options_.port;
    if (options_.simulate) {
        try {
            simulator_ = sim::startSimulatedModule();
        } catch (const std::exception& e) {
            throw Failure(std::string("Cannot start the simulated module: ") + e.what());
        }
        chosen = simulator_->portPath();
        extra.push_back(simulatedPort(chosen));
    } else if (!chosen.empty()) {
        extra.push_back({chosen, chosen, "", "", ""});
    }
    comm_ = std::make_unique<serial::TnrComm>(serial::createSerialDevice, ctx_.portSource());
    setUpComm(*comm_, extra);
    if (chosen.empty()) {
        const auto& ports = comm_->GetDeviceList();
        if (ports.empty())
            throw Failure("No serial port found: plug in the adapter, or name the port with --port PATH.");
        if (ports.size() > 1)
            throw Failure("There are " + std::to_string(ports.size()) +
                          " serial ports: choose one with --port PATH (\"orvanta ports\" lists them).");
        chosen = ports.front().PortName;
    }
    comm_->SelectPort(chosen);

    loop_ = std::make_unique<ConnectionLoop>(*comm_, events_, session_, static_cast<LoopObserver&>(*this));
    addHandshakeStates(*loop_, *this);
    addGenericStates(*loop_, [this](const VersionLabels& labels) {
        versions_ = labels;
        configShown_ = true;
    });
    addRecordStates(loop_->states(), rec::Config, nullptr);
    for (const RecordKind& kind : recordKinds()) {
        addRecordStates(loop_->states(), *kind.requests,
                        [this](std::span<const uint8_t> body) { body_.emplace(body.begin(), body.end()); });
    }
    if (ctx_.interrupt != serial::kNoHandle)
        interruptWatch_ = events_.watch(ctx_.interrupt, [this] { ctx_.interruption(); });
}

ModuleConnection::~ModuleConnection() {
    abort();
    if (interruptWatch_) events_.unwatch(interruptWatch_);
    loop_.reset();
    comm_.reset();
    if (simulator_) simulator_->stop();
}

void ModuleConnection::statusText(int panel, const std::string& text) {
    // While the port is being opened, panel 1 says why an attempt failed.
    if (panel == 1 && loop_ && loop_->Opening() && !text.empty()) openFailure_ = text;
    if (onStatus) onStatus(panel, text);
}

void ModuleConnection::errorRaised(const std::string& message) { error_ = message; }

void ModuleConnection::linkChanged(const LinkStatus& status) {
    // The only news worth a line while the command waits: the link is slow to come up.
    if (status.kind != LinkStatus::WaitingForLink) return;
    const std::string text = linkWaitText(status.port, options_.bluetooth) + "\n";
    std::fwrite(text.data(), 1, text.size(), ctx_.err);
    std::fflush(ctx_.err);
}

void ModuleConnection::showCapacities(const CapacityReport& report) { capacities_ = report; }

void ModuleConnection::abort() {
    if (loop_ && loop_->Running()) loop_->Shutdown();
}

void ModuleConnection::throwIfTroubled() {
    if (int sig = ctx_.interruption()) {
        abort();
        throw interrupted(sig);
    }
    if (!openFailure_.empty()) {
        abort();
        throw Failure(openFailure_);
    }
    if (!error_.empty()) {
        abort();
        throw Failure(error_);
    }
    if (loop_->Lost()) {
        abort();
        throw Failure("Lost the connection to " + comm_->PortName() + ".");
    }
}

std::string ModuleConnection::noAnswer() const {
    if (!loop_->Answered())
        return "No answer from the module: is it powered, is " + comm_->PortName() +
               " its port, and is the link type right (--link)?";
    return "No answer from the module to " + loop_->Awaiting();
}

void ModuleConnection::waitFor(const std::function<bool()>& done, std::optional<uint32_t> timeoutMs) {
    int32_t lastState = session_.request.ConnState;
    uint32_t since = events_.nowMs();
    for (;;) {
        throwIfTroubled();
        if (done()) return;
        // Opening the port and the half second the module is given after the wake-up
        // frame has left (on Bluetooth: after the link came up) are no wait for an
        // answer: the time starts once the capacity query has gone out.
        if (session_.request.ConnState != lastState || lastState == state::CapacityQuery || loop_->Opening()) {
            lastState = session_.request.ConnState;
            since = events_.nowMs();
        }
        int wait = -1;
        if (timeoutMs) {
            const uint32_t spent = events_.nowMs() - since;
            if (spent >= *timeoutMs) {
                const std::string what = noAnswer();
                abort();
                throw Failure(what);
            }
            wait = static_cast<int>(*timeoutMs - spent);
        }
        events_.runOnce(wait);
    }
}

void ModuleConnection::connect() {
    configShown_ = false;
    const uint32_t rate = options_.baudRate;
    loop_->Connect([rate] { return rate; });
    waitFor([this] { return configShown_; }, options_.timeoutMs);
}

std::vector<uint8_t> ModuleConnection::readRecord(const RecordRequests& record) {
    if (record.replyState == 0) {
        // Read by the shared variable-length states, as the handshake reads it.
        configShown_ = false;
        loop_->Post(record.read);
        waitFor([this] { return configShown_; }, options_.timeoutMs);
        return {session_.SysRecord.begin(), session_.SysRecord.end()};
    }
    body_.reset();
    loop_->Post(record.read);
    waitFor([this] { return body_.has_value(); }, options_.timeoutMs);
    return *body_;
}

void ModuleConnection::save(const RecordRequests& record, std::span<const uint8_t> payload) {
    if (payload.size() != record.savePayload || payload.size() > session_.RxRecord.size())
        throw std::logic_error("save payload of the wrong size");
    std::copy(payload.begin(), payload.end(), session_.RxRecord.begin());
    loop_->Post(record.save);
    // The save state sends the frame and goes back to idle; no reply comes.
    waitFor([this] { return session_.request.ConnState == kIdleState; }, options_.timeoutMs);
}

std::string ModuleConnection::askLine() {
    std::string line;
    bool ended = false;
    LineInput input(ctx_.in);
    const auto watch = events_.watch(input.handle(), [&] {
        if (!input.take(line) || line.find('\n') != std::string::npos) ended = true;
    });
    try {
        // The user takes as long as they like; the module waits, connected and idle.
        waitFor([&] { return ended; }, std::nullopt);
    } catch (...) {
        events_.unwatch(watch);
        throw;
    }
    events_.unwatch(watch);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void ModuleConnection::disconnect() {
    if (!loop_->Running()) return;
    loop_->Disconnect();
    const uint32_t start = events_.nowMs();
    constexpr uint32_t kEndWithin = 2000;
    while (loop_->Running() && events_.nowMs() - start < kEndWithin)
        events_.runOnce(static_cast<int>(kEndWithin - (events_.nowMs() - start)));
    abort();
}

}  // namespace orvanta::cli
