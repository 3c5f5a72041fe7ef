#include "connection/ConnectionLoop.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <unordered_map>

#include "connection/Frames.h"
#include "serial/SerialTypes.h"
#include "serial/Trace.h"

namespace orvanta::connection {

namespace detail {
struct StateEntries {
    std::unordered_map<int32_t, std::shared_ptr<StateEntry>> map;
    uint64_t lastId = 0;
    std::function<void(int32_t)> removed;
};
}  // namespace detail

Registration& Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        reset();
        held_ = std::move(other.held_);
        other.held_.clear();
    }
    return *this;
}

void Registration::reset() {
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (const Held& h : held) {
        const std::shared_ptr<detail::StateEntries> table = h.table.lock();
        if (!table) continue;  // the table went first
        auto it = table->map.find(h.state);
        // Only what this registration added: the number may have had another owner since.
        if (it == table->map.end() || it->second->id != h.id) continue;
        table->map.erase(it);
        if (table->removed) {
            const auto removed = table->removed;
            removed(h.state);
        }
    }
}

Registration& Registration::operator+=(Registration&& other) {
    if (&other == this) return *this;
    held_.insert(held_.end(), other.held_.begin(), other.held_.end());
    other.held_.clear();
    return *this;
}

StateTable::StateTable() : entries_(std::make_shared<detail::StateEntries>()) {}

// Registrations that outlive the table find it gone and leave it alone.
StateTable::~StateTable() { entries_->removed = nullptr; }

Registration StateTable::add(int32_t state, StateAction action) { return add(state, std::move(action), Deadline{}); }

Registration StateTable::add(int32_t state, StateAction action, Deadline deadline) {
    if (deadline.ms > 0 && !deadline.onExpiry) throw std::logic_error("a deadline needs an action");
    if (entries_->map.count(state)) throw std::logic_error("state " + std::to_string(state) + " already has an action");
    const uint64_t id = ++entries_->lastId;
    entries_->map.emplace(state, std::make_shared<StateEntry>(StateEntry{std::move(action), std::move(deadline), {}, id}));
    Registration r;
    r.held_.push_back({entries_, state, id});
    return r;
}

void StateTable::onCut(int32_t state, CutAction cut) {
    auto it = entries_->map.find(state);
    if (it == entries_->map.end()) throw std::logic_error("state " + std::to_string(state) + " has no action to cut");
    if (it->second->cut) throw std::logic_error("state " + std::to_string(state) + " already has a cut action");
    it->second->cut = std::move(cut);
}

std::shared_ptr<const StateEntry> StateTable::entry(int32_t state) const {
    auto it = entries_->map.find(state);
    return it == entries_->map.end() ? nullptr : it->second;
}

void StateTable::onRemoved(std::function<void(int32_t)> removed) { entries_->removed = std::move(removed); }

ConnectionLoop::ConnectionLoop(serial::CommPort& port, Scheduler& scheduler, Session& session, LoopObserver& observer)
    : port_(port),
      scheduler_(scheduler),
      session_(session),
      observer_(observer),
      alive_(std::make_shared<ConnectionLoop*>(this)),
      wakePosted_(std::make_shared<std::atomic<bool>>(false)) {
    states_.onRemoved([this](int32_t state) { stateRemoved(state); });
    std::weak_ptr<ConnectionLoop*> weak = alive_;
    auto flag = wakePosted_;
    Scheduler& sched = scheduler_;
    // Runs on the port's reader thread: only hand the news over, coalescing bursts.
    port_.SetEventHook([weak, flag, &sched](serial::PortEvent e, uint32_t openCount) {
        if (e == serial::PortEvent::DataArrived && flag->exchange(true)) return;
        sched.post([weak, flag, e, openCount] {
            if (e == serial::PortEvent::DataArrived) flag->store(false);
            if (auto self = weak.lock()) (*self)->onPortEvent(e, openCount);
        });
    });
}

ConnectionLoop::~ConnectionLoop() {
    states_.onRemoved(nullptr);
    port_.SetEventHook(nullptr);
    cancelTimers();
    alive_.reset();
}

