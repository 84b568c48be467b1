#include "calculator.h"

#include <algorithm>

namespace quillon {

namespace {

using Wide = CalcWide;
__extension__ typedef unsigned __int128 UWide;

// 10^n for 0 <= n <= 38.
Wide tenTo(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

int digitCount(Wide v) {
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10)
        ++n;
    return n;
}

// v / 10^n rounded half away from zero.
Wide dropDigits(Wide v, int n) {
    if (n <= 0)
        return v;
    const Wide p = tenTo(n);
    const Wide magnitude = v < 0 ? -v : v;
    Wide q = magnitude / p;
    if ((magnitude % p) * 2 >= p)
        ++q;
    return v < 0 ? -q : q;
}

// The floor of the square root.
UWide rootOf(UWide n) {
    if (n < 2)
        return n;
    UWide x = n;
    UWide y = (x + 1) / 2;
    while (y < x) {
        x = y;
        y = (x + n / x) / 2;
    }
    return x;
}

QString errorOf(bool divisionByZero) {
    return divisionByZero ? QStringLiteral("除数不能为零") : QStringLiteral("溢出");
}

} // namespace

std::optional<CalcNumber> CalcNumber::fit(Wide coefficient, int scale) {
    if (scale < 0) {
        if (digitCount(coefficient) - scale > kDigits)
            return std::nullopt;
        coefficient *= tenTo(-scale);
        scale = 0;
    }
    // Round once, from the full figure, to 12 significant digits and at most kMaxScale places.
    const int drop = std::max({0, scale - kMaxScale, digitCount(coefficient) - kDigits});
    if (drop > scale)
        return std::nullopt; // more than 12 digits before the point
    coefficient = dropDigits(coefficient, drop);
    scale -= drop;
    if (digitCount(coefficient) > kDigits) {
        // Rounding carried into a 13th digit (999999999999.5): one place fewer.
        if (scale == 0)
            return std::nullopt;
        coefficient /= 10;
        --scale;
    }
    while (scale > 0 && coefficient % 10 == 0) {
        coefficient /= 10;
        --scale;
    }
    CalcNumber n;
    n.coefficient_ = coefficient;
    n.scale_ = coefficient == 0 ? 0 : scale;
    return n;
}

std::optional<CalcNumber> CalcNumber::parse(const QString& text) {
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(u'.');
    int scale = 0;
    if (point >= 0) {
        scale = static_cast<int>(digits.size() - point - 1);
        digits.remove(point, 1);
    }
    if (digits.isEmpty() || digits.size() > 40)
        return std::nullopt;
    Wide v = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v != 0 && digitCount(v) > kDigits)
        return std::nullopt;
    return fit(negative ? -v : v, scale);
}

CalcNumber CalcNumber::negated() const {
    CalcNumber n = *this;
    n.coefficient_ = -n.coefficient_;
    return n;
}

QString CalcNumber::text() const {
    Wide v = coefficient_ < 0 ? -coefficient_ : coefficient_;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    if (scale_ > 0) {
        if (digits.size() <= scale_)
            digits.prepend(QString(scale_ + 1 - digits.size(), u'0'));
        digits.insert(digits.size() - scale_, u'.');
    }
    return coefficient_ < 0 ? QStringLiteral("-") + digits : digits;
}

std::optional<CalcNumber> CalcNumber::add(const CalcNumber& a, const CalcNumber& b) {
    const int scale = std::max(a.scale_, b.scale_);
    return fit(a.coefficient_ * tenTo(scale - a.scale_) + b.coefficient_ * tenTo(scale - b.scale_), scale);
}

std::optional<CalcNumber> CalcNumber::subtract(const CalcNumber& a, const CalcNumber& b) { return add(a, b.negated()); }

std::optional<CalcNumber> CalcNumber::multiply(const CalcNumber& a, const CalcNumber& b) {
    return fit(a.coefficient_ * b.coefficient_, a.scale_ + b.scale_);
}

