// Win32 backend: one COM port opened for overlapped I/O without sharing. The reader
// thread keeps one read outstanding that returns as soon as a byte is there, and waits
// for it or for the wake-up event; the bytes it brings are handed over under the
// device's lock, where a purge can still discard them.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "serial/SerialDevice.h"
#include "serial/Trace.h"
#include "serial/windows/WinSerial.h"

namespace orvanta::serial {
namespace {

// The driver's queues; drivers may keep larger ones of their own. Writes still out may
// hold as much before a write waits for room.
constexpr DWORD kQueueBytes = 16384;
// A driver that completes reads with nothing (it should not, with the time-outs set)
// is asked again only after this pause, so the reader never spins.
constexpr DWORD kEmptyReadPauseMs = 10;

// A read that waits for the first byte and returns as soon as it is there, with whatever
// else has come (documented for ReadIntervalTimeout = ReadTotalTimeoutMultiplier =
// MAXDWORD and a constant below MAXDWORD). Wine (8.0) does not honour that setting for
// overlapped reads, which then wait for the whole buffer, but it gives that very
// behaviour to the "return at once" setting instead; so under Wine that one is asked for.
COMMTIMEOUTS firstByteTimeouts() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = wine ? 0 : MAXDWORD;
    t.ReadTotalTimeoutConstant = wine ? 0 : MAXDWORD - 1;
    return t;
}

class WinSerialDevice final : public SerialDevice {
public:
    WinSerialDevice() {
        wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        readOv_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!wake_ || !readOv_.hEvent) setupError_ = GetLastError();
    }

    ~WinSerialDevice() override {
        close();
        for (HANDLE h : {wake_, readOv_.hEvent})
            if (h) CloseHandle(h);
    }

    void open(const std::string& path, const LineSettings& settings) override {
        close();
        // Without its events the reader could never be stopped.
        if (setupError_) throw win::openFailure(path, setupError_);
        if (path.empty()) throw win::openFailure(path, ERROR_FILE_NOT_FOUND);
        // No sharing: Windows keeps the port to this one handle, and refuses anybody
        // else (access denied), which is the "busy" every other program sees too.
        HANDLE h = CreateFileA(win::devicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
        if (h == INVALID_HANDLE_VALUE) throw win::openFailure(path, GetLastError());
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(h, &dcb)) {
            const DWORD e = GetLastError();
            CloseHandle(h);
            throw win::notASerialPort(path, e);
        }
        h_ = h;
        path_ = path;
        lost_ = false;
        readIssued_ = false;
        pending_.clear();
        try {
            // Queue sizes are a wish the driver may round or ignore; only the time-outs
            // below are needed.
            SetupComm(h_, kQueueBytes, kQueueBytes);
            apply(settings);
            COMMTIMEOUTS t = firstByteTimeouts();
            if (!SetCommTimeouts(h_, &t)) throw win::failure(path_, GetLastError());
        } catch (...) {
            close();
            throw;
        }
        // A stale wake-up from an earlier life of this object.
        ResetEvent(wake_);
    }

    void close() override {
        if (h_ == INVALID_HANDLE_VALUE) return;
        if (readIssued_) {
            // The read's buffer and event must outlive it.
            CancelIoEx(h_, &readOv_);
            DWORD n = 0;
            GetOverlappedResult(h_, &readOv_, &n, TRUE);
            readIssued_ = false;
        }
        {
            std::lock_guard lock(writeMutex_);
            for (const auto& w : writes_)
                if (!HasOverlappedIoCompleted(&w->ov)) CancelIoEx(h_, &w->ov);
            while (!writes_.empty()) finishWrite(true);
        }
        CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

    bool isOpen() const override { return h_ != INVALID_HANDLE_VALUE; }

    void apply(const LineSettings& s) override {
        if (h_ == INVALID_HANDLE_VALUE) return;
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(h_, &dcb)) throw win::failure(path_, GetLastError());
        win::applyTo(dcb, s);
        if (!SetCommState(h_, &dcb)) {
            SerialError e = win::failure(path_, GetLastError());
            throw SerialError(ErrorKind::InvalidSettings, path_, e.sysCode(), e.sysMessage(), e.what());
        }
        // Drivers take rates their clock cannot make and run at another one: ask what
        // the line really runs at.
        DCB back{};
        back.DCBlength = sizeof back;
        if (!GetCommState(h_, &back)) throw win::failure(path_, GetLastError());
        if (!rateMatches(s.baudRate, back.BaudRate)) throw SerialError::rateRefused(path_, s.baudRate, back.BaudRate);
    }

