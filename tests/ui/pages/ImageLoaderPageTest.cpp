// "IMZ Disk Image Loader" end to end: the real window, its serial code and the simulated
// module; each row's file chooser and Send, and the send-all.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/ChooserAnswer.h"
#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"
#include "transfer/ImageUploadRequest.h"
#include "ui/UploadProgress.h"
#include "ui/kit/FileChooser.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

using test::pattern;

// Writes the given bytes to a file named inside the temporary directory and hands back the path
// that test::writeBytes returns, so every file the tests choose is removed together with the
// directory.
QString writeFile(const QTemporaryDir& dir, const QString& name, const Bytes& bytes) {
    return test::writeBytes(dir.filePath(name), bytes);
}

// A file of five bytes, "image".
QString makeImage(const QTemporaryDir& dir, const QString& name) { return writeFile(dir, name, {'i', 'm', 'a', 'g', 'e'}); }

// A 5000-byte file does not fill a whole number of chunks: it goes as five chunks of 1024 bytes,
// 5120 in all, so the module's slot holds the file followed by 120 zero bytes.
TEST(ImageLoaderPage, FileOf5000BytesInSlot1ArrivesWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Bytes file = pattern(5000, 1);
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    test::ChooserAnswer chooser;
    chooser.choose(h, "BitBtn12", writeFile(dir, "disk1.imz", file));  // row 3: slot 1
    h.click("BitBtn13");
    // The wait allows 5000 for the transfer to finish; the streamed message prints the last status
    // text, so a failure shows where the upload stopped instead of a bare false.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == "File disk1.imz written"; }, 5000))
        << h.window().statusText(1).toStdString();

    auto* bar = h.find<QProgressBar>("ProgressBar1");
    // The bar's range is the file's own size, not the padded 5120, and it ends full at 5000;
    // status field 2 shows the same count as text.
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 5000);
    EXPECT_EQ(bar->value(), 5000);
    EXPECT_EQ(h.window().statusText(2), "5000");
    EXPECT_GT(h.window().statusText(3).toUInt(), 0u) << "bytes per second";
    Bytes stored;
    h.sim().withState([&](sim::ModuleState& s) { stored = s.images[1]; });
    // 5000 bytes round up to 5 × 1024 = 5120 stored bytes; the checks below compare the first 5000
    // with the file and require bytes 5000 to 5119 to be zero.
    ASSERT_EQ(stored.size(), 5 * 1024u) << "five chunks of 1024 bytes";
    EXPECT_TRUE(std::equal(file.begin(), file.end(), stored.begin())) << "the module's copy is the file";
    EXPECT_TRUE(std::all_of(stored.begin() + 5000, stored.end(), [](uint8_t b) { return b == 0; }));
    // Once the upload is over, ConnState comes back to 1000, the same value the other upload tests
    // wait for.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().session().request.ConnState == 1000; }));
}

// Of three chosen rows, the first file is deleted after it was chosen, so the send-all reports it
// missing, goes on to the other two, and still counts every file as "of 3".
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
    // The file is removed only after it was chosen, so row 1 keeps its Send enabled and the
    // send-all still picks it up, then finds it gone when it tries to read it.
    ASSERT_TRUE(QFile::remove(gone));
    auto* progress = h.window().findChild<ui::UploadProgress*>("UploadProgress");
    ASSERT_TRUE(progress);
    QSignalSpy said(progress, &ui::UploadProgress::messageShown);
    h.click("BitBtn772333");
    // The first frame selects slot 4 (row 2); no select frame goes out for slot 0, because its
    // file was missing.
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x04})) << "nothing is sent for the missing file";
    ASSERT_TRUE(WindowHarness::waitFor([&] { return h.window().session().request.ConnState == 1000; }, 5000));
    QStringList messages;
    for (const QList<QVariant>& m : said) messages << m.at(0).toString();
    // Every step of the send-all arrives as its own messageShown signal, in order; the last one is
    // the summary, which also stays in status field 1.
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

