// The "Maintenance" page through the real window and the simulated module: the working
// copy "to.bin" in the data folder, the editors in km or miles, the database's download
// and upload, and the questions before the requests that erase the module's database.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "tests/support/ModuleSide.h"
#include "tests/support/QtFiles.h"
#include "tests/support/WindowHarness.h"
#include "transfer/ServiceDb.h"
#include "ui/pages/MaintenancePage.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;
using transfer::db::ServiceItem;
namespace db = transfer::db;

namespace {

// Each accessor looks its widget up again by object name through the harness, so a `Page` holds no
// widget pointers and stays usable however often the window rebuilds or shows the page.
struct Page {
    explicit Page(WindowHarness& h) : h(h) {}
    WindowHarness& h;

    ui::MaintenancePage* page() const { return h.find<ui::MaintenancePage>("TabSheet18"); }
    QListWidget* list() const { return h.find<QListWidget>("ListBox1"); }
    QLineEdit* name() const { return h.find<QLineEdit>("Edit14"); }
    ui::SpinEdit* km() const { return h.find<ui::SpinEdit>("SpinEdit120"); }
    ui::SpinEdit* miles() const { return h.find<ui::SpinEdit>("SpinEdit126"); }
    ui::SpinEdit* hours() const { return h.find<ui::SpinEdit>("SpinEdit121"); }
    ui::SpinEdit* days() const { return h.find<ui::SpinEdit>("SpinEdit123"); }
    QString status() const { return h.find<QLabel>("LabelDbStatus")->text(); }
    // The working copy always sits in the harness's data folder under the fixed name "to.bin";
    // tests that pass no folder option get the harness's own folder.
    QString path() const { return QDir(h.dataFolder()).filePath("to.bin"); }

    // Reads the row texts top to bottom, so comparisons see both the content and the order of the
    // list.
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) out << list()->item(i)->text();
        return out;
    }
    void show() const { h.showPageOf("TabSheet18"); }
    // As the user's click on a row.
    void select(int row) const { list()->setCurrentRow(row); }
    // Sets name, km, hours and days but never the miles box; in km mode the miles box follows the
    // km value by itself, as the end-to-end test checks.
    void edit(const QString& n, int kmValue, int h_, int d) const {
        name()->setText(n);
        km()->setValue(kmValue);
        hours()->setValue(h_);
        days()->setValue(d);
    }
    // Reads the file from disk on each call, so it shows what the page actually wrote, not what it
    // keeps in memory.
    Bytes file() const { return test::readBytes(path()); }
    // Only the records that `db::parse` accepts appear here; a file with unmarked records yields
    // fewer items than its size in 128-byte records.
    std::vector<ServiceItem> fileItems() const { return db::parse(file()).items; }
};

// Writes straight to disk behind the page's back; a page that has already started sees the new
// bytes only when it reloads, as `LoadTODB` does in the data-loss cases.
void writeDb(const QString& folder, const Bytes& bytes) { test::writeBytes(QDir(folder).filePath("to.bin"), bytes); }

// The folder must outlive every harness built with these options, which is why each test keeps its
// `QTemporaryDir` in the enclosing scope.
ui::WindowOptions inFolder(const QTemporaryDir& dir) {
    ui::WindowOptions o;
    o.dataFolder = dir.path();
    return o;
}

// Fields in order: name, distance in km, engine hours, days; `kBrakes` has zero hours.
const ServiceItem kOil{"Engine oil", 15000, 250, 365};
const ServiceItem kBrakes{"Brake fluid", 60000, 0, 730};

