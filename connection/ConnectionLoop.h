#pragma once
// The connection loop: the only code that talks to the module. It opens the port,
// wakes the module, and then performs one step of the state named by ConnState
// whenever something happens (bytes arrived, a request posted, a timer fired).
// States live with the code that owns them and are registered in a StateTable.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/Requests.h"
#include "connection/Scheduler.h"
#include "connection/Session.h"
#include "connection/Traffic.h"
#include "serial/CommPort.h"

namespace orvanta::connection {

class ConnectionLoop;
using StateAction = std::function<void(ConnectionLoop&)>;

// How long a waiting state waits before it gives up: after ms without progress (no byte
// in, none taken, the state unchanged) onExpiry runs in its place and names the next state.
struct Deadline {
    uint32_t ms = 0;
    StateAction onExpiry;
};

// How an exchange of several steps (an upload, a download) was ended from outside.
enum class Cut {
    OtherRequest,  // a new request replaced it
    LinkLost,      // the port went away
    Disconnected,  // "Disconnect", or "Connect" starting over
};
// Runs in place of the rest of the exchange; it says what became of it (it may throw
// with the message to show). The loop then goes idle, or on to what cut it.
using CutAction = std::function<void(ConnectionLoop&, Cut)>;

// What a state number stands for: its action, and (when given) how long it waits and
// what it does when cut short.
struct StateEntry {
    StateAction action;
    Deadline deadline;
    CutAction cut;
    uint64_t id = 0;  // which registration made it
};

namespace detail {
struct StateEntries;
}

// Owns the states its owner registered: they leave the table when it goes (or on
// reset()), so a state never runs after what it refers to is gone. Whoever registers
// keeps it as a member, declared after what the states use. Outliving the table is fine.
class [[nodiscard]] Registration {
public:
    Registration() = default;
    Registration(Registration&& other) noexcept = default;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { reset(); }

    // Removes the states now; the loop, if it is in one of them, goes idle.
    void reset();
    // One owner, several groups of states: this one takes over other's states too.
    Registration& operator+=(Registration&& other);
    bool empty() const { return held_.empty(); }

private:
    friend class StateTable;
    struct Held {
        std::weak_ptr<detail::StateEntries> table;
        int32_t state;
        uint64_t id;
    };
    std::vector<Held> held_;
};

class StateTable {
public:
    StateTable();
    ~StateTable();
    StateTable(const StateTable&) = delete;
    StateTable& operator=(const StateTable&) = delete;

    // Each state number has one action at a time: a second add for a number already
    // taken is a programming error (two owners would silently replace each other) and
    // throws. Once the first registration is gone the number is free again.
    Registration add(int32_t state, StateAction action);
    // A state with a deadline reports its own failure: it gets no no-reply notice.
    Registration add(int32_t state, StateAction action, Deadline deadline);
    // The state is a step of an exchange that must be told when it is cut short; it goes
    // with the state's registration.
    void onCut(int32_t state, CutAction cut);
    // Held by whoever runs the state: an action that drops its own registration runs on.
    std::shared_ptr<const StateEntry> entry(int32_t state) const;
    bool has(int32_t state) const { return entry(state) != nullptr; }
    // Told when a registration takes a state away (the loop leaves that state).
    void onRemoved(std::function<void(int32_t state)> removed);

private:
    std::shared_ptr<detail::StateEntries> entries_;
};

// Where the link stands, in words a user reads.
struct LinkStatus {
    // WaitingForLink: open, but the wake-up frame has not left yet (a Bluetooth link
    // comes up after its port opens). Failed: the opening stopped for good (why says why).
    enum Kind {
        Disconnected,
        Connecting,      // the port is being opened
        PortOpen,        // the port is open, the module has not answered yet
        Silent,          // the port is open, the module has not answered for a while
        Connected,       // the module answered the handshake
        Lost,
        WaitingForLink,  // the port is open, the wake-up frame still waits in the driver
        Failed,          // the opening stopped for good
    };
    Kind kind = Disconnected;
    std::string port;
    uint32_t baudRate = 0;
    int attempts = 0;  // failed openings so far (Connecting, Failed)
    std::string why;   // why the last opening failed (Connecting, Failed); why it ended (Disconnected)
};

// What the loop shows in the window.
class LoopObserver {
public:
    virtual ~LoopObserver() = default;
    // Status bar panel 0..6.
    virtual void statusText(int panel, const std::string& text) = 0;
    // An error raised inside a state; the loop has gone back to idle.
    virtual void errorRaised(const std::string& message) = 0;
    virtual void portOpeningStarted() {}           // Image1 hidden
    virtual void portOpeningEnded() {}             // page control enabled, Image1 shown
    virtual void moduleWoken() {}                  // page control shown
    virtual void connectionEnded() {}
    virtual void linkChanged(const LinkStatus& status) {}
    // The next opening attempt is one of the slow ones: where no hot-plug news comes,
    // the front end rescans the ports here, so a port plugged in meanwhile is found.
    virtual void beforeSlowAttempt() {}
};

class ConnectionLoop {
public:
    // An absent port is tried every 50 ms for the first second, then once a second and
    // at once whenever the system reports a port added (PortsChanged). A port that
    // refuses the line settings, or is no serial port, is not tried again: it would only
    // toggle the modem lines of whatever is wired to it, for ever.
    static constexpr uint32_t kOpenRetryMs = 50;
    static constexpr uint32_t kQuickRetryPeriodMs = 1000;
    static constexpr uint32_t kSlowRetryMs = 1000;
    static constexpr uint32_t kNoReplyNoticeMs = 3000;