void ConnectionLoop::Connect(std::function<serial::LineSettings()> line) {
    RequestFields& r = session_.request;
    // A second "Connect" starts over: the port is closed and reopened below, without
    // an exit frame, and the handshake runs again.
    if (running_ && !opening_) cutCurrent(Cut::Disconnected);
    cancelTimers();
    clearNotice();
    line_ = std::move(line);
    running_ = true;
    opening_ = true;
    r.StopFlag = false;
    attempts_ = 0;
    openingSince_ = scheduler_.nowMs();
    lost_ = false;
    answered_ = false;
    endWhy_.clear();
    handshaking_ = false;
    ++openTicket_;
    openInFlight_ = false;
    trace::print(trace::Loop, "connect to " + port_.PortName());
    observer_.portOpeningStarted();
    report(LinkStatus::Connecting);
    attemptOpen();
}

void ConnectionLoop::attemptOpen() {
    openTimer_ = 0;
    if (!running_ || !opening_ || openInFlight_) return;
    RequestFields& r = session_.request;
    if (r.StopFlag) {
        openingDone();
        return;
    }
    if (attempts_ > 0 && scheduler_.nowMs() - openingSince_ >= kQuickRetryPeriodMs) observer_.beforeSlowAttempt();
    const uint32_t ticket = ++openTicket_;
    openInFlight_ = true;
    std::weak_ptr<ConnectionLoop*> weak = alive_;
    Scheduler& sched = scheduler_;
    try {
        port_.SetActive(false);
        if (line_) port_.SetLine(line_());
        // The attempt runs on a thread of the port's; its end comes back here.
        port_.BeginOpen([weak, &sched, ticket] {
            sched.post([weak, ticket] {
                if (auto self = weak.lock()) (*self)->openFinished(ticket);
            });
        });
    } catch (const serial::SerialError& e) {
        openInFlight_ = false;
        openFailed(e.hint(), e.permanent());
    } catch (const std::exception& e) {
        openInFlight_ = false;
        openFailed(e.what(), false);
    }
}

void ConnectionLoop::openFinished(uint32_t ticket) {
    if (ticket != openTicket_ || !openInFlight_) return;
    openInFlight_ = false;
    if (!running_ || !opening_) return;
    if (session_.request.StopFlag) {
        openingDone();
        return;
    }
    try {
        port_.FinishOpen();
        port_.ClearDeviceBuffers();
        openingDone();
        return;
    } catch (const serial::SerialError& e) {
        openFailed(e.hint(), e.permanent());
    } catch (const std::exception& e) {
        openFailed(e.what(), false);
    }
}

void ConnectionLoop::openFailed(const std::string& why, bool permanent) {
    ++attempts_;
    trace::print(trace::Loop, "open attempt " + std::to_string(attempts_) + " failed" +
                                  (permanent ? " for good: " : ": ") + why);
    observer_.statusText(0, "try connect " + std::to_string(attempts_));
    observer_.statusText(1, why);
    if (permanent) {
        // Shown once. Opening it again would change nothing but the modem lines, which
        // can reset a module wired to them.
        running_ = false;
        opening_ = false;
        cancelTimers();
        port_.SetActive(false);
        observer_.portOpeningEnded();
        report(LinkStatus::Failed, why);
        observer_.connectionEnded();
        return;
    }
    report(LinkStatus::Connecting, why);
    // An adapter that is not there costs nothing after the first second: the hot-plug
    // news (PortsChanged) brings the next attempt, the slow timer is only a fallback.
    const bool quick = scheduler_.nowMs() - openingSince_ < kQuickRetryPeriodMs;
    std::weak_ptr<ConnectionLoop*> weak = alive_;
    openTimer_ = scheduler_.startTimer(quick ? kOpenRetryMs : kSlowRetryMs, [weak] {
        if (auto self = weak.lock()) (*self)->attemptOpen();
    });
}

void ConnectionLoop::failOpening(const std::string& why) {
    if (!running_ || opening_) return;
    trace::print(trace::Loop, "the module did not come: " + why);
    handshaking_ = false;
    opening_ = true;
    cancelTimers();
    clearNotice();
    port_.SetActive(false);
    observer_.portOpeningStarted();
    openFailed(why, false);
}

