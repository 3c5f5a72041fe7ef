// Image uploads end to end: the real window, its serial code and the simulated module.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/ChooserAnswer.h"
#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"
#include "ui/UploadProgress.h"
#include "ui/pages/FileChooser.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

using test::pattern;

QString writeFile(const QTemporaryDir& dir, const QString& name, const Bytes& bytes) {
    return test::writeBytes(dir.filePath(name), bytes);
}

TEST(ImageLoaderPage, FileOf5000BytesInSlot1ArrivesWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Bytes file = pattern(5000, 1);
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    test::ChooserAnswer chooser;
    chooser.choose(h, "BitBtn12", writeFile(dir, "disk1.imz", file));  // row 3: slot 1
    h.click("BitBtn13");
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == "File disk1.imz written"; }, 5000))
        << h.window().statusText(1).toStdString();

    auto* bar = h.find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 5000);
    EXPECT_EQ(bar->value(), 5000);
    EXPECT_EQ(h.window().statusText(2), "5000");
    EXPECT_GT(h.window().statusText(3).toUInt(), 0u) << "bytes per second";
    Bytes stored;
    h.sim().withState([&](sim::ModuleState& s) { stored = s.images[1]; });
    ASSERT_EQ(stored.size(), 5 * 1024u) << "five chunks of 1024 bytes";
    EXPECT_TRUE(std::equal(file.begin(), file.end(), stored.begin())) << "the module's copy is the file";
    EXPECT_TRUE(std::all_of(stored.begin() + 5000, stored.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().session().request.ConnState == 1000; }));
}

TEST(ImageLoaderPage, SendAllSaysWhichFileGoesAndGoesOnPastAMissingOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    test::ChooserAnswer chooser;
    const QString gone = writeFile(dir, "sys.imz", pattern(10, 2));
    chooser.choose(h, "BitBtn10", gone);                                      // row 1: slot 0
    chooser.choose(h, "BitBtn36", writeFile(dir, "fdisk.imz", pattern(3000, 3)));  // row 2: slot 4
    chooser.choose(h, "BitBtn42", writeFile(dir, "logos.imz", pattern(1, 4)));     // row 8: slot 7
    ASSERT_TRUE(QFile::remove(gone));
    auto* progress = h.window().findChild<ui::UploadProgress*>("UploadProgress");
    ASSERT_TRUE(progress);
    QSignalSpy said(progress, &ui::UploadProgress::messageShown);
    h.click("BitBtn772333");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x04})) << "nothing is sent for the missing file";
    ASSERT_TRUE(WindowHarness::waitFor([&] { return h.window().session().request.ConnState == 1000; }, 5000));
    QStringList messages;
    for (const QList<QVariant>& m : said) messages << m.at(0).toString();
    EXPECT_EQ(messages, (QStringList{"File sys.imz not found",
                                     "Loading file fdisk.imz to External Flash... (file 2 of 3)",
                                     "File fdisk.imz written",
                                     "Loading file logos.imz to External Flash... (file 3 of 3)",
                                     "File logos.imz written",
                                     "2 of 3 files written; not written: sys.imz (not found)"}));
    EXPECT_EQ(h.window().statusText(1), messages.back());
    h.sim().withState([&](sim::ModuleState& s) {
        EXPECT_EQ(s.images[4].size(), 3 * 1024u);
        EXPECT_EQ(s.images[7].size(), 1024u);
        EXPECT_TRUE(s.images[0].empty());
    });
}

TEST(ImageLoaderPage, RejectedChunkIsAnErrorAndTheConnectionStaysUsable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::Faults faults;
    faults.parse("bad-image-sum");
    WindowHarness h(faults);
    ASSERT_TRUE(h.connect());
    test::ChooserAnswer chooser;
    chooser.choose(h, "BitBtn14", writeFile(dir, "disk2.imz", pattern(3000, 5)));  // row 5: slot 2
    h.click("BitBtn15");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x02}));
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    EXPECT_TRUE(WindowHarness::waitFor([&] {
        return h.window().statusText(1) ==
               "File disk2.imz error: the module's sum of a chunk differed, so slot 2 holds only part of the file. "
               "Send it again; if that fails too, check the cable or the link.";
    }));
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "the rest of the file is not sent";
    EXPECT_EQ(h.find<QProgressBar>("ProgressBar1")->value(), 1024) << "the bar stays at the rejected chunk";
    h.window().loop().Post(connection::req::ReadConfig);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x18}));
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().session().request.ConnState == 1000; }));
}

QString pageFigures(WindowHarness& h) {
    auto* l = h.find<QLabel>("LabelUploadFigures");
    EXPECT_NE(l, nullptr) << "the page shows no figures";
    return l ? l->text() : QString();
}

// The "↑" key, which cuts an upload that waits for its acknowledgement.
const Bytes kKeyUp{0xA6, 0x01, 0x02};