// With the bad-image-sum fault the module rejects the first chunk; the upload must stop there and
// report it, while later requests still reach the module.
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
    // Only the select frame for slot 2 and one 1026-byte chunk go out before the rejection; the
    // fence check below proves that nothing else followed.
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x02}));
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    EXPECT_TRUE(WindowHarness::waitFor([&] {
        return h.window().statusText(1) ==
               "File disk2.imz error: the module's sum of a chunk differed, so slot 2 holds only part of the file. "
               "Send it again; if that fails too, check the cable or the link.";
    }));
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "the rest of the file is not sent";
    EXPECT_EQ(h.find<QProgressBar>("ProgressBar1")->value(), 1024) << "the bar stays at the rejected chunk";
    // A ReadConfig posted after the failure must still produce its own frame and bring ConnState
    // back to 1000, which shows that the failed upload left the connection working.
    h.window().loop().Post(connection::req::ReadConfig);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x18}));
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().session().request.ConnState == 1000; }));
}

// Returns an empty string when the label is missing, so the caller's comparison fails cleanly
// instead of dereferencing null; the EXPECT_NE has already recorded the failure.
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
    // Both cases use row 3 (slot 1). gone.imz is written before each choice, so the chooser is
    // answered with an existing file, and it is deleted straight after, so Send finds it gone. In
    // the empty case this only touches gone.imz, and disk1.imz stays at zero bytes.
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
        // A QProgressBar whose maximum and minimum are both 0 shows as a busy indicator, so a
        // maximum above 0 proves the bar was left as a still bar.
        EXPECT_GT(h.find<QProgressBar>("ProgressBar1")->maximum(), 0) << "not a busy indicator";
    }
    // After both refusals, slot 1 in the module is still empty.
    h.sim().withState([](sim::ModuleState& s) { EXPECT_TRUE(s.images[1].empty()); });
}

// One Send after a send-all that another request stopped sends its own file and nothing
// of the rows the send-all had left.
TEST(ImageLoaderPage, ASingleSendDoesNotResumeAnInterruptedSendAll) {
    // With no reply to image chunks, the upload of sys.imz waits after its first chunk, which lets
    // another request interrupt the send-all partway through its first file.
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
    // BitBtn21 posts another request; the interrupted upload answers by sending kKeyUp, and the
    // status names the bytes written (1024 of 2000) and the two files left unsent.
    h.click("BitBtn21");  // another request in the middle of sys.imz
    EXPECT_EQ(h.nextFrame(), kKeyUp);
    EXPECT_EQ(h.window().statusText(1),
              "Stopped writing sys.imz at 1024 of 2000 bytes: another request came first. Slot 0 holds only part of "
              "it; send it again. The send-all stopped: 2 more files were not sent.");
    h.settle();

    // With the faults cleared, row 8's 2000-byte file goes whole as two 1026-byte chunks after its
    // select frame for slot 7.
    h.sim().setFaults({});
    h.click("BitBtn43");  // row 8's own Send
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x07}));
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    EXPECT_EQ(h.nextFrame().size(), 1026u);
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(1) == "File logos.imz written"; }));
    // fdisk.imz, still pending from the stopped send-all, must not follow logos.imz, and the
    // status ends on this file alone rather than a send-all summary.
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "fdisk.imz, left by the send-all, did not go out";
    EXPECT_EQ(h.window().statusText(1), "File logos.imz written") << "no summary of the earlier send-all";
}

// Cut short, an upload says where it stopped and what the slot holds, in the status bar,
// on the page and on the bar; the state panel follows.
TEST(ImageLoaderPage, AnUploadCutShortSaysWhereItStopped) {
    // Each case cuts a 3000-byte upload to slot 1 after its first 1024-byte chunk, either by
    // stalling chunk replies or by having the module hang up on a chunk.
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
        // Only the stall case, whose hangupOn is left unset, needs another request to stop the
        // upload; in the hang-up case the simulated module ends the link on its own.
        if (c.faults.hangupOn < 0) {
            h.click("BitBtn21");  // another request
            EXPECT_EQ(h.nextFrame(), kKeyUp);
        }
        EXPECT_TRUE(WindowHarness::waitFor([&] { return pageFigures(h) == c.figures; }))
            << pageFigures(h).toStdString();
        auto* bar = h.find<QProgressBar>("ProgressBar1");
        EXPECT_EQ(bar->text(), c.bar);
        // The state panel's field 4 must come back to "1000", and status field 1 must no longer
        // show a "Loading file" message left over from the upload.
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(4) == "1000"; }));
        EXPECT_FALSE(h.window().statusText(1).startsWith("Loading file"));
    }
}

