// Link faults against every kind of exchange, through the real window and the simulated
// module. Each cell: the window's event loop never stalls for 100 ms or more, the user
// is told in words (where the protocol lets the tool notice), no file is damaged, and
// afterwards the same exchange works again without restarting the tool (after a new
// "Connect" where the module hung up).
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "records/Coding.h"
#include "tests/support/ChooserAnswer.h"
#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"
#include "transfer/ServiceDb.h"
#include "ui/kit/FileChooser.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;
namespace db = transfer::db;

namespace {

enum class Exchange { Handshake, RecordRead, RecordSave, ConfigRead, ImageUpload, DbDownload, DbUpload };
enum class Fault { Silent, NoReply, Short, Garbage, Split, WrongAck, HangUp };

const char* name(Exchange e) {
    constexpr const char* names[] = {"Handshake", "RecordRead", "RecordSave", "ConfigRead",
                                     "ImageUpload", "DbDownload", "DbUpload"};
    return names[static_cast<int>(e)];
}
const char* name(Fault f) {
    constexpr const char* names[] = {"Silent", "NoReply", "Short", "Garbage", "Split", "WrongAck", "HangUp"};
    return names[static_cast<int>(f)];
}

// What the user sees of a cell.
enum class Outcome {
    Works,       // the exchange completes as without the fault
    Told,        // the words given appear in status panel 1 or an error box
    Unnoticed,   // the protocol carries nothing that would show the fault (why is given)
    NotApplicable,  // the combination does not exist (why is given): no cell is made of it
};
struct Expect {
    Outcome outcome;
    const char* words = nullptr;  // Told: the words; Unnoticed, NotApplicable: why
};
Expect works() { return {Outcome::Works}; }
Expect told(const char* w) { return {Outcome::Told, w}; }
Expect unnoticed(const char* why) { return {Outcome::Unnoticed, why}; }
Expect na(const char* why) { return {Outcome::NotApplicable, why}; }

constexpr const char* kLost = "Lost the connection to ";
constexpr const char* kNoAck = "the module's replies carry no acknowledgement to get wrong";

// The table. Columns: Silent, NoReply, Short, Garbage, Split, WrongAck, HangUp.
struct Row {
    Exchange exchange;
    int frame;  // the frame the faults aim at (the simulated module's key)
    Expect cells[7];
};
const Row kMatrix[] = {
    {Exchange::Handshake, 32,
     {told("No reply from the module: is it powered"), told("No reply from the module: is it powered"),
      told("No reply from the module: is it powered"),
      unnoticed("the capacity reply has no check: its first six bytes are taken, whatever they are"), works(),
      // Before the module has answered, a hang-up is a failed opening, tried again.
      na(kNoAck), told("hung up before the module answered")}},
    {Exchange::RecordRead, 23,
     {told("No reply to the extra coding read"), told("No reply to the extra coding read"),
      told("No reply to the extra coding read"),
      unnoticed("a record reply's header bytes are not examined: the bytes are read as the record"), works(),
      na(kNoAck), told(kLost)}},
    // The module answers no save: faults of its replies leave a save untouched.
    {Exchange::RecordSave, 21,
     {works(), works(), works(), works(), works(), na("the module does not answer a save"), told(kLost)}},
    // Garbage: the header byte 00, then a length of 255 the reply never reaches.
    {Exchange::ConfigRead, 24,
     {told("No reply to the configuration read"), told("No reply to the configuration read"),
      told("No reply to the configuration read"), told("No reply to the configuration read"), works(),
      na(kNoAck), told(kLost)}},
    // Stray bytes before an acknowledgement are skipped until its lead byte.
    {Exchange::ImageUpload, sim::kImageChunk,
     {told("No answer from the module while writing disk1.imz"), told("No answer from the module while writing disk1.imz"),
      told("No answer from the module while writing disk1.imz"), works(), works(), told("File disk1.imz error"),
      told(kLost)}},
    // Garbage: the count becomes 0xFF00 bytes, which never come.
    {Exchange::DbDownload, 66,
     {told("Service database download stopped: no answer from the module"),
      told("Service database download stopped: no answer from the module"),
      told("Service database download stopped: the module sent"), told("Service database download stopped"),
      works(), na(kNoAck), told(kLost)}},
    {Exchange::DbUpload, 70,
     {told("Service database upload stopped: no answer from the module to the request to take a new service "
           "database"),
      told("Service database upload stopped: no answer from the module to record 1"),
      told("Service database upload stopped: no answer from the module to record 1"),
      told("Service database upload stopped: the module answered 0x00 instead of 0x46 to record 1"), works(),
      told("Service database upload stopped: the module answered 0x00 instead of 0x46 to record 1"), told(kLost)}},
};

sim::Faults faultsFor(const Row& row, Fault f) {
    sim::Faults s;
    switch (f) {
    case Fault::Silent: s.silent = true; break;
    case Fault::NoReply: s.noReply = {row.frame}; break;
    case Fault::Short: s.shortBy[row.frame] = 1; break;
    case Fault::Garbage: s.garbageBefore = {row.frame}; break;
    case Fault::Split:
        // Pieces far apart, but each gap well inside every wait of the tool.
        s.splitEvery = row.exchange == Exchange::DbDownload ? 64 : 2;
        s.splitGapMs = 30;
        break;
    case Fault::WrongAck:
        s.badImageSum = true;
        s.badDbAck = true;
        break;
    case Fault::HangUp: s.hangupOn = row.frame; break;
    }
    return s;
}

// The longest time the window's event loop went without running a 5 ms timer. The
// machine may be busy with other work: time the thread spent ready to run but waiting
// for a processor (the kernel's run-queue wait) is not the window's doing, so it is
// taken off each gap; the raw gap is kept too.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 gap = clock_.restart();
            const int64_t waited = runQueueWaitNs();
            const qint64 own = gap - static_cast<qint64>((waited - lastWait_) / 1'000'000);
            lastWait_ = waited;
            worstRaw_ = std::max(worstRaw_, gap);
            worst_ = std::max(worst_, own);
        });
        lastWait_ = runQueueWaitNs();
        clock_.start();
        timer_.start();
    }
    qint64 worstMs() const { return worst_; }
    qint64 worstRawMs() const { return worstRaw_; }