    ConnectionLoop(serial::CommPort& port, Scheduler& scheduler, Session& session, LoopObserver& observer);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    StateTable& states() { return states_; }

    // "Connect": opens the port with the line settings line() gives at each attempt and
    // starts the handshake. While already connected, starts over on a fresh port.
    // The port opens off the loop's thread (CommPort::BeginOpen): the loop never
    // waits on a link that is slow to open.
    void Connect(std::function<serial::LineSettings()> line);
    // "Disconnect": the loop ends at its next step with the exit frame.
    void Disconnect();
    // Ends a running connection at once, exit frame included (the window is closing).
    void Shutdown();
    bool Running() const { return running_; }
    bool Opening() const { return opening_; }
    int32_t OpenAttempts() const { return attempts_; }
    // The module has answered the handshake, and the link is still there.
    bool Connected() const { return running_ && !opening_ && answered_ && !lost_; }

    // Posting a request: assigns the fields and wakes the loop; an exchange in progress
    // is cut (its states are told). Without a module to send to (not connected, the
    // port still opening, the link lost, or no answer to the handshake yet) nothing is
    // assigned, the status bar says why, and false is returned: nothing goes out later.
    bool Post(int32_t state);
    bool Post(int32_t state, uint8_t command);
    bool Post(int32_t state, uint8_t command, uint8_t param);
    bool Post(Request r) { return Post(r.state, r.command); }
    bool Post(Request r, uint8_t param) { return Post(r.state, r.command, param); }
    // A request whose state sends bytes from RxRecord (a record's save, an emulator's
    // frame): the bytes go into RxRecord only when the request is taken, refused as Post
    // refuses. More bytes than RxRecord holds is a programming error (std::length_error).
    bool PostPayload(Request r, std::span<const uint8_t> bytes);
    // What the exchange in progress waits for, in words ("the gear read").
    std::string Awaiting() const;
    // The module has answered the handshake on this connection.
    bool Answered() const { return answered_; }
    // The port was lost while connected; cleared when an opening completes.
    bool Lost() const { return lost_; }
    // The system's list of ports changed: a port being waited for is tried at once.
    void PortsChanged();

    // --- For states ---------------------------------------------------------------
    Session& session() { return session_; }
    RequestFields& request() { return session_.request; }
    serial::CommPort& port() { return port_; }
    LoopObserver& observer() { return observer_; }
    void setState(int32_t state) { session_.request.ConnState = state; }

