// termios backend: one tty device, opened non-blocking, exclusive, raw.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "serial/SerialDevice.h"
#include "serial/linux/AccessHint.h"
#include "serial/linux/Termios2.h"

namespace orvanta::serial {
namespace {

speed_t standardSpeed(uint32_t rate) {
    switch (rate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    default: return 0;
    }
}

class PosixSerialDevice final : public SerialDevice {
public:
    PosixSerialDevice() {
        wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd_ < 0) wakeError_ = errno;
    }
    ~PosixSerialDevice() override {
        close();
        if (wakeFd_ >= 0) ::close(wakeFd_);
    }

    void open(const std::string& path, const LineSettings& settings) override {
        close();
        // Without its wake-up descriptor the reader thread could never be stopped.
        if (wakeFd_ < 0) throw SerialError::openFailure(path, wakeError_);
        if (path.empty()) throw SerialError::openFailure(path, ENOENT);
        int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            SerialError e = SerialError::openFailure(path, errno);
            if (e.kind() == ErrorKind::PermissionDenied) e.setHint(permissionHint(path));
            throw e;
        }
        // TIOCEXCL keeps other users out; root ignores it, so the lock does the rest.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            throw SerialError::openFailure(path, e);
        }
        if (::isatty(fd) != 1) {
            ::close(fd);
            throw SerialError::openFailure(path, ENOTTY);
        }
        if (::ioctl(fd, TIOCEXCL) != 0) {
            int e = errno;
            ::close(fd);
            throw SerialError::openFailure(path, e);
        }
        fd_ = fd;
        path_ = path;
        hungUp_ = false;
        try {
            apply(settings);
            // Modem lines: a pseudo-terminal has none and answers ENOTTY, some adapters
            // EINVAL; both are fine. Anything else means the adapter is not answering.
            int lines = TIOCM_DTR | TIOCM_RTS;
            if (::ioctl(fd_, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL) throw fail(errno);
        } catch (...) {
            close();
            throw;
        }
        requestLowLatency();
        // Drain a stale wake-up from an earlier life of this object.
        uint64_t v;
        while (::read(wakeFd_, &v, sizeof v) > 0) {
        }
    }

    void close() override {
        if (fd_ < 0) return;
        // Best effort: the port is closed whatever the driver answers, and there is
        // nobody left to tell. Exclusivity is handed back explicitly because it stays
        // with the tty while its far end keeps it open (a pseudo-terminal).
        [[maybe_unused]] const bool restored = restoreLowLatency();
        [[maybe_unused]] const bool released = ::ioctl(fd_, TIOCNXCL) == 0;
        ::close(fd_);  // also drops the lock
        fd_ = -1;
    }

    bool isOpen() const override { return fd_ >= 0; }

    void apply(const LineSettings& s) override {
        if (fd_ < 0) return;
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) throw fail(errno);
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~CSIZE;
        switch (s.byteSize) {
        case 5: tio.c_cflag |= CS5; break;
        case 6: tio.c_cflag |= CS6; break;
        case 7: tio.c_cflag |= CS7; break;
        default: tio.c_cflag |= CS8; break;
        }
        tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
        tio.c_iflag &= ~(INPCK | IGNPAR | PARMRK);
        switch (s.parity) {
        case Parity::None: break;
        case Parity::Odd: tio.c_cflag |= PARENB | PARODD; tio.c_iflag |= INPCK; break;
        case Parity::Even: tio.c_cflag |= PARENB; tio.c_iflag |= INPCK; break;
        case Parity::Mark: tio.c_cflag |= PARENB | PARODD | CMSPAR; tio.c_iflag |= INPCK; break;
        case Parity::Space: tio.c_cflag |= PARENB | CMSPAR; tio.c_iflag |= INPCK; break;
        }
        if (s.stopBits == StopBits::One) tio.c_cflag &= ~CSTOPB;
        else tio.c_cflag |= CSTOPB;  // termios has no 1.5; two is the nearest
        tio.c_cflag &= ~CRTSCTS;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        if (s.flow == StreamProtocol::Hardware) tio.c_cflag |= CRTSCTS;
        if (s.flow == StreamProtocol::XonXoff) tio.c_iflag |= IXON | IXOFF;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;

        // The input rate follows the output rate (CIBAUD zero): a stale input rate left
        // by another program would make the line hear at another speed than it talks.
        tio.c_cflag &= ~CIBAUD;