// Long division, digit by digit, until the quotient has two digits more than
// the display or reaches one place past kMaxScale; the rest only decides the
// rounding, which the digits already taken tell exactly (half away from zero).
std::optional<CalcNumber> CalcNumber::divide(const CalcNumber& a, const CalcNumber& b) {
    if (b.isZero())
        return std::nullopt;
    const Wide num = a.coefficient_ < 0 ? -a.coefficient_ : a.coefficient_;
    const Wide den = b.coefficient_ < 0 ? -b.coefficient_ : b.coefficient_;
    // a / b = (num / den) * 10^(b.scale - a.scale)
    const int shift = b.scale_ - a.scale_;
    Wide q = num / den;
    Wide r = num % den;
    if (q > 0 && digitCount(q) + shift > kDigits)
        return std::nullopt; // more than 12 digits before the point
    int places = 0;
    while (places - shift <= kMaxScale && q < tenTo(kDigits + 2)) {
        r *= 10;
        q = q * 10 + r / den;
        r %= den;
        ++places;
    }
    const bool negative = (a.coefficient_ < 0) != (b.coefficient_ < 0);
    return fit(negative ? -q : q, places - shift);
}

std::optional<CalcNumber> CalcNumber::squareRoot(const CalcNumber& a) {
    if (a.isNegative())
        return std::nullopt;
    // sqrt(c / 10^s) = sqrt(c * 10^(2m - s)) / 10^m, with c * 10^(2m - s) below 10^38.
    const int m = (26 + a.scale_) / 2;
    const UWide n = static_cast<UWide>(a.coefficient_) * static_cast<UWide>(tenTo(2 * m - a.scale_));
    return fit(static_cast<Wide>(rootOf(n)), m);
}

void Calculator::press(CalcKey key) {
    if (hasError() && key != CalcKey::Clear && key != CalcKey::ClearEntry)
        return;
    switch (key) {
    case CalcKey::Point:
        typePoint();
        return;
    case CalcKey::Add:
        operate(Op::Add);
        return;
    case CalcKey::Subtract:
        operate(Op::Subtract);
        return;
    case CalcKey::Multiply:
        operate(Op::Multiply);
        return;
    case CalcKey::Divide:
        operate(Op::Divide);
        return;
    case CalcKey::Equals:
        equals();
        return;
    case CalcKey::Percent:
        percent();
        return;
    case CalcKey::SquareRoot:
        squareRoot();
        return;
    case CalcKey::Negate:
        negate();
        return;
    case CalcKey::Backspace:
        backspace();
        return;
    case CalcKey::Clear: {
        // Everything but the memory.
        const CalcNumber kept = memory_;
        const bool had = hasMemory_;
        *this = Calculator();
        memory_ = kept;
        hasMemory_ = had;
        return;
    }
    case CalcKey::ClearEntry:
        clearEntry();
        return;
    case CalcKey::MemoryClear:
    case CalcKey::MemoryRecall:
    case CalcKey::MemoryAdd:
    case CalcKey::MemorySubtract:
        memory(key);
        return;
    default:
        typeDigit(static_cast<int>(key) - static_cast<int>(CalcKey::Digit0));
        return;
    }
}

QString Calculator::display() const {
    if (hasError())
        return error_;
    return entry_.isEmpty() ? value_.text() : entry_;
}

void Calculator::typeDigit(int digit) {
    QString next = entry_;
    if (next == QStringLiteral("0") || next == QStringLiteral("-0"))
        next.chop(1);
    next += QChar(u'0' + digit);
    // Up to 12 digits, leading zeros of a fraction (0.05) counted as a desk calculator does.
    const qsizetype digits = std::count_if(next.cbegin(), next.cend(), [](QChar c) { return c.isDigit(); });
    if (digits > CalcNumber::kDigits)
        return;
    entry_ = next;
    operandReady_ = true;
}

