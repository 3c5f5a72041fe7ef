#pragma once
// One command's connection to the module, on the core's own event loop: the module link
// (serial component, connection loop, handshake, configuration) with the window's record
// states, and waits with a time-out. Each call returns once the module has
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
#include "connection/ModuleLink.h"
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
    connection::LinkType link = connection::LinkType::Uart;  // --link
    uint32_t timeoutMs = 3000;
    bool trace = false;       // every frame on standard error (--trace)
};

// A component driven without a module link (the port list, the serial backends' tests)
// on the module's UART line, with the ports named on the command line added to its list.
void setUpComm(serial::TnrComm& comm, const std::vector<serial::FoundPort>& extraPorts);

class ModuleConnection final : connection::ModuleLinkObserver {
public:
    // Chooses the port (and starts the simulated module); connects nothing yet.
    ModuleConnection(const LinkOptions& options, Context& ctx);
    ~ModuleConnection() override;
    ModuleConnection(const ModuleConnection&) = delete;
    ModuleConnection& operator=(const ModuleConnection&) = delete;

    std::string portName() const { return link_->comm().PortName(); }

    // Opens the port, wakes the module, reads its capacities and its configuration.
    void connect();
    const connection::CapacityReport& capacities() const { return capacities_; }
    const connection::VersionLabels& versions() const { return versions_; }
    // The configuration as the module sent it.
    const records::SysRecord& sysRecord() const { return link_->session().SysRecord; }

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
    connection::ConnectionLoop& loop() { return link_->loop(); }
    connection::Session& session() { return link_->session(); }
    void waitFor(const std::function<bool()>& done, std::optional<uint32_t> timeoutMs);
    uint32_t timeoutMs() const { return options_.timeoutMs; }
    // What the loop shows in the window's status bar panels (a transfer's figures).
    std::function<void(int panel, const std::string& text)> onStatus;

private:
    void statusText(int panel, const std::string& text) override;
    void errorRaised(const std::string& message) override;
    void linkChanged(const connection::LinkStatus& status) override;
    void showCapacities(const connection::CapacityReport& report) override;
    void configReceived(const connection::VersionLabels& versions) override;

    void throwIfTroubled();
    void abort();
    // What the time-out says: what to check, or which exchange went unanswered.
    std::string noAnswer() const;

    Context& ctx_;
    LinkOptions options_;
    std::unique_ptr<sim::SimulatedModule> simulator_;
    connection::PollLoop events_;
    std::unique_ptr<connection::ModuleLink> link_;
    connection::PollLoop::WatchId interruptWatch_ = 0;

    connection::CapacityReport capacities_{};
    connection::VersionLabels versions_;
    bool configShown_ = false;
    std::optional<std::vector<uint8_t>> body_;
    std::string openFailure_;
    std::string error_;
    // Every record's read and save, as the window's pages register them; they fill the
    // members above, so they go first.
    connection::Registration recordStates_;
};

}  // namespace orvanta::cli
