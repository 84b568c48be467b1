// The pen and paper of the question pictures: fonts, text in boxes, rules,
// seals, the amount boxes and dates of Chinese bank forms.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace quillon::media {

inline const QString kSans = QStringLiteral("Noto Sans CJK SC");
inline const QString kSerif = QStringLiteral("Noto Serif CJK SC");

inline const QColor kBlack(0x1a, 0x1a, 0x1a);
inline const QColor kSealRed(0xd0, 0x21, 0x2a, 0xd8);
inline const QColor kPenBlue(0x1f, 0x3a, 0x93);

QFont font(const QString& family, int pixels, bool bold = false);
QFont sans(int pixels, bool bold = false);
QFont serif(int pixels, bool bold = false);

// Text in a box; `flags` are Qt alignment and wrapping flags.
void put(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& color,
         int flags = Qt::AlignLeft | Qt::AlignVCenter);
void line(QPainter& p, double x1, double y1, double x2, double y2, const QColor& color, double width = 1.0);
void frame(QPainter& p, const QRectF& r, const QColor& color, double width = 1.0);
// One character under another, for the narrow printed notes on form margins.
void vertical(QPainter& p, double x, double top, double step, const QString& text, const QFont& f, const QColor& color);

// A round company seal: the name along the upper rim, a star, and the kind of
// seal below the star. Drawn in translucent red over whatever lies under it.
void roundSeal(QPainter& p, QPointF c, double r, const QString& rim, const QString& kind);
// A square personal seal of four characters, read right column first.
void squareSeal(QPainter& p, QPointF c, double size, const QString& four);
// The amount boxes of Chinese bank forms: place names (亿 … 分) above, one digit
// per box below. `filled` is right-aligned into the boxes, "¥" included.
void amountGrid(QPainter& p, const QRectF& r, const QString& filled, const QColor& ink);
// A date written on a form in capitals: the filled parts in black, with the
// printed 年, 月 and 日 of the form between them.
void datePrinted(QPainter& p, QPointF at, double height, const QStringList& parts, const QColor& ink);

// A sheet of paper of the given size and colour.
QImage blank(int w, int h, const QColor& paper);
// Smooth lines and text on the painter.
void begin(QPainter& p);

} // namespace quillon::media