private:
    // Second field of schedstat: nanoseconds this thread spent waiting on a run queue.
    static int64_t runQueueWaitNs() {
        std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f) return 0;
        unsigned long long run = 0, wait = 0;
        const int n = std::fscanf(f, "%llu %llu", &run, &wait);
        std::fclose(f);
        return n == 2 ? static_cast<int64_t>(wait) : 0;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    int64_t lastWait_ = 0;
    qint64 worst_ = 0;
    qint64 worstRaw_ = 0;
};

// The limit is the shipped build's. A sanitized build runs every allocation and access
// through its checks, some three times slower, so there the limit still catches a frozen
// window (a blocking wait) without failing on the checks' own cost.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 kStallLimitMs = 300;
#else
constexpr qint64 kStallLimitMs = 100;
#endif

qint64 gWorstStall = 0;
std::string gWorstCell;

using test::readBytes;
using test::writeBytes;

Bytes imageBytes() { return test::pattern(3000, 5); }

class FaultCell : public ::testing::TestWithParam<std::tuple<int, Fault>> {
protected:
    const Row& row() const { return kMatrix[std::get<0>(GetParam())]; }
    Fault fault() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        ASSERT_TRUE(files_.isValid());
        ui::WindowOptions o;
        o.dataFolder = files_.path();
        dbPath_ = files_.filePath("to.bin");
        imagePath_ = files_.filePath("disk1.imz");
        backupPath_ = files_.filePath("Config.Cfg");
        writeBytes(dbPath_, db::serialize({{"Engine oil", 15000, 250, 365}, {"Brake fluid", 60000, 0, 730},
                                          {"Timing belt", 90000, 0, 0}}));
        writeBytes(imagePath_, imageBytes());
        writeBytes(backupPath_, Bytes(52, 0x5A));
        dbBefore_ = readBytes(dbPath_);
        h_ = std::make_unique<WindowHarness>(sim::Faults{}, std::move(o), true);
        chooser_ = std::make_unique<test::ChooserAnswer>(imagePath_);
    }
    void TearDown() override {
        chooser_.reset();
        h_.reset();
    }

    WindowHarness& h() { return *h_; }

    QString errors() { return h().errors().join("\n"); }
    bool toldUser(const QString& words) {
        return h().window().statusText(1).contains(words) || errors().contains(words);
    }

    // Starts the exchange as the user would.
    void start() {
        h().mark();
        switch (row().exchange) {
        case Exchange::Handshake: h().window().connectToModule(); break;
        case Exchange::RecordRead: h().click("BitBtn28"); break;
        case Exchange::RecordSave: h().click("BitBtn29"); break;
        case Exchange::ConfigRead: h().click("BitBtn22"); break;
        case Exchange::ImageUpload:
            h().click("BitBtn12");  // row 3, slot 1: the chooser gives disk1.imz
            h().click("BitBtn13");
            break;
        case Exchange::DbDownload:
            h().showPageOf("TabSheet18");
            h().click("BitBtn54");
            break;
        case Exchange::DbUpload:
            h().showPageOf("TabSheet18");
            h().click("BitBtn63");
            h().answerConfirmation(QMessageBox::Yes);
            break;
        }
    }

    // The exchange ended as it does without faults.
    bool worked() {
        if (!h().idle()) return false;
        switch (row().exchange) {
        case Exchange::Handshake:
        case Exchange::ConfigRead: return shown_ > 0;
        case Exchange::RecordRead: {
            records::coding::CodingRecord module{};
            h().sim().withState([&](sim::ModuleState& s) { module = s.coding; });
            const auto& rx = h().window().session().RxRecord;
            return std::equal(module.begin(), module.end(), rx.begin());
        }
        case Exchange::RecordSave: {
            for (const sim::Frame& f : h().sim().frames())
                if (f.bytes.size() == 19 && f.bytes[0] == 0xA6 && f.bytes[2] == 21) return true;
            return false;
        }
        case Exchange::ImageUpload: {
            if (h().window().statusText(1) != "File disk1.imz written") return false;
            Bytes stored;
            h().sim().withState([&](sim::ModuleState& s) { stored = s.images[1]; });
            const Bytes file = imageBytes();
            return stored.size() == 3 * 1024 && std::equal(file.begin(), file.end(), stored.begin());
        }
        case Exchange::DbDownload: {
            Bytes module;
            h().sim().withState([&](sim::ModuleState& s) {
                for (const auto& r : s.serviceDb) module.insert(module.end(), r.begin(), r.end());
            });
            return h().window().statusText(1).startsWith("Downloaded ") && readBytes(dbPath_) == module;
        }
        case Exchange::DbUpload: {
            size_t records = 0;
            h().sim().withState([&](sim::ModuleState& s) { records = s.serviceDb.size(); });
            return records == 3 && h().window().statusText(1) == "Uploaded 3 service records to the module";
        }
        }
        return false;
    }

    // No file the tool keeps is damaged: each is as it was, or (a download that worked)
    // the module's database whole.
    void checkFiles(bool downloadWorked) {
        EXPECT_EQ(readBytes(imagePath_), imageBytes()) << "the image file is never written";
        EXPECT_EQ(readBytes(backupPath_), Bytes(52, 0x5A)) << "the backup is written only by its own button";
        if (!downloadWorked) {
            EXPECT_EQ(readBytes(dbPath_), dbBefore_) << "to.bin unchanged";
        }
        EXPECT_TRUE(QDir(files_.path()).entryList({".to.bin*"}, QDir::Files | QDir::Hidden).isEmpty())
            << "no half-written copy left beside to.bin";
    }

    QTemporaryDir files_;
    QString dbPath_, imagePath_, backupPath_;
    Bytes dbBefore_;
    std::unique_ptr<WindowHarness> h_;
    std::unique_ptr<test::ChooserAnswer> chooser_;
    int shown_ = 0;
};

