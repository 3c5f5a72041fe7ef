#pragma once
// The real window on Qt's offscreen platform, connected over a pseudo-terminal to the
// simulated module, with helpers to press controls and see the frames they send.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "sim/PtyServer.h"
#include "tests/support/Bytes.h"
#include "ui/MainWindow.h"

class QCheckBox;
class QMessageBox;
class QTemporaryDir;
class QWidget;

namespace orvanta::ui {
class ComboBox;
class RadioGroup;
class SpinEdit;
}  // namespace orvanta::ui

namespace orvanta::test {

class WindowHarness {
public:
    // Without a data folder in options, the window gets a fresh empty one of its own.
    // viaLink: the window knows the module by a link to its pseudo-terminal, so that a
    // module started again after a hang-up (restartSim) is found under the same name.
    explicit WindowHarness(const sim::Faults& faults = {}, ui::WindowOptions options = {}, bool viaLink = false);
    ~WindowHarness();

    // Presses "Connect" and waits for the configuration read that ends the handshake.
    bool connect(int timeoutMs = 8000);
    // Presses "Disconnect" and waits until the connection has ended. The pages stay
    // enabled, and requests posted then stay in the request fields, undisturbed.
    void disconnect();

    // A fresh simulated module in place of one that hung up (needs viaLink).
    void restartSim(const sim::Faults& faults = {});

    ui::TForm3& window() { return *window_; }
    sim::PtyServer& sim() { return *sim_; }
    const QString& dataFolder() const { return dataFolder_; }
    connection::RequestFields& request() { return window_->session().request; }
    // The loop waits for nothing: state 1000.
    bool idle() { return request().ConnState == connection::kIdleState; }

    // A control on a page not built yet is found once its page is built: the window
    // builds a page the first time it is needed; here the pages are built in turn until
    // one holds the control, and the page shown stays as it was.
    template <class T = QWidget>
    T* find(const QString& name) const {
        T* w = window_->findChild<T*>(name);
        for (int i = 0; !w && i < pageCount(); ++i)
            if (!window_->pageBuilt(i)) {
                window_->page(i);
                w = window_->findChild<T*>(name);
            }
        return w;
    }
    // Builds the pages not built yet, as showing each of them would.
    void buildEveryPage() const;
    // Whether the window has built every page (it does in the pauses after it first shows).
    bool everyPageBuilt() const;
    // The control of that name; a missing one fails the test.
    template <class T = QWidget>
    T* control(const QString& name) const {
        T* w = find<T>(name);
        EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
        return w;
    }
    ui::SpinEdit* spin(const QString& name) const;
    ui::ComboBox* combo(const QString& name) const;
    ui::RadioGroup* radios(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    // Whether the named check box or radio button is checked.
    bool checked(const QString& name) const;

    // Clicks a button, check box or radio button by name (fails the test when absent).
    void click(const QString& name);
    // Clicks and waits until the loop is idle again.
    void press(const QString& name);
    // Clicks and returns the frame the module receives for it; the loop is idle again
    // afterwards.
    Bytes frameFrom(const QString& button);
    // Shows the tab of the window's page row that holds the named widget.
    void showPageOf(const QString& name);

    // Forget the frames received so far.
    void mark();
    // The next frame the module receives after the mark, waiting for it; empty on timeout.
    Bytes nextFrame(int timeoutMs = 3000);
    // The frames received after the mark, up to a fence: once the loop is idle (so that a
    // request already posted has gone out), a harmless command is posted and its frame
    // awaited. The link keeps order, so everything sent before the fence has arrived,
    // however late it went out. The mark moves past the fence. With the connection ended,
    // the fence is written to the module's port directly (ModuleSide.h). A fence that
    // cannot be posted or does not arrive fails the test.
    std::vector<Bytes> framesBeforeFence(int timeoutMs = 5000);
    // Waits until the loop is idle again (or the connection ended).
    void settle();
    // Bytes the window has received since the port opened.
    uint32_t received() const;
    // Waits until the window has received total bytes and the loop has had a pass with
    // all of them in: what a state does with a reply, it has done by then.
    bool waitForPassWith(uint32_t total, int timeoutMs = 3000);

    // The open confirmation box, once it is shown; nullptr when none came within a second.
    QMessageBox* confirmation();
    // Answers the open confirmation box (Yes or Cancel), checking Cancel is its default;
    // returns its question, or an empty text when no box came within a second.
    QString answerConfirmation(int standardButton);
    // The texts of the error boxes open now.
    QStringList errors() const;
    // The same, and the boxes are closed.
    QStringList takeErrors();
    // The text of the last error box ("" for none); all of them are closed.
    QString takeError();

    // Runs the event loop until pred holds or the time is up.
    static bool waitFor(const std::function<bool()>& pred, int timeoutMs = 3000);

private:
    int pageCount() const;

    std::unique_ptr<QTemporaryDir> ownDataFolder_;
    std::unique_ptr<QTemporaryDir> linkFolder_;
    std::string linkPath_;
    QString dataFolder_;
    std::unique_ptr<sim::PtyServer> sim_;
    std::unique_ptr<ui::TForm3> window_;
    size_t mark_ = 0;
};

}  // namespace orvanta::test
