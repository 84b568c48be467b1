#include "form.h"

#include "platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace quillon {

QColor bgrColour(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

void Label::setForeColour(quint32 bgr) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, bgrColour(bgr));
    setPalette(pal);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void Label::setHalfWidthBlanks(bool on) {
    halfWidthBlanks_ = on;
    update();
}

void Label::setShrinkingTail(bool on) {
    shrinkingTail_ = on;
    update();
}

namespace {

// Where the part after the last run of two or more blanks starts; -1 when there is none.
qsizetype tailStart(const QString& text) {
    const qsizetype lastRun = text.lastIndexOf(QStringLiteral("  "));
    if (lastRun < 0)
        return -1;
    qsizetype end = lastRun;
    while (end < text.size() && text[end] == u' ')
        ++end;
    return end;
}

} // namespace

void Label::paintEvent(QPaintEvent* event) {
    if (!halfWidthBlanks_ || text().isEmpty() || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QString shown = text();
    shown.replace(u' ', QChar(0x2002)); // EN SPACE: half an em in every face
    // A pixel is kept clear at the right: the last stroke may reach past its advance.
    const QRect room = contentsRect().adjusted(0, 0, -1, 0);
    const qsizetype split = tailStart(text());
    if (!shrinkingTail_ || split < 0 || fontMetrics().horizontalAdvance(shown) < room.width()) {
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
        return;
    }
    // The head keeps its font and place; the tail shrinks into the room after it.
    const QString head = shown.left(split);
    const QString tail = shown.mid(split);
    const int headWidth = fontMetrics().horizontalAdvance(head);
    QFont small = font();
    while (small.pointSizeF() > 6 && QFontMetrics(small).horizontalAdvance(tail) >= room.width() - headWidth)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    style()->drawItemText(&painter, room, flags, palette(), isEnabled(), head, foregroundRole());
    painter.setFont(small);
    style()->drawItemText(&painter, room.adjusted(headWidth, 0, 0, 0), flags, palette(), isEnabled(), tail,
                          foregroundRole());
}

namespace {

QFont fontOf(const Look& look) {
    QFont font(look.font);
    font.setPointSizeF(look.points);
    font.setBold(look.bold);
    font.setItalic(look.italic);
    return font;
}

// The colours of a look on a control that draws its own text.
void applyColours(QWidget* w, const Look& look) {
    if (!look.fore && !look.back)
        return;
    QPalette pal = w->palette();
    if (look.fore) {
        pal.setColor(QPalette::WindowText, bgrColour(*look.fore));
        pal.setColor(QPalette::ButtonText, bgrColour(*look.fore));
    }
    if (look.back) {
        // Tick boxes and option buttons fill with the Button role by default; these fill with Window.
        pal.setColor(QPalette::Window, bgrColour(*look.back));
        w->setBackgroundRole(QPalette::Window);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

// The font and colours of a look; a `back` colour fills the control.
void applyLook(QWidget* w, const Look& look) {
    w->setFont(fontOf(look));
    applyColours(w, look);
}

// Text boxes colour their editing area (Base) and its text (Text).
void applyTextLook(QWidget* w, const Look& look) {
    w->setFont(fontOf(look));
    QPalette pal = w->palette();
    if (look.fore)
        pal.setColor(QPalette::Text, bgrColour(*look.fore));
    if (look.back)
        pal.setColor(QPalette::Base, bgrColour(*look.back));
    w->setPalette(pal);
}

} // namespace

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (keyFilter) {
        QChar typed;
        if (event->key() == Qt::Key_Backspace)
            typed = QChar(u'\b');
        else if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab &&
                 !event->text().isEmpty())
            typed = event->text().front();
        if (!typed.isNull() && !keyFilter(typed)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void acceptWholeNumbers(QLineEdit* box) {
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

void acceptDecimals(QLineEdit* box) {
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), box));
}

bool holdsAcceptedText(const QLineEdit* box) {
    if (!box->validator())
        return true;
    QString text = box->text();
    int pos = 0;
    return box->validator()->validate(text, pos) == QValidator::Acceptable;
}

namespace {

// Swallows the mouse buttons of one window and its controls until a moment
// read from the platform clock; then it removes itself.
class EarlyClickGuard : public QObject {
public:
    EarlyClickGuard(QWidget* window, ClockService& clock, int intervalMs)
        : QObject(window), window_(window), clock_(clock), until_(clock.now().addMSecs(intervalMs)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        if (clock_.now() >= until_) {
            qApp->removeEventFilter(this);
            deleteLater();
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_)
            return false;
        event->accept();
        return true;
    }

private:
    QWidget* window_;
    ClockService& clock_;
    QDateTime until_;
};

} // namespace

void ignoreEarlyClicks(QWidget* window, ClockService& clock, int intervalMs) {
    new EarlyClickGuard(window, clock, intervalMs);
}

void FormBuilder::setClientSize(int widthTwips, int heightTwips) {
    form_->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void FormBuilder::setResizableClientSize(int widthTwips, int heightTwips) {
    form_->resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void FormBuilder::setBackground(quint32 bgr) {
    QPalette pal = form_->palette();
    pal.setColor(QPalette::Window, bgrColour(bgr));
    form_->setPalette(pal);
    form_->setAutoFillBackground(true);
}

void FormBuilder::setBackground(const QPixmap& picture) {
    QPalette pal = form_->palette();
    pal.setBrush(QPalette::Window, QBrush(picture));
    form_->setPalette(pal);
    form_->setAutoFillBackground(true);
}

Label* FormBuilder::label(const QString& name, TwipRect place, const Look& look, const QString& text) {
    auto* label = new Label(text, form_);
    label->setObjectName(name);
    label->setGeometry(place.pixels());
    label->setFont(fontOf(look));
    label->setAlignment(look.align | Qt::AlignVCenter);
    label->setWordWrap(true);
    if (look.fore)
        label->setForeColour(*look.fore);
    if (look.back) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, bgrColour(*look.back));
        label->setPalette(pal);
        label->setAutoFillBackground(true);
    }
    return label;
}

QPushButton* FormBuilder::button(const QString& name, TwipRect place, const Look& look, const QString& caption) {
    auto* button = new QPushButton(caption, form_);
    button->setObjectName(name);
    button->setGeometry(place.pixels());
    button->setFont(fontOf(look));
    if (look.back) {
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }"
                                             " QPushButton:pressed { border: 2px inset #606060; }")
                                  .arg(bgrColour(*look.back).name()));
    }
    return button;
}

