#include "board_canvas.h"

#include "platform/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

#include <cmath>

namespace quillon {

BoardCanvas::BoardCanvas(QWidget* board, QSizeF canvasUnits, QSize designedClientTwips)
    : QObject(board), board_(board), canvas_(canvasUnits), designedTwips_(designedClientTwips),
      designedPixels_(twipsToPixels(designedClientTwips.width()), twipsToPixels(designedClientTwips.height())) {
    // Found among the board's children by this name (tests look it up so).
    setObjectName(QStringLiteral("canvas"));
    board_->installEventFilter(this);
}

void BoardCanvas::add(QWidget* control, Fit fit) {
    const QRect g = control->geometry();
    const double ux = canvas_.width() / designedPixels_.width();
    const double uy = canvas_.height() / designedPixels_.height();
    const Entry entry{control, QRectF(g.x() * ux, g.y() * uy, g.width() * ux, g.height() * uy), fit};
    if (const auto it = index_.constFind(control); it != index_.constEnd()) {
        entries_[*it] = entry;
    } else {
        index_.insert(control, entries_.size());
        entries_.append(entry);
    }
}

QRectF BoardCanvas::placeOf(QWidget* control) const {
    const auto it = index_.constFind(control);
    return it == index_.constEnd() ? QRectF() : entries_[*it].rect;
}

void BoardCanvas::place(QWidget* control, const QRectF& canvasRect) {
    const auto it = index_.constFind(control);
    if (it == index_.constEnd())
        return;
    entries_[*it].rect = canvasRect;
    apply(entries_[*it]);
}

void BoardCanvas::setTop(QWidget* control, double top) {
    QRectF r = placeOf(control);
    r.moveTop(top);
    place(control, r);
}

void BoardCanvas::setHeight(QWidget* control, double height) {
    QRectF r = placeOf(control);
    r.setHeight(height);
    place(control, r);
}

double BoardCanvas::scaleX() const { return board_->width() / canvas_.width(); }
double BoardCanvas::scaleY() const { return board_->height() / canvas_.height(); }

void BoardCanvas::apply(const Entry& entry) const {
    QWidget* w = entry.control;
    if (!w || board_->isMinimized() || board_->width() <= 0 || board_->height() <= 0)
        return;
    const double sx = scaleX();
    const double sy = scaleY();
    // Rounding both edges keeps neighbouring controls from drifting apart by a pixel.
    const int left = static_cast<int>(std::lround(entry.rect.left() * sx));
    const int top = static_cast<int>(std::lround(entry.rect.top() * sy));
    const int right = static_cast<int>(std::lround(entry.rect.right() * sx));
    const int bottom = static_cast<int>(std::lround(entry.rect.bottom() * sy));
    switch (entry.fit) {
    case Fit::Stretch:
        w->setGeometry(left, top, right - left, bottom - top);
        break;
    case Fit::KeepSize:
        w->move(left, top);
        break;
    case Fit::KeepHeight:
        w->setGeometry(left, top, right - left, w->height());
        break;
    }
}

void BoardCanvas::rescale() {
    for (const Entry& e : std::as_const(entries_))
        apply(e);
    emit relaidOut();
}

bool BoardCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == board_ && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        rescale();
    return QObject::eventFilter(watched, event);
}

void BoardCanvas::governTexts(const QList<QWidget*>& texts) {
    texts_.clear();
    for (QWidget* t : texts) {
        texts_.append(t);
        applyFont(t);
    }
}

void BoardCanvas::attachTextControls(QComboBox* sizeBox, QCheckBox* boldSwitch) {
    connect(sizeBox, &QComboBox::activated, this, [this, sizeBox](int index) {
        bool ok = false;
        const double points = sizeBox->itemText(index).toDouble(&ok);
        if (ok && points > 0)
            setTextPoints(points);
    });
    connect(boldSwitch, &QCheckBox::toggled, this, &BoardCanvas::setTextBold);
}

void BoardCanvas::applyFont(QWidget* text) const {
    QFont f = text->font();
    f.setPointSizeF(points_);
    f.setBold(bold_);
    text->setFont(f);
}

void BoardCanvas::setTextPoints(double points) {
    points_ = points;
    for (const QPointer<QWidget>& t : std::as_const(texts_))
        if (t)
            applyFont(t);
    emit relaidOut();
}

void BoardCanvas::setTextBold(bool bold) {
    bold_ = bold;
    for (const QPointer<QWidget>& t : std::as_const(texts_))
        if (t)
            applyFont(t);
    emit relaidOut();
}

} // namespace quillon
