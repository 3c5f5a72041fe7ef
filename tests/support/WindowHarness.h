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
    // Frames received after the mark, after letting the loop run for ms.
    std::vector<Bytes> framesAfter(int ms);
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
