// The program's own pictures, drawn in code: backgrounds, titles, the picture
// button, the QR code, the back arrow, the link pointer and the window icon.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quillon::pictures {

QPixmap splashBackground(QSize size);
QPixmap splashTitle(QSize size);
QPixmap enterButton(QSize size);
QPixmap mainBackground(QSize size);
QPixmap bankChoiceBackground(QSize size);
// A scannable QR code of the text; a plain frame when the text is empty or too long.
QPixmap qrCode(const QString& text, QSize size);
QPixmap backArrow(QSize size = QSize(32, 32));
// A small desk calculator, the answer boards' button that starts the calculator.
QPixmap calculator(QSize size);
// The hand-shaped pointer of links and bank slots.
QCursor linkCursor();
QIcon appIcon();

} // namespace quillon::pictures