TEST(MaintenanceStartUp, LoadsTheWorkingCopyAndSaysWhatItFound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {  // Absent: an empty list and a hint.
        // A fresh harness per block makes the page read "to.bin" at start-up, the moment each case
        // is about.
        WindowHarness h({}, inFolder(dir));
        Page p(h);
        EXPECT_EQ(p.list()->count(), 0);
        EXPECT_EQ(p.status(), "No \"to.bin\" yet: 1.Download DB brings the module's database.");
        EXPECT_EQ(h.find<QLabel>("LabelDbFile")->text(), "Kept in: " + QDir(dir.path()).filePath("to.bin"));
    }
    {  // Read: the valid records, in order.
        // Serializing first and then clearing byte 0 gives a record of the right size whose mark
        // is broken, which the status later counts as "without a valid marker".
        Bytes bad = db::serialize({{"Ghost", 1, 1, 1}});
        bad[0] = 0;
        const Bytes good = db::serialize({kOil});
        // The broken record goes between two good ones, so the reader has to skip it and carry on;
        // the expected order, oil then brakes, shows it neither stops at the bad record nor
        // reorders.
        Bytes file = good;
        file.insert(file.end(), bad.begin(), bad.end());
        const Bytes more = db::serialize({kBrakes});
        file.insert(file.end(), more.begin(), more.end());
        writeDb(dir.path(), file);
        WindowHarness h({}, inFolder(dir));
        Page p(h);
        EXPECT_EQ(p.names(), (QStringList{"Engine oil", "Brake fluid"}));
        EXPECT_EQ(p.status(), "2 items in \"to.bin\". 1 records without a valid marker were left out; the next "
                              "save drops them.");
        EXPECT_EQ(p.page()->items(), (std::vector<ServiceItem>{kOil, kBrakes}));
    }
    {  // Unreadable: said so, nothing else happens.
        // A directory named "to.bin" exists but cannot be read as a file, giving the "not a
        // regular file" message instead of the absent-file hint.
        QFile::remove(QDir(dir.path()).filePath("to.bin"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("to.bin"));
        WindowHarness h({}, inFolder(dir));
        Page p(h);
        EXPECT_EQ(p.list()->count(), 0);
        EXPECT_EQ(p.status(), "Cannot open file \"" + QDir(dir.path()).filePath("to.bin") +
                                  "\". It is not a regular file.");
    }
}

// The whole round: download, edit one item, delete the last, add one, upload. The
// module then holds exactly the list the page shows.
TEST(MaintenanceEndToEnd, DownloadEditDeleteAddUpload) {
    // Without a data-folder option the simulated module starts with its own five service records,
    // which the download below brings.
    WindowHarness h;
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    std::vector<std::array<uint8_t, 128>> moduleDb;
    // The module's raw records are copied before the download, so the file can be compared byte
    // for byte with what the module held.
    h.sim().withState([&](sim::ModuleState& s) { moduleDb = s.serviceDb; });

    h.click("BitBtn54");
    // The download request is a bare three-byte frame; the records come back in the replies.
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x42}));
    // Waiting for idle as well as five rows makes sure the file write and status update after the
    // last reply are finished before they are checked.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return p.list()->count() == 5 && h.idle(); }));
    EXPECT_EQ(p.names(), (QStringList{"Engine oil and filter", "Air filter", "Brake fluid", "Timing belt",
                                      QString::fromUtf8("Свечи зажигания")}));
    Bytes expected;
    // The records are joined in the module's order with no header, so "to.bin" is plainly the
    // module's 128-byte records one after another.
    for (const auto& r : moduleDb) expected.insert(expected.end(), r.begin(), r.end());
    EXPECT_EQ(p.file(), expected) << "to.bin holds the module's records as they came";
    EXPECT_EQ(h.window().statusText(1), "Downloaded 5 service items into " + p.path());

    // The timing belt's 0xFFFF days show as 0; km mode, as the configuration says.
    p.select(3);
    EXPECT_EQ(p.name()->text(), "Timing belt");
    EXPECT_EQ(p.km()->value(), 90000);
    // The page fills the disabled miles box from the km value; going by the miles-mode test below,
    // the km-miles conversion is not an exact round trip, so these figures are checked exactly.
    EXPECT_EQ(p.miles()->value(), 55922);
    EXPECT_EQ(p.days()->value(), 0);
    // Which box is enabled follows the configuration the connect brought, here km mode.
    EXPECT_TRUE(p.km()->isEnabled());
    EXPECT_FALSE(p.miles()->isEnabled());

    p.select(1);
    EXPECT_EQ(p.name()->text(), "Air filter");
    p.edit("Air filter (cabin)", 20000, 150, 365);
    EXPECT_EQ(p.miles()->value(), 12427) << "the disabled miles box follows";
    // "2.Save Record" writes the editors over the highlighted item, here row 1, and writes the
    // file at once.
    h.click("BitBtn62");
    // Delete removes the last item of the list, not the highlighted one: the fifth item goes
    // although row 1 is highlighted, as the last step of the step table below also shows.
    h.click("SpeedButton4");
    // The Cyrillic name must be storable in the module's encoding; a name that is not is refused,
    // as the refusal test shows.
    p.edit(QString::fromUtf8("Ремень ГРМ"), 120000, 0, 1460);
    // Add appends a new item built from the current editors at the end of the list.
    h.click("SpeedButton3");
    // The list shows this new name as text, while the item holds it as the escaped bytes in the
    // literal, the form the module stores.
    const std::vector<ServiceItem> shown{{"Engine oil and filter", 15000, 0, 365},
                                         {"Air filter (cabin)", 20000, 150, 365},
                                         {"Brake fluid", 60000, 0, 730},
                                         {"Timing belt", 90000, 0, 0},
                                         {"\xD0\xE5\xEC\xE5\xED\xFC \xC3\xD0\xCC", 120000, 0, 1460}};
    EXPECT_EQ(p.page()->items(), shown);
    EXPECT_EQ(p.names(), (QStringList{"Engine oil and filter", "Air filter (cabin)", "Brake fluid", "Timing belt",
                                      QString::fromUtf8("Ремень ГРМ")}));
    EXPECT_EQ(p.fileItems(), shown) << "every edit, the deletion included, is in to.bin";

    // `mark` sets the fence that `framesBeforeFence` and `nextFrame` count from, so earlier
    // download frames are not mistaken for upload frames.
    h.mark();
    h.click("BitBtn63");
    // The question counts the items of "to.bin", not the rows of the list; here they agree because
    // every edit was written.
    EXPECT_EQ(h.answerConfirmation(QMessageBox::Yes),
              "The module's service database will be erased and replaced by the 5 items of \"to.bin\".");
    // The upload begins with the same command byte 0x45 (69) that "BitBtn66" sends as its erase
    // request, which is why it asks first.
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x45}));
    const Bytes first = h.nextFrame();
    // A record frame is 132 bytes: four leading bytes and one 128-byte record; the fourth byte is
    // 0 for the first record sent.
    ASSERT_EQ(first.size(), 132u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0xA6, 0x82, 0x46, 0x00}));
    // The module's record count reaching five together with the idle state means every record
    // frame was answered.
    ASSERT_TRUE(WindowHarness::waitFor([&] {
        size_t n = 0;
        h.sim().withState([&](sim::ModuleState& s) { n = s.serviceDb.size(); });
        return n == shown.size() && h.idle();
    }));
    h.sim().withState([&](sim::ModuleState& s) { moduleDb = s.serviceDb; });
    std::vector<ServiceItem> inModule;
    // Dereferencing `unpack` assumes each record came back marked; a record the upload garbled
    // would fail here rather than compare unequal.
    for (const auto& r : moduleDb) inModule.push_back(*db::unpack(r));
    EXPECT_EQ(inModule, shown);
    // The status is set after the last acknowledgement, so it is awaited rather than read at once.
    EXPECT_TRUE(WindowHarness::waitFor(
        [&] { return h.window().statusText(1) == "Uploaded 5 service records to the module"; }));
    EXPECT_EQ(h.takeError(), "");

    // A second download brings the same list back.
    h.click("BitBtn54");
    // The count alone would already be five from the earlier download; waiting for idle too makes
    // the comparison see the list the second download wrote.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return p.list()->count() == 5 && h.idle(); }));
    EXPECT_EQ(p.page()->items(), shown);
}