void ConnectionLoop::openingDone() {
    opening_ = false;
    lastCommand_ = 0;
    if (traffic_) traffic_->portOpened();
    // A late attempt's news is not this opening's.
    ++openTicket_;
    openInFlight_ = false;
    lost_ = false;
    handshaking_ = !session_.request.StopFlag;
    if (openTimer_) {
        scheduler_.cancelTimer(openTimer_);
        openTimer_ = 0;
    }
    // The count and the reason belong to the attempts: gone once the port is open.
    if (attempts_ > 0 && !session_.request.StopFlag) {
        observer_.statusText(0, "");
        observer_.statusText(1, "");
    }
    observer_.portOpeningEnded();
    // Open is not connected: the module has yet to answer the handshake.
    if (!session_.request.StopFlag) report(LinkStatus::PortOpen);
    session_.request.ConnState = state::WakeUp;
    schedulePass();
}

void ConnectionLoop::Disconnect() {
    session_.request.StopFlag = true;
    if (!running_) return;
    if (opening_) openingDone();
    else schedulePass();
}

void ConnectionLoop::PortsChanged() {
    // An attempt under way is not doubled; one waiting for its timer goes now.
    if (!running_ || !opening_ || !openTimer_) return;
    scheduler_.cancelTimer(openTimer_);
    openTimer_ = 0;
    attemptOpen();
}

void ConnectionLoop::report(LinkStatus::Kind kind, std::string why) {
    LinkStatus s;
    s.kind = kind;
    s.port = port_.PortName();
    s.baudRate = port_.BaudRate();
    s.attempts = attempts_;
    s.why = std::move(why);
    observer_.linkChanged(s);
}

void ConnectionLoop::Shutdown() {
    if (!running_) return;
    session_.request.StopFlag = true;
    opening_ = false;
    // The window is closing (or the command line ending): nobody is left to be told
    // that an exchange stopped.
    finish(false);
}

const char* ConnectionLoop::refusal() const {
    if (!running_) return "Not connected: press \"Connect\" first. Nothing was sent.";
    if (opening_) return "Not connected yet: the port is not open. Nothing was sent.";
    if (lost_) return "The connection was lost: press \"Connect\" to start again. Nothing was sent.";
    if (!answered_) return "The module has not answered yet: wait until the tool says it is connected. Nothing was sent.";
    return nullptr;
}

bool ConnectionLoop::Post(int32_t state) {
    if (const char* why = refusal()) {
        trace::print(trace::Loop, "post state " + std::to_string(state) + " refused: " + why);
        observer_.statusText(1, why);
        return false;
    }
    if (trace::on(trace::Loop))
        trace::print(trace::Loop, "post state " + std::to_string(state) + " command " +
                                      std::to_string(session_.request.RequestCommand));
    cutCurrent(Cut::OtherRequest);
    session_.request.ConnState = state;
    clearNotice();
    if (deadlineTimer_) {
        scheduler_.cancelTimer(deadlineTimer_);
        deadlineTimer_ = 0;
    }
    progressMs_ = scheduler_.nowMs();
    showState();
    schedulePass();
    return true;
}

bool ConnectionLoop::Post(int32_t state, uint8_t command) {
    if (refusal()) return Post(state);
    session_.request.RequestCommand = command;
    return Post(state);
}

bool ConnectionLoop::Post(int32_t state, uint8_t command, uint8_t param) {
    if (refusal()) return Post(state);
    session_.request.RequestCommand = command;
    session_.request.RequestParam = param;
    return Post(state);
}

bool ConnectionLoop::PostPayload(Request r, std::span<const uint8_t> bytes) {
    auto& rx = session_.RxRecord;
    if (bytes.size() > rx.size())
        throw std::length_error("a payload of " + std::to_string(bytes.size()) + " bytes does not fit RxRecord");
    if (refusal()) return Post(r);
    std::copy(bytes.begin(), bytes.end(), rx.begin());
    return Post(r);
}

