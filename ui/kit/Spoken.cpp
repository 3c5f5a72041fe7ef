#include "ui/kit/Spoken.h"

#include <QAbstractButton>
#include <QLabel>

namespace orvanta::ui::kit {

namespace {

bool startsWith(const QString& name, const QString& caption) {
    return name.startsWith(caption, Qt::CaseInsensitive);
}

QString captionFirst(const QString& caption, const QString& name) {
    if (name.isEmpty()) return caption;
    if (startsWith(name, caption)) return name;
    // The description after the caption reads as its continuation.
    QString rest = name;
    if (rest.size() > 1 && rest[0].isUpper() && !rest[1].isUpper()) rest[0] = rest[0].toLower();
    return caption + ", " + rest;
}

}  // namespace

QLabel* tiedLabel(const QString& caption, QWidget* editor, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(editor);
    return l;
}

QLabel* unseenLabel(const QString& caption, QWidget* editor) {
    // A sibling of the editor: that is where the accessibility bridge looks for its label.
    auto* l = new QLabel(caption, editor->parentWidget());
    l->setBuddy(editor);
    l->hide();
    return l;
}

QString shownCaption(const QString& text) {
    QString t = text;
    t.replace("&&", "\x01");
    t.remove('&');
    t.replace("\x01", "&");
    t = t.simplified();
    if (t.endsWith(':')) t.chop(1);
    return t.trimmed();
}

void putCaptionsFirst(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        QWidget* editor = label->buddy();
        // A combo box is named after its item on Linux; its label reaches it as a relation.
        if (!editor) continue;
        const QString caption = shownCaption(label->text());
        if (caption.isEmpty()) continue;
        editor->setAccessibleName(captionFirst(caption, editor->accessibleName()));
    }
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        const QString caption = shownCaption(b->text());
        if (caption.isEmpty() || b->accessibleName().isEmpty()) continue;
        b->setAccessibleName(captionFirst(caption, b->accessibleName()));
    }
}

}  // namespace orvanta::ui::kit
