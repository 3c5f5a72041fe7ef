// TCP backend on Linux: one connection to a WiFi serial bridge, non-blocking, without
// Nagle's delay.
#include "serial/tcp/TcpFailures.h"
#include "serial/tcp/TcpSerialDevice.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace orvanta::serial {

namespace {

// The failure of a connection, by the bridge's address, in words a user acts on.
SerialError connectFailure(const std::string& name, const TcpAddress& a, int e, std::chrono::milliseconds deadline) {
    TcpFault fault = TcpFault::Other;
    if (e == ECONNREFUSED) fault = TcpFault::Refused;
    else if (e == ETIMEDOUT) fault = TcpFault::NoAnswer;
    else if (e == ENETUNREACH || e == EHOSTUNREACH) fault = TcpFault::NoRoute;
    return tcpConnectFailure(name, a, fault, SerialError::kindOfErrno(e), e, std::strerror(e), deadline);
}

class TcpSerialDevice final : public SerialDevice {
public:
    explicit TcpSerialDevice(std::chrono::milliseconds connectDeadline) : connectDeadline_(connectDeadline) {
        wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd_ < 0) wakeError_ = errno;
    }
    ~TcpSerialDevice() override {
        close();
        if (wakeFd_ >= 0) ::close(wakeFd_);
    }

    void open(const std::string& name, const LineSettings&) override {
        close();
        const std::optional<TcpAddress> a = parseTcpPortName(name);
        if (!a) throw tcpNotAnAddress(name);
        if (wakeFd_ < 0) throw SerialError::openFailure(name, wakeError_);

        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(a->port);
        const int g = ::getaddrinfo(a->host.c_str(), service.c_str(), &hints, &found);
        if (g != 0) {
            const std::string sys = g == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(g);
            throw tcpNameUnresolved(name, a->host, g == EAI_SYSTEM ? errno : ENOENT, sys);
        }
        // One deadline for the whole connection, whichever of the addresses answers.
        const auto until = std::chrono::steady_clock::now() + connectDeadline_;
        int lastError = ETIMEDOUT;
        for (addrinfo* ai = found; ai && fd_ < 0; ai = ai->ai_next) {
            const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
            if (fd < 0) {
                lastError = errno;
                continue;
            }
            lastError = connectWithin(fd, ai->ai_addr, ai->ai_addrlen, until);
            if (lastError == 0) fd_ = fd;
            else ::close(fd);
        }
        ::freeaddrinfo(found);
        if (fd_ < 0) throw connectFailure(name, *a, lastError, connectDeadline_);

        // Each frame leaves at once, not after the acknowledgement of the one before.
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A bridge that goes away without a word (out of range, switched off) is noticed
        // within seconds, idle or sending, and taken as a hang-up.
        const int idle = 5, interval = 2, count = 3, unacknowledgedMs = 10000;
        ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
        ::setsockopt(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
        hungUp_ = false;
        uint64_t v;
        while (::read(wakeFd_, &v, sizeof v) > 0) {
        }
    }

    void close() override {
        if (fd_ < 0) return;
        // A socket closed with unread input is reset, not ended, and a bridge may then drop
        // what it has not yet passed to the module (the exit frame). End our side, read
        // what still comes until the bridge ends its side, briefly, then close.
        ::shutdown(fd_, SHUT_WR);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        uint8_t buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN | POLLRDHUP, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        }
        ::close(fd_);
        fd_ = -1;
    }

    bool isOpen() const override { return fd_ >= 0; }

    // The bridge's serial side runs as the bridge is set up; nothing to do here.
    void apply(const LineSettings&) override {}

    Wait waitInput() override {
        if (fd_ < 0) return Wait::Lost;
        pollfd fds[2] = {{fd_, POLLIN | POLLRDHUP, 0}, {wakeFd_, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return Wait::Woken;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            while (::read(wakeFd_, &v, sizeof v) > 0) {
            }
            return Wait::Woken;
        }
        hungUp_ = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) != 0;
        // What came before the end is read first; the end then reads as 0 bytes.
        if (fds[0].revents & POLLIN) return Wait::Readable;
        return hungUp_ ? Wait::Lost : Wait::Woken;
    }

    void wake() override {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }

    long readAvailable(uint8_t* buffer, size_t size) override {
        if (fd_ < 0) return -1;
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
            if (n > 0) return static_cast<long>(n);
            if (n == 0) return -1;  // the bridge closed the connection
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return hungUp_ ? -1 : 0;
            return -1;  // reset, timed out: gone
        }
    }

    bool write(const uint8_t* data, size_t size, std::chrono::milliseconds deadline) override {
        if (fd_ < 0) return false;
        size_t done = 0;
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (done < size) {
            const ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return giveUp();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return giveUp();
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left.count()));
            if (r < 0 && errno != EINTR) return giveUp();
            if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return giveUp();
        }
        return true;
    }

    bool purge(bool input, bool output) override {
        if (fd_ < 0) return false;
        if (input) {
            // Bounded, in case the bridge keeps streaming.
            uint8_t buf[4096];
            for (int i = 0; i < 64 && ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT) > 0; ++i) {
            }
        }
        // What the connection holds cannot be taken back.
        if (output) {
            const std::optional<size_t> left = pendingOutput();
            return left && *left == 0;
        }
        return true;
    }

    std::optional<size_t> pendingOutput() const override {
        if (fd_ < 0) return size_t{0};
        int n = 0;
        // Not yet sent, as a tty's output queue counts: what has left waits only for the
        // bridge's acknowledgement, which a bridge may delay for a quarter second.
        if (::ioctl(fd_, SIOCOUTQNSD, &n) != 0 || n < 0) return std::nullopt;
        return static_cast<size_t>(n);
    }

private:
    // A connection refusing a frame for the whole deadline has a dead bridge behind it,
    // and part of the frame may already be on its way, where no flush reaches: end the
    // connection, so the reader reports the hang-up instead of a half frame going out.
    bool giveUp() {
        ::shutdown(fd_, SHUT_RDWR);
        return false;
    }

    static int connectWithin(int fd, const sockaddr* to, socklen_t len, std::chrono::steady_clock::time_point until) {
        if (::connect(fd, to, len) == 0) return 0;
        if (errno != EINPROGRESS && errno != EINTR) return errno;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ETIMEDOUT;
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left.count()));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return errno;
            if (r == 0) return ETIMEDOUT;
            int err = 0;
            socklen_t errLen = sizeof err;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) return errno;
            return err;
        }
    }

    std::chrono::milliseconds connectDeadline_;
    int fd_ = -1;
    int wakeFd_ = -1;
    int wakeError_ = 0;
    bool hungUp_ = false;  // reader thread only
};

}  // namespace

std::unique_ptr<SerialDevice> createTcpSerialDevice(std::chrono::milliseconds connectDeadline) {
    return std::make_unique<TcpSerialDevice>(connectDeadline);
}

}  // namespace orvanta::serial
