// The simulated module answers the catalogue with the reply forms the tool relies on.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "serial/TnrComm.h"
#include "sim/ModuleSim.h"
#include "sim/PtyServer.h"

using namespace orvanta::sim;

namespace {

// Collects what one feed produced: the raw reply bytes given to onReply and each frame parsed, in
// arrival order.
struct Exchange {
    std::vector<Bytes> replies;
    std::vector<Frame> frames;
};

// Rebinds both hooks on each call so each Exchange holds only this feed's output; the lambdas keep
// referring to the local ex after it is returned, so the next send rebinds them before m is fed
// again.
Exchange send(ModuleSim& m, const Bytes& bytes) {
    Exchange ex;
    m.onReply = [&](const Frame&, const Bytes& r) { ex.replies.push_back(r); };
    m.onFrame = [&](const Frame& f) { ex.frames.push_back(f); };
    m.feed(bytes.data(), bytes.size());
    return ex;
}

// Builds a module frame: 0xA6, a length counting the command byte plus the payload, the command,
// then the payload; e.g. frame(35, twelve bytes) starts 0xA6, 13, 35.
Bytes frame(uint8_t cmd, const Bytes& payload = {}) {
    Bytes f;
    f.reserve(3 + payload.size());
    f.push_back(0xA6);
    f.push_back(static_cast<uint8_t>(1 + payload.size()));
    f.push_back(cmd);
    for (uint8_t b : payload) f.push_back(b);
    return f;
}

TEST(ModuleSim, ReadCommandsAnswerWithTheirReplyForms) {
    struct Case {
        uint8_t cmd;
        size_t length;
    };
    // header+length forms carry a 78-byte body; two-byte headers; bare records; capacities.
    const Case cases[] = {{24, 80}, {16, 80}, {40, 80}, {102, 80}, {103, 80}, {32, 6},  {23, 18},
                          {36, 8},  {38, 22}, {46, 34}, {48, 6},   {110, 24}, {73, 70}, {99, 108},
                          {105, 100}};
    // A fresh ModuleSim for each command, so no earlier save changes a read's length.
    for (const Case& c : cases) {
        ModuleSim m;
        auto ex = send(m, frame(c.cmd));
        ASSERT_EQ(ex.replies.size(), 1u) << "command " << int(c.cmd);
        EXPECT_EQ(ex.replies[0].size(), c.length) << "command " << int(c.cmd);
    }
    ModuleSim m;
    auto ex = send(m, frame(24));
    // In header+length form the second byte is the body length: the 80-byte reply is a 2-byte
    // header plus 78.
    EXPECT_EQ(ex.replies[0][1], 78);
}

TEST(ModuleSim, SavedRecordsComeBackOnTheMatchingRead) {
    struct Case {
        uint8_t save, read;
        size_t size, header;
    };
    // header is where the saved record starts in the read's reply; e.g. save 22 with 52 bytes
    // comes back through read 24 at offsets 2 to 53 of its 80-byte reply, while 0-header reads
    // return the record bare.
    const Case cases[] = {{22, 24, 52, 2}, {21, 23, 16, 2}, {37, 38, 20, 2}, {45, 46, 32, 2}, {47, 48, 4, 2},
                          {111, 110, 22, 2}, {72, 73, 70, 0}, {98, 99, 108, 0}, {104, 105, 100, 0}};
    for (const Case& c : cases) {
        ModuleSim m;
        Bytes payload(c.size);
        // The bytes depend on their position and on the save command, so a record that is shifted
        // or swapped with another would not compare equal.
        for (size_t i = 0; i < c.size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + c.save);
        EXPECT_TRUE(send(m, frame(c.save, payload)).replies.empty()) << "saves get no reply";
        auto ex = send(m, frame(c.read));
        ASSERT_EQ(ex.replies.size(), 1u);
        Bytes body(ex.replies[0].begin() + static_cast<long>(c.header),
                   ex.replies[0].begin() + static_cast<long>(c.header + c.size));
        EXPECT_EQ(body, payload) << "command " << int(c.save);
    }
    // Gear ratios go out as ratio, 0x00 pairs and come back as six bytes.
    ModuleSim m;
    // Twelve bytes go in, ratio and 0x00 alternating; command 36 answers 8 bytes, its 2-byte
    // header and the six ratios with the zero bytes dropped.
    send(m, frame(35, {90, 0, 60, 0, 40, 0, 33, 0, 28, 0, 200, 0}));
    auto ex = send(m, frame(36));
    EXPECT_EQ(Bytes(ex.replies[0].begin() + 2, ex.replies[0].end()), (Bytes{90, 60, 40, 33, 28, 200}));
}

TEST(ModuleSim, ProtectedMemoryKeepsTheFirstHardwareVersionAndSixteenLcdTypes) {
    ModuleSim m;
    // The first write of command 80 is kept and gets no reply; the next, {7, 7}, leaves it
    // unchanged.
    EXPECT_TRUE(send(m, frame(80, {79, 79})).replies.empty());
    send(m, frame(80, {7, 7}));
    EXPECT_EQ(m.state().protected80, (std::array<uint8_t, 2>{79, 79}));
    // Sixteen writes, types 10 through 25, are all taken, so the last, {25, 25}, stands.
    for (uint8_t type = 10; type < 26; ++type) send(m, frame(81, {type, type}));
    EXPECT_EQ(m.state().protected81, (std::array<uint8_t, 2>{25, 25}));
    send(m, frame(81, {12, 12}));
    EXPECT_EQ(m.state().protected81, (std::array<uint8_t, 2>{25, 25})) << "a 17th write";
}

TEST(ModuleSim, ServiceDatabaseDownloadAndUpload) {
    ModuleSim m;
    const size_t n = m.state().serviceDb.size();
    auto ex = send(m, frame(66));
    ASSERT_EQ(ex.replies.size(), 1u);
    const Bytes& r = ex.replies[0];
    // The reply's first two bytes give its own length, low byte first; e.g. n = 3 gives L = 128 +
    // 384 = 512.
    const size_t L = r[0] | (r[1] << 8);
    EXPECT_EQ(L, 128 + n * 128) << "the count includes itself and a 126-byte tail";
    EXPECT_EQ(r.size(), L);
    EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 6), (Bytes{0x25, 0x73, 0xDA, 0xF2}));

    // Command 69 starts an upload that empties the database; each command 70 record is appended
    // and acknowledged with the single byte 0x46.
    EXPECT_EQ(send(m, frame(69)).replies.at(0), (Bytes{0x45}));
    Bytes rec(129, 0x11);
    rec[0] = 0;
    EXPECT_EQ(send(m, frame(70, rec)).replies.at(0), (Bytes{0x46}));
    rec[0] = 1;
    m.options.badDbAck = true;
    // With badDbAck the acknowledgement changes, but the record is still stored, which leaves two
    // records.
    EXPECT_NE(send(m, frame(70, rec)).replies.at(0), (Bytes{0x46}));
    EXPECT_EQ(m.state().serviceDb.size(), 2u);
    send(m, frame(67));
    EXPECT_TRUE(m.state().serviceDb.empty());

    // An upload replaces the database from its first record on, whatever the index byte
    // says once it has wrapped past 255.
    m.options.badDbAck = false;
    send(m, frame(69));
    EXPECT_EQ(m.state().serviceDb.size(), n) << "command 69 restores the defaults";
    // Record 256 carries index byte 0 again, yet it is appended and does not overwrite the first,
    // so 300 records remain and the last starts with 299 mod 256 = 43.
    for (size_t i = 0; i < 300; ++i) {
        Bytes r(129, static_cast<uint8_t>(i));
        r[0] = static_cast<uint8_t>(i);
        send(m, frame(70, r));
    }
    ASSERT_EQ(m.state().serviceDb.size(), 300u);
    EXPECT_EQ(m.state().serviceDb[299][0], static_cast<uint8_t>(299));
}

