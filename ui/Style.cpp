/*
 * Gives the whole application its dark look. It sets a Fusion-based proxy style that redraws the
 * frames of check boxes and radio buttons in a lighter outline, a slate palette whose disabled
 * texts fall back to the dim grey, an 11-pixel Tahoma-like font, and a style sheet for group
 * boxes, tabs, status panels, read-only line edits and progress bars. Everything is set on the
 * QApplication, so it reaches every widget of the program.
 */
#include "ui/Style.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleFactory>

namespace orvanta::ui {

namespace {

// Fusion draws the frame of an unchecked check box or radio button barely apart from a
// dark background (about 1.2:1); controls need 3:1 to be found. The frame is drawn again
// in a light outline over Fusion's own indicator, which keeps its check mark and dot.
class OutlinedIndicators : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style it wraps.
    OutlinedIndicators() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        QProxyStyle::drawPrimitive(pe, opt, p, w);
        // Every other primitive is left exactly as Fusion drew it.
        if (pe != PE_IndicatorCheckBox && pe != PE_IndicatorRadioButton) return;
        // A disabled control gets the darker outline, so it still reads as disabled.
        const bool enabled = opt->state & State_Enabled;
        const QColor outline = enabled ? kIndicatorOutline : kIndicatorOutlineDisabled;
        // Saving here and restoring at the end keeps the brush, pen and render hint changes away
        // from whatever the style paints next.
        p->save();
        p->setBrush(Qt::NoBrush);
        if (pe == PE_IndicatorRadioButton) {
            // Thick enough that antialiasing leaves whole pixels of the outline colour.
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(QPen(outline, 1.6));
            // The ellipse is inset by one pixel on each side, so the 1.6-wide pen stays inside the
            // indicator's rectangle and is not clipped at its edge.
            p->drawEllipse(QRectF(opt->rect).adjusted(1, 1, -1, -1));
        } else {
            // Without antialiasing, the square outline lands on whole pixels.
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setPen(QPen(outline, 1));
            // With a 1-pixel pen, drawRect covers width+1 by height+1 pixels, so shrinking the
            // rectangle by one at the right and bottom keeps the outline inside opt->rect.
            p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }
};

}  // namespace

void applyCharcoalDarkSlate(QApplication& app) {
    // The application takes ownership of the style.
    app.setStyle(new OutlinedIndicators);

    const QColor window(0x2b, 0x30, 0x36);
    const QColor base(0x1f, 0x23, 0x28);
    const QColor alternate(0x33, 0x39, 0x40);
    const QColor button(0x38, 0x3f, 0x47);
    const QColor text(0xe3, 0xe6, 0xea);
    const QColor dim(0x8a, 0x93, 0x9c);
    const QColor accent(0x4f, 0x8f, 0xc9);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x4a, 0x52, 0x5b));
    p.setColor(QPalette::Midlight, QColor(0x42, 0x49, 0x51));
    p.setColor(QPalette::Mid, QColor(0x25, 0x29, 0x2e));
    p.setColor(QPalette::Dark, QColor(0x1a, 0x1d, 0x21));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x12, 0x14));
    // Disabled texts use the same grey as kIndicatorOutline.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    // A disabled editor's field takes the window colour, so it no longer looks like a field to
    // type in.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    app.setPalette(p);

    // Tahoma where installed; otherwise a close sans-serif.
    QFont f("Tahoma");
    f.setStyleHint(QFont::SansSerif);
    // The size is set in pixels, not points, so the text keeps its 11-pixel height whatever the
    // screen's DPI.
    f.setPixelSize(11);
    // The first installed family in the list wins. If none is installed, the family stays Tahoma,
    // and the SansSerif hint lets Qt choose a substitute.
    if (!QFontDatabase::families().contains("Tahoma")) {
        for (const char* fam : {"Verdana", "DejaVu Sans", "Liberation Sans", "Noto Sans"}) {
            if (QFontDatabase::families().contains(fam)) {
                f.setFamily(fam);
                break;
            }
        }
    }
    app.setFont(f);

    // The sheet applies on top of the proxy style. A selected tab's bottom border takes its own
    // background colour, and the pane is moved up one pixel, so the selected tab merges with its
    // page. The readOnly selector is matched against the property when the sheet is applied to a
    // widget.
    app.setStyleSheet(
        "QGroupBox { border: 1px solid #4a525b; border-radius: 4px; margin-top: 8px; padding-top: 4px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #9fc3e6; }"
        "QTabWidget::pane { border: 1px solid #4a525b; top: -1px; }"
        "QTabBar::tab { background: #30363d; color: #c9ced4; border: 1px solid #4a525b; padding: 3px 9px;"
        "  border-top-left-radius: 3px; border-top-right-radius: 3px; }"
        "QTabBar::tab:selected { background: #3d4650; color: #ffffff; border-bottom-color: #3d4650; }"
        "QTabBar::tab:hover { background: #39414a; }"
        "QStatusBar QLabel { border: 1px solid #454c54; padding: 0 4px; }"
        "QLineEdit[readOnly=\"true\"] { background: #262b30; }"
        "QProgressBar { border: 1px solid #4a525b; border-radius: 3px; text-align: center; background: #1f2328; }"
        "QProgressBar::chunk { background: #4f8fc9; }");
}

}  // namespace orvanta::ui