TEST(MaintenanceEditors, MilesModeTypesInMilesAndStoresKilometres) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 15000 km is chosen because it does not survive the miles round trip unchanged.
    writeDb(dir.path(), db::serialize({{"Oil", 15000, 0, 365}}));
    WindowHarness h({}, inFolder(dir));
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    // Index 1 of the radio group selects miles mode, which swaps which distance box is enabled.
    h.find<ui::RadioGroup>("RadioGroup4")->setItemIndex(1);  // "Miles"
    EXPECT_FALSE(p.km()->isEnabled());
    EXPECT_TRUE(p.miles()->isEnabled());

    // 15000 km opened in miles mode: 9320 miles, and the km box follows them to 14999.
    p.select(0);
    // Opening the item fills the miles box from the stored 15000 km as 9320 miles, and the km box
    // is then filled back from those miles, giving 14999 rather than 15000.
    EXPECT_EQ(p.miles()->value(), 9320);
    EXPECT_EQ(p.km()->value(), 14999);

    // 9320 miles typed is stored as 14999 km and shows as 9320 miles again.
    p.name()->setText("Belt");
    // The box already shows 9320, so 9000 comes first to make setting 9320 a change the page
    // reacts to.
    p.miles()->setValue(9000);
    p.miles()->setValue(9320);
    EXPECT_EQ(p.km()->value(), 14999);
    // Add stores the km value derived from the miles box, 14999, as the new item's distance.
    h.click("SpeedButton3");
    ASSERT_EQ(p.page()->items().size(), 2u);
    EXPECT_EQ(p.page()->items()[1].distance, 14999u);
    // Reopening the 14999 km item shows 9320 miles again, so in miles mode the shown value is
    // stable even though the stored km drifted by one.
    p.select(1);
    EXPECT_EQ(p.miles()->value(), 9320);

    // Back in km: the km box leads again, and the tab shows it when it is opened.
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    pages->setCurrentIndex(0);
    h.find<ui::RadioGroup>("RadioGroup4")->setItemIndex(0);
    p.show();
    EXPECT_TRUE(p.km()->isEnabled());
    EXPECT_FALSE(p.miles()->isEnabled());
}