TEST_P(FaultCell, StaysResponsiveTellsTheUserKeepsFilesAndRecovers) {
    const Expect expect = row().cells[static_cast<int>(fault())];
    const std::string cell = std::string(name(row().exchange)) + " x " + name(fault());
    ASSERT_NE(expect.outcome, Outcome::NotApplicable) << cell << " is not a cell: " << expect.words;

    QObject::connect(&h().window(), &ui::TForm3::configurationShown, [this] { ++shown_; });
    const sim::Faults faults = faultsFor(row(), fault());
    if (row().exchange == Exchange::Handshake) {
        h().sim().setFaults(faults);
    } else {
        ASSERT_TRUE(h().connect());
        h().sim().setFaults(faults);
        shown_ = 0;
    }

    // The pages the window builds in its pauses after it first shows are start-up work
    // (the bench times it); the meter times what the link's faults do.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return h().everyPageBuilt(); }, 10000));
    StallMeter meter;
    start();
    switch (expect.outcome) {
    case Outcome::Works:
        EXPECT_TRUE(WindowHarness::waitFor([&] { return worked(); }, 10000))
            << cell << ": panel 1 \"" << h().window().statusText(1).toStdString() << "\" " << errors().toStdString();
        break;
    case Outcome::Told:
        EXPECT_TRUE(WindowHarness::waitFor([&] { return toldUser(expect.words); }, 10000))
            << cell << ": expected \"" << expect.words << "\"; panel 1 says \""
            << h().window().statusText(1).toStdString() << "\"; errors: " << errors().toStdString();
        break;
    case Outcome::Unnoticed:
        // Let the exchange run its course.
        WindowHarness::waitFor([&] { return h().idle() && (row().exchange != Exchange::Handshake || shown_ > 0); }, 5000);
        QTest::qWait(300);
        break;
    case Outcome::NotApplicable: break;  // not instantiated
    }
    const bool downloadWorked = row().exchange == Exchange::DbDownload && expect.outcome == Outcome::Works;
    checkFiles(downloadWorked);
    if (row().exchange == Exchange::ImageUpload && fault() != Fault::HangUp) {
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h().idle(); }, 8000)) << cell << ": the upload ended";
    }

    // The same exchange, without the fault, in the same window.
    h().takeErrors();
    if (fault() == Fault::HangUp) {
        EXPECT_TRUE(WindowHarness::waitFor([&] { return !h().window().comm().Active(); }, 5000));
        h().restartSim();
        if (row().exchange != Exchange::Handshake) {
            ASSERT_TRUE(h().connect()) << cell << ": reconnect";
        }
    } else {
        h().sim().setFaults({});
    }
    // Nothing of the first attempt may pass for the second.
    writeBytes(dbPath_, dbBefore_);
    shown_ = 0;
    h().window().session().RxRecord.fill(0);
    h().sim().clearFrames();
    h().sim().withState([](sim::ModuleState& s) {
        s.images[1].clear();
        s.serviceDb.clear();
    });
    start();
    EXPECT_TRUE(WindowHarness::waitFor([&] { return worked(); }, 10000))
        << cell << ": the exchange afterwards; panel 1 \"" << h().window().statusText(1).toStdString() << "\" "
        << errors().toStdString();

    const qint64 worst = meter.worstMs();
    std::printf("[ fault cell ] %-26s worst event-loop stall %3lld ms (%lld ms with waits for a busy processor)\n",
                cell.c_str(), static_cast<long long>(worst), static_cast<long long>(meter.worstRawMs()));
    EXPECT_LT(worst, kStallLimitMs) << cell << ": the window froze";
    if (worst > gWorstStall) {
        gWorstStall = worst;
        gWorstCell = cell;
    }
}

