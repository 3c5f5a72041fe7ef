#include "serial/TnrComm.h"

#include "serial/Trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace orvanta::serial {

TnrComm::TnrComm(DeviceFactory factory, std::unique_ptr<PortSource> ports)
    : factory_(std::move(factory)), ports_(std::move(ports)) {}

TnrComm::TnrComm(std::unique_ptr<SerialDevice> device, std::unique_ptr<PortSource> ports)
    : device_(std::move(device)), ports_(std::move(ports)) {}

TnrComm::~TnrComm() {
    destroying_ = true;
    close();
    alive_->store(false);
    // Destroyed from a callback on the reader thread, which cannot wait for itself: it
    // sees alive_ cleared when the callback returns and ends without touching anything.
    if (reader_.joinable()) reader_.detach();
}

bool TnrComm::Active() const { return open_.load(); }

void TnrComm::SetActive(bool active) {
    if (active) {
        if (!open_.load()) open();
    } else {
        close();
    }
}

uint32_t TnrComm::BaudRate() const { return settings_.baudRate; }

LineSettings TnrComm::Settings() const { return settings_; }

void TnrComm::applySettings() {
    // A setting changed while open reaches the port at once; otherwise at the next opening.
    if (!open_.load() || !device_) return;
    std::shared_lock lock(deviceMutex_);
    device_->apply(settings_);
}

void TnrComm::SetBaudRate(uint32_t rate) {
    settings_.baudRate = rate;
    applySettings();
}

void TnrComm::SetLine(const LineSettings& line) {
    settings_ = line;
    // 4 to 8 data bits; anything else is taken as 8.
    if (settings_.byteSize < 4 || settings_.byteSize > 8) settings_.byteSize = 8;
    applySettings();
}

std::string TnrComm::PortName() const { return choice_.portName(devices_); }

void TnrComm::SetEventHook(std::function<void(PortEvent, uint32_t)> hook) {
    const std::shared_ptr<HookState> state = hook_;
    std::unique_lock lock(state->m);
    // Once this returns the old hook is not running, and will not run again: whoever
    // it refers to may go. From inside a hook only the others are waited for.
    const auto self = std::this_thread::get_id();
    state->idle.wait(lock, [&] {
        return std::all_of(state->running.begin(), state->running.end(), [&](std::thread::id t) { return t == self; });
    });
    state->hook = std::move(hook);
}

void TnrComm::fireHook(PortEvent e, uint32_t number) {
    // Held locally: the hook may destroy the component.
    const std::shared_ptr<HookState> state = hook_;
    Hook h;
    {
        std::lock_guard lock(state->m);
        if (!state->hook) return;
        h = state->hook;
        state->running.push_back(std::this_thread::get_id());
    }
    struct Done {
        const std::shared_ptr<HookState>& state;
        ~Done() {
            std::lock_guard lock(state->m);
            state->running.erase(std::find(state->running.begin(), state->running.end(), std::this_thread::get_id()));
            state->idle.notify_all();
        }
    } done{state};
    h(e, number);
}

void TnrComm::resetCounters() {
    {
        std::lock_guard q(queueMutex_);
        queue_.clear();
        queueHead_ = 0;
        totalReceived_ = 0;
    }
    totalSent_ = 0;
}

std::shared_ptr<SerialDevice> TnrComm::deviceFor(const std::string& name) {
    if (!factory_) return device_;
    return std::shared_ptr<SerialDevice>(factory_(name));
}

void TnrComm::open() {
    close();
    resetCounters();
    const std::string name = PortName();
    std::shared_ptr<SerialDevice> device = deviceFor(name);
    try {
        device->open(name, settings_);
    } catch (const SerialError& e) {
        lastError_ = e.what();
        trace::print(trace::Serial, "open " + name + " failed: " + e.what());
        throw;
    }
    install(std::move(device), name);
}

void TnrComm::BeginOpen(std::function<void()> ready) {
    close();
    resetCounters();
    auto job = std::make_shared<OpenJob>();
    job->name = PortName();
    job_ = job;
    trace::print(trace::Serial, "opening " + job->name);
    if (!factory_) {
        try {
            device_->open(job->name, settings_);
            job->device = device_;
        } catch (...) {
            job->error = std::current_exception();
        }
        job->finished = true;
        ready();
        return;
    }
    std::shared_ptr<SerialDevice> device = deviceFor(job->name);
    job->ready = std::move(ready);
    // The thread touches only the job and its device, both its own to keep: it may
    // finish after the component is gone.
    std::thread([job, device, settings = settings_] {
        std::exception_ptr error;
        try {
            device->open(job->name, settings);
        } catch (...) {
            error = std::current_exception();
        }
        std::unique_lock lock(job->m);
        if (job->cancelled) {
            lock.unlock();
            if (!error) device->close();
            return;
        }
        job->device = device;
        job->error = error;
        job->finished = true;
        // Under the lock: a cancel waits for it, so ready never runs after one.
        if (job->ready) job->ready();
    }).detach();
}