    // Discards pending input and stores the receive baseline in one step: what every
    // sending state does first.
    void beginExchange();
    void storeBaseline();
    uint32_t received() const;
    // part: where the frame stands in a transfer of many (the traffic monitor shows it).
    void send(std::span<const uint8_t> bytes, FramePart part = {});
    // beginExchange, then the command frame; remembers the command for the no-reply notice.
    void sendCommand(uint8_t command, std::span<const uint8_t> payload = {});
    uint8_t readByte();
    void read(std::span<uint8_t> into);
    // The state stays on purpose: run it again after ms (not a missing reply).
    void retryAfter(uint32_t ms);
    // Names what the current exchange waits for, for the no-reply notice.
    void expectReply(std::string what);
    // The handshake's reply is in: the module is there.
    void moduleAnswered();
    // Ends the connection after this pass (exit frame, port closed), saying why.
    void stopAfter(std::string why);
    // A step of a multi-step exchange reports a failure without throwing.
    void reportError(const std::string& message) { observer_.errorRaised(message); }
    // The module has not come: the port is closed and opened again, as one that could
    // not be opened (counted, said why, retried). Until handshakeDone, a hang-up of the
    // port does the same: a module switched off or out of range is no lost connection.
    void failOpening(const std::string& why);
    void handshakeDone() { handshaking_ = false; }
    bool Handshaking() const { return handshaking_; }
    // Tells the front end where the link stands (the handshake waiting for it to come up).
    void reportLink(LinkStatus::Kind kind) { report(kind); }
    uint32_t nowMs() const { return scheduler_.nowMs(); }

    // Every frame sent and read from now on is recorded there (nullptr: none). The
    // recorder must outlive the loop or be unset first.
    void setTraffic(TrafficRecorder* traffic) { traffic_ = traffic; }

private:
    void attemptOpen();
    void openFinished(uint32_t ticket);
    // Counts a failed attempt and says why; tries again later, or stops for good.
    void openFailed(const std::string& why, bool permanent);
    void openingDone();
    void schedulePass();
    void pass();
    bool perform(const StateAction& action);
    // tellCut: an exchange in progress is told it was cut (not when the window closes).
    void finish(bool tellCut = true);
    void cancelTimers();
    void armNotice(int32_t state);
    void clearNotice();
    void armDeadline(int32_t state, uint32_t ms);
    void deadlineDue();
    void onPortEvent(serial::PortEvent e, uint32_t openCount);
    void report(LinkStatus::Kind kind, std::string why = {});
    const char* refusal() const;
    void cutCurrent(Cut why);
    // A registration took the state away: when the loop is in it, it goes idle, as no
    // one is left to take the reply or the exchange on.
    void stateRemoved(int32_t state);
    // Status panel 4 follows the state whenever it changes.
    void showState();

    serial::CommPort& port_;
    Scheduler& scheduler_;
    Session& session_;
    LoopObserver& observer_;
    StateTable states_;

    std::function<serial::LineSettings()> line_;
    bool running_ = false;
    bool opening_ = false;
    // Numbers the opening attempts: the news of an attempt that is no longer the one
    // the loop waits for (Disconnect, Connect again) is dropped.
    uint32_t openTicket_ = 0;
    bool openInFlight_ = false;
    bool handshaking_ = false;
    bool inPass_ = false;
    bool passPending_ = false;
    int32_t attempts_ = 0;
    uint32_t openingSince_ = 0;
    uint32_t baseline_ = 0;
    uint32_t baselineOpen_ = 0;  // the port's OpenCount when the baseline was taken
    uint32_t consumed_ = 0;
    std::optional<uint32_t> retryMs_;
    std::string awaiting_;
    TrafficRecorder* traffic_ = nullptr;
    uint8_t lastCommand_ = 0;  // the last command frame sent, for the traffic monitor

    Scheduler::TimerId openTimer_ = 0;
    Scheduler::TimerId retryTimer_ = 0;
    Scheduler::TimerId noticeTimer_ = 0;
    int32_t noticeState_ = 0;
    // The deadline of the state waiting now, counted from the last progress.
    Scheduler::TimerId deadlineTimer_ = 0;
    int32_t deadlineState_ = 0;
    uint32_t progressMs_ = 0;
    uint32_t lastTotal_ = 0;
    bool noticeShown_ = false;
    // The link went away: nothing can answer, so no reply is awaited (no notice).
    bool lost_ = false;
    // The module answered the handshake on this connection.
    bool answered_ = false;
    std::string endWhy_;
    int32_t shownState_ = 0;
    bool stateShown_ = false;

    // Posted callbacks check this so none runs after the loop is gone.
    std::shared_ptr<ConnectionLoop*> alive_;
    std::shared_ptr<std::atomic<bool>> wakePosted_;
};

}  // namespace orvanta::connection
