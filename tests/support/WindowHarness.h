#pragma once
// The real window on Qt's offscreen platform, connected over a pseudo-terminal to the
// simulated module, with helpers to press controls and see the frames they send.
#include <QString>
#include <memory>
#include <vector>

#include "sim/PtyServer.h"
#include "ui/MainWindow.h"

class QTemporaryDir;
class QWidget;

namespace orvanta::test {

using Bytes = std::vector<uint8_t>;

class WindowHarness {
public:
    // Without a data folder in options, the window gets a fresh empty one of its own.
    // viaLink: the window knows the module by a link to its pseudo-terminal, so that a
    // module started again after a hang-up (restartSim) is found under the same name.
    explicit WindowHarness(const sim::Faults& faults = {}, ui::WindowOptions options = {}, bool viaLink = false);
    ~WindowHarness();

    // Presses "Connect" and waits for the configuration read that ends the handshake.
    bool connect(int timeoutMs = 8000);

    // A fresh simulated module in place of one that hung up (needs viaLink).
    void restartSim(const sim::Faults& faults = {});

    ui::TForm3& window() { return *window_; }
    sim::PtyServer& sim() { return *sim_; }
    const QString& dataFolder() const { return dataFolder_; }

    template <class T = QWidget>
    T* find(const QString& name) const {
        return window_->findChild<T*>(name);
    }
    // Clicks a button, check box or radio button by name (fails the test when absent).
    void click(const QString& name);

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
    // Answers the open confirmation box (Yes or Cancel), checking Cancel is its default;
    // returns its question, or an empty text when no box came within a second.
    QString answerConfirmation(int standardButton);
    // Runs the event loop until pred holds or the time is up.
    static bool waitFor(const std::function<bool()>& pred, int timeoutMs = 3000);

private:
    std::unique_ptr<QTemporaryDir> ownDataFolder_;
    std::unique_ptr<QTemporaryDir> linkFolder_;
    std::string linkPath_;
    QString dataFolder_;
    std::unique_ptr<sim::PtyServer> sim_;
    std::unique_ptr<ui::TForm3> window_;
    size_t mark_ = 0;
};

std::string hex(const Bytes& b);

}  // namespace orvanta::test