TEST(ModuleSim, ImageFramesAreAcceptedAndSummed) {
    ModuleSim m;
    // 0xA3 with byte 5 opens image slot 5 and is answered 0xA3 0x05.
    EXPECT_EQ(send(m, {0xA3, 0x01, 0x05}).replies.at(0), (Bytes{0xA3, 0x05}));
    Bytes chunk{0xA4, 0x00};
    for (int i = 0; i < 1024; ++i) chunk.push_back(static_cast<uint8_t>(i));
    uint8_t sum = 0;
    // The check byte is the payload's byte sum mod 256; for the bytes 0 to 1023 each run of 256
    // sums to 128 mod 256, so sum ends at 0.
    for (int i = 0; i < 1024; ++i) sum = static_cast<uint8_t>(sum + i);
    EXPECT_EQ(send(m, chunk).replies.at(0), (Bytes{0xA4, sum}));
    m.options.badImageSum = true;
    EXPECT_NE(send(m, chunk).replies.at(0), (Bytes{0xA4, sum}));
    // Both chunks are counted and stored, including the one answered with a bad sum.
    EXPECT_EQ(m.state().imageChunks[5], 2u);
    Bytes twice(chunk.begin() + 2, chunk.end());
    twice.insert(twice.end(), chunk.begin() + 2, chunk.end());
    EXPECT_EQ(m.state().images[5], twice) << "the module keeps what it was sent";
    send(m, {0xA3, 0x01, 0x05});
    EXPECT_TRUE(m.state().images[5].empty()) << "a new upload starts the slot afresh";
}