std::string cellName(const ::testing::TestParamInfo<std::tuple<int, Fault>>& info) {
    return std::string(name(kMatrix[std::get<0>(info.param)].exchange)) + "_" + name(std::get<1>(info.param));
}

// Every cell of the table but those marked na(): a wrong acknowledgement needs a reply
// that carries one, so only the image upload and the database upload have that fault.
std::vector<std::tuple<int, Fault>> applicableCells() {
    std::vector<std::tuple<int, Fault>> cells;
    for (int r = 0; r < static_cast<int>(std::size(kMatrix)); ++r)
        for (Fault f : {Fault::Silent, Fault::NoReply, Fault::Short, Fault::Garbage, Fault::Split, Fault::WrongAck,
                        Fault::HangUp})
            if (kMatrix[r].cells[static_cast<int>(f)].outcome != Outcome::NotApplicable) cells.emplace_back(r, f);
    return cells;
}

INSTANTIATE_TEST_SUITE_P(Matrix, FaultCell, ::testing::ValuesIn(applicableCells()), cellName);

// Prints the worst stall of the cells this process ran (ctest runs one cell a process).
class WorstStall : public ::testing::Environment {
public:
    void TearDown() override {
        if (!gWorstCell.empty())
            std::printf("[ fault matrix ] worst event-loop stall %lld ms (%s), limit %lld ms\n",
                        static_cast<long long>(gWorstStall), gWorstCell.c_str(),
                        static_cast<long long>(kStallLimitMs));
    }
};
const auto* const kWorstStall = ::testing::AddGlobalTestEnvironment(new WorstStall);

}  // namespace