void ConnectionLoop::stateRemoved(int32_t state) {
    RequestFields& r = session_.request;
    if (r.ConnState != state) return;
    trace::print(trace::Loop, "state " + std::to_string(state) + " removed by its owner: idle");
    r.ConnState = kIdleState;
    // Not running: the timers are gone and the front end may be going too.
    if (!running_) return;
    clearNotice();
    if (deadlineTimer_) {
        scheduler_.cancelTimer(deadlineTimer_);
        deadlineTimer_ = 0;
    }
    showState();
}

void ConnectionLoop::cutCurrent(Cut why) {
    RequestFields& r = session_.request;
    // Held while it runs: the cut may end its owner, and the registration with it.
    const std::shared_ptr<const StateEntry> entry = states_.entry(r.ConnState);
    if (!entry || !entry->cut) return;
    trace::print(trace::Loop, "state " + std::to_string(r.ConnState) + " cut short");
    try {
        entry->cut(*this, why);
    } catch (const std::exception& e) {
        observer_.errorRaised(e.what());
    }
    if (deadlineTimer_) {
        scheduler_.cancelTimer(deadlineTimer_);
        deadlineTimer_ = 0;
    }
    r.ConnState = kIdleState;
    showState();
}

void ConnectionLoop::showState() {
    const int32_t s = session_.request.ConnState;
    if (stateShown_ && s == shownState_) return;
    stateShown_ = true;
    shownState_ = s;
    observer_.statusText(4, std::to_string(s));
}

std::string ConnectionLoop::Awaiting() const { return awaiting_.empty() ? "the last request" : awaiting_; }

void ConnectionLoop::moduleAnswered() {
    if (answered_) return;
    answered_ = true;
    report(LinkStatus::Connected);
}

void ConnectionLoop::stopAfter(std::string why) {
    endWhy_ = std::move(why);
    session_.request.StopFlag = true;
}

void ConnectionLoop::schedulePass() {
    if (passPending_) return;
    passPending_ = true;
    std::weak_ptr<ConnectionLoop*> weak = alive_;
    scheduler_.post([weak] {
        if (auto self = weak.lock()) {
            (*self)->passPending_ = false;
            (*self)->pass();
        }
    });
}

bool ConnectionLoop::perform(const StateAction& action) {
    RequestFields& r = session_.request;
    inPass_ = true;
    try {
        action(*this);
        inPass_ = false;
        return true;
    } catch (const std::exception& e) {
        // The error is shown; the connection stays up and idle.
        inPass_ = false;
        r.ConnState = kIdleState;
        clearNotice();
        showState();
        observer_.errorRaised(e.what());
        return false;
    }
}

void ConnectionLoop::pass() {
    if (!running_ || opening_) return;
    if (inPass_) {
        schedulePass();
        return;
    }
    RequestFields& r = session_.request;
    if (r.StopFlag) {
        finish();
        return;
    }
    showState();
    observer_.statusText(5, std::to_string(port_.TotalReceived()));

    const int32_t before = r.ConnState;
    consumed_ = 0;
    retryMs_.reset();
    // Held while it runs: an action may drop its own registration.
    const std::shared_ptr<const StateEntry> entry = states_.entry(before);
    const bool performed = !entry || perform(entry->action);
    // Back to idle: the reply being read is whole.
    if (traffic_ && r.ConnState == state::Idle) traffic_->settle();
    if (!performed) return;
    // The state may have ended the connection, or sent the loop back to opening the port.
    if (!running_ || opening_) return;
    showState();
    if (r.ConnState != before && trace::on(trace::Loop))
        trace::print(trace::Loop, "state " + std::to_string(before) + " -> " + std::to_string(r.ConnState));
    const uint32_t total = port_.TotalReceived();
    if (r.ConnState != before || consumed_ > 0 || total != lastTotal_) progressMs_ = scheduler_.nowMs();
    lastTotal_ = total;
    if (r.ConnState != before || consumed_ > 0 || r.StopFlag) {
        clearNotice();
        schedulePass();
        return;
    }
    if (retryMs_) {
        if (retryTimer_) scheduler_.cancelTimer(retryTimer_);
        std::weak_ptr<ConnectionLoop*> weak = alive_;
        retryTimer_ = scheduler_.startTimer(*retryMs_, [weak] {
            if (auto self = weak.lock()) {
                (*self)->retryTimer_ = 0;
                (*self)->schedulePass();
            }
        });
        return;
    }
    // A state that stayed without progress waits for its reply: the next bytes wake it.
    // Without a port nothing can answer; the loss has been reported already.
    if (!entry || lost_ || !port_.Active()) return;
    if (entry->deadline.ms > 0) armDeadline(before, entry->deadline.ms);
    else armNotice(before);
}