// Paced at a line rate, a chunk's acknowledgement comes no sooner than the 1026 bytes of
// the chunk and the 2 of the answer take on the line, at 11 bits a byte.
TEST(PtyServer, PacedAtALineRateAnswersNoSoonerThanTheLineAllows) {
    PtyServer server;
    server.setLineRate(115200);
    server.start();
    const int fd = ::open(server.portPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Raw mode keeps the tty from echoing or rewriting the binary bytes.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    // Writes out, then reads until expect bytes arrive, a 3 s poll sees nothing, or read fails;
    // returns the seconds since just before the write.
    auto exchange = [&](const Bytes& out, size_t expect) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(::write(fd, out.data(), out.size()), static_cast<ssize_t>(out.size()));
        Bytes got;
        while (got.size() < expect) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0) break;
            uint8_t buf[64];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        EXPECT_EQ(got.size(), expect);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // Three bytes out and a two-byte answer: 5 × 11 / 115200 ≈ 0.48 ms at least.
    EXPECT_GE(exchange({0xA3, 0x01, 0x02}, 2), 5 * 11 / 115200.0);
    Bytes chunk(1026, 0x01);
    chunk[0] = 0xA4;
    chunk[1] = 0x00;
    // 1026 + 2 = 1028 bytes: 1028 × 11 / 115200 ≈ 98 ms at least.
    EXPECT_GE(exchange(chunk, 2), 1028 * 11 / 115200.0);
    ::close(fd);
    server.stop();
}

TEST(ModuleSim, FramesSplitAcrossFeedsAndNoiseBetweenThem) {
    ModuleSim m;
    Exchange ex;
    m.onReply = [&](const Frame&, const Bytes& r) { ex.replies.push_back(r); };
    m.onFrame = [&](const Frame& f) { ex.frames.push_back(f); };
    const Bytes stream{0x00, 0xA1, 0x04, 0x34, 0x45, 0x56, 0x67, 0x13, 0xA6, 0x01, 0x20, 0xAE, 0x00, 0x55};
    // One byte per feed, so the parser must carry partial frames from call to call and skip the
    // leading 0x00.
    for (uint8_t b : stream) m.feed(&b, 1);
    ASSERT_EQ(ex.frames.size(), 3u);
    // The second frame, 0xA6 0x01 0x20, is frame(32), since 0x20 is 32.
    EXPECT_EQ(ex.frames[1].command, 32);
    EXPECT_EQ(ex.replies.size(), 1u) << "only the capacity query is answered";
}

