#include "answer_sheet.h"

#include "core/question_types.h"
#include "core/session.h"
#include "platform/form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr int kMargin = 2;
constexpr int kGap = 3;

// The group a type code falls in: its slot, or the last one for a code no bank should hold.
int groupOf(int tx) {
    const QuestionTypeInfo* type = questionType(tx);
    return type ? type->slot : kTypeCount;
}

QString groupCaption(int group) {
    return group < kTypeCount ? caption(kQuestionTypes[static_cast<size_t>(group)].examTitle)
                              : QStringLiteral("其他题型");
}

QString stateText(const SheetNumber* cell) {
    QString text = QStringLiteral("第%1题：").arg(cell->position()) +
                   (cell->answered ? QStringLiteral("已答") : QStringLiteral("未答"));
    if (cell->marked)
        text += QStringLiteral("，已标记");
    return text;
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mixed(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The scheme's chosen-option colour when it stands out enough from the
// unanswered fill; else that colour darkened (or, on a dark fill, lightened)
// step by step until it does.
QColor distinctFill(const QColor& wanted, const QColor& against) {
    const QColor toward = luminance(against) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 0; step <= 20; ++step) {
        const QColor c = mixed(wanted, toward, step / 20.0);
        if (contrastRatio(c, against) >= kSheetContrast)
            return c;
    }
    return toward;
}

// Black or white, whichever reads better on `fill`, unless `wanted` reads well already.
QColor readableOn(const QColor& fill, const QColor& wanted) {
    if (contrastRatio(wanted, fill) >= 4.5)
        return wanted;
    return contrastRatio(Qt::black, fill) >= contrastRatio(Qt::white, fill) ? QColor(Qt::black) : QColor(Qt::white);
}

SheetNumber::SheetNumber(int position, const SheetColours& colours, QWidget* parent)
    : QAbstractButton(parent), position_(position), colours_(colours) {
    setText(QString::number(position));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize SheetNumber::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("88")) + 10, fm.height() + 6};
}

void SheetNumber::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    const QColor fill = answered ? colours_.answered : colours_.unanswered;
    const QColor ink = readableOn(fill, colours_.number);
    p.fillRect(box, fill);
    p.setPen(colours_.number);
    p.drawRect(box);
    if (answered) {
        // A tick in the bottom right corner: answered shows by more than its fill.
        const int side = std::max(4, height() / 3);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.5));
        const QPointF corner(width() - 2.5, height() - 2.5);
        p.drawPolyline(QPolygonF{corner + QPointF(-side, -side / 2.0), corner + QPointF(-side / 2.0, 0),
                                 corner + QPointF(0, -side)});
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (current) {
        p.setPen(QPen(colours_.current, 2));
        p.drawRect(box.adjusted(1, 1, -1, -1));
    }
    if (marked) {
        // A flag in the top right corner, outlined so that it shows on any fill.
        const int side = std::max(5, height() / 3);
        QPainterPath flag;
        flag.moveTo(width() - side, 0);
        flag.lineTo(width(), 0);
        flag.lineTo(width(), side);
        flag.closeSubpath();
        p.fillPath(flag, colours_.mark);
        p.setPen(colours_.number);
        p.drawLine(width() - side, 0, width() - 1, side - 1);
    }
    if (!sample) {
        QFont f = font();
        f.setBold(current);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        p.setPen(QPen(colours_.number, 1, Qt::DotLine));
        p.drawRect(box.adjusted(3, 3, -3, -3));
    }
}

// Enter goes to the question as Space and a click do; every other key is the board's.
void SheetNumber::keyPressEvent(QKeyEvent* event) {
    if (!sample && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->ignore();
}

AnswerSheet::AnswerSheet(QWidget* parent) : QWidget(parent) {
    setFont(QFont(QStringLiteral("宋体"), 9));
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(false);
    area_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    area_->setWidget(content_);
    setAutoFillBackground(false);

    const QString legend[4] = {QStringLiteral("已答"), QStringLiteral("未答"), QStringLiteral("标记"),
                               QStringLiteral("当前")};
    for (int i = 0; i < 4; ++i) {
        auto* cell = new SheetNumber(0, colours_, content_);
        cell->sample = true;
        cell->answered = i == 0;
        cell->marked = i == 2;
        cell->current = i == 3;
        cell->setFocusPolicy(Qt::NoFocus);
        cell->setEnabled(false);
        cell->setCursor(Qt::ArrowCursor);
        legendCells_ << cell;
        legendLabels_ << new QLabel(legend[i], content_);
    }
}

void AnswerSheet::clear() {
    for (Group& g : groups_) {
        delete g.caption;
        qDeleteAll(g.numbers);
    }
    groups_.clear();
    numbers_.clear();
    current_ = 0;
}

void AnswerSheet::setQuestions(const QList<int>& types, const QList<bool>& marks) {
    clear();
    QList<Group> byType(kTypeCount + 1);
    for (int pos = 1; pos <= types.size(); ++pos) {
        auto* cell = new SheetNumber(pos, colours_, content_);
        cell->marked = pos <= marks.size() && marks[pos - 1];
        update(cell);
        connect(cell, &QAbstractButton::clicked, this, [this, pos] { emit chosen(pos); });
        numbers_ << cell;
        byType[groupOf(types[pos - 1])].numbers << cell;
    }
    for (int g = 0; g <= kTypeCount; ++g) {
        if (byType[g].numbers.isEmpty())
            continue;
        byType[g].caption = new QLabel(groupCaption(g), content_);
        groups_ << byType[g];
    }
    for (SheetNumber* cell : numbers_)
        cell->show();
    for (Group& g : groups_)
        g.caption->show();
    layOut();
}

SheetNumber* AnswerSheet::number(int position) const {
    return position >= 1 && position <= count() ? numbers_[position - 1] : nullptr;
}

QStringList AnswerSheet::groupCaptions() const {
    QStringList out;
    for (const Group& g : groups_)
        out << g.caption->text();
    return out;
}

void AnswerSheet::update(SheetNumber* cell) {
    cell->setToolTip(stateText(cell));
    cell->setAccessibleName(stateText(cell));
    cell->update();
}

void AnswerSheet::setAnswered(int position, bool answered) {
    if (SheetNumber* cell = number(position); cell && cell->answered != answered) {
        cell->answered = answered;
        update(cell);
    }
}

void AnswerSheet::setMarked(int position, bool marked) {
    if (SheetNumber* cell = number(position); cell && cell->marked != marked) {
        cell->marked = marked;
        update(cell);
    }
}

void AnswerSheet::setCurrent(int position) {
    if (SheetNumber* was = number(current_)) {
        was->current = false;
        was->update();
    }
    current_ = position;
    if (SheetNumber* now = number(position)) {
        now->current = true;
        now->update();
        area_->ensureWidgetVisible(now, 0, kGap);
    }
}

void AnswerSheet::applyColours(const SessionState& s) {
    colours_.back = bgrColour(static_cast<quint32>(s.colours.FMcolor));
    colours_.caption = bgrColour(static_cast<quint32>(s.colours.ColorDz));
    colours_.number = bgrColour(static_cast<quint32>(s.colours.ColorXz));
    colours_.unanswered = bgrColour(static_cast<quint32>(s.colours.TBcolor));
    colours_.answered = distinctFill(bgrColour(static_cast<quint32>(s.colours.YXcolor)), colours_.unanswered);
    colours_.current = bgrColour(static_cast<quint32>(s.colours.ColorDz));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colours_.caption);
    pal.setColor(QPalette::Window, colours_.back);
    setPalette(pal);
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
}

