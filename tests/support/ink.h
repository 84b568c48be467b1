// Whether a label's drawn text is cut at an edge of what its window shows of it.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace quillon::test {

// The part of `label` that `window` shows, as drawn in the window, and whether
// any pixel of its outermost row or column at `edge` differs from its top-left
// pixel (a blank corner of the label): text drawn up to the edge is cut there.
inline bool inkAtEdge(QWidget* window, QWidget* label, Qt::Edge edge) {
    const QRect place = QRect(label->mapTo(window, QPoint(0, 0)), label->size()).intersected(window->rect());
    const QImage image = window->grab(place).toImage();
    const QRgb blank = image.pixel(0, 0);
    const bool row = edge == Qt::TopEdge || edge == Qt::BottomEdge;
    const int fixed = edge == Qt::BottomEdge ? image.height() - 1 : edge == Qt::RightEdge ? image.width() - 1 : 0;
    const int length = row ? image.width() : image.height();
    for (int i = 0; i < length; ++i)
        if (image.pixel(row ? i : fixed, row ? fixed : i) != blank)
            return true;
    return false;
}

} // namespace quillon::test
