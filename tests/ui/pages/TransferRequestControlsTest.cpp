// The request controls of the desktop, image, firmware, diagnostics, maintenance and
// AutoDiag pages, pressed in the real window against the simulated module.
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tests/support/ChooserAnswer.h"
#include "tests/support/QtFiles.h"
#include "tests/support/RequestTable.h"
#include "tests/support/WindowHarness.h"
#include "transfer/ImageUploadRequest.h"
#include "ui/Help.h"
#include "ui/pages/FileChooser.h"
#include "ui/pages/RecordPageKit.h"
#include "ui/widgets/Editors.h"

using namespace orvanta;
using test::Bytes;
using test::withPayload;
using test::WindowHarness;

namespace {

// A file of five bytes, "image".
QString makeFile(const QTemporaryDir& dir, const QString& name) {
    // Returns the path that writeBytes gives back. The tests pass it to the chooser and compare it
    // with the box text.
    return test::writeBytes(dir.filePath(name), {'i', 'm', 'a', 'g', 'e'});
}

// Every posting control of these pages: its caption, the request it posts and the
// frame the module receives, or that it is not available yet.
TEST(RequestControls, EachButtonPostsItsStateCommandAndFrame) {
    namespace rec = connection::rec;
    namespace req = connection::req;
    const std::optional<Bytes> notYet;
    // Each row gives the object name, expected caption, request state, parameter and the frame the
    // module must receive, and some rows end with a true flag.
    const test::RequestControl rows[] = {
        {"BitBtn65", "1.Read Config<-Orvanta", rec::Desktop.read, test::kNoParam, Bytes{0xA6, 0x01, 99}},
        {"Button182312312321", "Format flash1", req::FormatFlash1, test::kNoParam, Bytes{0xA6, 0x01, 102}, true},
        {"Button18sss333", "Low spi speed", req::LowSpiSpeed, test::kNoParam, Bytes{0xA6, 0x01, 103}},
        {"BitBtn35", "Wipe system sector", req::EraseConfig, test::kNoParam, Bytes{0xA6, 0x01, 16}, true},
        // The download writes "to.bin" into the window's data folder; the upload sends it.
        {"BitBtn54", "1.Download DB", req::DownloadDb, test::kNoParam, Bytes{0xA6, 0x01, 66}},
        {"BitBtn63", "3.Upload DB", req::UploadDb, test::kNoParam, Bytes{0xA6, 0x01, 69}, true},
        {"BitBtn70", "1. Read Config", rec::Polling.read, test::kNoParam, Bytes{0xA6, 0x01, 73}},
        {"BitBtn83", "4. Read ", rec::DiagParams.read, test::kNoParam, Bytes{0xA6, 0x01, 105}},
        {"BitBtn18", "Reboot", req::Reboot, test::kNoParam, Bytes{0xA6, 0x01, 26}},  // last: it ends the connection
    };
    // One harness serves all rows, so each row starts from the state the one before it left.
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    for (const test::RequestControl& r : rows) test::expectRequest(h, r);
    // Reboot is followed by one more frame, compared here in full.
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
}

// The saves before any read: the editors as the window starts, and what the record
// keeps of no read (zeros).
TEST(RequestControls, SavesBeforeAnyReadSendTheStartingEditors) {
    namespace rec = connection::rec;
    // Desktop: zero page entries and arrays; corners and bytes 66, 67 without selection.
    const Bytes desktop = withPayload(Bytes(60, 0), withPayload(Bytes(8, 0xFF), Bytes(40, 0)));
    // Polling: the lead bytes, every group at 1, zeros where no read brought bytes.
    const Bytes polling = withPayload({0x1F, 0x87, 0xAC, 0x34}, withPayload(Bytes(40, 1), Bytes(26, 0)));
    // Diagnostic values: eleven cleared entries at group 1, number 1, then zeros.
    const Bytes diag = withPayload(test::repeat({0xB7, 0, 0, 1, 1}, 11), Bytes(45, 0));
    const test::RequestControl rows[] = {
        {"BitBtn67", "3.Save Config->Orvanta", rec::Desktop.save, test::kNoParam,
         withPayload({0xA6, 0x6D, 98}, desktop)},
        {"BitBtn71", "3. Save Config", rec::Polling.save, test::kNoParam, withPayload({0xA6, 0x47, 72}, polling)},
        {"BitBtn84", "6. Save", rec::DiagParams.save, test::kNoParam, withPayload({0xA6, 0x65, 104}, diag)},
    };
    // A fresh harness, so no read has run before these saves.
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    for (const test::RequestControl& r : rows) test::expectRequest(h, r);
}

// A list loaded from the data folder survives a download that cannot be sent, and reconnecting
// does not send that download later.
TEST(RequestControls, DownloadWithoutAConnectionKeepsTheListAndSaysSo) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Two 128-byte records, 256 bytes, each with the same four lead bytes and a name at offset 12.
    // The window lists them as two entries.
    QFile file(QDir(data.path()).filePath("to.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const char* name : {"Oil", "Brakes"}) {
        // The zero fill leaves each name terminated inside its record.
        QByteArray record(128, 0);
        record.replace(0, 4, QByteArray("\x25\x73\xDA\xF2", 4));
        record.replace(12, static_cast<int>(qstrlen(name)), name);
        file.write(record);
    }
    file.close();
    ui::WindowOptions options;
    options.dataFolder = data.path();
    WindowHarness h({}, std::move(options));
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    // Disconnecting after the connect leaves the pages shown but the link closed.
    h.disconnect();
    auto* list = h.find<QListWidget>("ListBox1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    h.click("BitBtn54");
    EXPECT_EQ(list->count(), 2) << "nothing will replace the list";
    // The click leaves the request idle, so nothing is queued for later.
    EXPECT_EQ(h.window().session().request.ConnState, connection::kIdleState);
    EXPECT_EQ(h.window().statusText(1), "Not connected: press \"Connect\" first. Nothing was sent.");
    EXPECT_TRUE(h.find<QPushButton>("SpeedButton4")->isEnabled());
    // Connected later, the download does not run by surprise.
    ASSERT_TRUE(h.connect());
    // Nothing goes out on reconnect, and the file still holds both records.
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_EQ(file.size(), 256);
    EXPECT_EQ(list->count(), 2);
}

// Each row gets its own window. Cancel must change no request field and send nothing, and Yes
// sends the bare command and returns to idle.
TEST(RequestControls, DestructiveDatabaseRequestsAskFirst) {
    struct Row {
        const char* button;
        const char* question;
        uint8_t command;
    };
    const Row rows[] = {
        {"BitBtn66", "Database TO will be erased", 69},
        {"BitBtn46", "All service data will be erased", 67},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        WindowHarness h;
        ASSERT_TRUE(h.connect());
        auto& rq = h.window().session().request;
        // Cancel leaves the request fields as they were and sends nothing.
        const connection::RequestFields before = rq;
        h.click(r.button);
        QMessageBox* box = h.confirmation();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), r.question);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::Cancel);
        box->button(QMessageBox::Cancel)->click();
        // Waits for the box to close before the state is checked.
        EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.find<QMessageBox>("ConfirmBox"); }));
        EXPECT_EQ(rq.ConnState, before.ConnState);
        EXPECT_EQ(rq.RequestCommand, before.RequestCommand);
        EXPECT_TRUE(h.framesBeforeFence().empty());

        // Yes sends the bare command through state 50.
        h.click(r.button);
        box = h.confirmation();
        ASSERT_TRUE(box);
        // Checked while the box is still open: the click alone must send nothing.
        EXPECT_TRUE(h.framesBeforeFence().empty()) << "nothing goes before the answer";
        box->button(QMessageBox::Yes)->click();
        EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, r.command}));
        // Back at idle once the command has gone out.
        EXPECT_TRUE(WindowHarness::waitFor([&] { return rq.ConnState == connection::kIdleState; }));
    }
}

