#include "ui/UploadProgress.h"

#include <QProgressBar>
#include <QTimer>
#include <limits>

namespace orvanta::ui {

namespace {
int barValue(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, std::numeric_limits<int>::max())); }
}  // namespace

UploadProgress::UploadProgress(QProgressBar* bar, PanelWriter panels, QObject* parent)
    : QObject(parent), bar_(bar), panels_(std::move(panels)), timer_(new QTimer(this)) {
    setObjectName("UploadProgress");
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &UploadProgress::flush);
    sinceFlush_.start();
}

void UploadProgress::uploadMessage(const std::string& text) {
    // What led to the message is on screen with it (the bar at its last position).
    flush();
    const QString t = QString::fromStdString(text);
    panels_(1, t);
    emit messageShown(t);
}

void UploadProgress::uploadStarted(uint32_t fileSize) {
    dirty_ = false;
    timer_->stop();
    position_ = 0;
    bar_->setRange(0, barValue(fileSize));
    bar_->setValue(0);
    sinceFlush_.restart();
}

void UploadProgress::chunkSent(uint32_t bytesTaken) { panels_(2, QString::number(bytesTaken)); }

void UploadProgress::acknowledgementPending(uint32_t received) { panels_(6, QString::number(received)); }

void UploadProgress::chunkAcknowledged(uint32_t position, uint32_t bytesPerSecond) {
    panels_(3, QString::number(bytesPerSecond));
    position_ = position;
    changed();
}

void UploadProgress::changed() {
    dirty_ = true;
    if (timer_->isActive()) return;
    // Never drawn from here: this runs between an acknowledgement and the next chunk.
    const qint64 since = sinceFlush_.elapsed();
    timer_->start(since >= kRepaintMs ? 0 : static_cast<int>(kRepaintMs - since));
}

void UploadProgress::flush() {
    timer_->stop();
    sinceFlush_.restart();
    if (!dirty_) return;
    dirty_ = false;
    bar_->setValue(barValue(position_));
}

}  // namespace orvanta::ui