TEST(MaintenanceEditors, WithoutAConfigurationReadTheKmBoxIsStored) {
    WindowHarness h;
    Page p(h);
    // Index -1 means no configuration was read; the page then takes the distance from the km box
    // regardless of the miles box.
    EXPECT_EQ(h.find<ui::RadioGroup>("RadioGroup4")->itemIndex(), -1);
    p.name()->setText("Oil");
    p.km()->setValue(15000);
    // A deliberately different miles value proves the stored 15000 comes from the km box.
    p.miles()->setValue(1);  // whatever the miles box holds
    p.page()->addItem();
    ASSERT_EQ(p.page()->items().size(), 1u);
    EXPECT_EQ(p.page()->items()[0].distance, 15000u);
    // `addItem` also writes the file, so the file holds exactly the one new item.
    EXPECT_EQ(p.fileItems(), p.page()->items());
}

TEST(MaintenanceEditors, EditorsSayWhatTheyHold) {
    WindowHarness h;
    const std::pair<const char*, const char*> editors[] = {
        {"ListBox1", "Service items"},
        {"Edit14", "Service item name"},
        {"SpinEdit120", "Service item distance, km"},
        {"SpinEdit126", "Service item distance, miles"},
        {"SpinEdit121", "Service item engine hours"},
        {"SpinEdit123", "Service item days"},
    };
    for (auto [name, accessible] : editors) EXPECT_EQ(h.find<QWidget>(name)->accessibleName(), accessible) << name;
    // These check boxes only display values: they stay disabled and carry a tooltip saying what
    // they show.
    for (const char* shownOnly : {"CheckBox38", "CheckBox39", "CheckBox40"}) {
        EXPECT_FALSE(h.find<QWidget>(shownOnly)->isEnabled()) << shownOnly;
        EXPECT_FALSE(h.find<QWidget>(shownOnly)->toolTip().isEmpty()) << shownOnly;
    }
}

