// The boards' own calculator (计算器), as the computer-based exam gives every
// candidate: digits, + − × ÷, %, √, ±, memory, backspace and clearing, with
// the keys of a keypad. It stands above the board that opened it; once closed,
// the board has its answer keys back.
#pragma once

#include "core/calculator.h"

#include <QWidget>

#include <map>

class QLabel;
class QPushButton;

namespace quillon {

class CalculatorWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the board's calculator, opening it the first time; it keeps its
    // figures while the board lives.
    static CalculatorWindow* openOver(QWidget* board);

    explicit CalculatorWindow(QWidget* board);

    void press(CalcKey key);
    QString display() const { return calc_.display(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    Calculator calc_;
    QLabel* memoryLabel;
    QLabel* displayLabel;
    std::map<CalcKey, QPushButton*> buttons_;
};

// The key of the calculator that a keyboard key stands for, if any (keypad keys included).
std::optional<CalcKey> calculatorKeyOf(int key, Qt::KeyboardModifiers modifiers);

} // namespace quillon
