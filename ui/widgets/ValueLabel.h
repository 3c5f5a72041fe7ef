#pragma once
// A label that shows a value (a factor, a ratio, where the link stands): assistive
// technology reads its text followed by what it is ("K=1.0500, Torque Nm"), and each new
// text is announced as a change of its name, so a change is heard where it happens.
#include <QLabel>

namespace orvanta::ui {

class ValueLabel : public QLabel {
    Q_OBJECT
public:
    ValueLabel(const QString& name, const QString& what, const QString& text = {}, QWidget* parent = nullptr);
    // What the value is, said after it.
    const QString& what() const { return what_; }
    // Hides QLabel::setText: a label typed as a ValueLabel announces each new text.
    void setText(const QString& text);
    // The name assistive technology reads: the text as shown, then what it is.
    QString spokenName() const;

signals:
    // Sent with the accessibility event, for whoever watches what is announced.
    void announced(const QString& name);

private:
    QString what_;
};

}  // namespace orvanta::ui