Label* FormBuilder::picture(const QString& name, TwipRect place, const QPixmap& picture) {
    auto* label = new Label(form_);
    label->setObjectName(name);
    label->setGeometry(place.pixels());
    label->setPixmap(picture.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return label;
}

QCheckBox* FormBuilder::tickBox(const QString& name, TwipRect place, const Look& look, const QString& caption) {
    auto* box = new QCheckBox(caption, form_);
    box->setObjectName(name);
    box->setGeometry(place.pixels());
    applyLook(box, look);
    return box;
}

QRadioButton* FormBuilder::optionButton(const QString& name, TwipRect place, const Look& look, const QString& caption) {
    auto* button = new QRadioButton(caption, form_);
    button->setObjectName(name);
    button->setGeometry(place.pixels());
    applyLook(button, look);
    return button;
}

QComboBox* FormBuilder::comboBox(const QString& name, TwipRect place, const Look& look, const QStringList& items,
                                 const QString& text, bool editable) {
    auto* box = new QComboBox(form_);
    box->setObjectName(name);
    box->setGeometry(place.pixels());
    box->setFont(fontOf(look));
    box->setEditable(editable);
    box->addItems(items);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setEditText(text);
    } else {
        box->setCurrentIndex(static_cast<int>(items.indexOf(text)));
    }
    return box;
}

