// The window against the simulated module over a real pseudo-terminal.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "sim/Ser2netBridge.h"
#include "tests/support/WindowHarness.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TnrDeviceBox.h"

using namespace orvanta;
using test::Bytes;
using test::WindowHarness;

namespace {

// What the connection line says, without the word joiners that keep a path on one line.
QString said(const QLabel* l) { return l->text().remove(QChar(0x2060)); }

// Grabs the box as it is painted and reads one pixel a quarter of the way across and halfway down,
// so the colour checked is the one on screen rather than a palette or style sheet entry; a 100×20
// box is read at (25, 10).
QColor boxColour(QWidget* w) {
    QImage img = w->grab().toImage();
    return img.pixelColor(img.width() / 4, img.height() / 2);
}

TEST(WindowConnect, HandshakeShowsCapacitiesVersionsAndConfiguration) {
    WindowHarness h;
    // The capacities are set in the simulated module before connecting, so its reply to the
    // capacity query carries these five bytes.
    h.sim().withState([](sim::ModuleState& s) { s.capacities = {0x08, 0x00, 0x04, 0x00, 0x04}; });
    auto* pages = h.find<QTabWidget>("cxPageControl1");
    ASSERT_TRUE(pages);
    // The page control is hidden before any connection and is checked again once the handshake has
    // finished.
    EXPECT_FALSE(pages->isVisible());
    ASSERT_TRUE(h.connect());

    auto frames = h.sim().frames();
    ASSERT_GE(frames.size(), 3u);
    // The handshake is three frames in this order: a six-byte wake-up frame, the capacity query,
    // then a third request. Only these first three are checked, so later frames may follow.
    EXPECT_EQ(frames[0].bytes, (Bytes{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67}));
    EXPECT_EQ(frames[1].bytes, (Bytes{0xA6, 0x01, 0x20}));
    EXPECT_GE(frames[1].at - frames[0].at, std::chrono::milliseconds(500))
        << "the capacity query leaves at least 500 ms after the wake-up frame";
    EXPECT_EQ(frames[2].bytes, (Bytes{0xA6, 0x01, 0x18}));

    const char* boxes[5] = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10"};
    // The same raw 0x04 shows as "4" in Edit8 but as "64" in Edit10, so the fifth value is not
    // displayed as received.
    const char* texts[5] = {"8", "0", "4", "0", "64"};
    // A box is green exactly where its raw byte is non-zero: 0x08, 0x04 and 0x04 are green, and
    // the two 0x00 are red.
    const bool green[5] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        auto* e = h.find<QLineEdit>(boxes[i]);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text().toStdString(), texts[i]) << boxes[i];
        QColor c = boxColour(e);
        EXPECT_EQ(c, green[i] ? QColor(0, 128, 0) : QColor(255, 0, 0)) << boxes[i];
    }
    // Absent disks 1 and 3 also mark the file boxes of image slots 1 and 3.
    const char* slotBoxes[4] = {"Edit5", "Edit11", "Edit12", "Edit13"};
    // The four image-slot boxes follow disks 0 to 3. Only their style sheet is checked for the red
    // colour, not the painted pixels.
    for (int i = 0; i < 4; ++i) {
        auto* e = h.find<QLineEdit>(slotBoxes[i]);
        ASSERT_TRUE(e) << slotBoxes[i];
        EXPECT_EQ(e->styleSheet().contains("#ff0000"), !green[i]) << slotBoxes[i];
    }
    EXPECT_EQ(h.find<QLabel>("Label161")->text(), "Orvanta HW 7.85");
    EXPECT_EQ(h.find<QLabel>("Label170")->text(), "2026-02-22") << "the shared blank does not start the line";
    EXPECT_TRUE(pages->isVisible());
    EXPECT_TRUE(h.find<QLabel>("Image1")->isVisible());
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(4) == "1000"; }));
}