// A cancelled question on a connected window ends idle with no frame sent.
TEST(RequestControls, CancelledQuestionSendsNothingWhileConnected) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    h.click("BitBtn46");
    QMessageBox* box = h.confirmation();
    ASSERT_TRUE(box);
    box->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(h.window().session().request.ConnState, connection::kIdleState);
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

// The image rows top to bottom: box, choose, Send, default file, slot.
struct ImageRow {
    // The four object names of a row and the module slot it uploads to. file is the name the
    // chooser offers by default.
    const char* box;
    const char* choose;
    const char* send;
    const char* file;
    uint8_t slot;
};
// Listed top to bottom, which interleaves slots 0 to 3 with 4 to 7, so the second row uploads to
// slot 4.
const ImageRow kImageRows[] = {
    {"Edit5", "BitBtn10", "BitBtn11", "sys.imz", 0},     {"Edit74", "BitBtn36", "BitBtn37", "fdisk.imz", 4},
    {"Edit11", "BitBtn12", "BitBtn13", "disk1.imz", 1},  {"Edit75", "BitBtn38", "BitBtn39", "backs.imz", 5},
    {"Edit12", "BitBtn14", "BitBtn15", "disk2.imz", 2},  {"Edit76", "BitBtn40", "BitBtn41", "diag.imz", 6},
    {"Edit13", "BitBtn16", "BitBtn17", "disk3.imz", 3},  {"Edit77", "BitBtn42", "BitBtn43", "logos.imz", 7},
};

