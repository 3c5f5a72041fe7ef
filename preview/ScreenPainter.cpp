/*
 * Draws a dashboard screen description into a QImage with QPainter and saves such pictures as PNG
 * files. drawScreen fills the panel-sized image, derives one spacing unit from the panel height,
 * and hands each element to a drawing helper chosen by its shape. Every helper places text through
 * fitText or drawValue, which shrink fonts until the text fits its rectangle. writePng wraps
 * drawScreen with a QImageWriter, and writePngFiles calls it for each file, first starting an
 * offscreen QGuiApplication when none runs, because fonts need one.
 */
#include "preview/ScreenPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cmath>
#include <memory>

namespace orvanta::preview {

namespace {

namespace dt = records::desktop;

// The module's own colours: light text on a near-black panel, one warm accent.
const QColor kBackground(0x0d, 0x11, 0x16);
const QColor kFrame(0x2c, 0x3a, 0x48);
const QColor kFill(0x17, 0x1f, 0x28);
const QColor kText(0xf2, 0xf5, 0xf8);
const QColor kMuted(0x8f, 0xa3, 0xb6);
const QColor kAccent(0xf5, 0xa6, 0x23);
const QColor kCurve(0x4c, 0xc3, 0xf2);

QString qs(const std::string& s) { return QString::fromStdString(s); }

QRectF rectOf(const dt::Box& b) { return QRectF(b.x, b.y, b.w, b.h); }

// Pixel sizes are rounded to the nearest integer and never go below 6, so tiny boxes still get a
// usable font.
QFont font(double pixels, bool bold = false) {
    QFont f;
    f.setPixelSize(std::max(6, static_cast<int>(std::lround(pixels))));
    f.setBold(bold);
    return f;
}

// Text within the rectangle: made smaller until it fits its width.
void fitText(QPainter& p, const QRectF& r, const QString& text, double pixels, Qt::Alignment align, bool bold = false,
             const QColor& colour = kText) {
    // Shrinks one pixel at a time until the single line fits the rectangle's width or the 6-pixel
    // floor is reached; text still too wide at 6 pixels is drawn anyway and may be cut.
    QFont f = font(pixels, bold);
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(text) > r.width()) f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, align | Qt::TextSingleLine, text);
}

// A value with its unit after it, smaller, both centred on the rectangle.
void drawValue(QPainter& p, const QRectF& r, const dt::Element& e, double pixels) {
    // An empty value draws nothing at all, not even its unit.
    if (e.value.empty()) return;
    const QString value = qs(e.value);
    // The unit carries its leading blank, so the measured width below includes the gap between
    // value and unit.
    const QString unit = e.unit.empty() ? QString() : " " + qs(e.unit);
    QFont big = font(pixels, true);
    QFont small = font(pixels * 0.45);
    auto width = [&] { return QFontMetrics(big).horizontalAdvance(value) + QFontMetrics(small).horizontalAdvance(unit); };
    // Value and unit together must fit inside the rectangle less 4 pixels; the bold value stops
    // shrinking at 8 pixels.
    while (big.pixelSize() > 8 && width() > r.width() - 4) {
        big.setPixelSize(big.pixelSize() - 1);
        // The unit is kept at 45 % of the value's size, but never below 6 pixels.
        small.setPixelSize(std::max(6, static_cast<int>(big.pixelSize() * 0.45)));
    }
    // Centres the pair as a whole: half the combined width to the left of the rectangle's centre.
    const double left = r.center().x() - width() / 2.0;
    // Lowering the baseline by half the cap height puts the middle of the capital letters on the
    // rectangle's vertical centre.
    const double baseline = r.center().y() + QFontMetrics(big).capHeight() / 2.0;
    p.setPen(kText);
    p.setFont(big);
    p.drawText(QPointF(left, baseline), value);
    p.setPen(kMuted);
    p.setFont(small);
    // The unit starts exactly where the value's advance ends, in the smaller muted font.
    p.drawText(QPointF(left + QFontMetrics(big).horizontalAdvance(value), baseline), unit);
}

