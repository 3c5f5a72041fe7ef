#pragma once
// Draws a dashboard page's screen (records/DesktopScreen.h) as the module shows it, dark
// and readable at a glance, with QtGui only: the window's preview and thumbnails and
// `orvanta preview`'s PNG files are the same picture.
#include <QImage>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "records/DesktopScreen.h"

namespace orvanta::preview {

// The screen at the panel's own size. Needs a running Qt application (for the fonts).
QImage drawScreen(const records::desktop::Screen& screen);

// The screen as a PNG file: an empty string, or why it could not be written.
QString writePng(const records::desktop::Screen& screen, const QString& path);

// Each screen into its PNG file, in order, for the command line: without a running Qt
// application it starts one on the offscreen platform for the while, so no display is
// needed. An empty string, or which file could not be written and why.
std::string writePngFiles(const std::vector<std::pair<records::desktop::Screen, std::string>>& files);

}  // namespace orvanta::preview