// For each of the eight rows, Send starts disabled with a hint. Choosing a file enables it, and
// sending uploads the file to the row's slot.
TEST(ImageRows, ChooseEnablesSendAndSendUploadsToTheRowsSlot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto& rq = h.window().session().request;
    // Answers the file dialog in place of a user and records what it was asked.
    test::ChooserAnswer chooser;
    for (const ImageRow& r : kImageRows) {
        SCOPED_TRACE(r.box);
        auto* box = h.find<QLineEdit>(r.box);
        auto* send = h.find<QPushButton>(r.send);
        ASSERT_TRUE(box && send);
        EXPECT_EQ(box->text(), "") << "the prompt is a placeholder, not a name";
        EXPECT_EQ(box->placeholderText(), "Select file....");
        EXPECT_FALSE(send->isEnabled());
        EXPECT_EQ(send->toolTip(), "Choose an existing file with \"...\" first");
        EXPECT_EQ(h.find<QPushButton>(r.choose)->text(), "...");
        EXPECT_EQ(send->text(), "Send");

        // A separate file for each row, named after the row's default file with a "row-" prefix.
        const QString path = makeFile(dir, QString("row-") + r.file);
        chooser.answer(path);
        h.click(r.choose);
        ASSERT_TRUE(chooser.asked);
        // The chooser must be asked for dialog OD2 with no filter, the row's file name, the imz
        // suffix and the home folder.
        EXPECT_EQ(chooser.asked->name, "OD2");
        EXPECT_EQ(chooser.asked->filter, "");
        EXPECT_EQ(chooser.asked->fileName, r.file);
        EXPECT_EQ(chooser.asked->defaultSuffix, "imz");
        EXPECT_EQ(chooser.asked->directory, QDir::homePath());
        EXPECT_EQ(box->text(), path);
        ASSERT_TRUE(send->isEnabled());

        h.mark();
        h.click(r.send);
        // Sending puts the request in state 240, with the row's slot and the file name encoded for
        // the file system.
        EXPECT_EQ(rq.ConnState, 240);
        EXPECT_EQ(rq.RequestDisk, r.slot);
        EXPECT_EQ(rq.RequestFileName, QFile::encodeName(path).toStdString());
        EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, r.slot}));
        // The five file bytes follow two header bytes, and the chunk is zero-filled to 1026 bytes.
        Bytes chunk{0xA4, 0x00, 'i', 'm', 'a', 'g', 'e'};
        chunk.resize(1026, 0);
        EXPECT_EQ(h.nextFrame(), chunk);
        EXPECT_TRUE(WindowHarness::waitFor(
            [&] { return h.window().statusText(1) == QString("File row-%1 written").arg(r.file); }));
        // Lets the upload finish before the next row starts.
        h.settle();
    }
}