TEST(MaintenanceRefusals, NothingSelectedOrANameTheModuleCannotHold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeDb(dir.path(), db::serialize({kOil}));
    WindowHarness h({}, inFolder(dir));
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    // The bytes are kept so the end of the test can prove no refusal touched the file.
    const Bytes before = p.file();

    // With no row highlighted, Save opens a warning box instead of writing; the box is looked up
    // by name and awaited because it may appear after the click returns.
    h.click("BitBtn62");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(WindowHarness::waitFor([&] { return (box = h.find<QMessageBox>("SelectRecordBox")) != nullptr; }));
    EXPECT_EQ(box->text(), "Select record to edit");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes);
    // The box has a single Yes button, which only dismisses it.
    box->button(QMessageBox::Yes)->click();

    p.select(0);
    // The first character without a Windows-1251 byte is named whole, also beyond 16 bits.
    const std::pair<const char*, const char*> names[] = {{"Öl", "Ö"}, {"Oil 🛢", "🛢"}};
    for (auto [name, refused] : names) {
        SCOPED_TRACE(name);
        p.name()->setText(QString::fromUtf8(name));
        h.click("BitBtn62");
        // Add is refused with the same message as Save, so each refusal clears the error before
        // the next one.
        h.click("SpeedButton3");
        EXPECT_EQ(h.takeError(), "\"" + QString::fromUtf8(refused) +
                                     "\" in the name cannot be stored: the module's item names take Latin and Cyrillic "
                                     "letters, digits and common signs only (Windows-1251). Nothing was changed.");
    }
    // Both the in-memory list and the file equal their state before the refusals.
    EXPECT_EQ(p.page()->items(), (std::vector<ServiceItem>{kOil}));
    EXPECT_EQ(p.file(), before);
}

TEST(MaintenanceRefusals, UploadWithoutAWorkingCopySendsNothing) {
    WindowHarness h;
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    h.click("BitBtn63");
    // The upload checks the working copy before sending, so a missing file ends it with nothing
    // sent and no question asked.
    EXPECT_EQ(h.takeError(), "Nothing to upload: there is no \"" + p.path() +
                                 "\". Download the database or add an item first. Nothing was sent to the module.");
    EXPECT_TRUE(h.framesBeforeFence().empty());
    EXPECT_TRUE(h.idle());
    size_t records = 0;
    h.sim().withState([&](sim::ModuleState& s) { records = s.serviceDb.size(); });
    // Five is the simulated module's starting record count, unchanged because no erase was sent.
    EXPECT_EQ(records, 5u) << "the module's database is as it was";
}

TEST(MaintenanceFileSafety, AWriteFailingHalfWayKeepsTheOldCopyAndTheList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three records make a 384-byte file; under the 200-byte limit below, saving (384), adding
    // (512) and deleting (256) each need a file too large to write.
    writeDb(dir.path(), db::serialize({kOil, kBrakes, kOil}));
    WindowHarness h({}, inFolder(dir));
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    const Bytes before = p.file();
    const std::vector<ServiceItem> items = p.page()->items();
    p.edit("Coolant", 40000, 0, 730);
    {
        // The limit holds only inside this block; the file is compared after it ends, when reads
        // work normally again.
        test::FileSizeLimit full(200);
        h.click("SpeedButton3");
        // The message carries the system's text for the failed write ("File too large") and ends
        // by saying nothing was changed.
        EXPECT_EQ(h.takeError(), "Cannot create file \"" + p.path() + "\". File too large Nothing was changed.");
        h.click("SpeedButton4");
        EXPECT_FALSE(h.takeError().isEmpty());
        p.select(0);
        h.click("BitBtn62");
        EXPECT_FALSE(h.takeError().isEmpty());
    }
    // The old copy is still whole, so the page must write elsewhere first and replace "to.bin"
    // only on success; the entry check below shows no partial file remains.
    EXPECT_EQ(p.file(), before);
    // The in-memory list is rolled back too, so list and file still agree.
    EXPECT_EQ(p.page()->items(), items);
    EXPECT_EQ(p.list()->count(), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"to.bin"})
        << "no half-written file left behind";

    // A download that cannot be written leaves the old copy too, and the list shows it again.
    {
        test::FileSizeLimit full(200);
        h.click("BitBtn54");
        // The download empties the list as soon as it starts, before any reply arrives.
        EXPECT_EQ(p.list()->count(), 0);
        // After the failed write the page reloads the old "to.bin", so the three rows come back.
        ASSERT_TRUE(WindowHarness::waitFor([&] { return p.list()->count() == 3; }, 5000));
    }
    EXPECT_EQ(h.takeError(), "Service database download stopped: Cannot create file \"" + p.path() +
                                 "\". File too large. \"to.bin\" was not changed.");
    EXPECT_EQ(p.file(), before);
}