void TnrComm::FinishOpen() {
    std::shared_ptr<OpenJob> job = std::move(job_);
    if (!job) {
        // Closed (or another port chosen) while the attempt ran.
        const std::string name = PortName();
        SerialError e(ErrorKind::Other, name, ECANCELED, "closed while opening",
                      "Device \"" + name + "\" Open Error !!!\rclosed while opening (" + name + ")");
        e.setHint(name + " was closed while it was being opened.");
        lastError_ = e.what();
        throw e;
    }
    std::shared_ptr<SerialDevice> device;
    std::exception_ptr error;
    {
        std::lock_guard lock(job->m);
        if (!job->finished) {
            job_ = job;
            throw std::logic_error("FinishOpen before the opening is over");
        }
        job->cancelled = true;  // taken: nothing of it is left for a cancel to close
        device = std::move(job->device);
        error = job->error;
    }
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const SerialError& e) {
            lastError_ = e.what();
            trace::print(trace::Serial, "open " + job->name + " failed: " + e.what());
            throw;
        }
    }
    install(std::move(device), job->name);
}

void TnrComm::cancelOpen() {
    std::shared_ptr<OpenJob> job = std::move(job_);
    if (!job) return;
    std::shared_ptr<SerialDevice> opened;
    std::function<void()> ready;
    {
        // Waits for a ready call in progress.
        std::lock_guard lock(job->m);
        job->cancelled = true;
        // Not yet told: the attempt is over now (FinishOpen says it was closed). Not
        // when the component goes, as the owner may be going too.
        if (!job->finished && !destroying_) ready = std::move(job->ready);
        job->ready = nullptr;
        if (job->finished && !job->error) opened = std::move(job->device);
    }
    // Opened, but nobody took it.
    if (opened) opened->close();
    if (ready) ready();
}

void TnrComm::install(std::shared_ptr<SerialDevice> device, const std::string& name) {
    // Reopened from a callback on the reader thread: that reader's stop flag is set, so
    // it ends once the callback returns; it just cannot be waited for from here.
    if (reader_.joinable()) reader_.detach();
    {
        std::unique_lock lock(deviceMutex_);
        device_ = std::move(device);
    }
    trace::print(trace::Serial, "open " + name + " at " + std::to_string(settings_.baudRate) + " bit/s");
    open_ = true;
    const uint32_t number = openCount_.fetch_add(1) + 1;
    readerStop_ = std::make_shared<std::atomic<bool>>(false);
    {
        // The reader starts once reader_ holds it: a callback on it may look at reader_
        // (bytes already waiting in the driver call the hook at once).
        std::lock_guard gate(readerStart_);
        reader_ = std::thread([this, stop = readerStop_, alive = alive_, dev = device_, number] {
            { std::lock_guard started(readerStart_); }
            readerLoop(stop, alive, dev, number);
        });
    }
    notify(PortOpened);
}

void TnrComm::stopReader() {
    // The reader may have closed the port itself after a loss; it still has to be joined.
    if (!reader_.joinable()) return;
    readerStop_->store(true);
    device_->wake();
    // Closing from a callback on the reader thread: it ends when the callback returns,
    // and whoever stops or starts a reader next joins it.
    if (reader_.get_id() == std::this_thread::get_id()) return;
    reader_.join();
}

void TnrComm::close() {
    cancelOpen();
    stopReader();
    if (!open_.load()) return;
    drainOutput();
    {
        std::unique_lock lock(deviceMutex_);
        // What could not leave in time is dropped, or closing would wait on the line.
        std::optional<size_t> left = device_->pendingOutput();
        if (!left || *left > 0) device_->purge(false, true);
        device_->close();
        open_ = false;
    }
    trace::print(trace::Serial, "closed");
    {
        std::lock_guard q(queueMutex_);
        queue_.clear();
        queueHead_ = 0;
    }
    notify(PortClosed);
}