// Whether Send is enabled depends on the box text when a choice ends. A file or a link to one
// enables it. A dangling link, a folder, the placeholder typed as text, an empty box or a missing
// path disable it.
TEST(ImageRows, SendFollowsWhatTheBoxNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = makeFile(dir, "sys.imz");
    const QString link = dir.filePath("link.imz");
    const QString dangling = dir.filePath("dangling.imz");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.imz"), dangling));

    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    // Disconnected, so the clicks below only change the editors.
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
        // A cancelled choice keeps the box text, and Send follows from that text.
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
    // The page holds its upload request as a dynamic property, which lets the test read and preset
    // the queue.
    auto upload = page->property("ImageUploadRequest").value<std::shared_ptr<transfer::ImageUploadRequest>>();
    ASSERT_TRUE(upload);
    EXPECT_EQ(h.find<QPushButton>("BitBtn772333")->text(), "Send all disk images");

    // Nothing chosen: nothing sent.
    h.mark();
    h.click("BitBtn772333");
    h.settle();
    // With no row chosen, the queue stays 0 and no frame goes out.
    EXPECT_EQ(upload->UploadQueue, 0);
    EXPECT_TRUE(h.framesBeforeFence().empty());

    // Rows 2 and 7 (slots 4 and 3); leftovers of an interrupted send-all are dropped.
    test::ChooserAnswer chooser(makeFile(dir, "fdisk.imz"));
    h.click("BitBtn36");
    chooser.answer(makeFile(dir, "disk3.imz"));
    h.click("BitBtn16");
    // A leftover queue value that the send-all must replace rather than add to.
    upload->UploadQueue = 0xFF;
    h.click("BitBtn772333");
    // State 248 sends the queued rows one after another.
    EXPECT_EQ(h.window().session().request.ConnState, 248);
    // 0x42 has bits 1 and 6 set, the zero-based places of the two chosen rows in kImageRows.
    EXPECT_EQ(upload->UploadQueue, 0x42);
    Bytes chunk{0xA4, 0x00, 'i', 'm', 'a', 'g', 'e'};
    chunk.resize(1026, 0);
    // The rows go out in list order, slot 4 before slot 3, each as its header frame followed by
    // one chunk.
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x04}));
    EXPECT_EQ(h.nextFrame(), chunk);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA3, 0x01, 0x03}));
    EXPECT_EQ(h.nextFrame(), chunk);
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "no other row went out";
}

// The firmware page is hidden and disabled, and even when forced open its controls send nothing.
TEST(FirmwareRows, StayHiddenDisabledAndUnavailable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h;
    auto* page = h.find<QWidget>("TabSheet2");
    ASSERT_TRUE(page);
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    // The tab holds the widget two parents above the page, so that widget's index is looked up.
    const int index = pages->indexOf(page->parentWidget()->parentWidget());
    ASSERT_GE(index, 0);
    EXPECT_FALSE(pages->isTabVisible(index));
    EXPECT_FALSE(page->isEnabled());

    // Even reached and given a file, its Send buttons post nothing: the module's
    // firmware is not written by this tool.
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    // Enabled by hand, to show the Send buttons stay off even on a usable page.
    page->setEnabled(true);
    test::ChooserAnswer chooser;
    auto& rq = h.window().session().request;
    // A request from any Send would move this state.
    const int32_t before = rq.ConnState;
    const std::pair<const char*, const char*> rows[] = {{"BitBtn1", "BitBtn2"}, {"BitBtn3", "BitBtn4"},
                                                        {"BitBtn5", "BitBtn6"}};
    for (auto [choose, send] : rows) {
        SCOPED_TRACE(send);
        chooser.answer(makeFile(dir, QString(send) + ".bin"));
        h.click(choose);
        EXPECT_FALSE(h.find<QPushButton>(send)->isEnabled());
        h.find<QPushButton>(send)->click();
        EXPECT_EQ(rq.ConnState, before);
    }
    // The other firmware controls stay disabled too.
    EXPECT_FALSE(h.find<QLineEdit>("Edit4")->isEnabled());
    EXPECT_FALSE(h.find<QPushButton>("BitBtn7")->isEnabled());
    EXPECT_FALSE(h.find<QPushButton>("BitBtn8")->isEnabled());
}

