#pragma once
// The serial port component: owns one port, counts what arrives, queues it for Read,
// keeps the device list and tells subscribers when the port opens, closes or changes.
//
// Threads. The operations are called from one thread, the window's. While the port is
// open a reader thread of the component waits for input; while BeginOpen's attempt
// runs, an opening thread does the device's part of it. Callbacks run as follows:
//  - the event hook (SetEventHook): DataArrived and Lost both on the reader thread;
//  - BeginOpen's ready on the opening thread (or the caller's, with a fixed device);
//  - NotifyAdd subscribers: notification 1 after a loss of the port on the reader
//    thread; 1 from closing, 2 and 3 on the thread that made the call.
// A callback may close or reopen the port, or destroy the component, also on the
// reader thread. The reader cannot wait for itself, so it is then not waited for: it
// ends as soon as the callback returns and touches nothing of the component after that.
// An exception leaving a callback on the reader thread is dropped there.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "serial/CommPort.h"
#include "serial/DeviceList.h"
#include "serial/PortChoice.h"
#include "serial/PortSource.h"
#include "serial/SerialDevice.h"
#include "serial/SerialTypes.h"

namespace orvanta::serial {

class TnrComm : public CommPort {
public:
    enum Notification { PortClosed = 1, PortOpened = 2, PortChanged = 3 };
    using NotifyEvent = std::function<void(TnrComm& sender, int code)>;
    using DeviceFactory = std::function<std::unique_ptr<SerialDevice>(const std::string& portName)>;

    // Each opening gets a fresh device from the factory, chosen by the port's name.
    explicit TnrComm(DeviceFactory factory = createSerialDevice,
                     std::unique_ptr<PortSource> ports = createPlatformPortSource());
    // One device for every port (tests script one). BeginOpen then opens on the
    // caller's thread, since one device cannot open twice at once.
    explicit TnrComm(std::unique_ptr<SerialDevice> device, std::unique_ptr<PortSource> ports = createPlatformPortSource());
    ~TnrComm() override;
    TnrComm(const TnrComm&) = delete;
    TnrComm& operator=(const TnrComm&) = delete;

    // CommPort
    bool Active() const override;
    void SetActive(bool active) override;
    void BeginOpen(std::function<void()> ready) override;
    void FinishOpen() override;
    uint32_t BaudRate() const override;
    void SetLine(const LineSettings& line) override;
    // The rate alone, the rest of the line as it is.
    void SetBaudRate(uint32_t rate);
    void ClearDeviceInput() override;
    uint32_t ClearDeviceInputMark() override;
    void ClearDeviceBuffers() override;
    void SendChar(uint16_t ch) override;
    void SendData(const uint8_t* data, uint32_t size) override;
    uint32_t Read(uint8_t* buffer, uint32_t size) override;
    std::optional<size_t> PendingOutput() const override;
    uint32_t TotalReceived() const override { return totalReceived_.load(); }
    uint32_t TotalSent() const override { return totalSent_.load(); }
    uint32_t OpenCount() const override { return openCount_.load(); }
    std::string PortName() const override;
    // A port has been chosen: one the list holds, or the chosen one while it is unplugged.
    // Otherwise PortName() is only the port number's "COMn".
    bool PortChosen() const { return choice_.chosen(devices_); }
    // Without a choice, chooses the one port the system lists (none or several: the user
    // chooses). Returns whether it chose.
    bool ChooseTheOnlyPort();
    void SetEventHook(std::function<void(PortEvent, uint32_t)> hook) override;

    void ClearDeviceOutput();
    size_t ReadyForRead() const;
    size_t NotYetSend() const;

    LineSettings Settings() const;

    // How long closing lets queued output leave before it discards the rest. Bounded,
    // because with flow control a stalled line would never drain.
    static constexpr std::chrono::milliseconds kDrainDeadline{100};
    // How long one frame may wait for room in the driver's queue. A line that takes
    // nothing for this long is stalled (an adapter that hangs, a Bluetooth peer out of
    // range); the caller's thread is the window's, so it must not wait longer.
    static constexpr std::chrono::milliseconds kWriteDeadline{200};
    // Received bytes kept for Read. Nothing reads while the link is idle, and a module,
    // an unpowered adapter or a bridge's banner may keep sending: the oldest go first
    // (still counted in TotalReceived). Far more than any reply.
    static constexpr size_t kReceiveQueueCap = 64 * 1024;

