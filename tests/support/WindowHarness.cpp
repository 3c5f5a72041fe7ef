#include "tests/support/WindowHarness.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "connection/Frames.h"

namespace orvanta::test {

std::string hex(const Bytes& b) { return connection::hexBytes(b); }

WindowHarness::WindowHarness(const sim::Faults& faults, ui::WindowOptions options, bool viaLink) {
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
    if (!linkPath_.empty()) port.name = port.path = linkPath_;
    options.extraPorts.insert(options.extraPorts.begin(), port);
    window_ = std::make_unique<ui::TForm3>(std::move(options));
    window_->show();
}

WindowHarness::~WindowHarness() {
    window_.reset();
    sim_->stop();
}

void WindowHarness::restartSim(const sim::Faults& faults) {
    ASSERT_FALSE(linkPath_.empty()) << "restartSim needs a harness made with viaLink";
    sim_->stop();
    sim_ = sim::startModuleOnPty({.faults = faults, .linkPath = linkPath_});
    mark_ = 0;
}

bool WindowHarness::waitFor(const std::function<bool()>& pred, int timeoutMs) {
    return QTest::qWaitFor(pred, timeoutMs);
}

bool WindowHarness::connect(int timeoutMs) {
    QSignalSpy shown(window_.get(), &ui::TForm3::configurationShown);
    window_->connectToModule();
    bool ok = waitFor([&] { return shown.count() > 0; }, timeoutMs);
    mark();
    return ok;
}

void WindowHarness::click(const QString& name) {
    auto* b = find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << "no button named " << name.toStdString();
    b->click();
}

void WindowHarness::mark() { mark_ = sim_->frames().size(); }

Bytes WindowHarness::nextFrame(int timeoutMs) {
    Bytes out;
    waitFor([&] { return sim_->frames().size() > mark_; }, timeoutMs);
    auto frames = sim_->frames();
    if (frames.size() > mark_) out = frames[mark_++].bytes;
    return out;
}

std::vector<Bytes> WindowHarness::framesAfter(int ms) {
    QTest::qWait(ms);
    std::vector<Bytes> out;
    auto frames = sim_->frames();
    for (size_t i = mark_; i < frames.size(); ++i) out.push_back(frames[i].bytes);
    mark_ = frames.size();
    return out;
}

QString WindowHarness::answerConfirmation(int standardButton) {
    QMessageBox* box = nullptr;
    waitFor([&] { return (box = find<QMessageBox>("ConfirmBox")) != nullptr; }, 1000);
    if (!box) return {};
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel)) << "Cancel is the default";
    const QString question = box->text();
    box->button(static_cast<QMessageBox::StandardButton>(standardButton))->click();
    delete box;
    return question;
}

}  // namespace orvanta::test
