#pragma once
// Shows an image upload in the window: ProgressBar1, status panels 1, 2, 3 and 6, and
// a line of figures for the image page (bytes, percent, speed, time left, as the command
// line prints them). The bar moves with every chunk; it is drawn at most a few times a
// second (as are the window's figure panels), so that drawing never slows a fast link.
// Messages are shown at once, with the bar where they leave it; once a file's upload is
// over the bar says how it ended.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

#include "transfer/ImageUpload.h"

class QProgressBar;
class QTimer;

namespace orvanta::ui {

class UploadProgress : public QObject, public transfer::ImageUploadView {
    Q_OBJECT
public:
    static constexpr int kRepaintMs = 100;
    using PanelWriter = std::function<void(int panel, const QString& text)>;

    UploadProgress(QProgressBar* bar, PanelWriter panels, QObject* parent = nullptr);

    void uploadMessage(const std::string& text) override;
    void uploadStarted(const std::string& name, uint32_t fileSize) override;
    void uploadEnded(const transfer::ImageOutcome& outcome) override;
    void chunkSent(uint32_t bytesTaken) override;
    void acknowledgementPending(uint32_t received) override;
    void chunkAcknowledged(uint32_t position, uint32_t bytesPerSecond) override;

    // The page's line as it stands.
    const QString& figures() const { return figures_; }

signals:
    // Panel 1 has a new message (a file loading, written, failed or skipped).
    void messageShown(const QString& text);
    // The page's line changed: "disk1.imz: 2048 of 3000 bytes (68%), 80425 bytes/s, 0:01 left".
    void figuresChanged(const QString& text);

private:
    void changed();
    void flush();
    void setFigures(const QString& text);

    QProgressBar* bar_;
    PanelWriter panels_;
    QTimer* timer_;
    QElapsedTimer sinceFlush_;
    bool dirty_ = false;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
    uint32_t speed_ = 0;
    QString name_;
    QString figures_;
};

}  // namespace orvanta::ui
