// TCP backend on Windows: one Winsock connection to a WiFi serial bridge, non-blocking,
// without Nagle's delay. The reader sleeps on the socket's network event (WSAEventSelect)
// and a wake-up event at once.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "serial/tcp/TcpFailures.h"
#include "serial/tcp/TcpSerialDevice.h"
#include "serial/windows/WinSerial.h"

namespace orvanta::serial {
namespace {

// Socket options of newer Windows that mingw's headers lack (values of the Windows SDK's
// ws2ipdef.h). A system without them refuses them, and keeps its own defaults.
constexpr int kTcpMaxRetransmitSeconds = 5;  // TCP_MAXRT
constexpr int kTcpKeepAliveCount = 16;       // TCP_KEEPCNT

// The pause after a wait that failed for reasons of its own, so the reader never spins.
constexpr DWORD kFailedWaitPauseMs = 10;

SerialError connectFailure(const std::string& name, const TcpAddress& a, int e, std::chrono::milliseconds deadline) {
    TcpFault fault = TcpFault::Other;
    if (e == WSAECONNREFUSED) fault = TcpFault::Refused;
    else if (e == WSAETIMEDOUT) fault = TcpFault::NoAnswer;
    else if (e == WSAENETUNREACH || e == WSAEHOSTUNREACH) fault = TcpFault::NoRoute;
    return tcpConnectFailure(name, a, fault, win::kindOf(static_cast<DWORD>(e)), e, win::message(static_cast<DWORD>(e)),
                             deadline);
}

// What select() needs to wait until the time left; a deadline already passed waits not at all.
timeval timeLeft(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const long ms = static_cast<long>(std::max<int64_t>(0, left.count()));
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

// Waits until the socket can take bytes (or a connection under way is made), fails, or
// the time is up: 1 writable, 0 time up, -1 failed (the socket's error in *error).
int waitWritable(SOCKET s, std::chrono::steady_clock::time_point until, int* error) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);  // where Windows reports a connection that failed
    timeval tv = timeLeft(until);
    const int r = ::select(0, nullptr, &writable, &failed, &tv);
    if (r == SOCKET_ERROR) {
        *error = WSAGetLastError();
        return -1;
    }
    if (r == 0) return 0;
    if (FD_ISSET(s, &failed)) {
        int err = 0;
        int len = sizeof err;
        *error = ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) == 0 && err != 0
                     ? err
                     : WSAECONNREFUSED;
        return -1;
    }
    return 1;
}

class TcpSerialDevice final : public SerialDevice {
public:
    explicit TcpSerialDevice(std::chrono::milliseconds connectDeadline) : connectDeadline_(connectDeadline) {
        WSADATA data;
        startError_ = WSAStartup(MAKEWORD(2, 2), &data);
        started_ = startError_ == 0;
        wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        netEvent_ = WSACreateEvent();
        if (!startError_ && (!wake_ || netEvent_ == WSA_INVALID_EVENT)) startError_ = static_cast<int>(GetLastError());
    }
    ~TcpSerialDevice() override {
        close();
        if (wake_) CloseHandle(wake_);
        if (netEvent_ != WSA_INVALID_EVENT) WSACloseEvent(netEvent_);
        if (started_) WSACleanup();
    }

    void open(const std::string& name, const LineSettings&) override {
        close();
        const std::optional<TcpAddress> a = parseTcpPortName(name);
        if (!a) throw tcpNotAnAddress(name);
        // Without Winsock or its events the reader could never be stopped.
        if (startError_) throw win::openFailure(name, static_cast<DWORD>(startError_));

        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(a->port);
        const int g = ::getaddrinfo(a->host.c_str(), service.c_str(), &hints, &found);
        if (g != 0) throw tcpNameUnresolved(name, a->host, g, win::message(static_cast<DWORD>(g)));

        // One deadline for the whole connection, whichever of the addresses answers.
        const auto until = std::chrono::steady_clock::now() + connectDeadline_;
        int lastError = WSAETIMEDOUT;
        for (addrinfo* ai = found; ai && s_ == INVALID_SOCKET; ai = ai->ai_next) {
            const SOCKET s = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
            if (s == INVALID_SOCKET) {
                lastError = WSAGetLastError();
                continue;
            }
            // Programs this one starts do not get the connection.
            SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
            lastError = connectWithin(s, ai->ai_addr, static_cast<int>(ai->ai_addrlen), until);
            if (lastError == 0) s_ = s;
            else ::closesocket(s);
        }
        ::freeaddrinfo(found);
        if (s_ == INVALID_SOCKET) throw connectFailure(name, *a, lastError, connectDeadline_);

        // The reader's wait: bytes to read, or the connection's end.
        WSAResetEvent(netEvent_);
        if (WSAEventSelect(s_, netEvent_, FD_READ | FD_CLOSE) != 0) {
            const int e = WSAGetLastError();
            close();
            throw connectFailure(name, *a, e, connectDeadline_);
        }
        // Each frame leaves at once, not after the acknowledgement of the one before.
        const BOOL on = TRUE;
        ::setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        // A bridge that goes away without a word (out of range, switched off) is noticed
        // within seconds, idle or sending, and taken as a hang-up. Best effort: an older
        // Windows keeps its own probe count and retransmission time.
        tcp_keepalive keepAlive{1, 5000, 2000};
        DWORD got = 0;
        WSAIoctl(s_, SIO_KEEPALIVE_VALS, &keepAlive, sizeof keepAlive, nullptr, 0, &got, nullptr, nullptr);
        const DWORD probes = 3, maxRetransmitSeconds = 10;
        ::setsockopt(s_, IPPROTO_TCP, kTcpKeepAliveCount, reinterpret_cast<const char*>(&probes), sizeof probes);
        ::setsockopt(s_, IPPROTO_TCP, kTcpMaxRetransmitSeconds, reinterpret_cast<const char*>(&maxRetransmitSeconds),
                     sizeof maxRetransmitSeconds);
        hungUp_ = false;
        broken_ = false;
        ResetEvent(wake_);
    }