// The hidden diagnostics page lists its units, and its Read and Save buttons post nothing.
TEST(HiddenPages, DiagnosticsListsItsUnitsAndItsButtonsDoNothing) {
    WindowHarness h;
    auto* list = h.find<ui::CheckListBox>("CheckListBox4");
    ASSERT_TRUE(list);
    // Eighteen units, in this order.
    const QStringList expected{"01-Engine", "02-Auto Transmission", "03-ABS", "08-Auto HVAC", "09-Cent. Elect.",
                               "15-AirBags", "16-Steering wheel", "17-Instruments", "18-Aux. Heat",
                               "19-CAN Gateway", "22-AWD", "25-IMMO", "35-Centr Locks", "37-NAVI",
                               "45-Inter Monitor", "46-Central Comfort system module", "55Xenon Range", "56-Radio"};
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    EXPECT_EQ(items, expected);

    ASSERT_TRUE(h.connect());
    auto& rq = h.window().session().request;
    // A marker value: a request posted by either button would overwrite it.
    rq.RequestCommand = 0x5A;
    for (const char* name : {"Button69", "Button70"}) h.click(name);
    EXPECT_EQ(h.find<QPushButton>("Button69")->text(), "Read");
    EXPECT_EQ(h.find<QPushButton>("Button70")->text(), "Save");
    EXPECT_EQ(rq.ConnState, connection::kIdleState);
    EXPECT_EQ(rq.RequestCommand, 0x5A);
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

TEST(PageControls, DesktopEditorTabsAreHiddenAndTheFirstPageShown) {
    WindowHarness h;
    auto* editors = h.find<QTabWidget>("PageControl2");
    ASSERT_TRUE(editors);
    EXPECT_EQ(editors->count(), 9);
    for (int i = 0; i < editors->count(); ++i) EXPECT_FALSE(editors->isTabVisible(i)) << i;
    EXPECT_EQ(editors->currentIndex(), 0);
    EXPECT_EQ(editors->tabPosition(), QTabWidget::South);

    // Shown after connecting, the Desktop tab has no visible tab row of its own.
    ASSERT_TRUE(h.connect());
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    // As on the firmware page, the tab holds the widget two parents above the page.
    pages->setCurrentWidget(h.find<QWidget>("TabSheet10")->parentWidget()->parentWidget());
    EXPECT_TRUE(WindowHarness::waitFor([&] { return editors->isVisible(); }));
    // Only the tab row is hidden; the first editor page still shows.
    EXPECT_FALSE(editors->tabBar()->isVisible());
    EXPECT_TRUE(editors->widget(0)->isVisible());
}

TEST(PageControls, AutoDiagUnitPagesAndDesktopParams) {
    WindowHarness h;
    auto* units = h.find<QTabWidget>("PageControl3");
    auto* params = h.find<QTabWidget>("PageControl4");
    ASSERT_TRUE(units && params);
    QStringList captions;
    for (int i = 0; i < units->count(); ++i) captions << units->tabText(i);
    EXPECT_EQ(captions, (QStringList{"ECU motor [1]", "AT [2]", "Dashboard [17]", "PDC - Park Assist [76]",
                                     "Air Suspension [34]"}));
    ASSERT_EQ(params->count(), 1);
    EXPECT_EQ(params->tabText(0), "Desktop Params");
    // The diagnostic Read and Save buttons from the earlier tests sit on the Desktop Params tab.
    for (const char* name : {"BitBtn83", "BitBtn84"})
        EXPECT_TRUE(params->widget(0)->findChild<QPushButton*>(name)) << name;
}

// Receives what the help pictures hand to the desktop's browser.
class BrowserSpy : public QObject {
    Q_OBJECT
public:
    // Routes every URL of the scheme to open(). Qt finds the slot by its name, so it must stay a
    // slot named open.
    explicit BrowserSpy(QString scheme) : scheme_(std::move(scheme)) {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    // Removing the handler keeps later tests from reaching a destroyed object.
    ~BrowserSpy() override { QDesktopServices::unsetUrlHandler(scheme_); }
    // Every URL handed over, in order.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString scheme_;
};

// Each AutoDiag picture opens its help page through the desktop browser, both by mouse and by the
// Space key.
TEST(HelpPictures, AutoDiagPicturesOpenTheirPagesInTheBrowser) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    // Takes the scheme the help pages use, so help URLs reach the spy.
    BrowserSpy spy(QUrl(ui::helpPageUrl("/")).scheme());
    struct Row {
        int page;  // of PageControl3
        const char* picture;
        const char* path;
    };
    const Row rows[] = {
        {0, "Image90", "/Installation/Auto-Diag_20set.htm"}, {1, "Image91", "/Installation/ATF.htm"},
        {2, "Image92", "/Installation/Auto-Diag_20set.htm"}, {3, "Image94", "/Installation/Auto-Diag_20set.htm"},
        {4, "Image93", "/Installation/Auto-Diag_20set.htm"},
    };
    auto* units = h.find<QTabWidget>("PageControl3");
    ASSERT_TRUE(units);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        auto* picture = units->widget(r.page)->findChild<QAbstractButton*>(r.picture);
        ASSERT_TRUE(picture);
        // Cleared for each row, so each click's URL is counted alone.
        spy.opened.clear();
        QTest::mouseClick(picture, Qt::LeftButton);
        ASSERT_EQ(spy.opened.size(), 1);
        EXPECT_EQ(spy.opened.front(), QUrl(ui::helpPageUrl(r.path)));
        // Without a mouse: it takes the focus and Space opens it.
        EXPECT_NE(picture->focusPolicy() & Qt::TabFocus, 0);
        QTest::keyClick(picture, Qt::Key_Space);
        // Space opens the same picture again, giving a second URL.
        EXPECT_EQ(spy.opened.size(), 2);
    }
}