    Wait waitInput() override {
        if (h_ == INVALID_HANDLE_VALUE) return Wait::Lost;
        {
            std::lock_guard lock(mutex_);
            // Bytes that came before a loss are read first; the loss then shows.
            if (!pending_.empty()) return Wait::Readable;
            if (lost_) return Wait::Lost;
            if (!readIssued_) {
                const Wait w = issueRead();
                if (!readIssued_) return w;  // done at once: bytes, nothing, or a failure
            }
        }
        HANDLE handles[2] = {readOv_.hEvent, wake_};
        const DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0 + 1) return Wait::Woken;
        if (r != WAIT_OBJECT_0) {
            // Says nothing about the device: let the caller come back, without spinning.
            Sleep(kEmptyReadPauseMs);
            return Wait::Woken;
        }
        std::lock_guard lock(mutex_);
        return completeRead();
    }

    void wake() override { SetEvent(wake_); }

    long readAvailable(uint8_t* buffer, size_t size) override {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return lost_ ? -1 : 0;
        const size_t n = std::min(size, pending_.size());
        std::memcpy(buffer, pending_.data(), n);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<long>(n);
    }

    // Returns once the bytes are in the driver's queue, as a tty's write does: an
    // overlapped write stays out while they cross the line (a Bluetooth port keeps it
    // until the link is up), and pendingOutput() counts it. Only when the queue holds
    // more than kQueueBytes does it wait, for the oldest writes to finish, until the
    // deadline; then every write still out is cancelled and the output side purged, so
    // no part of them follows later ahead of the next frame.
    bool write(const uint8_t* data, size_t size, std::chrono::milliseconds deadline) override {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        const auto until = std::chrono::steady_clock::now() + deadline;
        std::lock_guard lock(writeMutex_);
        reapWrites();
        std::unique_ptr<Write> w = spareWrite();
        if (!w) return false;
        w->bytes.assign(data, data + size);
        DWORD n = 0;
        if (WriteFile(h_, w->bytes.data(), static_cast<DWORD>(size), &n, &w->ov)) {
            spare_.push_back(std::move(w));
            if (n == size) return true;
            abortWrites();
            return false;
        }
        if (const DWORD e = GetLastError(); e != ERROR_IO_PENDING) {
            trace::print(trace::Serial, path_ + ": write failed: " + win::message(e));
            spare_.push_back(std::move(w));
            return false;
        }
        writes_.push_back(std::move(w));
        while (queuedBytes() > kQueueBytes) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 ||
                WaitForSingleObject(writes_.front()->ov.hEvent, static_cast<DWORD>(left.count())) != WAIT_OBJECT_0) {
                abortWrites();
                return false;
            }
            reapWrites();
        }
        return true;
    }

    bool purge(bool input, bool output) override {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        bool done = true;
        if (output) {
            std::lock_guard lock(writeMutex_);
            done = abortWrites();
        }
        if (input) {
            std::lock_guard lock(mutex_);
            // The outstanding read may hold bytes from before this instant: it is
            // cancelled, and whatever it brought back is dropped (a newer generation).
            ++generation_;
            pending_.clear();
            if (readIssued_) CancelIoEx(h_, &readOv_);
            if (!PurgeComm(h_, PURGE_RXCLEAR)) {
                drainInput();
                done = false;
            }
        }
        return done;
    }

    std::optional<size_t> pendingOutput() const override {
        if (h_ == INVALID_HANDLE_VALUE) return size_t{0};
        // The driver's count is the one to go by; its own writes still out are counted
        // too, for drivers that leave them out of it.
        size_t ours = 0;
        {
            std::lock_guard lock(writeMutex_);
            for (const auto& w : writes_)
                if (!HasOverlappedIoCompleted(&w->ov)) ours += w->bytes.size();
        }
        DWORD errors = 0;
        COMSTAT stat{};
        if (!ClearCommError(h_, &errors, &stat)) return ours ? std::optional<size_t>(ours) : std::nullopt;
        noteLineErrors(errors);
        return std::max<size_t>(stat.cbOutQue, ours);
    }