// The image rows top to bottom: box, choose, Send, default file, slot.
struct ImageRow {
    const char* box;
    const char* choose;
    const char* send;
    const char* file;
    uint8_t slot;
};
// Rows are listed top to bottom, and their slots do not follow that order (0, 4, 1, 5, 2, 6, 3,
// 7); the send-all sends in this row order.
const ImageRow kImageRows[] = {
    {"Edit5", "BitBtn10", "BitBtn11", "sys.imz", 0},     {"Edit74", "BitBtn36", "BitBtn37", "fdisk.imz", 4},
    {"Edit11", "BitBtn12", "BitBtn13", "disk1.imz", 1},  {"Edit75", "BitBtn38", "BitBtn39", "backs.imz", 5},
    {"Edit12", "BitBtn14", "BitBtn15", "disk2.imz", 2},  {"Edit76", "BitBtn40", "BitBtn41", "diag.imz", 6},
    {"Edit13", "BitBtn16", "BitBtn17", "disk3.imz", 3},  {"Edit77", "BitBtn42", "BitBtn43", "logos.imz", 7},
};

// Each row starts with an empty box and a disabled Send. Choosing a file fills the box and enables
// Send. Send then posts ConnState 240 with the row's slot, and the five-byte file goes out as a
// select frame and one padded chunk.
TEST(ImageRows, ChooseEnablesSendAndSendUploadsToTheRowsSlot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto& rq = h.window().session().request;
    test::ChooserAnswer chooser;
    for (const ImageRow& r : kImageRows) {
        SCOPED_TRACE(r.box);
        auto* box = h.find<QLineEdit>(r.box);
        auto* send = h.find<QPushButton>(r.send);
        ASSERT_TRUE(box && send);
        // The box text must stay empty, with the prompt only as placeholder text, or the prompt
        // would be taken as a file name.
        EXPECT_EQ(box->text(), "") << "the prompt is a placeholder, not a name";
        EXPECT_EQ(box->placeholderText(), "Select file....");
        EXPECT_FALSE(send->isEnabled());
        EXPECT_EQ(send->toolTip(), "Choose an existing file with \"...\" first");
        EXPECT_EQ(h.find<QPushButton>(r.choose)->text(), "...");
        EXPECT_EQ(send->text(), "Send");

        const QString path = makeImage(dir, QString("row-") + r.file);
        chooser.answer(path);
        h.click(r.choose);
        ASSERT_TRUE(chooser.asked);
        // The chooser is opened with the row's default file name, suffix imz and the home
        // directory, with no filter.
        EXPECT_EQ(chooser.asked->name, "OD2");
        EXPECT_EQ(chooser.asked->filter, "");
        EXPECT_EQ(chooser.asked->fileName, r.file);
        EXPECT_EQ(chooser.asked->defaultSuffix, "imz");
        EXPECT_EQ(chooser.asked->directory, QDir::homePath());
        EXPECT_EQ(box->text(), path);
        ASSERT_TRUE(send->isEnabled());

        h.mark();
        h.click(r.send);
        EXPECT_EQ(rq.ConnState, 240);
        EXPECT_EQ(rq.RequestDisk, r.slot);
        // RequestFileName holds the path in its QFile::encodeName form, as std::string.
        EXPECT_EQ(rq.RequestFileName, QFile::encodeName(path).toStdString());
        EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, r.slot}));
        // A chunk frame is 0xA4 0x00 followed by 1024 data bytes: here the five file bytes, then
        // zeros up to 2 + 1024 = 1026.
        Bytes chunk{0xA4, 0x00, 'i', 'm', 'a', 'g', 'e'};
        chunk.resize(1026, 0);
        EXPECT_EQ(h.nextFrame(), chunk);
        EXPECT_TRUE(WindowHarness::waitFor(
            [&] { return h.window().statusText(1) == QString("File row-%1 written").arg(r.file); }));
        // Each row's upload must settle before the next row starts, so that its frames do not mix
        // with the next row's.
        h.settle();
    }
}