TEST(MaintenanceUpload, AWrongAcknowledgementEndsItSayingHowFarItGot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeDb(dir.path(), db::serialize({kOil, kBrakes, kOil}));
    sim::Faults faults;
    // With this fault the simulated module answers the first record frame with 0x00 instead of the
    // 0x46 acknowledgement.
    faults.badDbAck = true;
    WindowHarness h(faults, inFolder(dir));
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    h.click("BitBtn63");
    // The upload asks first; Yes lets the erase frame and the first record go out.
    h.answerConfirmation(QMessageBox::Yes);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x45}));
    EXPECT_EQ(h.nextFrame().size(), 132u);
    QString error;
    // The error is polled until it appears, keeping it in `error` for the comparison, since the
    // refusal arrives asynchronously.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return !(error = h.takeError()).isEmpty(); }));
    // Record 1 is the first record sent, counted from one, and "0 of 3" counts the acknowledged
    // records.
    EXPECT_EQ(error, "Service database upload stopped: the module answered 0x00 instead of 0x46 to record 1. "
                     "The module took 0 of 3 records; upload again to give it the whole database.");
    EXPECT_TRUE(h.framesBeforeFence().empty()) << "no record after the refused one";
    EXPECT_TRUE(h.idle());
    // The state panel is read after the failure, and its value must follow the state the error
    // left the session in.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(4) == "1000"; }))
        << "the state panel follows the state the error left, not " << h.window().statusText(4).toStdString();
}

// Reads the simulated module's raw records through the test support helper rather than
// `withState`.
std::vector<std::array<uint8_t, 128>> moduleDatabase(WindowHarness& h) { return test::stateOf(h.sim()).serviceDb; }

// "3.Upload DB" erases the module's database first: it asks, and a file that cannot take
// the database's place is refused before anything goes out. Each case ends with the
// fence as the next frame and the module's database as it was.
TEST(MaintenanceDataLoss, UploadAsksFirstAndRefusesAFileThatIsNoDatabase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WindowHarness h({}, inFolder(dir));
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    // Each case is checked against this copy: no case may change the module's database.
    const auto before = moduleDatabase(h);
    Bytes unmarked = db::serialize({kOil, kBrakes});
    // Byte 128 is the first byte of the second record, so the first record keeps its mark and the
    // second loses it, matching "record 2 of 2".
    unmarked[128] = 0;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString question;  // asks this and is cancelled
        QString error;     // or refuses with this
    };
    const QString path = p.path();
    const Case cases[] = {
        {"cancelled", [&] { writeDb(dir.path(), db::serialize({kOil, kBrakes})); },
         "The module's service database will be erased and replaced by the 2 items of \"to.bin\".", {}},
        {"the last item deleted",
         [&] {
             writeDb(dir.path(), db::serialize({kOil}));
             // The page read "to.bin" at start-up, before this write, so it is reloaded to hold
             // the one item that Delete then removes, leaving an empty file.
             p.page()->LoadTODB();
             h.click("SpeedButton4");
             ASSERT_EQ(p.file().size(), 0u);
         },
         {}, "\"" + path + "\" holds no service items; the module's database is not erased for nothing. Nothing was "
             "sent to the module."},
        {"whole records missing", [&] { writeDb(dir.path(), Bytes(200, 0x25)); }, {},
         "\"" + path + "\" is not a service database: its 200 bytes are not whole records of 128 bytes. Nothing was "
         "sent to the module."},
        {"a record without the mark", [&] { writeDb(dir.path(), unmarked); }, {},
         "\"" + path + "\" is not a service database: record 2 of 2 lacks the service item mark. Nothing was sent to "
         "the module."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        h.mark();
        h.click("BitBtn63");
        // Only the cancelled case reaches the question; the refused cases must fail before any
        // question, and `takeError` then returns their message.
        if (!c.question.isEmpty()) {
            EXPECT_EQ(h.answerConfirmation(QMessageBox::Cancel), c.question);
        }
        // For the cancelled case the expected error is empty: declining is not an error.
        EXPECT_EQ(h.takeError(), c.error);
        EXPECT_TRUE(h.framesBeforeFence().empty());
        EXPECT_EQ(moduleDatabase(h), before);
        // Each case waits for idle so that the next case starts with no request pending.
        EXPECT_TRUE(WindowHarness::waitFor([&] { return h.idle(); }));
    }
}

