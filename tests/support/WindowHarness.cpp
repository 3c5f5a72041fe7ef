/*
 * Builds the real window against a simulated module on a pseudo-terminal and gives tests access by
 * name to its controls, boxes and the frames the module receives. The simulator's frame list is
 * the shared record: mark_ is an index into it that mark() sets, nextFrame() advances and
 * framesBeforeFence() moves past the fence. A test therefore usually marks, clicks, then reads.
 * waitFor() and settle() spin the Qt event loop rather than sleeping, so the window's handlers and
 * loop passes run while a test waits. The data folder and port are fixed in the options before the
 * window is built from them.
 */
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "connection/Frames.h"
#include "connection/Requests.h"
#include "tests/support/ModuleSide.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/RadioGroup.h"

namespace orvanta::test {

WindowHarness::WindowHarness(const sim::Faults& faults, ui::WindowOptions options, bool viaLink) {
    // A temporary folder owned by the harness keeps the window's files apart from other tests and
    // is removed with the harness.
    if (options.dataFolder.isEmpty()) {
        ownDataFolder_ = std::make_unique<QTemporaryDir>();
        options.dataFolder = ownDataFolder_->path();
    }
    dataFolder_ = options.dataFolder;
    if (viaLink) {
        linkFolder_ = std::make_unique<QTemporaryDir>();
        linkPath_ = linkFolder_->filePath("module").toStdString();
    }
    sim_ = sim::startModuleOnPty({.faults = faults, .linkPath = linkPath_});
    serial::FoundPort port = sim_->portEntry();
    // The window sees the link's path as the port, so a simulator started again behind the same
    // link is found under the same name.
    if (!linkPath_.empty()) port.name = port.path = linkPath_;
    options.extraPorts.insert(options.extraPorts.begin(), port);
    window_ = std::make_unique<ui::TForm3>(std::move(options));
    window_->show();
}

WindowHarness::~WindowHarness() {
    // The window is destroyed before the simulator stops, in reverse order of construction.
    window_.reset();
    sim_->stop();
}

void WindowHarness::restartSim(const sim::Faults& faults) {
    ASSERT_FALSE(linkPath_.empty()) << "restartSim needs a harness made with viaLink";
    sim_->stop();
    sim_ = sim::startModuleOnPty({.faults = faults, .linkPath = linkPath_});
    // The new simulator's frame list starts empty, so the mark returns to its start.
    mark_ = 0;
}

bool WindowHarness::waitFor(const std::function<bool()>& pred, int timeoutMs) {
    return QTest::qWaitFor(pred, timeoutMs);
}

bool WindowHarness::connect(int timeoutMs) {
    // The spy is attached before connecting, so a configurationShown emitted at once is not
    // missed.
    QSignalSpy shown(window_.get(), &ui::TForm3::configurationShown);
    window_->connectToModule();
    bool ok = waitFor([&] { return shown.count() > 0; }, timeoutMs);
    // Marking after the handshake keeps its frames out of later nextFrame and framesBeforeFence
    // results.
    mark();
    return ok;
}

void WindowHarness::disconnect() {
    click("Button3");
    EXPECT_TRUE(waitFor([&] { return !window_->loop().Running(); })) << "the connection did not end";
}

ui::SpinEdit* WindowHarness::spin(const QString& name) const { return control<ui::SpinEdit>(name); }
ui::ComboBox* WindowHarness::combo(const QString& name) const { return control<ui::ComboBox>(name); }
ui::RadioGroup* WindowHarness::radios(const QString& name) const { return control<ui::RadioGroup>(name); }
QCheckBox* WindowHarness::check(const QString& name) const { return control<QCheckBox>(name); }

bool WindowHarness::checked(const QString& name) const {
    // control() already fails the test for a missing name; the null check only keeps this from
    // dereferencing it.
    auto* b = control<QAbstractButton>(name);
    return b && b->isChecked();
}

void WindowHarness::click(const QString& name) {
    auto* b = find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << "no button named " << name.toStdString();
    b->click();
}

void WindowHarness::press(const QString& name) {
    click(name);
    settle();
}

Bytes WindowHarness::frameFrom(const QString& button) {
    mark();
    click(button);
    const Bytes frame = nextFrame();
    settle();
    return frame;
}

void WindowHarness::showPageOf(const QString& name) {
    auto* pages = control<QTabWidget>("cxPageControl1");
    QWidget* w = control<QWidget>(name);
    ASSERT_TRUE(pages && w);
    while (w && pages->indexOf(w) < 0) w = w->parentWidget();
    ASSERT_NE(w, nullptr) << name.toStdString() << " is on no page";
    pages->setCurrentWidget(w);
}

int WindowHarness::pageCount() const { return window_->pageControl()->count(); }

void WindowHarness::buildEveryPage() const {
    for (int i = 0; i < pageCount(); ++i) window_->page(i);
}

bool WindowHarness::everyPageBuilt() const {
    for (int i = 0; i < pageCount(); ++i)
        if (!window_->pageBuilt(i)) return false;
    return true;
}

// Later reads start at this index into the module's frame list.
void WindowHarness::mark() { mark_ = sim_->frames().size(); }

Bytes WindowHarness::nextFrame(int timeoutMs) {
    Bytes out;
    // The wait's result is not used: on timeout the size check below leaves out empty.
    waitFor([&] { return sim_->frames().size() > mark_; }, timeoutMs);
    // auto takes the list by value, so the size check and the indexed read see the same frames.
    auto frames = sim_->frames();
    if (frames.size() > mark_) out = frames[mark_++].bytes;
    return out;
}

std::vector<Bytes> WindowHarness::framesBeforeFence(int timeoutMs) {
    connection::ConnectionLoop& loop = window_->loop();
    if (!loop.Running()) {
        // Nothing of the window's can go out any more: fence the port from here.
        std::vector<Bytes> before = test::framesBeforeFence(*sim_, timeoutMs);
        // The direct fence returns every frame since the port opened; those before the mark were
        // already read and are cut off, and min() keeps a mark beyond the list from erasing past
        // its end.
        before.erase(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, before.size())));
        mark_ = 0;
        return before;
    }
    std::vector<Bytes> before;
    // Posting cuts an exchange in progress, a request not yet sent among them.
    if (!waitFor([&] { return loop.session().request.ConnState == connection::kIdleState; }, timeoutMs)) {
        ADD_FAILURE() << "no fence: the loop stayed in state " << loop.session().request.ConnState;
        return before;
    }
    // Post returning false means the loop refused the fence; panel 1's status text goes into the
    // failure.
    if (!loop.Post(connection::req::command(kFenceCommand))) {
        ADD_FAILURE() << "no fence: the loop refused it (" << window_->statusText(1).toStdString() << ")";
        return before;
    }
    std::vector<sim::Frame> frames;
    size_t fence = 0;
    // The scan restarts from the mark on every wait step and stops at the first fence frame,
    // leaving its index in fence.
    const bool arrived = waitFor([&] {
        frames = sim_->frames();
        for (fence = mark_; fence < frames.size(); ++fence)
            if (frames[fence].bytes == kFenceFrame) return true;
        return false;
    }, timeoutMs);
    if (!arrived) {
        ADD_FAILURE() << "the fence did not reach the module";
        return before;
    }
    for (size_t i = mark_; i < fence; ++i) before.push_back(frames[i].bytes);
    // Everything up to and including the fence counts as read.
    mark_ = fence + 1;
    // Lets the loop finish the fence's own exchange before the test goes on.
    settle();
    return before;
}

