#include "picture_drawing.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quillon::media {

QFont font(const QString& family, int pixels, bool bold) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}
QFont sans(int pixels, bool bold) { return font(kSans, pixels, bold); }
QFont serif(int pixels, bool bold) { return font(kSerif, pixels, bold); }

// Text in a box; `flags` are Qt alignment and wrapping flags.
void put(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& color, int flags) {
    p.save();
    p.setFont(f);
    p.setPen(color);
    p.drawText(box, flags, text);
    p.restore();
}

void line(QPainter& p, double x1, double y1, double x2, double y2, const QColor& color, double width) {
    p.save();
    p.setPen(QPen(color, width));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    p.restore();
}

void frame(QPainter& p, const QRectF& r, const QColor& color, double width) {
    p.save();
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

// One character under another, for the narrow printed notes on form margins.
void vertical(QPainter& p, double x, double top, double step, const QString& text, const QFont& f,
              const QColor& color) {
    for (qsizetype i = 0; i < text.size(); ++i)
        put(p, QRectF(x - step / 2, top + step * static_cast<double>(i), step, step), text.mid(i, 1), f, color,
            Qt::AlignCenter);
}

// A round company seal: the name along the upper rim, a star, and the kind of
// seal below the star. Drawn in translucent red over whatever lies under it.
void roundSeal(QPainter& p, QPointF c, double r, const QString& rim, const QString& kind) {
    p.save();
    p.setPen(QPen(kSealRed, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);

    // Star
    QPainterPath star;
    const double outer = r * 0.22;
    const double inner = outer * 0.4;
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double rr = (i % 2 == 0) ? outer : inner;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() - r * 0.05 + rr * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kSealRed);
    p.drawPath(star);

    // Rim text along the upper arc, centred on the top, about 32 degrees a
    // character and never more than 250 degrees in all.
    const QFont rimFont = sans(static_cast<int>(r * 0.30), true);
    p.setFont(rimFont);
    p.setPen(kSealRed);
    const auto n = rim.size();
    const double span = std::min(250.0, 32.0 * static_cast<double>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const double deg = -span / 2 + span * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        p.save();
        p.translate(c);
        p.rotate(deg);
        const double h = r * 0.34;
        p.drawText(QRectF(-h / 2, -r + r * 0.08, h, h), Qt::AlignCenter, rim.mid(i, 1));
        p.restore();
    }
    p.setFont(sans(static_cast<int>(r * 0.22), true));
    p.drawText(QRectF(c.x() - r * 0.8, c.y() + r * 0.25, r * 1.6, r * 0.32), Qt::AlignCenter, kind);
    p.restore();
}

// A square personal seal of four characters, read right column first.
void squareSeal(QPainter& p, QPointF c, double size, const QString& four) {
    p.save();
    const QRectF box(c.x() - size / 2, c.y() - size / 2, size, size);
    p.setPen(QPen(kSealRed, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.setFont(serif(static_cast<int>(size * 0.36), true));
    p.setPen(kSealRed);
    const double half = size / 2;
    const QRectF cells[4] = {
        QRectF(box.x() + half, box.y(), half, half),        // top right
        QRectF(box.x() + half, box.y() + half, half, half), // bottom right
        QRectF(box.x(), box.y(), half, half),               // top left
        QRectF(box.x(), box.y() + half, half, half),        // bottom left
    };
    for (int i = 0; i < 4 && i < four.size(); ++i)
        p.drawText(cells[i], Qt::AlignCenter, four.mid(i, 1));
    p.restore();
}

// The amount boxes of Chinese bank forms: place names (亿 … 分) above, one digit
// per box below. `filled` is right-aligned into the boxes, "¥" included.
void amountGrid(QPainter& p, const QRectF& r, const QString& filled, const QColor& ink) {
    const QStringList places = {QStringLiteral("亿"), QStringLiteral("千"), QStringLiteral("百"), QStringLiteral("十"),
                                QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"), QStringLiteral("十"),
                                QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};
    const auto n = places.size();
    const double w = r.width() / static_cast<double>(n);
    const double labelH = r.height() * 0.42;
    frame(p, r, ink);
    line(p, r.left(), r.top() + labelH, r.right(), r.top() + labelH, ink, 0.8);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = r.left() + w * static_cast<double>(i);
        if (i > 0)
            line(p, x, r.top(), x, r.bottom(), ink, i == n - 2 ? 1.2 : 0.6);
        put(p, QRectF(x, r.top(), w, labelH), places[i], sans(11), ink, Qt::AlignCenter);
    }
    const qsizetype offset = n - filled.size();
    for (qsizetype i = 0; i < filled.size(); ++i) {
        const double x = r.left() + w * static_cast<double>(offset + i);
        put(p, QRectF(x, r.top() + labelH, w, r.height() - labelH), filled.mid(i, 1), serif(16, true), kBlack,
            Qt::AlignCenter);
    }
}

// A date written on a form in capitals: the filled parts in black, with the
// printed 年, 月 and 日 of the form between them.
void datePrinted(QPainter& p, QPointF at, double height, const QStringList& parts, const QColor& ink) {
    const QString printed[] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    const QFont filled = serif(15, true);
    const QFont label = sans(12);
    double x = at.x();
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        const double w = 15.0 * static_cast<double>(parts[i].size()) + 10;
        put(p, QRectF(x, at.y(), w, height), parts[i], filled, kBlack, Qt::AlignCenter);
        x += w;
        put(p, QRectF(x, at.y(), 18, height), printed[i], label, ink, Qt::AlignCenter);
        x += 22;
    }
}

QImage blank(int w, int h, const QColor& paper) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(paper);
    return img;
}

void begin(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

} // namespace quillon::media
