// The arithmetic of the boards' desk calculator, in decimal: 0.1 + 0.2 is
// 0.3, and every result is exact to 12 significant digits (rounded half away
// from zero), as on a desk calculator's 12-digit display, never the nearest
// binary fraction. No widgets: the window in screens/common only shows it.
#pragma once

#include <QString>

#include <optional>

namespace quillon {

// Wide enough for a product of two 12-digit coefficients with room to spare.
__extension__ typedef __int128 CalcWide;

// A decimal number: coefficient / 10^scale, with |coefficient| < 10^12 and at
// most kMaxScale places after the point, trailing zeros dropped.
class CalcNumber {
public:
    static constexpr int kDigits = 12;
    static constexpr int kMaxScale = 15;

    CalcNumber() = default;
    // A number as a learner types it ("12.5", "-0.03"); nothing when it is not
    // one or needs more than 12 digits.
    static std::optional<CalcNumber> parse(const QString& text);
    // The number rounded to fit; nothing when its whole part has more than 12 digits.
    static std::optional<CalcNumber> fit(CalcWide coefficient, int scale);

    bool isZero() const { return coefficient_ == 0; }
    bool isNegative() const { return coefficient_ < 0; }
    CalcNumber negated() const;
    // Plain decimal text: "0", "-12.5", "0.000001".
    QString text() const;

    // Nothing on overflow, a zero divisor or the root of a negative number.
    static std::optional<CalcNumber> add(const CalcNumber& a, const CalcNumber& b);
    static std::optional<CalcNumber> subtract(const CalcNumber& a, const CalcNumber& b);
    static std::optional<CalcNumber> multiply(const CalcNumber& a, const CalcNumber& b);
    static std::optional<CalcNumber> divide(const CalcNumber& a, const CalcNumber& b);
    static std::optional<CalcNumber> squareRoot(const CalcNumber& a);

private:
    CalcWide coefficient_ = 0;
    int scale_ = 0;
};

// The keys of the calculator.
enum class CalcKey {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,
    Add,
    Subtract,
    Multiply,
    Divide,
    Equals,
    Percent,
    SquareRoot,
    Negate,
    Backspace,
    Clear,      // C: everything but the memory
    ClearEntry, // CE: the number being entered
    MemoryClear,
    MemoryRecall,
    MemoryAdd,
    MemorySubtract,
};

// A desk calculator that works each operation as its key is pressed (2 + 3 ×
// 4 = gives 20). % takes the percentage of the first number for + and −
// (200 + 10 % = 220) and the hundredth part for × and ÷ (50 × 10 % = 5).
// After an error only C and CE are taken.
class Calculator {
public:
    void press(CalcKey key);
    // What the display shows: the number being typed as typed, a result, or the error.
    QString display() const;
    bool hasMemory() const { return hasMemory_; }
    bool hasError() const { return !error_.isEmpty(); }

private:
    enum class Op { None, Add, Subtract, Multiply, Divide };
    void typeDigit(int digit);
    void typePoint();
    void backspace();
    void negate();
    void operate(Op op);
    void equals();
    void percent();
    void squareRoot();
    void memory(CalcKey key);
    void clearEntry();
    // The number on the display; the number being typed ends there.
    CalcNumber current();
    void show(const std::optional<CalcNumber>& result, const QString& error);
    std::optional<CalcNumber> apply(Op op, const CalcNumber& a, const CalcNumber& b) const;

    QString entry_; // the number being typed; empty when none
    CalcNumber value_;
    CalcNumber accumulator_;
    Op pending_ = Op::None;
    bool operandReady_ = false; // a number was given after the last operator
    CalcNumber memory_;
    bool hasMemory_ = false;
    QString error_;
};

} // namespace quillon