TEST(WindowConnect, RebootEndsTheConnectionAndTheWindowSaysSo) {
    WindowHarness h;
    auto* state = h.find<QLabel>("LinkState");
    auto* plug = h.find<QLabel>("Image1");
    auto* disk0 = h.find<QLineEdit>("Edit6");
    ASSERT_TRUE(state && plug && disk0);
    EXPECT_EQ(state->text(), "Not connected");
    ASSERT_TRUE(h.connect());
    // The port path is compared after the word joiners are stripped; a serial link reports 921600
    // bit/s.
    EXPECT_EQ(said(state).toStdString(), "Connected to " + h.sim().portPath() + " at 921600 bit/s");
    EXPECT_TRUE(plug->isEnabled());
    EXPECT_TRUE(disk0->isEnabled());

    // The reboot button sends two frames in this order, the request and then the exit frame. After
    // that the window drops the link and stops its loop with no further click.
    h.click("BitBtn72");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x1A}));
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
    // The link is polled until it goes inactive, and by then the loop must already have stopped.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().comm().Active(); }));
    EXPECT_FALSE(h.window().loop().Running());
    EXPECT_EQ(state->text(), "Not connected. The module is restarting: press \"Connect\" when it is up again.");
    EXPECT_FALSE(plug->isEnabled()) << "the plug is greyed";
    EXPECT_FALSE(disk0->isEnabled()) << "capacities of a module no longer there are greyed";
    EXPECT_EQ(disk0->text(), "8") << "but still shown";
}

TEST(WindowConnect, ClosingTheWindowEndsTheConnectionLikeDisconnect) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    // Closing the window sends the same exit frame as the disconnect button, and the link is
    // inactive as soon as that frame has been read.
    h.window().close();
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
    EXPECT_FALSE(h.window().comm().Active());
}

TEST(WindowConnect, DisconnectWhileWaitingForCapacitiesSendsExitFrame) {
    sim::Faults f;
    // The fault is keyed to 32, which equals 0x20, the third byte of the capacity query; that is
    // the frame this case expects to go unanswered.
    f.noReply.insert(32);
    WindowHarness h(f);
    h.window().connectToModule();
    EXPECT_EQ(h.nextFrame().size(), 6u);
    EXPECT_EQ(h.nextFrame(), (Bytes{0xA6, 0x01, 0x20}));
    // Status field 4 reads "1" while the capacity reply is awaited, and it must still read "1"
    // after disconnecting.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(4) == "1"; }));
    h.click("Button3");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
    EXPECT_EQ(h.window().statusText(4), "1");
    EXPECT_FALSE(h.window().comm().Active());
}

// The port being open is not the module answering: until it does, the window says it
// waits, and after a few seconds what to check.
TEST(WindowConnect, SilentModuleIsNamedAfterAFewSeconds) {
    sim::Faults f;
    // With silent set the link still becomes active, which separates an open port from a module
    // that answers.
    f.silent = true;
    WindowHarness h(f);
    auto* state = h.find<QLabel>("LinkState");
    auto* plug = h.find<QLabel>("Image1");
    ASSERT_TRUE(state && plug);
    h.window().connectToModule();
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().comm().Active(); }));
    EXPECT_EQ(said(state), "Port open, waiting for the module…");
    EXPECT_FALSE(plug->isEnabled()) << "no green plug before the module answered";
    const QString port = QString::fromStdString(h.sim().portPath());
    // The wait is stretched to 6000 ms because the no-reply advice appears only after a few
    // seconds. The status bar and the connection line word the same advice differently.
    EXPECT_TRUE(WindowHarness::waitFor(
        [&] {
            return h.window().statusText(1) ==
                   "No reply from the module: is it powered, is " + port + " its port, and is the link type right?";
        },
        6000))
        << h.window().statusText(1).toStdString();
    EXPECT_EQ(said(state), "No answer on " + port + ": is the module powered, is this its port, is the link type "
                           "(UART) right?");
    EXPECT_FALSE(said(state).contains("Connected"));
    EXPECT_EQ(h.window().statusText(4), "1");
}

TEST(WindowConnect, HangUpWhileWaitingIsReportedAndNothingSpins) {
    sim::Faults f;
    // The hang-up is keyed to 24, which equals 0x18, the third byte of the third handshake frame,
    // so it comes while the window waits for that reply.
    f.hangupOn = 24;
    WindowHarness h(f);
    h.window().connectToModule();
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().comm().Active(); }, 5000));
    EXPECT_TRUE(WindowHarness::waitFor(
        [&] { return h.window().statusText(1).startsWith("Lost the connection to " + QString::fromStdString(h.sim().portPath())); }));
    EXPECT_TRUE(h.find<QLabel>("LinkState")->text().startsWith("Connection lost"));
    EXPECT_FALSE(h.find<QLabel>("Image1")->isEnabled());
    // Later requests go nowhere and do not wake anything up for good.
    h.click("BitBtn72");
    // The reboot request is given 100 ms on the dead link before disconnect is clicked; after both
    // clicks the loop must still come to a stop.
    QTest::qWait(100);
    h.click("Button3");
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
}