TEST(ModuleSim, FaultSpecsParseAndBadOnesAreRefused) {
    Faults f;
    f.parse("no-reply=24");
    f.parse("short=32:2");
    f.parse("short=3");
    f.parse("split=3:20");
    f.parse("hangup-on=image-start");
    f.parse("delay=150");
    f.parse("garbage=36");
    f.parse("garbage");
    EXPECT_TRUE(f.noReply.count(24));
    // A spec without a command number is stored under -1, as "garbage" and "short=3" show.
    EXPECT_EQ(f.garbageBefore, (std::set<int>{-1, 36}));
    EXPECT_EQ(f.shortBy.at(32), 2u);
    EXPECT_EQ(f.shortBy.at(-1), 3u);
    EXPECT_EQ(f.splitEvery, 3u);
    EXPECT_EQ(f.splitGapMs, 20u);
    EXPECT_EQ(f.hangupOn, kImageStart);
    EXPECT_EQ(f.delayMs, 150u);
    // Each refused spec throws invalid_argument: empty or out-of-range numbers, negatives, zero
    // counts, a split without its gap, extra fields, decimals and unknown names.
    for (const char* bad : {"no-reply=", "no-reply=300", "no-reply=-1", "split=3", "split=3:-1", "split=0:5", "short=x",
                            "short=1:2:3", "short=-2", "short=0", "delay=-5", "delay=", "delay=99999999999",
                            "delay=1.5", "silent=1", "bogus", "garbage=x"})
        EXPECT_THROW(f.parse(bad), std::invalid_argument) << bad;
}

// A link name that leads to a live port belongs to another module and is refused; a stale
// one (its port gone) is replaced; and a module leaving removes only a link that is still its.
TEST(PtyServer, LinkOfALivePortIsRefusedAndAStaleOneReplaced) {
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent runs on one machine from sharing a directory.
    fs::path dir = fs::temp_directory_path() / ("orvanta-link-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path link = dir / "port";

    PtyServer first, second;
    first.start(link.string());
    // The link already leads to first's live port, so second refuses it.
    EXPECT_THROW(second.start(link.string()), std::runtime_error);
    EXPECT_EQ(fs::read_symlink(link).string(), first.portPath()) << "the first module keeps its link";
    first.stop();
    // Stopping removes the link; symlink_status checks the link itself, not its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

    // A link to a path that does not exist is stale, and third replaces it.
    fs::create_symlink(dir / "gone", link);
    PtyServer third;
    third.start(link.string());
    EXPECT_EQ(fs::read_symlink(link).string(), third.portPath());
    fs::remove(link);
    // Pointed elsewhere before third stops, the link is no longer third's, and it survives stop.
    fs::create_symlink(dir / "elsewhere", link);
    third.stop();
    EXPECT_TRUE(fs::exists(fs::symlink_status(link))) << "a link pointed elsewhere since is not ours to remove";
    fs::remove_all(dir);
}

// The shipped program: --link makes a usable port, and it answers through the real serial code.
TEST(ModuleSimProgram, LinkedPortAnswersTheTool) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("orvanta-sim-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path link = dir / "port";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    // In the child, stdout goes to the pipe; _exit(127) runs only if execl fails.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::execl(ORVANTA_BIN_DIR "/orvanta-sim", "orvanta-sim", "--link", link.c_str(), "--fault", "short=24:70",
                "--baud", "921600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char line[256] = {};
    FILE* f = ::fdopen(out[0], "r");
    // Reading the first line blocks until the simulator has printed its pty path.
    ASSERT_TRUE(std::fgets(line, sizeof line, f)) << "the simulator prints its port";
    EXPECT_EQ(std::string(line).rfind("/dev/pts/", 0), 0u) << line;

    orvanta::serial::TnrComm comm;
    comm.AddExtraPort({link.string(), link.string(), "", "", ""});
    // Selects the port by the Data number the component gave the linked path in its device list.
    for (const auto& d : comm.GetDeviceList())
        if (d.PortName == link.string()) comm.SetComPortNo(static_cast<uint16_t>(d.Data));
    comm.SetActive(true);
    // frame(24), since 0x18 is 24; the table gives its reply as 80 bytes, and the fault
    // short=24:70 leaves 10.
    const uint8_t query[] = {0xA6, 0x01, 0x18};
    comm.SendData(query, 3);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (comm.TotalReceived() < 10 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Keeps waiting after 10 bytes have arrived, so any bytes past the shortened reply would be
    // counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(comm.TotalReceived(), 10u) << "the reply shortened by 70 bytes, as the fault asked";
    comm.SetActive(false);

    ::kill(pid, SIGTERM);
    // The simulator must exit with status 0 on SIGTERM and remove its link.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(f);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link is removed on exit";
    fs::remove_all(dir);
}

}  // namespace
