#pragma once
// One command's connection to the module, on the core's own event loop: the serial
// component, the connection loop with the window's states (handshake, configuration,
// every record), and waits with a time-out. Each call returns once the module has
// answered, or throws Failure with the one line to show: the port could not be opened
// (the serial layer's hint), no answer within the time-out, the link was lost, or the
// command was interrupted. Every way out sends the exit frame and closes the port.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/Context.h"
#include "connection/ConnectionLoop.h"
#include "connection/Frames.h"
#include "connection/Handshake.h"
#include "connection/PollLoop.h"
#include "connection/Session.h"
#include "serial/TnrComm.h"

namespace orvanta::sim {
class SimulatedModule;
}

namespace orvanta::cli {

struct LinkOptions {
    std::string port;         // empty: the one port the system lists
    bool simulate = false;    // a simulated module in this process; its port is used
    uint32_t baudRate = 921600;
    bool bluetooth = false;   // --link bluetooth
    uint32_t timeoutMs = 3000;
};

// The component set up as the window sets it (8 data bits, no parity, two stop bits,
// no flow control), with the ports named on the command line added to its list.
void setUpComm(serial::TnrComm& comm, const std::vector<serial::FoundPort>& extraPorts);

// The simulated module's entry in the port list.
serial::FoundPort simulatedPort(const std::string& path);

class ModuleConnection final : connection::LoopObserver, connection::HandshakeView {
public:
    // Chooses the port (and starts the simulated module); connects nothing yet.
    ModuleConnection(const LinkOptions& options, Context& ctx);
    ~ModuleConnection() override;
    ModuleConnection(const ModuleConnection&) = delete;
    ModuleConnection& operator=(const ModuleConnection&) = delete;

    std::string portName() const { return comm_->PortName(); }

    // Opens the port, wakes the module, reads its capacities and its configuration.
    void connect();
    const connection::CapacityReport& capacities() const { return capacities_; }
    const connection::VersionLabels& versions() const { return versions_; }
    // The configuration as the module sent it.
    const records::SysRecord& sysRecord() const { return session_.SysRecord; }

    // The record's bytes as the module sends them.
    std::vector<uint8_t> readRecord(const connection::RecordRequests& record);
    // Sends the record's save request with exactly savePayload bytes.
    void save(const connection::RecordRequests& record, std::span<const uint8_t> payload);

    // A line typed on the context's input (without its end), while the connection
    // stays up; empty at the end of the input.
    std::string askLine();

    // "Disconnect": the exit frame, then the port is closed.
    void disconnect();

    // For commands with states of their own (transfers): the loop to register them with
    // and post to, and the wait. Runs the event loop until done() holds; with a
    // time-out, the loop's state must move on within it (each new state starts the
    // time again).
    connection::ConnectionLoop& loop() { return *loop_; }
    connection::Session& session() { return session_; }
    void waitFor(const std::function<bool()>& done, std::optional<uint32_t> timeoutMs);
    uint32_t timeoutMs() const { return options_.timeoutMs; }
    // Keeps what a command's states refer to for as long as the loop can run them.
    void keep(std::shared_ptr<void> owner) { kept_.push_back(std::move(owner)); }
    // What the loop shows in the window's status bar panels (a transfer's figures).
    std::function<void(int panel, const std::string& text)> onStatus;

private:
    void statusText(int panel, const std::string& text) override;
    void errorRaised(const std::string& message) override;
    void linkChanged(const connection::LinkStatus& status) override;
    void showCapacities(const connection::CapacityReport& report) override;

    void throwIfTroubled();
    void abort();
    // What the time-out says: what to check, or which exchange went unanswered.
    std::string noAnswer() const;

    Context& ctx_;
    LinkOptions options_;
    std::unique_ptr<sim::SimulatedModule> simulator_;
    std::vector<std::shared_ptr<void>> kept_;  // outlives the loop (declared before it)
    connection::PollLoop events_;
    std::unique_ptr<serial::TnrComm> comm_;
    connection::Session session_;
    std::unique_ptr<connection::ConnectionLoop> loop_;
    connection::PollLoop::WatchId interruptWatch_ = 0;

    connection::CapacityReport capacities_{};
    connection::VersionLabels versions_;
    bool configShown_ = false;
    std::optional<std::vector<uint8_t>> body_;
    std::string openFailure_;
    std::string error_;
};

}  // namespace orvanta::cli