void drawFrame(QPainter& p, const QRectF& r, double radius) {
    p.setPen(QPen(kFrame, 1.5));
    p.setBrush(kFill);
    // Inset by 2 pixels so the 1.5-pixel outline stays inside the element's box.
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), radius, radius);
}

void drawCell(QPainter& p, const dt::Element& e, double unit, double valueSize) {
    const QRectF r = rectOf(e.box);
    drawFrame(p, r, unit * 0.8);
    // Boxes lower than 9 units become one-line strips; on a 480-pixel panel the unit is 7.5, so
    // boxes under 67.5 pixels.
    if (r.height() < unit * 9) {
        // A strip: the name on the left, the value on the right.
        const QRectF line = r.adjusted(unit * 1.5, 0, -unit * 1.5, 0);
        fitText(p, line, qs(e.name), r.height() * 0.38, Qt::AlignLeft | Qt::AlignVCenter, false, kMuted);
        const QString value = e.value.empty() ? QString() : qs(e.value) + (e.unit.empty() ? "" : " " + qs(e.unit));
        fitText(p, line, value, r.height() * 0.5, Qt::AlignRight | Qt::AlignVCenter, true);
        return;
    }
    // Otherwise the name sits in a band at the top, and the value is centred in the box below the
    // first 2.2 units.
    const QRectF label = r.adjusted(unit, unit * 0.6, -unit, 0);
    fitText(p, QRectF(label.x(), label.y(), label.width(), unit * 2.4), qs(e.name), unit * 1.8,
            Qt::AlignLeft | Qt::AlignTop, false, kMuted);
    drawValue(p, r.adjusted(0, unit * 2.2, 0, 0), e, valueSize);
}

void drawGauge(QPainter& p, const dt::Element& e, double unit) {
    const QRectF r = rectOf(e.box);
    // The dial is a square on the box's centre, its side the box's shorter side less 2 units.
    const double size = std::min(r.width(), r.height()) - unit * 2;
    const QRectF dial(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
    // The stroke is 7 % of the dial, and the arc is inset by that much so the wide pen stays
    // inside the dial.
    const double thick = size * 0.07;
    const QRectF arc = dial.adjusted(thick, thick, -thick, -thick);
    // A 270° scale from the lower left, filled to the sample's 60 %.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kFrame, thick, Qt::SolidLine, Qt::FlatCap));
    // Qt measures angles in sixteenths of a degree, counter-clockwise from 3 o'clock; starting at
    // 225° with a negative span runs clockwise across 270°.
    p.drawArc(arc, 225 * 16, -270 * 16);
    p.setPen(QPen(kAccent, thick, Qt::SolidLine, Qt::FlatCap));
    // 162° is 60 % of the 270° scale; the accent arc is drawn only when the element has a value.
    if (!e.value.empty()) p.drawArc(arc, 225 * 16, -162 * 16);
    const QRectF inner = arc.adjusted(thick, thick, -thick, -thick);
    drawValue(p, QRectF(inner.x(), inner.center().y() - inner.height() * 0.25, inner.width(), inner.height() * 0.4),
              e, size * 0.2);
    fitText(p, QRectF(inner.x(), inner.center().y() + inner.height() * 0.15, inner.width(), inner.height() * 0.2),
            qs(e.name), size * 0.1, Qt::AlignCenter, false, kMuted);
}

void drawGraph(QPainter& p, const dt::Element& e, double unit) {
    const QRectF r = rectOf(e.box);
    drawFrame(p, r, unit * 0.8);
    // The header band is 3 units high, with the name on the left and the value on the right.
    const QRectF head(r.x() + unit, r.y() + unit * 0.6, r.width() - 2 * unit, unit * 3);
    fitText(p, head, qs(e.name), unit * 2.4, Qt::AlignLeft | Qt::AlignTop, false, kMuted);
    const QString value = e.value.empty() ? QString() : qs(e.value) + (e.unit.empty() ? "" : " " + qs(e.unit));
    fitText(p, head, value, unit * 2.4, Qt::AlignRight | Qt::AlignTop, true);
    // The plot leaves 4 units at the top for the header and 1 unit on the other sides.
    const QRectF plot = r.adjusted(unit, unit * 4, -unit, -unit);
    p.setPen(QPen(kFrame, 1, Qt::DotLine));
    // Three dotted lines divide the plot into quarters.
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(plot.left(), plot.top() + plot.height() * i / 4),
                                           QPointF(plot.right(), plot.top() + plot.height() * i / 4));
    if (e.value.empty()) return;
    // A sample trace: a drive's rise and fall, the same in every picture.
    QPainterPath path;
    // 48 steps give 49 points from the left edge to the right.
    const int n = 48;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // Both sine terms are bounded: the first by 0.3 because exp(-t) ≤ 1, the second by 0.15
        // because t ≤ 1. So v stays between 0 and 0.9 and the trace never leaves the plot.
        const double v = 0.45 + 0.3 * std::sin(t * 6.0) * std::exp(-t) + 0.15 * std::sin(t * 19.0) * t;
        const QPointF at(plot.left() + plot.width() * t, plot.bottom() - plot.height() * v);
        if (i == 0) path.moveTo(at);
        else path.lineTo(at);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kCurve, std::max(1.5, unit * 0.35)));
    p.drawPath(path);
}