// Send's enabled state depends only on what the box names when the chooser returns: an existing
// file or a link to one enables it, while a dangling link, a directory, the prompt typed as text,
// an empty box or a missing path do not.
TEST(ImageRows, SendFollowsWhatTheBoxNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = makeImage(dir, "sys.imz");
    const QString link = dir.filePath("link.imz");
    const QString dangling = dir.filePath("dangling.imz");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.imz"), dangling));

    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    // The window is disconnected on purpose, so Send's state depends on the box alone and not on a
    // live port.
    h.disconnect();
    auto* box = h.find<QLineEdit>("Edit5");
    auto* send = h.find<QPushButton>("BitBtn11");
    test::ChooserAnswer chooser;  // every choice below is cancelled: the box text decides
    struct Case {
        QString text;
        bool enabled;
    };
    const Case cases[] = {
        {file, true},      {link, true},  {dangling, false}, {dir.path(), false},
        {"Select file....", false}, {"", false}, {dir.filePath("missing.imz"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        box->setText(c.text);
        h.click("BitBtn10");
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(send->isEnabled(), c.enabled);
    }

    // Text typed after the choice is what Send posts.
    box->setText(file);
    h.click("BitBtn10");
    box->setText(dir.filePath("typed later.imz"));
    h.click("BitBtn11");
    EXPECT_EQ(h.window().session().request.RequestFileName,
              QFile::encodeName(dir.filePath("typed later.imz")).toStdString());
}

TEST(ImageRows, SendAllQueuesTheRowsWhoseSendIsEnabled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto* page = h.find<QWidget>("TabSheet4");
    ASSERT_TRUE(page);
    // The page carries its upload request as a property, so the test can read and set UploadQueue
    // directly.
    auto upload = page->property("ImageUploadRequest").value<std::shared_ptr<transfer::ImageUploadRequest>>();
    ASSERT_TRUE(upload);
    EXPECT_EQ(h.find<QPushButton>("BitBtn772333")->text(), "Send all disk images");

    // Nothing chosen: nothing sent.
    h.mark();
    h.click("BitBtn772333");
    h.settle();
    EXPECT_EQ(upload->UploadQueue, 0);
    EXPECT_TRUE(h.framesBeforeFence().empty());

    // Rows 2 and 7 (slots 4 and 3); leftovers of an interrupted send-all are dropped.
    test::ChooserAnswer chooser(makeImage(dir, "fdisk.imz"));
    h.click("BitBtn36");
    chooser.answer(makeImage(dir, "disk3.imz"));
    h.click("BitBtn16");
    // Setting 0xFF stands for rows left pending by an earlier send-all. The click must replace it
    // with only the enabled rows: 0x42, bits 1 and 6, which are rows 2 and 7 counted from 1.
    upload->UploadQueue = 0xFF;
    h.click("BitBtn772333");
    // A send-all posts ConnState 248, where a single row's Send posts 240; the files then go in
    // row order, slot 4 before slot 3.
    EXPECT_EQ(h.window().session().request.ConnState, 248);
    EXPECT_EQ(upload->UploadQueue, 0x42);
    Bytes chunk{0xA4, 0x00, 'i', 'm', 'a', 'g', 'e'};
    chunk.resize(1026, 0);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x04}));
    EXPECT_EQ(h.nextFrame(), chunk);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x03}));
    EXPECT_EQ(h.nextFrame(), chunk);
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "no other row went out";
}

}  // namespace