QTimer* FormBuilder::timer(const QString& name, int intervalMs, bool enabled) {
    auto* timer = new QTimer(form_);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    if (enabled)
        timer->start();
    return timer;
}

QTreeWidget* FormBuilder::listView(const QString& name, TwipRect place) {
    auto* list = new QTreeWidget(form_);
    list->setObjectName(name);
    list->setGeometry(place.pixels());
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(false);
    return list;
}

QFrame* FormBuilder::panel(const QString& name, TwipRect place, const Look& look) {
    auto* frame = new QFrame(form_);
    frame->setObjectName(name);
    frame->setGeometry(place.pixels());
    frame->setFrameShape(QFrame::NoFrame);
    applyLook(frame, look);
    return frame;
}

QScrollArea* FormBuilder::scrollArea(const QString& name, TwipRect place) {
    auto* area = new QScrollArea(form_);
    area->setObjectName(name);
    area->setGeometry(place.pixels());
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setObjectName(name + QStringLiteral(".content"));
    content->resize(area->viewport()->width(), 0);
    area->setWidget(content);
    // The form's background shows through the area and its content.
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

QScrollArea* FormBuilder::textScrollArea(const QString& name, TwipRect place) {
    auto* area = new QScrollArea(form_);
    area->setObjectName(name);
    area->setGeometry(place.pixels());
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

TextBox* FormBuilder::textBox(const QString& name, TwipRect place, const Look& look, const QString& text) {
    auto* box = new TextBox(text, form_);
    box->setObjectName(name);
    box->setGeometry(place.pixels());
    applyTextLook(box, look);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QGroupBox* FormBuilder::frame(const QString& name, TwipRect place, const Look& look, const QString& caption) {
    auto* frame = new QGroupBox(caption, form_);
    frame->setObjectName(name);
    frame->setGeometry(place.pixels());
    frame->setFont(fontOf(look));
    applyColours(frame, look);
    return frame;
}

QListWidget* FormBuilder::listBox(const QString& name, TwipRect place, const Look& look, int columns) {
    auto* list = new QListWidget(form_);
    list->setObjectName(name);
    list->setGeometry(place.pixels());
    list->setFont(fontOf(look));
    if (look.back) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, bgrColour(*look.back));
        list->setPalette(pal);
    }
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int columnWidth = list->contentsRect().width() / std::max(columns, 1);
    list->setGridSize(QSize(columnWidth, QFontMetrics(list->font()).height() + 4));
    return list;
}

QPlainTextEdit* FormBuilder::multiLineTextBox(const QString& name, TwipRect place, const Look& look,
                                              const QString& text) {
    auto* box = new QPlainTextEdit(text, form_);
    box->setObjectName(name);
    box->setGeometry(place.pixels());
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    applyTextLook(box, look);
    return box;
}

void shrinkToFit(QLabel* label) {
    label->setWordWrap(false);
    QFont font = label->font();
    const int room = label->contentsRect().width();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.75);
    label->setFont(font);
}

void fitAboveWindowEdge(QLabel* label) {
    const QWidget* window = label->parentWidget();
    QRect place = label->geometry();
    if (window && place.bottom() > window->rect().bottom())
        place.setBottom(window->rect().bottom());
    label->setGeometry(place);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont font = label->font();
    // The drawn strokes, not the line's full leading, have to fit.
    auto fits = [&] {
        const QFontMetrics metrics(font);
        const QRect ink = metrics.tightBoundingRect(label->text());
        return ink.height() <= place.height() - 2 && metrics.horizontalAdvance(label->text()) <= place.width();
    };
    while (font.pointSizeF() > 6 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.75);
    label->setFont(font);
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void registerFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Micro Hei")});
    QFont::insertSubstitutions(QStringLiteral("黑体"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
}

} // namespace quillon
