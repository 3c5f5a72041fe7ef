/*
 * Serves a ModuleSim to a serial tool through a pseudo-terminal. start opens the pair, can point a
 * symlink at the port, and runs run() on its own thread. run() polls the master side and an
 * eventfd, and feeds each byte read to the simulator under mutex_. The simulator's onFrame
 * callback records the frame with its timing, and its onReply callback goes through queueReply,
 * which applies the faults and queues dated pieces that sendDue writes once they fall due. Public
 * setters and readers take the same mutex_. stop or hangup wakes the thread through the eventfd.
 */
#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace orvanta::sim {
namespace {

// An unfinished frame whose last byte is older than this is dropped by run(), so the next frame
// can start cleanly.
constexpr auto kResyncAfter = std::chrono::milliseconds(200);

// Uppercase two-digit bytes separated by single spaces, e.g. {0xA6, 0x10} becomes "A6 10", used
// for the log lines.
std::string hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
        s += buf;
    }
    return s;
}

// Keys a frame for the fault tables: a 0xA6 frame by its command code (0..255), any other kind by
// 0x100 plus its first byte, so the two ranges never meet.
int frameKey(const Frame& f) {
    if (f.command >= 0) return f.command;
    return 0x100 + f.bytes[0];
}

// A whole decimal number in [lo, hi]; signs, blanks, trailing text and overflow refused.
size_t parseCount(const std::string& s, size_t lo, size_t hi) {
    // The digit-only check refuses "+5", " 5" and "1e3" before stoul sees them. Nine digits at
    // most stays below 2^32, so stoul cannot overflow.
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument(s);
    const size_t v = std::stoul(s);
    if (v < lo || v > hi) throw std::out_of_range(s);
    return v;
}

int parseFrameName(const std::string& s) {
    if (s == "image-start") return kImageStart;
    if (s == "image-chunk") return kImageChunk;
    // std::stoi would accept a sign or leading blanks, so they are refused first. Base 0 reads
    // "16", "0x10" and "020" (octal) all as 16, and used != size() refuses trailing text such as
    // "16ms".
    if (s.empty() || s[0] == '-' || s[0] == '+' || s[0] == ' ') throw std::invalid_argument(s);
    size_t used = 0;
    int v = std::stoi(s, &used, 0);
    if (used != s.size() || v < 0 || v > 255) throw std::invalid_argument(s);
    return v;
}

// "A:B" split at its only colon.
std::pair<std::string, std::string> splitPair(const std::string& s) {
    const auto colon = s.find(':');
    // Refuses both "ab" and "a:b:c".
    if (colon == std::string::npos || s.find(':', colon + 1) != std::string::npos) throw std::invalid_argument(s);
    return {s.substr(0, colon), s.substr(colon + 1)};
}

}  // namespace

// Takes "name" or "name=value" and adds to the fault set. For example "short=36:2" cuts 2 bytes
// from replies to command 36, and "short=3" cuts 3 from every other reply. Any logic_error from
// the helpers or from stoi/stoul, including out_of_range, is rethrown as one invalid_argument
// naming the spec.
void Faults::parse(const std::string& spec) {
    const auto eq = spec.find('=');
    const std::string name = spec.substr(0, eq);
    const bool hasArg = eq != std::string::npos;
    const std::string arg = hasArg ? spec.substr(eq + 1) : "";
    constexpr size_t kMaxMs = 60'000, kMaxBytes = 65'536;
    try {
        // A fault that takes no value refuses one, and one that needs a value refuses none.
        const auto flag = [&](bool& f) {
            if (hasArg) throw std::invalid_argument(spec);
            f = true;
        };
        if (name == "silent") flag(silent);
        else if (name == "bad-image-sum") flag(badImageSum);
        else if (name == "bad-db-ack") flag(badDbAck);
        else if (name == "garbage") garbageBefore.insert(hasArg ? parseFrameName(arg) : -1);
        else if (!hasArg) throw std::invalid_argument(spec);
        else if (name == "no-reply") noReply.insert(parseFrameName(arg));
        else if (name == "short") {
            if (arg.find(':') == std::string::npos) {
                // -1 is the fallback entry that queueReply uses when the frame's own key has none.
                shortBy[-1] = parseCount(arg, 1, kMaxBytes);
            } else {
                const auto [frame, count] = splitPair(arg);
                shortBy[parseFrameName(frame)] = parseCount(count, 1, kMaxBytes);
            }
        } else if (name == "delay") delayMs = static_cast<uint32_t>(parseCount(arg, 0, kMaxMs));
        else if (name == "split") {
            const auto [every, gap] = splitPair(arg);
            splitEvery = parseCount(every, 1, kMaxBytes);
            splitGapMs = static_cast<uint32_t>(parseCount(gap, 0, kMaxMs));
        } else if (name == "hangup-on") hangupOn = parseFrameName(arg);
        else throw std::invalid_argument(spec);
    } catch (const std::logic_error&) {
        throw std::invalid_argument("bad fault \"" + spec + "\" (see --help for the faults and their values)");
    }
}