    void close() override {
        if (s_ == INVALID_SOCKET) return;
        // A socket closed with unread input is reset, not ended, and a bridge may then drop
        // what it has not yet passed to the module (the exit frame). End our side, read
        // what still comes until the bridge ends its side, briefly, then close.
        ::shutdown(s_, SD_SEND);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        char buf[4096];
        for (;;) {
            const int n = ::recv(s_, buf, sizeof buf, 0);
            if (n > 0) continue;
            if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) break;
            if (std::chrono::steady_clock::now() >= until) break;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(s_, &readable);
            timeval tv = timeLeft(until);
            if (::select(0, &readable, nullptr, nullptr, &tv) <= 0) break;
        }
        ::closesocket(s_);
        s_ = INVALID_SOCKET;
    }

    bool isOpen() const override { return s_ != INVALID_SOCKET; }

    // The bridge's serial side runs as the bridge is set up; nothing to do here.
    void apply(const LineSettings&) override {}

    Wait waitInput() override {
        if (s_ == INVALID_SOCKET) return Wait::Lost;
        // The end was seen: what came before it is read first, then the end reads as -1.
        if (hungUp_) return Wait::Readable;
        HANDLE handles[2] = {wake_, netEvent_};
        const DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0) return Wait::Woken;
        if (r != WAIT_OBJECT_0 + 1) {
            // Says nothing about the connection: let the caller come back, without spinning.
            Sleep(kFailedWaitPauseMs);
            return Wait::Woken;
        }
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(s_, netEvent_, &events) != 0 || (events.lNetworkEvents & FD_CLOSE) || broken_.load())
            hungUp_ = true;
        if (hungUp_ || (events.lNetworkEvents & FD_READ)) return Wait::Readable;
        return Wait::Woken;
    }

    void wake() override { SetEvent(wake_); }

    long readAvailable(uint8_t* buffer, size_t size) override {
        if (s_ == INVALID_SOCKET) return -1;
        const int n = ::recv(s_, reinterpret_cast<char*>(buffer), static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
        if (n > 0) return n;
        if (n == 0) return -1;  // the bridge closed the connection
        if (WSAGetLastError() == WSAEWOULDBLOCK) return hungUp_ ? -1 : 0;
        return -1;  // reset, timed out, shut down after a write gave up: gone
    }

    bool write(const uint8_t* data, size_t size, std::chrono::milliseconds deadline) override {
        if (s_ == INVALID_SOCKET) return false;
        size_t done = 0;
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (done < size) {
            const int n = ::send(s_, reinterpret_cast<const char*>(data + done),
                                 static_cast<int>(std::min<size_t>(size - done, INT_MAX)), 0);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (WSAGetLastError() != WSAEWOULDBLOCK) return giveUp();
            int error = 0;
            if (waitWritable(s_, until, &error) != 1) return giveUp();
        }
        return true;
    }

    bool purge(bool input, bool output) override {
        if (s_ == INVALID_SOCKET) return false;
        if (input) {
            // Bounded, in case the bridge keeps streaming.
            char buf[4096];
            for (int i = 0; i < 64 && ::recv(s_, buf, sizeof buf, 0) > 0; ++i) {
            }
        }
        // What the connection holds cannot be taken back.
        return !output;
    }

    // Windows does not tell how much of what the connection took has left this computer.
    std::optional<size_t> pendingOutput() const override {
        if (s_ == INVALID_SOCKET) return size_t{0};
        return std::nullopt;
    }

private:
    // A connection refusing a frame for the whole deadline has a dead bridge behind it,
    // and part of the frame may already be on its way, where no purge reaches: end the
    // connection, and have the reader report the hang-up instead of a half frame going out.
    bool giveUp() {
        ::shutdown(s_, SD_BOTH);
        broken_ = true;
        WSASetEvent(netEvent_);
        return false;
    }

    static int connectWithin(SOCKET s, const sockaddr* to, int len, std::chrono::steady_clock::time_point until) {
        u_long nonBlocking = 1;
        if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return WSAGetLastError();
        if (::connect(s, to, len) == 0) return 0;
        const int e = WSAGetLastError();
        if (e != WSAEWOULDBLOCK) return e;
        int error = 0;
        const int r = waitWritable(s, until, &error);
        if (r == 1) return 0;
        return r == 0 ? WSAETIMEDOUT : error;
    }

    std::chrono::milliseconds connectDeadline_;
    SOCKET s_ = INVALID_SOCKET;
    bool started_ = false;
    int startError_ = 0;
    HANDLE wake_ = nullptr;
    WSAEVENT netEvent_ = WSA_INVALID_EVENT;
    bool hungUp_ = false;             // reader thread only
    std::atomic<bool> broken_{false};  // a write gave up on the connection
};

}  // namespace

std::unique_ptr<SerialDevice> createTcpSerialDevice(std::chrono::milliseconds connectDeadline) {
    return std::make_unique<TcpSerialDevice>(connectDeadline);
}

}  // namespace orvanta::serial