void drawPanel(QPainter& p, const dt::Element& e, double unit) {
    const QRectF r = rectOf(e.box);
    drawFrame(p, r, unit * 0.8);
    // The title takes the top 18 % of the panel, in the accent colour.
    fitText(p, QRectF(r.x(), r.y() + unit * 0.5, r.width(), r.height() * 0.18), qs(e.name), r.height() * 0.12,
            Qt::AlignCenter, true, kAccent);
    // Rows carry their own boxes, so the panel only draws into them and does not lay them out.
    for (const dt::Element& row : e.rows) {
        const QRectF rr = rectOf(row.box);
        fitText(p, rr, qs(row.name), rr.height() * 0.55, Qt::AlignLeft | Qt::AlignVCenter, false, kMuted);
        // Unlike the other helpers, an empty row value is not skipped; only the unit is added
        // conditionally.
        const QString value = qs(row.value) + (row.unit.empty() ? "" : " " + qs(row.unit));
        fitText(p, rr, value, rr.height() * 0.6, Qt::AlignRight | Qt::AlignVCenter, true);
    }
}

void drawCorner(QPainter& p, const dt::Element& e) {
    const QRectF r = rectOf(e.box);
    // alignRight decides which side the text hugs, so the value is drawn on the outer edge of its
    // corner.
    const Qt::Alignment side = (e.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const QString value = e.value.empty() ? QString() : qs(e.value) + (e.unit.empty() ? "" : " " + qs(e.unit));
    const QString name = qs(e.name);
    if (value.isEmpty()) {
        // A corner named "Empty" is drawn in the frame colour, barely set off from the background.
        fitText(p, r, name, r.height() * 0.42, side, false, e.name == "Empty" ? kFrame : kMuted);
        return;
    }
    // The value on the outer side, its name towards the middle.
    QFont f = font(r.height() * 0.55, true);
    // The space taken by the value is its width at the starting size plus a gap of 0.3 of the box
    // height; the name gets what is left.
    const double valueWidth = QFontMetrics(f).horizontalAdvance(value) + r.height() * 0.3;
    fitText(p, r, value, r.height() * 0.55, side, true);
    // The name's rectangle is cut on the value's side, so the two never overlap.
    const QRectF rest = e.alignRight ? r.adjusted(0, 0, -valueWidth, 0) : r.adjusted(valueWidth, 0, 0, 0);
    fitText(p, rest, name, r.height() * 0.38, side, false, kMuted);
}

}  // namespace