private:
    // One overlapped write and the bytes it sends, which must outlive it.
    struct Write {
        OVERLAPPED ov{};
        std::vector<uint8_t> bytes;
        ~Write() {
            if (ov.hEvent) CloseHandle(ov.hEvent);
        }
    };

    // With writeMutex_ held: a write to issue, its event reset; none when the system
    // has no event to give.
    std::unique_ptr<Write> spareWrite() {
        std::unique_ptr<Write> w;
        if (!spare_.empty()) {
            w = std::move(spare_.back());
            spare_.pop_back();
        } else {
            w = std::make_unique<Write>();
            w->ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            if (!w->ov.hEvent) return nullptr;
        }
        const HANDLE event = w->ov.hEvent;
        w->ov = OVERLAPPED{};
        w->ov.hEvent = event;
        ResetEvent(event);
        return w;
    }

    size_t queuedBytes() const {
        size_t n = 0;
        for (const auto& w : writes_) n += w->bytes.size();
        return n;
    }

    // With writeMutex_ held: puts the writes that are over aside, oldest first. One that
    // failed is told to the trace only: its frame gets no answer, and a port that is gone
    // shows through the reader.
    void reapWrites() {
        while (!writes_.empty() && HasOverlappedIoCompleted(&writes_.front()->ov)) {
            finishWrite(false);
        }
    }

    // With writeMutex_ held: the oldest write's outcome, waiting for it when asked.
    void finishWrite(bool wait) {
        std::unique_ptr<Write> w = std::move(writes_.front());
        writes_.pop_front();
        DWORD n = 0;
        if (!GetOverlappedResult(h_, &w->ov, &n, wait ? TRUE : FALSE) || n != w->bytes.size()) {
            const DWORD e = GetLastError();
            if (e != ERROR_OPERATION_ABORTED)
                trace::print(trace::Serial, path_ + ": write of " + std::to_string(w->bytes.size()) + " bytes ended after " +
                                                std::to_string(n) + ": " + win::message(e));
        }
        spare_.push_back(std::move(w));
    }

    // With writeMutex_ held: every write still out is cancelled and the driver's output
    // discarded, then waited for (a cancelled write's bytes and event must outlive it).
    // False when the driver refused the purge.
    bool abortWrites() {
        for (const auto& w : writes_)
            if (!HasOverlappedIoCompleted(&w->ov)) CancelIoEx(h_, &w->ov);
        const bool purged = PurgeComm(h_, PURGE_TXABORT | PURGE_TXCLEAR) != 0;
        while (!writes_.empty()) finishWrite(true);
        return purged;
    }

    // With mutex_ held: starts the read that waits for the next byte.
    Wait issueRead() {
        issuedGeneration_ = generation_;
        DWORD n = 0;
        if (ReadFile(h_, buffer_, sizeof buffer_, &n, &readOv_)) {
            if (n > 0) {
                pending_.insert(pending_.end(), buffer_, buffer_ + n);
                return Wait::Readable;
            }
            WaitForSingleObject(wake_, kEmptyReadPauseMs);
            return Wait::Woken;
        }
        const DWORD e = GetLastError();
        if (e == ERROR_IO_PENDING) {
            readIssued_ = true;
            return Wait::Woken;
        }
        return readFailed(e);
    }

    // With mutex_ held, once the read's event is signalled.
    Wait completeRead() {
        DWORD n = 0;
        const BOOL ok = GetOverlappedResult(h_, &readOv_, &n, FALSE);
        const DWORD e = ok ? 0 : GetLastError();
        if (!ok && e == ERROR_IO_INCOMPLETE) return Wait::Woken;
        readIssued_ = false;
        // A purge came while it was out: what it took was there before the purge.
        const bool stale = issuedGeneration_ != generation_;
        if (ok) {
            if (n > 0 && !stale) pending_.insert(pending_.end(), buffer_, buffer_ + n);
            DWORD errors = 0;
            COMSTAT stat{};
            if (ClearCommError(h_, &errors, &stat)) noteLineErrors(errors);
            if (n == 0) WaitForSingleObject(wake_, kEmptyReadPauseMs);
            return pending_.empty() ? Wait::Woken : Wait::Readable;
        }
        if (e == ERROR_OPERATION_ABORTED && stale) return Wait::Woken;  // our own purge
        return readFailed(e);
    }

    // A read failed: the device is gone (unplugged, its driver stopped), unless the
    // port still answers, as after a read some driver aborted on its own.
    Wait readFailed(DWORD e) {
        DWORD errors = 0;
        COMSTAT stat{};
        if (e == ERROR_OPERATION_ABORTED && ClearCommError(h_, &errors, &stat)) {
            WaitForSingleObject(wake_, kEmptyReadPauseMs);
            return Wait::Woken;
        }
        trace::print(trace::Serial, path_ + ": read failed: " + win::message(e));
        lost_ = true;
        return pending_.empty() ? Wait::Lost : Wait::Readable;
    }

    // A driver that refused to purge: its input is read away instead, bounded in case
    // the line keeps streaming. The time-outs make each read return at once here,
    // since only bytes already queued are asked for.
    void drainInput() {
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!ov.hEvent) return;
        uint8_t buf[512];
        for (int i = 0; i < 64; ++i) {
            DWORD errors = 0;
            COMSTAT stat{};
            if (!ClearCommError(h_, &errors, &stat) || stat.cbInQue == 0) break;
            DWORD n = 0;
            const DWORD want = std::min<DWORD>(stat.cbInQue, sizeof buf);
            if (!ReadFile(h_, buf, want, &n, &ov) &&
                (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(h_, &ov, &n, TRUE)))
                break;
        }
        CloseHandle(ov.hEvent);
    }

    // Line errors (framing, overrun, parity, break) are silent, as on Linux, but the
    // serial trace names them.
    void noteLineErrors(DWORD errors) const {
        if (!errors || !trace::on(trace::Serial)) return;
        std::string what;
        if (errors & CE_FRAME) what += " framing";
        if (errors & CE_OVERRUN) what += " overrun";
        if (errors & CE_RXOVER) what += " input-queue-overflow";
        if (errors & CE_RXPARITY) what += " parity";
        if (errors & CE_BREAK) what += " break";
        trace::print(trace::Serial, path_ + ": line errors:" + (what.empty() ? " other" : what));
    }

    HANDLE h_ = INVALID_HANDLE_VALUE;
    HANDLE wake_ = nullptr;
    DWORD setupError_ = 0;
    std::string path_;

    // Guards the read and what it brought: pending_, the generation, readIssued_.
    std::mutex mutex_;
    OVERLAPPED readOv_{};
    uint8_t buffer_[4096];
    bool readIssued_ = false;
    std::vector<uint8_t> pending_;
    uint64_t generation_ = 0;        // counts the input purges
    uint64_t issuedGeneration_ = 0;  // at the time the outstanding read was started
    bool lost_ = false;

    // Guards the writes: those still out, oldest first, and spare ones to reuse.
    mutable std::mutex writeMutex_;
    std::deque<std::unique_ptr<Write>> writes_;
    std::vector<std::unique_ptr<Write>> spare_;
};

}  // namespace

std::unique_ptr<SerialDevice> createPlatformSerialDevice() { return std::make_unique<WinSerialDevice>(); }

}  // namespace orvanta::serial