void TnrComm::drainOutput() {
    // The last frame (the exit frame) is often still queued here, and Bluetooth and
    // UART drivers throw queued bytes away on a flush. Not tcdrain: with flow control
    // it can wait for ever. A driver that cannot tell gets the whole deadline.
    std::shared_lock lock(deviceMutex_);
    const auto deadline = std::chrono::steady_clock::now() + kDrainDeadline;
    for (;;) {
        std::optional<size_t> left = device_->pendingOutput();
        if (left && *left == 0) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TnrComm::readerLoop(const Flag& stop, const Flag& alive, const std::shared_ptr<SerialDevice>& device,
                         uint32_t number) {
    uint8_t buf[4096];
    // After each callback only the flags are looked at first: the callback may have
    // closed the port, reopened it with a new reader, or destroyed the component.
    while (!stop->load()) {
        SerialDevice::Wait w = device->waitInput();
        if (stop->load()) return;
        if (w == SerialDevice::Wait::Woken) continue;
        if (w == SerialDevice::Wait::Lost) {
            handleLoss(alive, device, number);
            return;
        }
        long n;
        {
            std::lock_guard q(queueMutex_);
            n = device->readAvailable(buf, sizeof buf);
            if (n > 0) {
                queue_.insert(queue_.end(), buf, buf + n);
                totalReceived_.fetch_add(static_cast<uint32_t>(n));
                // Within the cap, oldest bytes first out; the space they took is given
                // back once it is half the queue.
                const size_t held = queue_.size() - queueHead_;
                if (held > kReceiveQueueCap) queueHead_ += held - kReceiveQueueCap;
                if (queueHead_ > 0 && queueHead_ * 2 >= queue_.size()) {
                    queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(queueHead_));
                    queueHead_ = 0;
                }
            }
        }
        if (n > 0) trace::bytes(trace::Serial, "received", std::span<const uint8_t>(buf, static_cast<size_t>(n)));
        if (n < 0) {
            handleLoss(alive, device, number);
            return;
        }
        if (n > 0) {
            try {
                fireHook(PortEvent::DataArrived, number);
            } catch (...) {
                // Nobody to hand it to on this thread; the reader carries on.
            }
            if (!alive->load()) return;
        }
    }
}

void TnrComm::handleLoss(const Flag& alive, const std::shared_ptr<SerialDevice>& device, uint32_t number) {
    trace::print(trace::Serial, "device gone");
    {
        std::unique_lock lock(deviceMutex_);
        device->close();
        if (device_ == device) open_ = false;
    }
    try {
        notify(PortClosed);
        if (!alive->load()) return;
        fireHook(PortEvent::Lost, number);
    } catch (...) {
        // As above: dropped on this thread.
    }
}

void TnrComm::ClearDeviceInput() { ClearDeviceInputMark(); }

uint32_t TnrComm::ClearDeviceInputMark() {
    std::shared_lock lock(deviceMutex_);
    // The reader reads the device, queues and counts under this lock too, so a byte is
    // either purged uncounted or counted after the mark.
    std::lock_guard q(queueMutex_);
    if (open_.load()) {
        device_->purge(true, false);
        if (queue_.size() > queueHead_ && trace::on(trace::Serial))
            trace::print(trace::Serial, "input purged, " + std::to_string(queue_.size() - queueHead_) + " unread bytes dropped");
        queue_.clear();
        queueHead_ = 0;
    }
    return totalReceived_.load();
}

void TnrComm::ClearDeviceOutput() {
    if (!open_.load()) return;
    std::shared_lock lock(deviceMutex_);
    device_->purge(false, true);
}

void TnrComm::ClearDeviceBuffers() {
    if (!open_.load()) return;
    std::shared_lock lock(deviceMutex_);
    std::lock_guard q(queueMutex_);
    device_->purge(true, true);
    queue_.clear();
    queueHead_ = 0;
}

void TnrComm::SendChar(uint16_t ch) {
    uint8_t b = static_cast<uint8_t>(ch & 0xFF);
    SendData(&b, 1);
}

void TnrComm::SendData(const uint8_t* data, uint32_t size) {
    if (!open_.load() || size == 0) return;
    std::shared_lock lock(deviceMutex_);
    if (!device_ || !device_->isOpen()) return;
    // Write failures are silent, as line errors are: the exchange simply gets no reply.
    const bool written = device_->write(data, size, kWriteDeadline);
    // Part of the frame may be queued: it must not go out ahead of the next frame,
    // which the module would read as the rest of this one.
    if (!written) device_->purge(false, true);
    trace::bytes(trace::Serial, written ? "sent" : "write FAILED, output discarded", std::span<const uint8_t>(data, size));
    if (written) totalSent_.fetch_add(size);
}

std::optional<size_t> TnrComm::PendingOutput() const {
    if (!open_.load()) return size_t{0};
    std::shared_lock lock(deviceMutex_);
    if (!device_) return size_t{0};
    return device_->pendingOutput();
}

uint32_t TnrComm::Read(uint8_t* buffer, uint32_t size) {
    std::lock_guard q(queueMutex_);
    const size_t take = std::min<size_t>(queue_.size() - queueHead_, size);
    if (take > 0) std::memcpy(buffer, queue_.data() + queueHead_, take);
    queueHead_ += take;
    if (queueHead_ == queue_.size()) {
        queue_.clear();
        queueHead_ = 0;
    }
    return static_cast<uint32_t>(take);
}

size_t TnrComm::ReadyForRead() const {
    std::lock_guard q(queueMutex_);
    return queue_.size() - queueHead_;
}

size_t TnrComm::NotYetSend() const {
    // A figure to show; a driver that cannot tell shows none.
    return PendingOutput().value_or(0);
}

void TnrComm::SetComPortNo(uint16_t number) {
    bool wasOpen = open_.load();
    close();
    choice_.setNumber(number);
    if (wasOpen) {
        try {
            open();
        } catch (...) {
            notify(PortChanged);
            throw;
        }
    }
    notify(PortChanged);
}

const std::vector<TnrDevice>& TnrComm::GetDeviceList() {
    if (devices_.empty()) DeviceListLoad();
    return devices_;
}

const TnrDevice* TnrComm::GetDevice(int index) const {
    if (index < 0 || index >= static_cast<int>(devices_.size())) return nullptr;
    return &devices_[static_cast<size_t>(index)];
}

int TnrComm::GetDeviceIndex() const { return choice_.index(devices_); }

void TnrComm::SetDeviceIndex(int index) {
    const TnrDevice* d = GetDevice(index);
    if (!d) return;
    SetComPortNo(static_cast<uint16_t>(d->Data & 0xFFFF));
}

bool TnrComm::SelectPort(const std::string& path) {
    const std::optional<uint16_t> number = PortChoice::numberOf(GetDeviceList(), path);
    if (number) SetComPortNo(*number);
    return number.has_value();
}

bool TnrComm::ChooseTheOnlyPort() {
    const std::optional<uint16_t> number = choice_.theOnlyPort(GetDeviceList());
    if (number) SetComPortNo(*number);
    return number.has_value();
}

void TnrComm::DeviceListLoad() {
    std::vector<FoundPort> found;
    if (ports_) {
        try {
            found = ports_->enumerate();
        } catch (const std::exception&) {
            found.clear();  // a system that cannot be asked still leaves the extra ports
        }
    }
    // A port given by hand that the system lists too is listed once, under the system's name.
    for (const FoundPort& extra : extraPorts_) {
        bool listed = std::any_of(found.begin(), found.end(),
                                  [&](const FoundPort& f) { return samePortPath(f.path, extra.path); });
        if (!listed) found.push_back(extra);
    }
    appendDevices(devices_, found);
}

void TnrComm::Update() {
    const std::vector<TnrDevice> before = std::move(devices_);
    devices_.clear();
    GetDeviceList();
    // Same device, maybe a new number: an open port stays open.
    choice_.relisted(before, devices_);
    notify(PortChanged);
}

void TnrComm::AddExtraPort(const FoundPort& port) {
    for (const FoundPort& p : extraPorts_)
        if (p.path == port.path) return;
    extraPorts_.push_back(port);
}

void TnrComm::SetPortSource(std::unique_ptr<PortSource> source) { ports_ = std::move(source); }

int TnrComm::NotifyAdd(NotifyEvent handler) {
    std::lock_guard lock(notifyMutex_);
    int token = nextToken_++;
    subscribers_.emplace_back(token, std::move(handler));
    return token;
}

void TnrComm::NotifyDelete(int token) {
    std::lock_guard lock(notifyMutex_);
    subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                      [token](const auto& s) { return s.first == token; }),
                       subscribers_.end());
}

void TnrComm::notify(int code) {
    std::vector<NotifyEvent> handlers;
    {
        std::lock_guard lock(notifyMutex_);
        for (auto& s : subscribers_) handlers.push_back(s.second);
    }
    const Flag alive = alive_;
    for (auto& h : handlers) {
        h(*this, code);
        if (!alive->load()) return;  // a subscriber destroyed the component
    }
}

}  // namespace orvanta::serial