void WindowHarness::settle() {
    connection::ConnectionLoop& loop = window_->loop();
    // Also returns once the loop has stopped, where the state need not come back to idle; after 5
    // seconds it gives up without failing.
    waitFor([&] { return !loop.Running() || loop.session().request.ConnState == connection::kIdleState; }, 5000);
}

uint32_t WindowHarness::received() const { return window_->comm().TotalReceived(); }

bool WindowHarness::waitForPassWith(uint32_t total, int timeoutMs) {
    // Each pass shows in panel 5 the bytes received when it began.
    return waitFor([&] { return received() >= total && window_->statusText(5) == QString::number(received()); },
                   timeoutMs);
}

QMessageBox* WindowHarness::confirmation() {
    // A box answered a moment ago may still be there, hidden, until it is deleted.
    QMessageBox* box = nullptr;
    // Waits up to a second; among several visible boxes the last one found is taken.
    waitFor([&] {
        for (QMessageBox* b : window_->findChildren<QMessageBox*>("ConfirmBox"))
            if (b->isVisible()) box = b;
        return box != nullptr;
    }, 1000);
    return box;
}

QString WindowHarness::answerConfirmation(int standardButton) {
    QMessageBox* box = confirmation();
    if (!box) return {};
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel)) << "Cancel is the default";
    const QString question = box->text();
    box->button(static_cast<QMessageBox::StandardButton>(standardButton))->click();
    // Deleted at once, so a later confirmation() cannot find this box again.
    delete box;
    return question;
}

QStringList WindowHarness::errors() const {
    QStringList texts;
    for (QMessageBox* b : window_->findChildren<QMessageBox*>("ErrorBox")) texts << b->text();
    return texts;
}

QStringList WindowHarness::takeErrors() {
    QStringList texts;
    for (QMessageBox* b : window_->findChildren<QMessageBox*>("ErrorBox")) {
        texts << b->text();
        // Deleting closes each box, so errors() called afterwards no longer lists them.
        delete b;
    }
    return texts;
}

QString WindowHarness::takeError() {
    const QStringList texts = takeErrors();
    // The box last in findChildren order counts as the latest.
    return texts.isEmpty() ? QString() : texts.back();
}

}  // namespace orvanta::test
