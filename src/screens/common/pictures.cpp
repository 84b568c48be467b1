#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace quillon::pictures {

namespace {

QPixmap canvas(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

// A stylised quill: the program's mark.
void drawQuill(QPainter& p, QRectF box, const QColor& colour) {
    p.save();
    p.translate(box.center());
    p.rotate(-35);
    const qreal h = box.height() * 0.9;
    const qreal w = h * 0.32;
    QPainterPath feather;
    feather.moveTo(0, -h / 2);
    feather.cubicTo(w, -h / 4, w * 0.6, h / 5, 0, h / 3);
    feather.cubicTo(-w * 0.6, h / 5, -w, -h / 4, 0, -h / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(feather);
    p.setPen(QPen(colour.darker(160), std::max<qreal>(1.0, h / 40)));
    p.drawLine(QPointF(0, -h / 2.2), QPointF(0, h / 2));
    p.restore();
}

} // namespace

QPixmap splashBackground(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1, QColor(0x7f, 0xb3, 0xe6));
    p.fillRect(pm.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + i * 4));
        const qreal r = size.width() * (0.15 + 0.07 * i);
        p.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.1), r, r);
    }
    p.setPen(QColor(255, 255, 255, 200));
    QFont f(QStringLiteral("黑体"));
    f.setPixelSize(std::max(10, size.height() / 30));
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, 0, 0, -size.height() / 20), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("Quillon · 会计初级职称学习软件"));
    return pm;
}

QPixmap splashTitle(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(1, 1, -1, -1), size.height() / 6.0, size.height() / 6.0);
    drawQuill(p, QRectF(size.height() * 0.1, size.height() * 0.1, size.height() * 0.8, size.height() * 0.8),
              QColor(0x1d, 0x4e, 0x89));
    QFont title(QStringLiteral("黑体"));
    title.setPixelSize(size.height() * 2 / 5);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1d, 0x4e, 0x89));
    const QRect text = pm.rect().adjusted(size.height(), 0, 0, -size.height() / 3);
    p.drawText(text, Qt::AlignCenter, QStringLiteral("Quillon"));
    // The subtitle stays inside the card whatever face the system draws 宋体
    // with: it gets smaller until it fits beside the quill with a margin.
    const QString subtitle = QStringLiteral("初级会计职称考试学习软件");
    const QRect subtitleRect = pm.rect().adjusted(size.height(), size.height() / 2, -size.height() / 8, 0);
    QFont sub(QStringLiteral("宋体"));
    int pixels = std::max(1, size.height() / 5);
    sub.setPixelSize(pixels);
    while (pixels > 6 && QFontMetrics(sub).horizontalAdvance(subtitle) > subtitleRect.width())
        sub.setPixelSize(--pixels);
    p.setFont(sub);
    p.setPen(QColor(0xb0, 0x30, 0x30));
    p.drawText(subtitleRect, Qt::AlignCenter, subtitle);
    return pm;
}

QPixmap enterButton(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, size.height());
    face.setColorAt(0, QColor(0xff, 0xc8, 0x57));
    face.setColorAt(1, QColor(0xe0, 0x8a, 0x1e));
    p.setBrush(face);
    p.setPen(QPen(QColor(0x9a, 0x5b, 0x0e), 2));
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(2, 2, -2, -2), size.height() / 3.0, size.height() / 3.0);
    QFont f(QStringLiteral("黑体"));
    f.setPixelSize(size.height() * 9 / 20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("进 入"));
    return pm;
}

QPixmap mainBackground(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, size.width(), size.height());
    paper.setColorAt(0, QColor(0xfd, 0xf8, 0xec));
    paper.setColorAt(1, QColor(0xe9, 0xf1, 0xfb));
    p.fillRect(pm.rect(), paper);
    // Faint ledger lines, as on an account book.
    p.setPen(QPen(QColor(0x9c, 0xb8, 0xd8, 70), 1));
    for (int y = size.height() / 12; y < size.height(); y += size.height() / 24)
        p.drawLine(0, y, size.width(), y);
    p.setPen(QPen(QColor(0xd0, 0x60, 0x60, 90), 2));
    p.drawLine(size.width() / 14, 0, size.width() / 14, size.height());
    return pm;
}

QPixmap bankChoiceBackground(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(size.width() / 2.0, size.height() / 3.0, size.width() * 0.8);
    glow.setColorAt(0, QColor(0xff, 0xff, 0xf4));
    glow.setColorAt(1, QColor(0xd9, 0xec, 0xd2));
    p.fillRect(pm.rect(), glow);
    p.setPen(QPen(QColor(0x6d, 0x9f, 0x62, 120), 3));
    p.setBrush(Qt::NoBrush);
    // A frame around the title and the bank slots, above the motto.
    p.drawRoundedRect(QRectF(12, 12, size.width() - 24, size.height() * 0.9 - 12), 18, 18);
    return pm;
}

QPixmap qrCode(const QString& text, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        utf8.isEmpty() ? nullptr : QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code) {
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(pm.rect().adjusted(1, 1, -2, -2));
        return pm;
    }
    const int modules = code->width + 8; // four modules of quiet zone on each side
    const qreal cell = std::min(size.width(), size.height()) / static_cast<qreal>(modules);
    const qreal offset = (std::min(size.width(), size.height()) - cell * modules) / 2 + cell * 4;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.drawRect(QRectF(offset + x * cell, offset + y * cell, cell, cell));
    return pm;
}

QPixmap backArrow(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor(0x2a, 0x6b, 0x2a), w / 16));
    p.setBrush(QColor(0x5c, 0xb8, 0x5c));
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    QPainterPath arrow;
    arrow.moveTo(w * 0.22, h * 0.5);
    arrow.lineTo(w * 0.5, h * 0.24);
    arrow.lineTo(w * 0.5, h * 0.4);
    arrow.lineTo(w * 0.78, h * 0.4);
    arrow.lineTo(w * 0.78, h * 0.6);
    arrow.lineTo(w * 0.5, h * 0.6);
    arrow.lineTo(w * 0.5, h * 0.76);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return pm;
}

QPixmap calculator(QSize size) {
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0x5a, 0x63, 0x70));
    p.drawRoundedRect(QRectF(w * 0.12, 1, w * 0.76, h - 2), w * 0.08, w * 0.08);
    p.setBrush(QColor(0xc8, 0xe6, 0xc9));
    p.drawRect(QRectF(w * 0.2, h * 0.08, w * 0.6, h * 0.2));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            p.setBrush(row == 3 && col == 2 ? QColor(0xf0, 0x8a, 0x24) : QColor(0xee, 0xee, 0xee));
            p.drawRect(QRectF(w * (0.2 + col * 0.21), h * (0.36 + row * 0.155), w * 0.17, h * 0.11));
        }
    return pm;
}

QCursor linkCursor() {
    QPixmap pm = canvas(QSize(32, 32));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // A pointing finger over a closed hand, tip at (12, 2).
    hand.addRoundedRect(QRectF(9, 2, 6, 16), 3, 3);
    hand.addRoundedRect(QRectF(7, 13, 17, 15), 5, 5);
    hand.setFillRule(Qt::WindingFill);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(hand.simplified());
    p.drawLine(QPointF(15, 14), QPointF(15, 19));
    p.drawLine(QPointF(19.5, 14), QPointF(19.5, 19));
    return QCursor(pm, 12, 2);
}

QIcon appIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128}) {
        QPixmap pm = canvas(QSize(side, side));
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1d, 0x4e, 0x89));
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 5.0, side / 5.0);
        drawQuill(p, QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8), QColor(0xff, 0xd0, 0x6a));
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace quillon::pictures