    // Port number and device list.
    uint16_t ComPortNo() const { return choice_.number(); }
    void SetComPortNo(uint16_t number);  // closes, stores, reopens if it was open; notification 3
    const std::vector<TnrDevice>& GetDeviceList();  // builds the list first when empty
    int DeviceCount() const { return static_cast<int>(devices_.size()); }
    const TnrDevice* GetDevice(int index) const;
    int GetDeviceIndex() const;
    void SetDeviceIndex(int index);
    // Chooses the listed port that path names, links such as /dev/serial/by-id/...
    // resolved on both sides (a port the system lists is listed under its own name).
    // Returns false, choosing nothing, when no entry is that port.
    bool SelectPort(const std::string& path);
    void DeviceListLoad();
    // Rebuilds the list and sends notification 3. The chosen port stays chosen: its
    // number follows it when other ports come or go; a USB adapter plugged back under
    // another name is found again by its identity; another adapter is never taken for
    // it, even under its old name. While it is gone the number names no other port.
    void Update();
    // Ports to list besides those the system reports (--port, the simulated module).
    void AddExtraPort(const FoundPort& port);
    const std::vector<FoundPort>& ExtraPorts() const { return extraPorts_; }
    void SetPortSource(std::unique_ptr<PortSource> source);

    int NotifyAdd(NotifyEvent handler);
    void NotifyDelete(int token);

    const std::string& LastErrorString() const { return lastError_; }

private:
    using Flag = std::shared_ptr<std::atomic<bool>>;
    using Hook = std::function<void(PortEvent, uint32_t)>;
    // One BeginOpen attempt, shared with its opening thread, which may outlive the component.
    struct OpenJob {
        std::mutex m;
        std::string name;
        bool finished = false;
        bool cancelled = false;
        std::shared_ptr<SerialDevice> device;
        std::exception_ptr error;
        std::function<void()> ready;
    };
    // The hook and the calls of it in progress; shared, because a hook may destroy the
    // component and the call still has to be counted out.
    struct HookState {
        std::mutex m;
        std::condition_variable idle;
        std::vector<std::thread::id> running;  // one entry per call in progress
        Hook hook;
    };

    void open();
    void close();
    void cancelOpen();
    void resetCounters();
    std::shared_ptr<SerialDevice> deviceFor(const std::string& name);
    void install(std::shared_ptr<SerialDevice> device, const std::string& name);
    void stopReader();
    void drainOutput();
    void applySettings();
    void readerLoop(const Flag& stop, const Flag& alive, const std::shared_ptr<SerialDevice>& device, uint32_t number);
    void handleLoss(const Flag& alive, const std::shared_ptr<SerialDevice>& device, uint32_t number);
    void notify(int code);
    void fireHook(PortEvent e, uint32_t number);

    DeviceFactory factory_;  // empty: device_ is the one device
    // The open port's device. Replaced only while no reader runs, under deviceMutex_.
    std::shared_ptr<SerialDevice> device_;
    std::shared_ptr<OpenJob> job_;
    bool destroying_ = false;
    std::unique_ptr<PortSource> ports_;
    LineSettings settings_;

    std::atomic<bool> open_{false};
    std::thread reader_;
    std::mutex readerStart_;
    // The running reader's own stop flag: a reader left running by a callback that
    // reopened the port must not go on with the new one.
    Flag readerStop_;
    // Cleared when the component is destroyed; the reader and the callback loops hold
    // it to know whether the component is still there after a callback.
    Flag alive_ = std::make_shared<std::atomic<bool>>(true);
    // Shared by everything that uses the descriptor; taken exclusively to close it.
    mutable std::shared_mutex deviceMutex_;

    // Guards the queue and, with it, totalReceived_'s growth: a byte is counted in the
    // same step that queues it, so every counted byte is a queued one.
    mutable std::mutex queueMutex_;
    std::vector<uint8_t> queue_;
    size_t queueHead_ = 0;

    std::atomic<uint32_t> totalReceived_{0};
    std::atomic<uint32_t> totalSent_{0};
    std::atomic<uint32_t> openCount_{0};

    std::shared_ptr<HookState> hook_ = std::make_shared<HookState>();

    std::mutex notifyMutex_;
    std::vector<std::pair<int, NotifyEvent>> subscribers_;
    int nextToken_ = 1;

    std::vector<TnrDevice> devices_;
    PortChoice choice_;
    std::vector<FoundPort> extraPorts_;
    std::string lastError_;
};

}  // namespace orvanta::serial
