/*
 * Shows one image upload on a progress bar, numbered status panels and a figures line, driven by
 * the ImageUploadView callbacks. Messages and the start and end of a file are drawn at once. Each
 * acknowledged chunk only stores its position and speed and marks the state dirty. A single-shot
 * timer then runs flush at most once per kRepaintMs, counted from the last flush. flush draws the
 * bar and the figures line, and setFigures emits figuresChanged only when the text really differs.
 */
#include "ui/UploadProgress.h"

#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace orvanta::ui {

namespace {
// QProgressBar takes int, so counts above int's maximum are clamped to it rather than wrapping to
// a negative value.
int barValue(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, std::numeric_limits<int>::max())); }
}  // namespace

UploadProgress::UploadProgress(QProgressBar* bar, PanelWriter panels, QObject* parent)
    : QObject(parent), bar_(bar), panels_(std::move(panels)), timer_(new QTimer(this)) {
    setObjectName("UploadProgress");
    // Single-shot, so a burst of acknowledgements schedules one repaint; changed() starts it again
    // only after it has fired or been stopped.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &UploadProgress::flush);
    // Started here so that elapsed() is valid for the first changed() before any flush has run.
    sinceFlush_.start();
}

void UploadProgress::uploadMessage(const std::string& text) {
    // What led to the message is on screen with it (the bar at its last position).
    flush();
    const QString t = QString::fromStdString(text);
    panels_(1, t);
    emit messageShown(t);
}

void UploadProgress::uploadStarted(const std::string& name, uint32_t fileSize) {
    // Clearing dirty_ and stopping the timer drops a repaint still pending from the previous file,
    // so its position is not drawn over this file's zero.
    dirty_ = false;
    timer_->stop();
    position_ = 0;
    speed_ = 0;
    size_ = fileSize;
    name_ = QString::fromStdString(name);
    // A maximum of 0 would make the bar an endless busy indicator.
    bar_->setRange(0, std::max(1, barValue(fileSize)));
    bar_->setValue(0);
    bar_->setFormat(name_ + ": %p%");
    bar_->setTextVisible(true);
    setFigures(name_ + ": " + QString::fromStdString(transfer::uploadFigures(0, size_, 0)));
    // The first acknowledgement of this file then waits a full kRepaintMs after the bar was drawn
    // at zero.
    sinceFlush_.restart();
}

void UploadProgress::uploadEnded(const transfer::ImageOutcome& o) {
    // Draws the last acknowledged position first; on a failure after some bytes were sent, the bar
    // keeps that position under the new text.
    flush();
    const QString name = QString::fromStdString(o.name);
    if (o.written) {
        bar_->setRange(0, std::max(1, barValue(o.size)));
        bar_->setValue(bar_->maximum());
        bar_->setFormat(name + " written");
        setFigures(QString("%1 written: %2 bytes into slot %3").arg(name).arg(o.size).arg(o.slot));
    } else {
        // The bar stays where the file stopped, saying so; a file never sent leaves it empty.
        if (o.size == 0) {
            // A range of 0..1 at value 0 shows an empty bar rather than the busy indicator.
            bar_->setRange(0, 1);
            bar_->setValue(0);
        }
        const QString why = QString::fromStdString(o.why);
        bar_->setFormat(QString("%1 not written (%2)").arg(name.isEmpty() ? QString("The image") : name, why));
        setFigures(o.size == 0 ? QString("%1 not sent: %2").arg(name, why)
                               : QString("%1 not written (%2): %3 of %4 bytes sent; slot %5 holds only part of it")
                                     .arg(name, why)
                                     .arg(o.sent)
                                     .arg(o.size)
                                     .arg(o.slot));
    }
    bar_->setTextVisible(true);
}

void UploadProgress::chunkSent(uint32_t bytesTaken) { panels_(2, QString::number(bytesTaken)); }

void UploadProgress::acknowledgementPending(uint32_t received) { panels_(6, QString::number(received)); }

// Panel 3 gets the speed at once; the bar and figures wait for the timer.
void UploadProgress::chunkAcknowledged(uint32_t position, uint32_t bytesPerSecond) {
    panels_(3, QString::number(bytesPerSecond));
    position_ = position;
    speed_ = bytesPerSecond;
    changed();
}

void UploadProgress::changed() {
    dirty_ = true;
    // While a repaint is pending, the new values are only stored; that flush draws the newest
    // ones.
    if (timer_->isActive()) return;
    // Never drawn from here: this runs between an acknowledgement and the next chunk.
    const qint64 since = sinceFlush_.elapsed();
    // With kRepaintMs 100: last flush 30 ms ago gives a 70 ms wait; 150 ms ago gives 0, which
    // still runs flush from the event loop and not inside this call.
    timer_->start(since >= kRepaintMs ? 0 : static_cast<int>(kRepaintMs - since));
}

void UploadProgress::flush() {
    timer_->stop();
    // The clock restarts even when nothing is dirty, so a message's flush also delays the next
    // repaint.
    sinceFlush_.restart();
    if (!dirty_) return;
    dirty_ = false;
    bar_->setValue(barValue(position_));
    setFigures(name_ + ": " + QString::fromStdString(transfer::uploadFigures(position_, size_, speed_)));
}

void UploadProgress::setFigures(const QString& text) {
    if (text == figures_) return;
    figures_ = text;
    emit figuresChanged(text);
}

}  // namespace orvanta::ui