TEST(WindowConnect, AbsentPortIsRetriedAndExplained) {
    ui::WindowOptions o;
    // The extra entry is a path with no device behind it; the Data of its list entry is used as
    // the port number to select it.
    o.extraPorts.push_back({"/dev/orvanta-no-such-port", "/dev/orvanta-no-such-port", "", "", ""});
    WindowHarness h({}, std::move(o));
    for (const auto& d : h.window().comm().GetDeviceList())
        if (d.PortName == "/dev/orvanta-no-such-port") h.window().comm().SetComPortNo(static_cast<uint16_t>(d.Data));
    h.window().connectToModule();
    // Reaching "try connect 3" shows that the window keeps retrying after the first failure,
    // unlike the /dev/null case.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return h.window().statusText(0) == "try connect 3"; }));
    EXPECT_TRUE(h.window().statusText(1).contains("No such device: /dev/orvanta-no-such-port"))
        << h.window().statusText(1).toStdString();
    // The left panel counts the same attempts as the status bar.
    const QString count = h.window().statusText(0).mid(QString("try connect ").size());
    // The line is short; its tooltip says why the last attempt failed.
    EXPECT_TRUE(h.find<QLabel>("LinkState")->toolTip().startsWith(
        "Connecting to /dev/orvanta-no-such-port, attempt " + count + ": No such device"))
        << h.find<QLabel>("LinkState")->toolTip().toStdString() << " / try connect " << count.toStdString();
    // Disconnect has to end the retry loop, and no frame may be recorded by then.
    h.click("Button3");
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

TEST(WindowConnect, APortThatIsNoSerialPortIsSaidOnceAndNotTriedAgain) {
    ui::WindowOptions o;
    o.extraPorts.push_back({"/dev/null", "/dev/null", "", "", ""});
    WindowHarness h({}, std::move(o));
    ASSERT_TRUE(h.window().comm().SelectPort("/dev/null"));
    h.window().connectToModule();
    // Trying again would open and close it for ever, toggling whatever is wired to it.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
    // Exactly one attempt is counted, and the loop stops without any disconnect click.
    EXPECT_EQ(h.window().statusText(0), "try connect 1");
    EXPECT_EQ(h.find<QLabel>("LinkState")->text(),
              "Not connected: /dev/null is not a serial port. Choose the adapter's device, for example /dev/ttyUSB0.");
    EXPECT_TRUE(h.framesBeforeFence().empty());
}

TEST(WindowConnect, AWifiBridgeTypedIntoThePortSelectorIsListedAndConnects) {
    WindowHarness h;
    sim::Ser2netBridge bridge;
    try {
        // The bridge is started on the simulated module's pseudo-terminal at 230400 bit/s, and its
        // address serves as the port name. A start failure becomes a test failure that carries its
        // message, rather than an exception escaping the test.
        bridge.start(h.sim().portPath(), 230400);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const QString address = QString::fromStdString(bridge.address());
    auto* box = h.find<ui::TnrDeviceBox>("nrDeviceBox1");
    auto* link = h.find<ui::RadioGroup>("RadioGroup1");
    ASSERT_TRUE(box && link);
    box->setFocus();
    // Selecting everything first makes the typed address replace the current port name instead of
    // being appended to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), address);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Return both selects the typed text and adds it to the list, and the comm layer's port name
    // follows it.
    EXPECT_EQ(box->currentText(), address);
    EXPECT_GE(box->findText(address), 0) << "listed from now on";
    EXPECT_EQ(h.window().comm().PortName(), bridge.address());

    // Index 2 of the link type is the WiFi choice. Over the bridge the handshake must be the same
    // three frames, with the same 500 ms gap, as over the serial port.
    link->button(2)->click();  // "WiFi"
    ASSERT_TRUE(h.connect());
    EXPECT_EQ(h.find<QLabel>("LinkState")->toolTip(), "Connected to " + address) << "no bit rate: the bridge runs its own";
    const auto frames = h.sim().frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].bytes, (Bytes{0xA1, 0x04, 0x34, 0x45, 0x56, 0x67}));
    EXPECT_EQ(frames[1].bytes, (Bytes{0xA6, 0x01, 0x20}));
    EXPECT_GE(frames[1].at - frames[0].at, std::chrono::milliseconds(500));
    EXPECT_EQ(frames[2].bytes, (Bytes{0xA6, 0x01, 0x18}));
    h.click("Button3");
    EXPECT_EQ(h.nextFrame(), (Bytes{0xAE, 0x00, 0x55}));
    EXPECT_TRUE(WindowHarness::waitFor([&] { return !h.window().loop().Running(); }));
}

}  // namespace
