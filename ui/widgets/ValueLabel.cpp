/*
 * Gives each ValueLabel an accessibility interface whose name is its plain text followed by what
 * it shows. The first constructor installs a factory that supplies this interface. setText ignores
 * unchanged text; otherwise it sends a NameChanged event and the announced signal, both using
 * spokenName's result.
 */
#include "ui/widgets/ValueLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextDocument>

namespace orvanta::ui {

namespace {

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(ValueLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<ValueLabel*>(widget())->spokenName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* valueLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ValueLabel::staticMetaObject.className()))
        if (auto* l = qobject_cast<ValueLabel*>(object)) return new ValueLabelAccessible(l);
    return nullptr;
}

}  // namespace

ValueLabel::ValueLabel(const QString& name, const QString& what, const QString& text, QWidget* parent)
    : QLabel(parent), what_(what) {
    // A function-local static is initialized once, so the factory is installed once per process
    // however many labels are built.
    static const bool installed = [] {
        QAccessible::installFactory(valueLabelFactory);
        return true;
    }();
    (void)installed;
    setObjectName(name);
    QLabel::setText(text);
}

void ValueLabel::setText(const QString& text) {
    if (text == QLabel::text()) return;
    QLabel::setText(text);
    const QString name = spokenName();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    emit announced(name);
}

QString ValueLabel::spokenName() const {
    QString shown = text();
    // Rich text is reduced to plain text so that tags are not read aloud.
    if (Qt::mightBeRichText(shown)) {
        QTextDocument doc;
        doc.setHtml(shown);
        shown = doc.toPlainText();
    }
    shown = shown.simplified();
    if (shown.isEmpty()) return what_;
    // Text "K=1.0500" with what "Torque Nm" gives "K=1.0500, Torque Nm"; empty text gives what
    // alone.
    return what_.isEmpty() ? shown : shown + ", " + what_;
}

}  // namespace orvanta::ui
