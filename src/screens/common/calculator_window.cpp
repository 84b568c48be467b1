#include "calculator_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace quillon {

namespace {

struct KeyCap {
    CalcKey key;
    const char16_t* caption;
    const char16_t* hint; // the keyboard key, for the tooltip
    int row, column, columnSpan;
};

// Five columns as on a desk calculator: memory and editing on top, the digits
// in keypad order, the operators at the right, = across the bottom.
const KeyCap kKeyCaps[] = {
    {CalcKey::MemoryClear, u"MC", u"Ctrl+L", 0, 0, 1},
    {CalcKey::MemoryRecall, u"MR", u"Ctrl+R", 0, 1, 1},
    {CalcKey::MemoryAdd, u"M+", u"Ctrl+P", 0, 2, 1},
    {CalcKey::MemorySubtract, u"M−", u"Ctrl+Q", 0, 3, 1},
    {CalcKey::Backspace, u"←", u"Backspace", 0, 4, 1},
    {CalcKey::Digit7, u"7", u"7", 1, 0, 1},
    {CalcKey::Digit8, u"8", u"8", 1, 1, 1},
    {CalcKey::Digit9, u"9", u"9", 1, 2, 1},
    {CalcKey::Divide, u"÷", u"/", 1, 3, 1},
    {CalcKey::Clear, u"C", u"Esc", 1, 4, 1},
    {CalcKey::Digit4, u"4", u"4", 2, 0, 1},
    {CalcKey::Digit5, u"5", u"5", 2, 1, 1},
    {CalcKey::Digit6, u"6", u"6", 2, 2, 1},
    {CalcKey::Multiply, u"×", u"*", 2, 3, 1},
    {CalcKey::ClearEntry, u"CE", u"Delete", 2, 4, 1},
    {CalcKey::Digit1, u"1", u"1", 3, 0, 1},
    {CalcKey::Digit2, u"2", u"2", 3, 1, 1},
    {CalcKey::Digit3, u"3", u"3", 3, 2, 1},
    {CalcKey::Subtract, u"−", u"-", 3, 3, 1},
    {CalcKey::SquareRoot, u"√", u"@", 3, 4, 1},
    {CalcKey::Negate, u"±", u"F9", 4, 0, 1},
    {CalcKey::Digit0, u"0", u"0", 4, 1, 1},
    {CalcKey::Point, u".", u".", 4, 2, 1},
    {CalcKey::Add, u"+", u"+", 4, 3, 1},
    {CalcKey::Percent, u"%", u"%", 4, 4, 1},
    {CalcKey::Equals, u"=", u"Enter", 5, 0, 5},
};

} // namespace

std::optional<CalcKey> calculatorKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_L:
            return CalcKey::MemoryClear;
        case Qt::Key_R:
            return CalcKey::MemoryRecall;
        case Qt::Key_P:
            return CalcKey::MemoryAdd;
        case Qt::Key_Q:
            return CalcKey::MemorySubtract;
        default:
            return std::nullopt;
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<CalcKey>(static_cast<int>(CalcKey::Digit0) + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma: // the keypad's decimal key in some layouts
        return CalcKey::Point;
    case Qt::Key_Plus:
        return CalcKey::Add;
    case Qt::Key_Minus:
        return CalcKey::Subtract;
    case Qt::Key_Asterisk:
        return CalcKey::Multiply;
    case Qt::Key_Slash:
        return CalcKey::Divide;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Equal:
        return CalcKey::Equals;
    case Qt::Key_Percent:
        return CalcKey::Percent;
    case Qt::Key_At:
        return CalcKey::SquareRoot;
    case Qt::Key_F9:
        return CalcKey::Negate;
    case Qt::Key_Backspace:
        return CalcKey::Backspace;
    case Qt::Key_Escape:
        return CalcKey::Clear;
    case Qt::Key_Delete:
        return CalcKey::ClearEntry;
    default:
        return std::nullopt;
    }
}

CalculatorWindow* CalculatorWindow::openOver(QWidget* board) {
    auto* window = board->findChild<CalculatorWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new CalculatorWindow(board);
        // Beside the board's right edge, where it hides the least of the question.
        const QRect frame = board->frameGeometry();
        window->adjustSize();
        window->move(frame.right() - window->width() - 24, frame.top() + 48);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// A tool window of the board: it stays above it and goes with it.
CalculatorWindow::CalculatorWindow(QWidget* board) : QWidget(board, Qt::Tool) {
    setObjectName(QStringLiteral("calculatorWindow"));
    setWindowTitle(QStringLiteral("计算器"));
    setFont(QFont(QStringLiteral("宋体"), 12));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    memoryLabel = new QLabel(this);
    memoryLabel->setObjectName(QStringLiteral("memoryLabel"));
    memoryLabel->setFixedWidth(24);
    memoryLabel->setToolTip(QStringLiteral("存储器中有数"));
    displayLabel = new QLabel(this);
    displayLabel->setObjectName(QStringLiteral("displayLabel"));
    displayLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    displayLabel->setFrameShape(QFrame::Panel);
    displayLabel->setFrameShadow(QFrame::Sunken);
    displayLabel->setAutoFillBackground(true);
    QPalette pal = displayLabel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    displayLabel->setPalette(pal);
    QFont big(QStringLiteral("宋体"), 18);
    displayLabel->setFont(big);
    // Room for a sign, twelve digits, a point and leading zeros of a fraction.
    displayLabel->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("-0.000000000000000")) + 12);
    displayLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(memoryLabel, 0, 0);
    grid->addWidget(displayLabel, 0, 1, 1, 4);
    for (const KeyCap& cap : kKeyCaps) {
        auto* button = new QPushButton(QString::fromUtf16(cap.caption), this);
        button->setObjectName(QStringLiteral("key ") + QString::fromUtf16(cap.caption));
        button->setToolTip(QStringLiteral("键盘：") + QString::fromUtf16(cap.hint));
        // The keys come to the window, never to a focused button.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(52, 36);
        grid->addWidget(button, cap.row + 1, cap.column, 1, cap.columnSpan);
        connect(button, &QPushButton::clicked, this, [this, key = cap.key] { press(key); });
        buttons_[cap.key] = button;
    }
    setFocusPolicy(Qt::StrongFocus);
    refresh();
}

void CalculatorWindow::press(CalcKey key) {
    calc_.press(key);
    refresh();
}

void CalculatorWindow::refresh() {
    displayLabel->setText(calc_.display());
    memoryLabel->setText(calc_.hasMemory() ? QStringLiteral("M") : QString());
}

void CalculatorWindow::keyPressEvent(QKeyEvent* event) {
    // The keypad's keys count as the main ones.
    const std::optional<CalcKey> key = calculatorKeyOf(event->key(), event->modifiers() & ~Qt::KeypadModifier);
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    press(*key);
    // The key on screen shows itself pressed for a moment, as a click shows it.
    if (QPushButton* button = buttons_[*key]) {
        button->setDown(true);
        QTimer::singleShot(120, button, [button] { button->setDown(false); });
    }
}

// Closing only hides it; the board it stands over takes the keys again.
void CalculatorWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (QWidget* board = parentWidget(); board && board->isVisible()) {
        board->activateWindow();
        board->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace quillon