QImage drawScreen(const dt::Screen& screen) {
    // One image pixel per panel pixel; RGB32 has no transparency, so the background fill is the
    // base of every picture.
    QImage image(screen.panel.width, screen.panel.height, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One unit of spacing and text grows with the panel.
    const double unit = screen.panel.height / 64.0;
    // Elements are painted in list order, so later ones cover earlier ones where boxes overlap.
    for (const dt::Element& e : screen.elements) {
        switch (e.shape) {
        case dt::Shape::Cell: drawCell(p, e, unit, e.box.h * 0.42); break;
        case dt::Shape::Big: drawCell(p, e, unit, e.box.h * 0.3); break;
        case dt::Shape::Gauge: drawGauge(p, e, unit); break;
        case dt::Shape::Graph: drawGraph(p, e, unit); break;
        case dt::Shape::Panel: drawPanel(p, e, unit); break;
        case dt::Shape::Title:
            // A title shows the element's value, not its name.
            fitText(p, rectOf(e.box), qs(e.value), e.box.h * 0.5, Qt::AlignCenter, false, kText);
            break;
        case dt::Shape::Corner: drawCorner(p, e); break;
        // Off elements are skipped here and drawn only below, when the whole screen is off.
        case dt::Shape::Off: break;
        }
    }
    // A page that is off: dimmed, and saying so across the middle.
    if (!screen.on) {
        // A black overlay with alpha 150 of 255 darkens everything already drawn; the Off texts
        // are then drawn on top of it, undimmed.
        p.fillRect(image.rect(), QColor(0, 0, 0, 150));
        for (const dt::Element& e : screen.elements)
            if (e.shape == dt::Shape::Off)
                fitText(p, rectOf(e.box), qs(e.name), e.box.h * 0.22, Qt::AlignCenter, true, kMuted);
    }
    // The panel's bezel line, so that the picture's edge reads on a dark window.
    p.setPen(QPen(kFrame, 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 pixel so the 2-pixel pen lies fully inside the image.
    p.drawRect(QRectF(image.rect()).adjusted(1, 1, -1, -1));
    return image;
}

QString writePng(const dt::Screen& screen, const QString& path) {
    QImageWriter writer(path, "png");
    // Both a failed render target and a failed write come back as the writer's error text.
    if (!writer.write(drawScreen(screen))) return writer.errorString();
    return {};
}

// Files are written in order and the first failure stops the loop, so later files are not written.
std::string writePngFiles(const std::vector<std::pair<dt::Screen, std::string>>& files) {
    // The command line has no application of its own: text needs one, a display not.
    std::unique_ptr<QGuiApplication> app;
    QtMessageHandler previous = nullptr;
    if (!QGuiApplication::instance()) {
        // Qt's remarks on the session it starts in (no runtime folder, ...) are not the
        // user's business here; failures are said below.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Must be set before the QGuiApplication is constructed, because the platform plugin is
        // chosen then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QGuiApplication keeps referring to argc and argv, which must outlive the
        // application object.
        static int argc = 1;
        static char name[] = "orvanta";
        static char* argv[] = {name, nullptr};
        // Owned by this function only: the application is destroyed when app goes out of scope,
        // whichever way the function returns.
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    for (const auto& [screen, path] : files) {
        const QString error = writePng(screen, QString::fromStdString(path));
        if (!error.isEmpty()) {
            // The handler is restored only when this call installed it, so an existing
            // application's handler is never touched.
            if (app) qInstallMessageHandler(previous);
            return "Cannot write " + path + ": " + error.toStdString();
        }
    }
    if (app) qInstallMessageHandler(previous);
    return {};
}

}  // namespace orvanta::preview