// Refused files never reach the module, and the bar is left still, not an endless busy
// indicator.
TEST(ImageLoaderPage, AnEmptyOrMissingFileIsRefusedAndTheSlotKeepsWhatItHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    test::ChooserAnswer chooser;
    struct Case {
        const char* what;
        QString file;
        const char* message;
        const char* figures;
    };
    const Case cases[] = {
        {"empty", writeFile(dir, "disk1.imz", {}), "File disk1.imz is empty: nothing was sent, and slot 1 keeps what it holds",
         "disk1.imz not sent: empty"},
        {"gone since it was chosen", dir.filePath("gone.imz"), "File gone.imz not found", "gone.imz not sent: not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir, "gone.imz", pattern(10, 1));
        chooser.choose(h, "BitBtn12", c.file);  // row 3: slot 1
        QFile::remove(dir.filePath("gone.imz"));
        h.mark();
        h.click("BitBtn13");
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == c.message; }))
            << h.window().statusText(1).toStdString();
        EXPECT_TRUE(h.framesBeforeFence().empty()) << "nothing was sent for the file";
        EXPECT_EQ(pageFigures(h), c.figures);
        EXPECT_GT(h.find<QProgressBar>("ProgressBar1")->maximum(), 0) << "not a busy indicator";
    }
    h.sim().withState([](sim::ModuleState& s) { EXPECT_TRUE(s.images[1].empty()); });
}

// One Send after a send-all that another request stopped sends its own file and nothing
// of the rows the send-all had left.
TEST(ImageLoaderPage, ASingleSendDoesNotResumeAnInterruptedSendAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::Faults stall;
    stall.noReply.insert(sim::kImageChunk);
    WindowHarness h(stall);
    ASSERT_TRUE(h.connect());
    test::ChooserAnswer chooser;
    chooser.choose(h, "BitBtn10", writeFile(dir, "sys.imz", pattern(2000, 1)));    // row 1: slot 0
    chooser.choose(h, "BitBtn36", writeFile(dir, "fdisk.imz", pattern(2000, 2)));  // row 2: slot 4
    chooser.choose(h, "BitBtn42", writeFile(dir, "logos.imz", pattern(2000, 3)));  // row 8: slot 7
    h.click("BitBtn772333");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x00}));
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    h.click("BitBtn21");  // another request in the middle of sys.imz
    EXPECT_EQ(h.nextFrame(), kKeyUp);
    EXPECT_EQ(h.window().statusText(1),
              "Stopped writing sys.imz at 1024 of 2000 bytes: another request came first. Slot 0 holds only part of "
              "it; send it again. The send-all stopped: 2 more files were not sent.");
    h.settle();

    h.sim().setFaults({});
    h.click("BitBtn43");  // row 8's own Send
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x07}));
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == "File logos.imz written"; }));
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "fdisk.imz, left by the send-all, did not go out";
    EXPECT_EQ(h.window().statusText(1), "File logos.imz written") << "no summary of the earlier send-all";
}

// Cut short, an upload says where it stopped and what the slot holds, in the status bar,
// on the page and on the bar; the state panel follows.
TEST(ImageLoaderPage, AnUploadCutShortSaysWhereItStopped) {
    struct Case {
        const char* what;
        sim::Faults faults;
        const char* figures;
        const char* bar;
    };
    sim::Faults stall, hangUp;
    stall.noReply.insert(sim::kImageChunk);
    hangUp.hangupOn = sim::kImageChunk;
    const Case cases[] = {
        {"another request", stall,
         "disk1.imz not written (stopped: another request came first): 1024 of 3000 bytes sent; slot 1 holds only "
         "part of it",
         "disk1.imz not written (stopped: another request came first)"},
        {"the link lost", hangUp,
         "disk1.imz not written (stopped: the link to the module was lost): 1024 of 3000 bytes sent; slot 1 holds "
         "only part of it",
         "disk1.imz not written (stopped: the link to the module was lost)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        WindowHarness h(c.faults);
        ASSERT_TRUE(h.connect());
        test::ChooserAnswer chooser;
        chooser.choose(h, "BitBtn12", writeFile(dir, "disk1.imz", pattern(3000, 4)));
        h.click("BitBtn13");
        EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x01}));
        EXPECT_EQ(h.nextFrame().size(), 1026u);
        if (c.faults.hangupOn < 0) {
            h.click("BitBtn21");  // another request
            EXPECT_EQ(h.nextFrame(), kKeyUp);
        }
        EXPECT_TRUE(WindowHarness::waitFor([&] { return pageFigures(h) == c.figures; }))
            << pageFigures(h).toStdString();
        auto* bar = h.find<QProgressBar>("ProgressBar1");
        EXPECT_EQ(bar->text(), c.bar);
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(4) == "1000"; }));
        EXPECT_FALSE(h.window().statusText(1).startsWith("Loading file"));
    }
}

}  // namespace