// onFrame runs inside sim_.feed, which feedByte calls with mutex_ held, so frames_ is only changed
// under the lock. The simulator calls onFrame before it handles the frame, so seq_ already holds
// this frame's number when queueReply tags the reply pieces with it.
PtyServer::PtyServer(ModuleState state) : sim_(std::move(state)) {
    sim_.onFrame = [this](const Frame& f) {
        frames_.push_back(f);
        Frame& g = frames_.back();
        g.at = byteAt_;
        g.firstAt = frameStart_;
        g.seq = ++seq_;
        framesCv_.notify_all();
        if (log_) log_("<- " + hex(f.bytes));
    };
    sim_.onReply = [this](const Frame& f, const Bytes& reply) { queueReply(f, reply); };
}

PtyServer::~PtyServer() { stop(); }

void PtyServer::start(const std::string& linkPath) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error(std::string("cannot create a pseudo-terminal: ") + std::strerror(errno));
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error(std::string("cannot name the pseudo-terminal: ") + std::strerror(errno));
    portPath_ = name;
    // Holds a slave descriptor for the server's life, so raw mode can be set before the tool opens
    // the port.
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (heldSlave_ < 0) throw std::runtime_error(std::string("cannot open ") + name + ": " + std::strerror(errno));
    // Raw from the start: an echoing line discipline would send the tool's bytes back.
    termios tio{};
    ::tcgetattr(heldSlave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(heldSlave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Written by stop and hangup to break run() out of ppoll.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    if (!linkPath.empty()) {
        struct stat st {};
        // An existing path is refused unless it is a symlink. A symlink to a live character device
        // is refused too, and only a dangling or non-device link is replaced.
        if (::lstat(linkPath.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) throw std::runtime_error(linkPath + " exists and is not a link");
            // A link whose port still exists is served by someone else (another simulated
            // module, most likely): taking it over would cut that one's users off.
            char target[256] = {};
            const ssize_t n = ::readlink(linkPath.c_str(), target, sizeof target - 1);
            struct stat live {};
            // stat follows the link, so it succeeds only while the target still exists.
            if (n > 0 && ::stat(linkPath.c_str(), &live) == 0 && S_ISCHR(live.st_mode))
                throw std::runtime_error(linkPath + " already leads to " + std::string(target, size_t(n)) +
                                         ", a port in use (another orvanta-sim?); choose another --link");
            if (::unlink(linkPath.c_str()) != 0)
                throw std::runtime_error("cannot replace the stale link " + linkPath + ": " + std::strerror(errno));
        }
        if (::symlink(name, linkPath.c_str()) != 0)
            throw std::runtime_error("cannot link " + linkPath + ": " + std::strerror(errno));
        linkPath_ = linkPath;
    }
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

// The flag is set and the eventfd written before the join, so ppoll returns and the thread exits
// before any descriptor is closed. A second call, such as from the destructor, finds nothing
// joinable and the descriptors already at -1.
void PtyServer::stop() {
    if (thread_.joinable()) {
        stop_ = true;
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    closeAll();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
    removeLink();
    linkPath_.clear();
}

void PtyServer::removeLink() {
    if (linkPath_.empty()) return;
    // Only our own link: someone may have pointed the name elsewhere since.
    char target[256] = {};
    const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    // Unlinks only when the link still reads back as this server's port name.
    if (n > 0 && std::string(target, size_t(n)) == portPath_) ::unlink(linkPath_.c_str());
}

void PtyServer::hangup() {
    // run() acts on this at the top of its loop: it removes the link, closes the pair and returns.
    hangupRequested_ = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void PtyServer::closeAll() {
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
    heldSlave_ = master_ = -1;
}

void PtyServer::setFaults(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // The simulator reads its own options when it builds replies, so the two image and database
    // flags are copied into it here.
    sim_.options.badImageSum = faults.badImageSum;
    sim_.options.badDbAck = faults.badDbAck;
}

void PtyServer::setLineRate(uint32_t bitsPerSecond) {
    std::lock_guard lock(mutex_);
    // Eleven bit times per byte, rounded to the nearest nanosecond. At 9600 bit/s that gives (11e9
    // + 4800) / 9600 = 1,145,833 ns. A rate of 0 turns pacing off.
    byteTime_ = bitsPerSecond == 0 ? std::chrono::nanoseconds(0)
                                   : std::chrono::nanoseconds((11'000'000'000ull + bitsPerSecond / 2) / bitsPerSecond);
}

void PtyServer::setLog(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    log_ = std::move(sink);
}

std::vector<Frame> PtyServer::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

void PtyServer::clearFrames() {
    std::lock_guard lock(mutex_);
    frames_.clear();
}

bool PtyServer::waitForFrames(size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // Returns false if count frames have not arrived within timeoutMs; onFrame's notify_all wakes
    // it.
    return framesCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= count; });
}

void PtyServer::withState(const std::function<void(ModuleState&)>& fn) {
    std::lock_guard lock(mutex_);
    // fn runs under mutex_, so it must not call back into a locking method of this server.
    fn(sim_.state());
}

// Called with mutex_ held, from the feed in run(). seq_ is the frame being answered.
void PtyServer::queueReply(const Frame& f, const Bytes& reply) {
    const int key = frameKey(f);
    // A silent or no-reply fault drops the answer before anything is queued or logged.
    if (faults_.silent || faults_.noReply.count(key)) return;
    Bytes out = reply;
    auto cut = faults_.shortBy.find(key);
    if (cut == faults_.shortBy.end()) cut = faults_.shortBy.find(-1);
    // Shortening by at least the reply's length leaves nothing, and the empty reply is then
    // dropped: a 5-byte reply cut by 2 sends 3 bytes, cut by 5 sends none.
    if (cut != faults_.shortBy.end()) out.resize(out.size() > cut->second ? out.size() - cut->second : 0);
    if (out.empty()) return;
    // Garbage is added after the cut, so a short fault never removes it.
    if (faults_.garbageBefore.count(key) || faults_.garbageBefore.count(-1)) out.insert(out.begin(), kGarbage.begin(), kGarbage.end());
    if (log_) log_("-> " + hex(out));
    const bool paced = byteTime_.count() > 0;
    // Paced, the reply starts when the frame's last byte is in and the line is free, and
    // each piece leaves when its last byte would have crossed the line.
    Clock::time_point due = paced ? std::max(byteAt_, txFree_) : Clock::now();
    due += std::chrono::milliseconds(faults_.delayMs);
    // Piece size comes from the split fault if set, otherwise 16 bytes when paced, otherwise the
    // whole reply. Paced at 9600, a 40-byte reply goes out as 16, 16 and 8 bytes, each due about
    // 18.3, 36.7 and 45.8 ms after the start.
    const size_t piece = faults_.splitEvery ? faults_.splitEvery : paced ? 16 : out.size();
    for (size_t at = 0; at < out.size(); at += piece) {
        const size_t n = std::min(piece, out.size() - at);
        if (at > 0) due += std::chrono::milliseconds(faults_.splitGapMs);
        if (paced) due += byteTime_ * static_cast<long>(n);
        outgoing_.push_back({due, Bytes(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + n)),
                             seq_, at + n == out.size()});
    }
    // The next reply queues behind this one, as on a single line.
    if (paced) txFree_ = due;
}

void PtyServer::feedByte(uint8_t b, Clock::time_point at) {
    // frameStart_ is reset only when no frame is in progress. A dropped noise byte sets it too,
    // but the next byte that begins a frame sets it again.
    if (!sim_.midFrame()) frameStart_ = at;
    byteAt_ = at;
    lastByte_ = at;
    const size_t before = frames_.size();
    sim_.feed(&b, 1);
    // Checks only the frames this byte completed, so a hang-up fires on the frame named by the
    // fault and on no earlier one.
    for (size_t i = before; i < frames_.size(); ++i)
        if (faults_.hangupOn >= 0 && frameKey(frames_[i]) == faults_.hangupOn) hangupRequested_ = true;
}

void PtyServer::sendDue(Clock::time_point now) {
    while (!outgoing_.empty() && outgoing_.front().due <= now) {
        Pending& p = outgoing_.front();
        ssize_t n = ::write(master_, p.bytes.data(), p.bytes.size());
        // A full pty buffer pushes the piece back 5 ms and leaves later pieces waiting, which
        // keeps the bytes in order.
        if (n < 0 && errno == EAGAIN) {
            p.due = now + std::chrono::milliseconds(5);
            break;
        }
        if (n > 0 && static_cast<size_t>(n) < p.bytes.size()) {
            // A partial write keeps the unsent tail at the front, and the loop writes it again at
            // once.
            p.bytes.erase(p.bytes.begin(), p.bytes.begin() + n);
            continue;
        }
        if (p.last) {
            const Clock::time_point sent = Clock::now();
            // Searches from the newest frame, since a reply almost always belongs to one of the
            // last frames received.
            for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
                if (it->seq == p.seq) {
                    it->repliedAt = sent;
                    break;
                }
        }
        outgoing_.pop_front();
    }
}

void PtyServer::run() {
    uint8_t buf[4096];
    bool slackSet = false;
    while (!stop_.load()) {
        if (hangupRequested_.load()) {
            // Gone as an unplugged adapter's device goes: the name first, so that nobody
            // reaches through it the next pseudo-terminal to get this one's number.
            removeLink();
            closeAll();
            hungUp_ = true;
            if (onHangUp_) onHangUp_();
            return;
        }
        Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> wake;
        auto wakeBy = [&](Clock::time_point t) {
            if (!wake || t < *wake) wake = t;
        };
        {
            std::lock_guard lock(mutex_);
            if (byteTime_.count() > 0 && !slackSet) {
                // Paced bytes are due to the microsecond; the default timer slack is 50 us.
                ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
                slackSet = true;
            }
            sendDue(now);
            if (!outgoing_.empty()) wakeBy(outgoing_.front().due);
            if (sim_.midFrame()) {
                // The 200 ms is counted from the last byte's dated arrival, which under pacing can
                // lie slightly in the future.
                const Clock::time_point giveUp = lastByte_ + kResyncAfter;
                if (giveUp <= now) sim_.resync();  // the tool gave up in the middle of a frame
                else wakeBy(giveUp);
            }
        }
        // A hang-up asked for meanwhile is handled at the top of the loop rather than after a
        // blocking poll.
        if (hangupRequested_.load()) continue;
        timespec ts{};
        if (wake) {
            // A deadline already passed becomes a zero timeout, so ppoll returns at once and the
            // due pieces are sent.
            const auto left = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - now).count());
            ts.tv_sec = static_cast<time_t>(left / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(left % 1'000'000'000);
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // With nothing pending, ppoll blocks until the tool writes or the eventfd is signalled.
        int r = ::ppoll(fds, 2, wake ? &ts : nullptr, nullptr);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            // Drains the eventfd so it does not wake every later poll.
            while (::read(wakeFd_, &v, sizeof v) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                const Clock::time_point at = Clock::now();
                std::lock_guard lock(mutex_);
                if (byteTime_.count() == 0) {
                    for (ssize_t i = 0; i < n; ++i) feedByte(buf[i], at);
                } else {
                    // The bytes cross the line one after another, behind any still crossing.
                    // The module takes them now but dates each to when it would be in, so
                    // its answers leave when the line would have let them, with no wake-up
                    // per byte.
                    const Clock::time_point begin = std::max(at, rxFree_);
                    // Byte i is dated i+1 byte times after begin. At 9600 bit/s, three bytes read
                    // at t with an idle line are dated t+1.15, t+2.29 and t+3.44 ms.
                    for (ssize_t i = 0; i < n; ++i) feedByte(buf[i], begin + byteTime_ * static_cast<long>(i + 1));
                    rxFree_ = begin + byteTime_ * static_cast<long>(n);
                }
            }
        }
    }
}

// Faults, rate, log and hang-up handler are all set before start, so the serving thread has them
// from the first byte.
std::unique_ptr<PtyServer> startModuleOnPty(ModuleSetup setup) {
    auto server = std::make_unique<PtyServer>();
    server->setFaults(setup.faults);
    server->setLineRate(setup.lineRate);
    if (setup.log) server->setLog(std::move(setup.log));
    if (setup.onHangUp) server->setHangUpHandler(std::move(setup.onHangUp));
    server->start(setup.linkPath);
    return server;
}

}  // namespace orvanta::sim