TEST(HelpPictures, WithoutABrowserTheAddressIsShown) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    // Kept so the real opener can be put back.
    const auto saved = ui::helpOpener();
    // An opener that reports failure, as if no browser were available.
    ui::helpOpener() = [](const QUrl&) { return false; };
    h.click("Image83");
    QMessageBox* box = nullptr;
    EXPECT_TRUE(WindowHarness::waitFor([&] { return (box = h.find<QMessageBox>("HelpUnavailableBox")) != nullptr; }));
    // Restored before the ASSERT below, which would end the test early and leave the failing
    // opener in place for later tests.
    ui::helpOpener() = saved;
    ASSERT_TRUE(box);
    // The box text must contain the full address of the picture's help page.
    EXPECT_TRUE(box->text().contains(ui::helpPageUrl("/Installation/Add.htm"))) << box->text().toStdString();
}

// The backup chooser is asked for the .dsk filter and the dsk suffix, starting in the user's data
// folder, which must exist.
TEST(FileDialogs, DesktopBackupIsChosenWithItsFilterInTheUsersDataFolder) {
    test::DataFolder data;
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    test::ChooserAnswer chooser;
    h.click("BitBtn68");
    ASSERT_TRUE(chooser.asked);
    EXPECT_EQ(chooser.asked->name, "OpenDialog1");
    EXPECT_EQ(chooser.asked->filter, "Descktop config (*.dsk)");
    EXPECT_EQ(chooser.asked->defaultSuffix, "dsk");
    EXPECT_EQ(chooser.asked->directory, data.appFolder());
    EXPECT_TRUE(QFileInfo(chooser.asked->directory).isDir());
    // The box keeps its default name, because the chooser's answer is a cancel.
    EXPECT_EQ(h.find<QLineEdit>("Edit16")->text(), "Desktop.Cfg");
}

// The toolkit's own dialog behind the default chooser, answered as a user would.
TEST(FileDialogs, DefaultChooserShowsTheNamedDialogInTheHomeFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = makeFile(dir, "disk2.imz");
    WindowHarness h;
    ASSERT_TRUE(h.connect());  // the pages appear once a port has opened
    h.disconnect();
    std::optional<QString> shownIn;
    // Runs only once the click below has opened the modal dialog's event loop, because that click
    // does not return while the dialog is open.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        WindowHarness::waitFor([&] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        });
        // If no dialog appears within the wait, return, so the ASSERT below fails rather than
        // touching a null pointer.
        if (!dialog) return;
        // The folder is recorded only when the dialog is OD2, so a wrong dialog leaves shownIn
        // empty.
        if (dialog->objectName() == "OD2") shownIn = dialog->directory().absolutePath();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    h.click("BitBtn14");
    ASSERT_TRUE(shownIn);
    // Both sides go through absolutePath, so the two forms of the home folder compare equal.
    EXPECT_EQ(*shownIn, QDir(QDir::homePath()).absolutePath());
    // The box may hold native separators. Converting them back lets it match the path as written.
    EXPECT_EQ(QDir::fromNativeSeparators(h.find<QLineEdit>("Edit12")->text()), path);
}

}  // namespace

#include "TransferRequestControlsTest.moc"
