/*
 * Joins the help site's base with a page path and passes the address to a replaceable opener; when
 * the opener returns false, a non-modal box over the given window shows the address as selectable
 * text.
 */
#include "ui/Help.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace orvanta::ui {

// The path is appended as given, with no separator added, so it should start with "/".
QString helpPageUrl(const QString& path) { return QString::fromLatin1(kHelpSiteBase) + path; }

std::function<bool(const QUrl&)>& helpOpener() {
    // A function-local static, so a test can assign its own opener through the returned reference
    // and every later call uses it.
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

void openHelpPage(const QString& path, QWidget* window) {
    const QString url = helpPageUrl(path);
    if (helpOpener()(QUrl(url))) return;
    // The address is HTML-escaped because the box shows rich text.
    auto* box = new QMessageBox(QMessageBox::Information, "Help",
                                QString("No web browser could be started. The help page is at:<br><a href=\"%1\">%1</a>")
                                    .arg(url.toHtmlEscaped()),
                                QMessageBox::Ok, window);
    box->setObjectName("HelpUnavailableBox");
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The box deletes itself once closed; open() returns at once instead of running a nested event
    // loop.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace orvanta::ui