void ConnectionLoop::finish(bool tellCut) {
    trace::print(trace::Loop, "end of connection: exit frame, port closed");
    if (tellCut && !opening_) cutCurrent(Cut::Disconnected);
    running_ = false;
    opening_ = false;
    handshaking_ = false;
    ++openTicket_;
    openInFlight_ = false;
    cancelTimers();
    clearNotice();
    // One write with a short deadline: a stalled adapter or a Bluetooth peer out of
    // range holds "Disconnect" up for that long at most, and never sends part of it.
    if (traffic_) traffic_->sent(kExitFrame, session_.request.ConnState, lastCommand_);
    port_.SendData(kExitFrame.data(), static_cast<uint32_t>(kExitFrame.size()));
    port_.SetActive(false);
    report(LinkStatus::Disconnected, endWhy_);
    observer_.connectionEnded();
}

void ConnectionLoop::cancelTimers() {
    for (Scheduler::TimerId* t : {&openTimer_, &retryTimer_, &noticeTimer_, &deadlineTimer_}) {
        if (*t) scheduler_.cancelTimer(*t);
        *t = 0;
    }
}

void ConnectionLoop::armNotice(int32_t state) {
    if (noticeTimer_ && noticeState_ == state) return;
    if (noticeTimer_) scheduler_.cancelTimer(noticeTimer_);
    noticeState_ = state;
    std::weak_ptr<ConnectionLoop*> weak = alive_;
    noticeTimer_ = scheduler_.startTimer(kNoReplyNoticeMs, [weak] {
        auto self = weak.lock();
        if (!self) return;
        ConnectionLoop& l = **self;
        l.noticeTimer_ = 0;
        if (!l.running_ || l.lost_ || l.session_.request.ConnState != l.noticeState_) return;
        if (!l.answered_) {
            // Nothing has answered on this port yet: say what to check.
            l.observer_.statusText(1, "No reply from the module: is it powered, is " + l.port_.PortName() +
                                          " its port, and is the link type right?");
            l.report(LinkStatus::Silent);
        } else {
            if (l.awaiting_.empty()) return;
            l.observer_.statusText(1, "No reply to " + l.awaiting_ + ": is the module still powered and connected?");
        }
        l.noticeShown_ = true;
    });
}

void ConnectionLoop::armDeadline(int32_t state, uint32_t ms) {
    deadlineState_ = state;
    // One timer serves every wait: when it fires it measures from the last progress, so a
    // steady exchange (a chunk, its acknowledgement, the next chunk) never restarts it.
    if (deadlineTimer_) return;
    const uint32_t waited = scheduler_.nowMs() - progressMs_;
    std::weak_ptr<ConnectionLoop*> weak = alive_;
    deadlineTimer_ = scheduler_.startTimer(waited < ms ? ms - waited : 0, [weak] {
        if (auto self = weak.lock()) {
            (*self)->deadlineTimer_ = 0;
            (*self)->deadlineDue();
        }
    });
}

void ConnectionLoop::deadlineDue() {
    RequestFields& r = session_.request;
    if (!running_ || opening_ || lost_ || r.StopFlag || r.ConnState != deadlineState_) return;
    const std::shared_ptr<const StateEntry> entry = states_.entry(deadlineState_);
    if (!entry || entry->deadline.ms == 0) return;
    const Deadline* d = &entry->deadline;
    if (inPass_) {
        schedulePass();
        return;
    }
    // Bytes may have come in since the state last ran: they count as progress.
    if (port_.TotalReceived() != lastTotal_) {
        schedulePass();
        return;
    }
    if (scheduler_.nowMs() - progressMs_ < d->ms) {
        armDeadline(deadlineState_, d->ms);
        return;
    }
    trace::print(trace::Loop, "state " + std::to_string(r.ConnState) + " gave up waiting");
    clearNotice();
    const int32_t before = r.ConnState;
    if (!perform(d->onExpiry) || !running_) return;
    showState();
    progressMs_ = scheduler_.nowMs();
    if (r.ConnState != before || r.StopFlag) schedulePass();
}