        speed_t sp = standardSpeed(s.baudRate);
        if (sp != 0) {
            if (::cfsetispeed(&tio, sp) != 0 || ::cfsetospeed(&tio, sp) != 0) throw fail(errno);
            if (::tcsetattr(fd_, TCSANOW, &tio) != 0) throw fail(errno);
        } else {
            if (::tcsetattr(fd_, TCSANOW, &tio) != 0) throw fail(errno);
            int e = setCustomBaudRate(fd_, s.baudRate);
            if (e != 0) throw fail(e);
        }
        // tcsetattr succeeds when any part of the request took, and many USB drivers
        // round the rate to one their clock can make: ask what the line really runs at,
        // both ways.
        uint32_t input = 0, output = 0;
        int e = readBaudRates(fd_, input, output);
        if (e != 0) throw fail(e);
        if (!rateMatches(s.baudRate, output)) throw SerialError::rateRefused(path_, s.baudRate, output);
        if (input != 0 && !rateMatches(s.baudRate, input)) throw SerialError::rateRefused(path_, s.baudRate, input);
    }

    Wait waitInput() override {
        if (fd_ < 0) return Wait::Lost;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            // Says nothing about the device (out of memory, say): let the caller come
            // back, without spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return Wait::Woken;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            while (::read(wakeFd_, &v, sizeof v) > 0) {
            }
            return Wait::Woken;
        }
        hungUp_ = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        // Bytes that came before a hang-up are read first; the hang-up then shows again.
        if (fds[0].revents & POLLIN) return Wait::Readable;
        return hungUp_ ? Wait::Lost : Wait::Woken;
    }

    void wake() override {
        uint64_t one = 1;
        // Fails only when the counter is full, that is when a wake-up is already pending.
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }

    long readAvailable(uint8_t* buffer, size_t size) override {
        if (fd_ < 0) return -1;
        for (;;) {
            ssize_t n = ::read(fd_, buffer, size);
            if (n > 0) return static_cast<long>(n);
            if (n < 0 && errno == EINTR) continue;
            // The device is gone (unplugged adapter; a pseudo-terminal's far end closed).
            if (n < 0 && (errno == EIO || errno == ENXIO)) return -1;
            // Raw mode with VMIN=0 reads 0 from an empty queue: nothing there, unless the
            // wait saw a hang-up (a hung-up tty reads 0 for ever).
            return hungUp_ ? -1 : 0;
        }
    }

    bool write(const uint8_t* data, size_t size, std::chrono::milliseconds deadline) override {
        if (fd_ < 0) return false;
        size_t done = 0;
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) return false;
            // The driver's queue is full (a stalled adapter, a Bluetooth peer out of
            // range): wait for room, but only until the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLOUT, 0};
            int r = ::poll(&p, 1, static_cast<int>(left.count()));
            if (r < 0 && errno != EINTR) return false;
            if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
        }
        return true;
    }

    bool purge(bool input, bool output) override {
        if (fd_ < 0) return false;
        if (!input && !output) return true;
        if (::tcflush(fd_, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0) return true;
        if (input) {
            // Refused: read the input side empty instead, so stale bytes cannot pass for
            // a reply. Bounded, in case the line keeps streaming.
            uint8_t buf[512];
            for (int i = 0; i < 64 && ::read(fd_, buf, sizeof buf) > 0; ++i) {
            }
        }
        return false;
    }

    std::optional<size_t> pendingOutput() const override {
        int n = 0;
        if (fd_ < 0) return size_t{0};
        if (::ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return std::nullopt;
        return static_cast<size_t>(n);
    }

private:
    SerialError fail(int e) const {
        return SerialError(SerialError::kindOfErrno(e), path_, e, std::strerror(e),
                           path_ + ": " + std::strerror(e));
    }

    // USB adapters otherwise hold received bytes for up to 16 ms. A driver without the
    // setting (pseudo-terminals, Bluetooth, many USB ones) answers ENOTTY or EINVAL: fine,
    // the line is only slower to answer. The flag is given back at close, and only if
    // this object set it, so other programs find the port as it was.
    void requestLowLatency() {
        serial_struct ss{};
        if (::ioctl(fd_, TIOCGSERIAL, &ss) != 0 || (ss.flags & ASYNC_LOW_LATENCY)) return;
        ss.flags |= ASYNC_LOW_LATENCY;
        lowLatencySet_ = ::ioctl(fd_, TIOCSSERIAL, &ss) == 0;
    }

    bool restoreLowLatency() {
        if (!lowLatencySet_) return true;
        lowLatencySet_ = false;
        serial_struct ss{};
        if (::ioctl(fd_, TIOCGSERIAL, &ss) != 0) return false;
        ss.flags &= ~ASYNC_LOW_LATENCY;
        return ::ioctl(fd_, TIOCSSERIAL, &ss) == 0;
    }

    int fd_ = -1;
    int wakeFd_ = -1;
    int wakeError_ = 0;
    // What the reader's last wait saw; only the reader thread uses it.
    bool hungUp_ = false;
    bool lowLatencySet_ = false;
    std::string path_;
};

}  // namespace

std::string permissionHint(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "Permission denied on " + path + ".";
    std::string group = std::to_string(st.st_gid);
    if (const struct group* g = ::getgrgid(st.st_gid)) group = g->gr_name;
    if (group == "dialout" || group == "uucp")
        return "Permission denied on " + path + ": add your user to the '" + group + "' group (sudo usermod -aG " +
               group + " $USER), then log in again.";
    std::string owner = std::to_string(st.st_uid);
    if (const passwd* p = ::getpwuid(st.st_uid)) owner = p->pw_name;
    return "Permission denied on " + path + ": it belongs to user '" + owner + "' and group '" + group +
           "', and your user may not open it. Ask for access to it, or choose another port.";
}

std::unique_ptr<SerialDevice> createPlatformSerialDevice() { return std::make_unique<PosixSerialDevice>(); }

}  // namespace orvanta::serial
