// Win32 backend: one COM port opened for overlapped I/O without sharing. The reader
// thread keeps one read outstanding that returns as soon as a byte is there, and waits
// for it or for the wake-up event; the bytes it brings are handed over under the
// device's lock, where a purge can still discard them.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "serial/SerialDevice.h"
#include "serial/Trace.h"
#include "serial/windows/WinSerial.h"

namespace orvanta::serial {
namespace {

// The driver's queues; drivers may keep larger ones of their own.
constexpr DWORD kQueueBytes = 16384;
// A write may take this long beyond its bytes' time on the line, as on Linux.
constexpr DWORD kWriteSlackMs = 2000;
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
        writeOv_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!wake_ || !readOv_.hEvent || !writeOv_.hEvent) setupError_ = GetLastError();
    }

    ~WinSerialDevice() override {
        close();
        for (HANDLE h : {wake_, readOv_.hEvent, writeOv_.hEvent})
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
        rate_ = back.BaudRate;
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

    bool write(const uint8_t* data, size_t size) override {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        std::lock_guard lock(writeMutex_);
        DWORD n = 0;
        if (!WriteFile(h_, data, static_cast<DWORD>(size), &n, &writeOv_)) {
            if (GetLastError() != ERROR_IO_PENDING) return false;
            // Bounded, as on Linux: the bytes' time on the line (11 bits each) and then some.
            const uint64_t lineMs = rate_ ? uint64_t(size) * 11 * 1000 / rate_ : 0;
            if (WaitForSingleObject(writeOv_.hEvent, static_cast<DWORD>(kWriteSlackMs + lineMs)) != WAIT_OBJECT_0) {
                CancelIoEx(h_, &writeOv_);
                GetOverlappedResult(h_, &writeOv_, &n, TRUE);
                return false;
            }
            if (!GetOverlappedResult(h_, &writeOv_, &n, FALSE)) return false;
        }
        return n == size;
    }

    bool purge(bool input, bool output) override {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        if (!input && !output) return true;
        DWORD flags = 0;
        if (input) flags |= PURGE_RXCLEAR;
        if (output) flags |= PURGE_TXABORT | PURGE_TXCLEAR;
        std::lock_guard lock(mutex_);
        if (input) {
            // The outstanding read may hold bytes from before this instant: it is
            // cancelled, and whatever it brought back is dropped (a newer generation).
            ++generation_;
            pending_.clear();
            if (readIssued_) CancelIoEx(h_, &readOv_);
        }
        if (PurgeComm(h_, flags)) return true;
        if (input) drainInput();
        return false;
    }

    std::optional<size_t> pendingOutput() const override {
        if (h_ == INVALID_HANDLE_VALUE) return size_t{0};
        DWORD errors = 0;
        COMSTAT stat{};
        if (!ClearCommError(h_, &errors, &stat)) return std::nullopt;
        noteLineErrors(errors);
        return static_cast<size_t>(stat.cbOutQue);
    }

private:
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
    DWORD rate_ = 0;

    // Guards the read and what it brought: pending_, the generation, readIssued_.
    std::mutex mutex_;
    OVERLAPPED readOv_{};
    uint8_t buffer_[4096];
    bool readIssued_ = false;
    std::vector<uint8_t> pending_;
    uint64_t generation_ = 0;        // counts the input purges
    uint64_t issuedGeneration_ = 0;  // at the time the outstanding read was started
    bool lost_ = false;

    std::mutex writeMutex_;
    OVERLAPPED writeOv_{};
};

}  // namespace

std::unique_ptr<SerialDevice> createPlatformSerialDevice() { return std::make_unique<WinSerialDevice>(); }

}  // namespace orvanta::serial