void ConnectionLoop::clearNotice() {
    if (noticeTimer_) {
        scheduler_.cancelTimer(noticeTimer_);
        noticeTimer_ = 0;
    }
    if (noticeShown_) {
        noticeShown_ = false;
        observer_.statusText(1, "");
    }
}

void ConnectionLoop::onPortEvent(serial::PortEvent e, uint32_t openCount) {
    if (!running_) return;
    if (e == serial::PortEvent::Lost) {
        // The loss of a port closed before the opening now in force (news queued behind
        // a "Connect") is not this session's.
        if (opening_ || openCount != port_.OpenCount()) return;
        if (handshaking_) {
            failOpening(port_.PortName() + " hung up before the module answered: is the module switched on and within reach?");
            return;
        }
        trace::print(trace::Loop, "port lost");
        lost_ = true;
        clearNotice();
        // An upload or download in progress says where it stopped; the loss is said last.
        if (!opening_) cutCurrent(Cut::LinkLost);
        observer_.statusText(1, "Lost the connection to " + port_.PortName() + ". Press \"Connect\" to reconnect.");
        report(LinkStatus::Lost);
    }
    if (opening_) return;
    // Already on the loop's thread: run the pass now instead of queueing one more hop, so
    // a reply is acted on the moment it is in (an image chunk follows its acknowledgement).
    if (inPass_) schedulePass();
    else pass();
}

void ConnectionLoop::beginExchange() {
    // What nobody read is about to be discarded: the monitor shows it first.
    if (traffic_) {
        uint8_t chunk[512];
        std::vector<uint8_t> unread;
        while (const uint32_t n = port_.Read(chunk, sizeof chunk)) unread.insert(unread.end(), chunk, chunk + n);
        traffic_->unread(unread, session_.request.ConnState, lastCommand_);
    }
    baselineOpen_ = port_.OpenCount();
    baseline_ = port_.ClearDeviceInputMark();
}

void ConnectionLoop::storeBaseline() {
    baselineOpen_ = port_.OpenCount();
    baseline_ = port_.TotalReceived();
}

uint32_t ConnectionLoop::received() const {
    // The port was reopened since the request went out (another port was chosen): its
    // counter started again, and nothing on it answers that request.
    if (port_.OpenCount() != baselineOpen_) return 0;
    return port_.TotalReceived() - baseline_;
}

void ConnectionLoop::send(std::span<const uint8_t> bytes, FramePart part) {
    trace::bytes(trace::Loop, "send", bytes);
    if (bytes.size() >= 3 && bytes[0] == kCommandLead) lastCommand_ = bytes[2];
    if (traffic_) traffic_->sent(bytes, session_.request.ConnState, lastCommand_, part);
    port_.SendData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void ConnectionLoop::sendCommand(uint8_t command, std::span<const uint8_t> payload) {
    beginExchange();
    send(commandFrame(command, payload));
    awaiting_ = std::string(exchangeName(command));
}

uint8_t ConnectionLoop::readByte() {
    uint8_t b = 0;
    const uint32_t got = port_.Read(&b, 1);
    consumed_ += got;
    trace::bytes(trace::Loop, "read", std::span<const uint8_t>(&b, 1));
    if (traffic_) traffic_->received(std::span<const uint8_t>(&b, got), session_.request.ConnState, lastCommand_);
    return b;
}

void ConnectionLoop::read(std::span<uint8_t> into) {
    const uint32_t got = port_.Read(into.data(), static_cast<uint32_t>(into.size()));
    consumed_ += got;
    trace::bytes(trace::Loop, "read", into.first(got));
    if (traffic_) traffic_->received(into.first(got), session_.request.ConnState, lastCommand_);
}

void ConnectionLoop::retryAfter(uint32_t ms) { retryMs_ = ms; }

void ConnectionLoop::expectReply(std::string what) { awaiting_ = std::move(what); }

}  // namespace orvanta::connection
