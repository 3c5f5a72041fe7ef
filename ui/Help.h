#pragma once
#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace orvanta::ui {

// The help site; every help picture opens this followed by its page's path.
inline constexpr const char* kHelpSiteBase = "https://orvanta-display.com/help";

// What opens an address in the desktop's browser: the desktop's own, or a test's.
// Returns false when nothing could be started.
std::function<bool(const QUrl&)>& helpOpener();

// Opens base + path in the desktop's browser. Where no browser can be started (offline
// machines, minimal desktops), a box over `window` says so and shows the address.
void openHelpPage(const QString& path, QWidget* window = nullptr);
QString helpPageUrl(const QString& path);

}  // namespace orvanta::ui
