/*
 * Runs one command's session with the module on its own PollLoop. The constructor picks the port,
 * starting the simulated module if asked, builds the ModuleLink with this object as its observer,
 * and registers every record's states, whose callbacks fill body_ or configShown_. A command calls
 * connect, then readRecord, save or askLine, and then disconnect. Each of these calls waits in
 * waitFor, which turns the event loop until a condition holds. On each turn waitFor throws Failure
 * when the observer callbacks have recorded an open failure, an error or a lost link, or when an
 * interruption is pending. The destructor shuts the loop down, however the command ended.
 */
#include "cli/ModuleConnection.h"

#include <algorithm>
#include <cstdio>

#include "cli/Console.h"

#include "cli/RecordCatalogue.h"
#include "connection/GenericStates.h"
#include "sim/SimulatedModule.h"

namespace orvanta::cli {

using namespace connection;

void setUpComm(serial::TnrComm& comm, const std::vector<serial::FoundPort>& extraPorts) {
    // Only the UART line is set here, whatever --link says.
    comm.SetLine(moduleLine(LinkType::Uart));
    for (const serial::FoundPort& p : extraPorts) comm.AddExtraPort(p);
}

ModuleConnection::ModuleConnection(const LinkOptions& options, Context& ctx) : ctx_(ctx), options_(options) {
    std::vector<serial::FoundPort> extra;
    std::string chosen = options_.port;
    if (options_.simulate) {
        try {
            simulator_ = sim::startSimulatedModule();
        } catch (const std::exception& e) {
            // Rethrown as Failure so that the reason is shown as the command's one error line.
            throw Failure(e.what());
        }
        // The simulator's port takes the place of any --port.
        chosen = simulator_->portPath();
        extra.push_back(simulator_->portEntry());
    } else if (!chosen.empty()) {
        // A named port enters the list under its own path, as the window's selector adds it.
        extra.push_back({chosen, chosen, "", "", ""});
    }
    // The cast hands the link this object's private observer callbacks. events_ is declared before
    // link_, so it outlives the link.
    link_ = std::make_unique<ModuleLink>(events_, static_cast<ModuleLinkObserver&>(*this), ctx_.portSource(), extra);
    if (options_.trace) {
        // Each frame once complete, as one fputs: a line is never split by other output.
        link_->traffic().setListener([this, previous = uint64_t{0}](const TrafficFrame& f) mutable {
            const std::string line = traceLine(f, previous) + "\n";
            previous = f.atUs;
            std::fputs(line.c_str(), ctx_.err);
        });
    }
    serial::TnrComm& comm = link_->comm();
    // Without --port or --simulate, the system must list exactly one port; zero and several are
    // both reported as failures.
    if (chosen.empty()) {
        const auto& ports = comm.GetDeviceList();
        if (ports.empty())
            throw Failure("No serial port found: plug in the adapter, or name the port with --port PATH.");
        if (ports.size() > 1)
            throw Failure("There are " + std::to_string(ports.size()) +
                          " serial ports: choose one with --port PATH (\"orvanta ports\" lists them).");
        chosen = ports.front().PortName;
    }
    comm.SelectPort(chosen);

    StateTable& states = link_->loop().states();
    // The configuration's states get no body callback. Its reply comes back through configReceived
    // and sysRecord, which readRecord relies on when replyState is 0.
    recordStates_ = addRecordStates(states, rec::Config, nullptr);
    for (const RecordKind& kind : recordKinds()) {
        // Each record's reply body is copied into body_, which readRecord waits on.
        recordStates_ += addRecordStates(states, *kind.requests,
                                         [this](std::span<const uint8_t> body) { body_.emplace(body.begin(), body.end()); });
    }
    // Watching the interrupt handle lets a signal end a wait at once; throwIfTroubled then reads
    // the same ctx_.interruption().
    if (ctx_.interrupt != serial::kNoHandle)
        interruptWatch_ = events_.watch(ctx_.interrupt, [this] { ctx_.interruption(); });
}

ModuleConnection::~ModuleConnection() {
    // The order matters: the loop is stopped, the watch dropped, and the states removed before the
    // link they are registered with. The simulator, whose port the link used, stops last.
    abort();
    if (interruptWatch_) events_.unwatch(interruptWatch_);
    recordStates_.reset();
    link_.reset();
    if (simulator_) simulator_->stop();
}

void ModuleConnection::statusText(int panel, const std::string& text) {
    // While the port is being opened, panel 1 says why an attempt failed.
    if (panel == 1 && link_ && link_->loop().Opening() && !text.empty()) openFailure_ = text;
    if (onStatus) onStatus(panel, text);
}

void ModuleConnection::errorRaised(const std::string& message) { error_ = message; }

void ModuleConnection::linkChanged(const LinkStatus& status) {
    // The only news worth a line while the command waits: the link is slow to come up.
    if (status.kind != LinkStatus::WaitingForLink) return;
    const std::string text = linkWaitText(status.port, options_.link == LinkType::Bluetooth) + "\n";
    std::fwrite(text.data(), 1, text.size(), ctx_.err);
    std::fflush(ctx_.err);
}

void ModuleConnection::showCapacities(const CapacityReport& report) { capacities_ = report; }

void ModuleConnection::configReceived(const VersionLabels& versions) {
    versions_ = versions;
    configShown_ = true;
}

void ModuleConnection::abort() {
    if (link_ && link_->loop().Running()) link_->loop().Shutdown();
}

void ModuleConnection::throwIfTroubled() {
    // An interruption is checked first, so Ctrl-C is reported as such even when the link failed as
    // well.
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
    if (loop().Lost()) {
        abort();
        throw Failure("Lost the connection to " + portName() + ".");
    }
}

std::string ModuleConnection::noAnswer() const {
    // When nothing has ever come back, the message lists what to check; otherwise it names the
    // exchange that is still awaited.
    if (!link_->loop().Answered())
        return "No answer from the module: is it powered, is " + portName() +
               " its port, and is the link type right (--link)?";
    return "No answer from the module to " + link_->loop().Awaiting();
}

void ModuleConnection::waitFor(const std::function<bool()>& done, std::optional<uint32_t> timeoutMs) {
    const RequestFields& request = session().request;
    int32_t lastState = request.ConnState;
    uint32_t since = events_.nowMs();
    for (;;) {
        throwIfTroubled();
        if (done()) return;
        // Opening the port and the half second the module is given after the wake-up
        // frame has left (on Bluetooth: after the link came up) are no wait for an
        // answer: the time starts once the capacity query has gone out.
        if (request.ConnState != lastState || lastState == state::CapacityQuery || loop().Opening()) {
            lastState = request.ConnState;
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
            // The milliseconds left go to runOnce, so the loop wakes in time for the deadline
            // check on the next turn; without a time-out wait stays -1.
            wait = static_cast<int>(*timeoutMs - spent);
        }
        events_.runOnce(wait);
    }
}

void ModuleConnection::connect() {
    // Cleared first, so that a configuration from an earlier connect cannot end the wait at once.
    configShown_ = false;
    const LinkType type = options_.link;
    link_->connect([type] { return type; });
    waitFor([this] { return configShown_; }, options_.timeoutMs);
}

std::vector<uint8_t> ModuleConnection::readRecord(const RecordRequests& record) {
    // A replyState of 0 marks a record read through the configuration's own states, so its bytes
    // come from sysRecord, not from body_.
    if (record.replyState == 0) {
        // Read by the shared variable-length states, as the handshake reads it.
        configShown_ = false;
        loop().Post(record.read);
        waitFor([this] { return configShown_; }, options_.timeoutMs);
        return {sysRecord().begin(), sysRecord().end()};
    }
    // Cleared so that an earlier record's body cannot satisfy this wait.
    body_.reset();
    loop().Post(record.read);
    waitFor([this] { return body_.has_value(); }, options_.timeoutMs);
    return *body_;
}

void ModuleConnection::save(const RecordRequests& record, std::span<const uint8_t> payload) {
    // A payload of the wrong size is the caller's programming error, not bad input.
    if (payload.size() != record.savePayload) throw std::logic_error("save payload of the wrong size");
    loop().PostPayload(record.save, payload);
    // The save state sends the frame and goes back to idle; no reply comes.
    waitFor([this] { return session().request.ConnState == kIdleState; }, options_.timeoutMs);
}

std::string ModuleConnection::askLine() {
    std::string line;
    bool ended = false;
    LineInput input(ctx_.in);
    const auto watch = events_.watch(input.handle(), [&] {
        // take returning false means the input ended; the line is also complete once a newline has
        // arrived.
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
    // Only the first line is kept, and a trailing \r is dropped: "yes\r\n" gives "yes". At the end
    // of the input the line is empty.
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void ModuleConnection::disconnect() {
    // Nothing to do when the loop has already stopped, for example after abort.
    if (!loop().Running()) return;
    loop().Disconnect();
    const uint32_t start = events_.nowMs();
    // The exit frame and the close get up to 2 seconds; abort then stops the loop in any case.
    constexpr uint32_t kEndWithin = 2000;
    while (loop().Running() && events_.nowMs() - start < kEndWithin)
        events_.runOnce(static_cast<int>(kEndWithin - (events_.nowMs() - start)));
    abort();
}

}  // namespace orvanta::cli