void AnswerSheet::resizeEvent(QResizeEvent*) {
    area_->setGeometry(rect());
    layOut();
}

// Each group starts a line, its caption at the left and its numbers running on
// in lines as wide as the sheet allows; the legend stands at the right. The
// cells are as roomy as the band allows: when the numbers need more lines
// than it holds at the usual spacing they close up, and only what the band
// cannot hold even then scrolls, a scroll bar taking its width only then.
void AnswerSheet::layOut() {
    const QFontMetrics fm(font());
    const QString widest = count() >= 100 ? QStringLiteral("888") : QStringLiteral("88");
    struct Spacing {
        int padX, padY, gap;
    };
    const Spacing roomy{10, 6, kGap}, close{6, 2, 1};
    int captionWidth = 0;
    for (const Group& g : groups_)
        captionWidth = std::max(captionWidth, fm.horizontalAdvance(g.caption->text()) + 2 * kGap);
    const int lineHeight = fm.height();
    const int sample = std::max(6, lineHeight - 2);
    const int legendWidth = sample + kGap + fm.horizontalAdvance(legendLabels_.first()->text()) + kMargin;
    const int legendHeight = kMargin + static_cast<int>(legendCells_.size()) * (lineHeight + 2);
    const int numbersLeft = kMargin + captionWidth;
    auto cellOf = [&](const Spacing& sp) {
        return QSize(fm.horizontalAdvance(widest) + sp.padX, lineHeight + sp.padY);
    };
    auto perLineIn = [&](int width, const Spacing& sp) {
        const QSize cell = cellOf(sp);
        const int numbersWidth = std::max(cell.width(), width - numbersLeft - legendWidth - 2 * kGap);
        return std::max(1, (numbersWidth + sp.gap) / (cell.width() + sp.gap));
    };
    auto heightIn = [&](int width, const Spacing& sp) {
        const int perLine = perLineIn(width, sp);
        int lines = 0;
        for (const Group& g : groups_)
            lines += static_cast<int>((g.numbers.size() + perLine - 1) / perLine);
        return std::max(kMargin + lines * (cellOf(sp).height() + sp.gap) - sp.gap, legendHeight) + kMargin;
    };
    Spacing sp = heightIn(width(), roomy) <= height() ? roomy : close;
    int width = this->width();
    if (heightIn(width, sp) > height())
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize cell = cellOf(sp);
    const int perLine = perLineIn(width, sp);

    int y = kMargin;
    for (const Group& g : groups_) {
        g.caption->setGeometry(kMargin, y, captionWidth, cell.height());
        for (int i = 0; i < g.numbers.size(); ++i)
            g.numbers[i]->setGeometry(numbersLeft + (i % perLine) * (cell.width() + sp.gap),
                                      y + (i / perLine) * (cell.height() + sp.gap), cell.width(), cell.height());
        y += static_cast<int>((g.numbers.size() + perLine - 1) / perLine) * (cell.height() + sp.gap);
    }
    const int legendLeft = std::max(numbersLeft + perLine * (cell.width() + sp.gap), width - legendWidth);
    for (int i = 0; i < legendCells_.size(); ++i) {
        const int top = kMargin + i * (lineHeight + 2);
        legendCells_[i]->setGeometry(legendLeft, top + 1, sample, sample);
        legendLabels_[i]->setGeometry(legendLeft + sample + kGap, top, legendWidth - sample - kGap, lineHeight + 2);
    }
    content_->resize(std::max(width, legendLeft + legendWidth), heightIn(width, sp));
    if (SheetNumber* now = number(current_))
        area_->ensureWidgetVisible(now, 0, sp.gap);
}

} // namespace quillon