// After every edit the highlighted row, the editors and the item "2.Save Record" writes
// are the same item.
TEST(MaintenanceDataLoss, TheHighlightTheEditorsAndTheItemSavedAreOneItem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeDb(dir.path(), db::serialize({kOil, kBrakes}));
    WindowHarness h({}, inFolder(dir));
    Page p(h);
    ASSERT_TRUE(h.connect());
    p.show();
    // Picking row 0 first shows that Add moves the highlight to the new item rather than leaving
    // it on the picked row.
    p.select(0);
    struct Step {
        const char* what;
        std::function<void()> act;
        int highlighted;
        QString editorName;
        std::vector<ServiceItem> file;
    };
    const ServiceItem coolant{"Coolant", 40000, 0, 730};
    const ServiceItem coolantEdited{"Coolant", 45000, 0, 730};
    const Step steps[] = {
        {"an item added after picking the first",
         [&] {
             p.edit("Coolant", 40000, 0, 730);
             h.click("SpeedButton3");
         },
         2, "Coolant", {kOil, kBrakes, coolant}},
        {"the added item edited and saved",
         [&] {
             // Only km changes, so Save must write into the added item at row 2, the one still
             // highlighted.
             p.km()->setValue(45000);
             h.click("BitBtn62");
         },
         2, "Coolant", {kOil, kBrakes, coolantEdited}},
        {"the highlighted last item deleted", [&] { h.click("SpeedButton4"); }, 1, "Brake fluid", {kOil, kBrakes}},
        {"saved after the deletion", [&] { h.click("BitBtn62"); }, 1, "Brake fluid", {kOil, kBrakes}},
        {"the first picked, the last deleted", [&] {
             // Delete removes the last item even with row 0 highlighted, and the highlight stays
             // on row 0.
             p.select(0);
             h.click("SpeedButton4");
         },
         0, "Engine oil", {kOil}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Exactly one selected row and the current row must match, so a save cannot write to a row
        // other than the one highlighted.
        ASSERT_EQ(p.list()->selectedItems().size(), 1);
        EXPECT_EQ(p.list()->row(p.list()->selectedItems().front()), s.highlighted);
        EXPECT_EQ(p.list()->currentRow(), s.highlighted);
        EXPECT_EQ(p.name()->text(), s.editorName);
        EXPECT_EQ(p.fileItems(), s.file);
    }
}

// While a download or upload runs the list cannot change; a link lost in the middle ends
// the transfer with a message, to.bin stays as it was and the list can change again.
TEST(MaintenanceDataLoss, TheListCannotChangeWhileATransferRunsAndALostLinkEndsIt) {
    struct Case {
        const char* what;
        sim::Faults faults;
        const char* button;
        QString tooltip;
        QString error;
    };
    sim::Faults shortDownload, unacknowledged;
    // With this fault the download's reply to command 0x42 falls short, so the download is still
    // running when the buttons are checked.
    shortDownload.shortBy[0x42] = 100;
    // With no reply to the record frames (command 0x46), the upload waits on its first record.
    unacknowledged.noReply.insert(0x46);
    const Case cases[] = {
        {"download", shortDownload, "BitBtn54", "The list cannot change while 1.Download DB replaces it.",
         "Service database download stopped: the link to the module was lost. \"to.bin\" was not changed."},
        {"upload", unacknowledged, "BitBtn63", "The list cannot change while 3.Upload DB sends it.",
         "Service database upload stopped: the link to the module was lost. The module took 0 of 2 records; upload "
         "again to give it the whole database."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeDb(dir.path(), db::serialize({kOil, kBrakes}));
        WindowHarness h(c.faults, inFolder(dir));
        Page p(h);
        ASSERT_TRUE(h.connect());
        p.show();
        const Bytes before = p.file();
        h.click(c.button);
        // Only the upload asks before sending, so only it needs the question answered.
        if (std::string(c.button) == "BitBtn63") h.answerConfirmation(QMessageBox::Yes);
        // The buttons may be disabled after the click returns, so their state is awaited rather
        // than read at once.
        ASSERT_TRUE(WindowHarness::waitFor([&] { return !h.find<QPushButton>("SpeedButton3")->isEnabled(); }));
        for (const char* edit : {"SpeedButton3", "SpeedButton4", "BitBtn62"}) {
            EXPECT_FALSE(h.find<QPushButton>(edit)->isEnabled()) << edit;
            EXPECT_EQ(h.find<QPushButton>(edit)->toolTip(), c.tooltip) << edit;
        }
        // Calling `addItem` directly bypasses the disabled button; the page must still leave the
        // file untouched while the transfer runs.
        p.edit("Coolant", 40000, 0, 730);
        p.page()->addItem();
        EXPECT_EQ(p.file(), before) << "an edit meanwhile changes nothing";
        // Hanging up the simulated link ends the pending transfer; the 5000 ms wait allows for the
        // page noticing the lost link.
        h.sim().hangup();
        QString error;
        ASSERT_TRUE(WindowHarness::waitFor([&] { return !(error = h.takeError()).isEmpty(); }, 5000));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(p.file(), before);
        EXPECT_TRUE(h.idle());
        EXPECT_TRUE(h.find<QPushButton>("SpeedButton3")->isEnabled());
        // The list shows the file's two items again, so the items the download was fetching did
        // not replace it.
        EXPECT_EQ(p.names(), (QStringList{"Engine oil", "Brake fluid"}));
    }
}

TEST(MaintenanceRequests, DownloadWithoutAConnectionKeepsTheListAndSaysSo) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The file is built by hand rather than with `db::serialize`: the four leading bytes and a
    // name at offset 12 are enough for the page to list both records, as the count of 2 below
    // requires.
    QFile file(QDir(data.path()).filePath("to.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const char* name : {"Oil", "Brakes"}) {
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
    // The pages remain after the disconnect, so the download button can be pressed with no port
    // open.
    h.disconnect();
    auto* list = h.find<QListWidget>("ListBox1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    h.click("BitBtn54");
    EXPECT_EQ(list->count(), 2) << "nothing will replace the list";
    // The request is not posted: the state stays idle, so nothing is left queued for a later
    // connection.
    EXPECT_EQ(h.window().session().request.ConnState, connection::kIdleState);
    EXPECT_EQ(h.window().statusText(1), "Not connected: press \"Connect\" first. Nothing was sent.");
    // No transfer started, so the editing buttons stay enabled.
    EXPECT_TRUE(h.find<QPushButton>("SpeedButton4")->isEnabled());
    // Connected later, the download does not run by surprise.
    ASSERT_TRUE(h.connect());
    // After reconnecting no frame goes out, confirming that the refused download was not kept
    // pending.
    EXPECT_TRUE(h.framesBeforeFence().empty());
    // 256 bytes are the two hand-written 128-byte records, untouched.
    EXPECT_EQ(file.size(), 256);
    EXPECT_EQ(list->count(), 2);
}

TEST(MaintenanceRequests, DestructiveDatabaseRequestsAskFirst) {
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
        // The box is gone once it can no longer be found by name; waiting for that keeps the
        // second click from finding a stale box.
        EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.find<QMessageBox>("ConfirmBox"); }));
        EXPECT_EQ(rq.ConnState, before.ConnState);
        EXPECT_EQ(rq.RequestCommand, before.RequestCommand);
        EXPECT_TRUE(h.framesBeforeFence().empty());

        // Yes sends the bare command through state 50.
        h.click(r.button);
        box = h.confirmation();
        ASSERT_TRUE(box);
        // While the question is open nothing is sent, so the request is posted only after Yes.
        EXPECT_TRUE(h.framesBeforeFence().empty()) << "nothing goes before the answer";
        box->button(QMessageBox::Yes)->click();
        EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, r.command}));
        // After the bare command the session returns to idle; waiting for it shows the request
        // completed.
        EXPECT_TRUE(WindowHarness::waitFor([&] { return rq.ConnState == connection::kIdleState; }));
    }
}

TEST(MaintenanceRequests, CancelledQuestionSendsNothingWhileConnected) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // Of the two erase requests this checks "BitBtn46", which erases all service data.
    h.click("BitBtn46");
    QMessageBox* box = h.confirmation();
    ASSERT_TRUE(box);
    box->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(h.window().session().request.ConnState, connection::kIdleState);
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

}  // namespace