void Calculator::typePoint() {
    if (entry_.isEmpty())
        entry_ = QStringLiteral("0");
    if (!entry_.contains(u'.'))
        entry_ += u'.';
    operandReady_ = true;
}

void Calculator::backspace() {
    if (entry_.isEmpty())
        return; // a result is not edited
    entry_.chop(1);
    if (entry_.isEmpty() || entry_ == QStringLiteral("-"))
        entry_ = QStringLiteral("0");
}

void Calculator::negate() {
    if (entry_.isEmpty()) {
        value_ = value_.negated();
        operandReady_ = true;
    } else if (entry_.startsWith(u'-')) {
        entry_.remove(0, 1);
    } else {
        entry_.prepend(u'-');
    }
}

CalcNumber Calculator::current() {
    if (!entry_.isEmpty()) {
        value_ = CalcNumber::parse(entry_).value_or(CalcNumber{});
        entry_.clear();
    }
    return value_;
}

void Calculator::show(const std::optional<CalcNumber>& result, const QString& error) {
    entry_.clear();
    if (result)
        value_ = *result;
    else
        error_ = error;
}

std::optional<CalcNumber> Calculator::apply(Op op, const CalcNumber& a, const CalcNumber& b) const {
    switch (op) {
    case Op::Add:
        return CalcNumber::add(a, b);
    case Op::Subtract:
        return CalcNumber::subtract(a, b);
    case Op::Multiply:
        return CalcNumber::multiply(a, b);
    case Op::Divide:
        return CalcNumber::divide(a, b);
    case Op::None:
        break;
    }
    return b;
}

void Calculator::operate(Op op) {
    const CalcNumber x = current();
    if (pending_ == Op::None) {
        accumulator_ = x;
    } else if (operandReady_) {
        const std::optional<CalcNumber> r = apply(pending_, accumulator_, x);
        show(r, errorOf(pending_ == Op::Divide && x.isZero()));
        if (!r)
            return;
        accumulator_ = *r;
    }
    value_ = accumulator_;
    pending_ = op;
    operandReady_ = false;
}

// Without a number after the operator the operation takes the first one again (5 + = gives 10).
void Calculator::equals() {
    const CalcNumber x = current();
    if (pending_ == Op::None)
        return;
    const Op op = pending_;
    pending_ = Op::None;
    operandReady_ = false;
    show(apply(op, accumulator_, x), errorOf(op == Op::Divide && x.isZero()));
}

void Calculator::percent() {
    const CalcNumber x = current();
    const CalcNumber hundred = CalcNumber::parse(QStringLiteral("100")).value_or(CalcNumber{});
    const std::optional<CalcNumber> part = CalcNumber::divide(x, hundred);
    std::optional<CalcNumber> result = part;
    if (part && (pending_ == Op::Add || pending_ == Op::Subtract))
        result = CalcNumber::multiply(accumulator_, *part);
    show(result, errorOf(false));
    operandReady_ = true;
}

void Calculator::squareRoot() {
    const CalcNumber x = current();
    show(CalcNumber::squareRoot(x), QStringLiteral("无效输入"));
    operandReady_ = true;
}

void Calculator::memory(CalcKey key) {
    if (key == CalcKey::MemoryClear) {
        memory_ = CalcNumber{};
        hasMemory_ = false;
        return;
    }
    if (key == CalcKey::MemoryRecall) {
        entry_.clear();
        value_ = memory_;
        operandReady_ = true;
        return;
    }
    const CalcNumber x = current();
    const std::optional<CalcNumber> sum =
        key == CalcKey::MemoryAdd ? CalcNumber::add(memory_, x) : CalcNumber::subtract(memory_, x);
    if (!sum) {
        show(sum, errorOf(false));
        return;
    }
    memory_ = *sum;
    hasMemory_ = true;
}

void Calculator::clearEntry() {
    if (hasError()) {
        press(CalcKey::Clear);
        return;
    }
    entry_.clear();
    value_ = CalcNumber{};
    operandReady_ = true;
}

} // namespace quillon
