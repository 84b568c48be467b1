// Worked calculations in an explanation: "200×(1-10%)=180（万元）". Writers
// show every computation as figures joined by + - × ÷ (or ＋ － * /, brackets
// allowed) followed by "=" and the result, so that the tool can find them,
// count them and recompute each one.
#pragma once

#include <QList>
#include <QString>

namespace quillon {

// One equality of two sides, at least one of them with an operator.
struct WorkedEquality {
    QString text;        // as written, e.g. "200×(1-10%)=180"
    double left = 0;     // the value of the left side
    double right = 0;    // the value of the right side
    bool worked = false; // the left side computes (figures joined by operators)
    bool holds = true;   // the two sides agree, a result rounded to 2 decimals tolerated
};

// Every equality of figures in text, in reading order. A chain "a=b=c" gives
// one equality per "=". Equalities whose sides are both bare figures are left
// out, and so is one with a division by zero.
QList<WorkedEquality> workedEqualities(const QString& text);

// The number of worked calculations (figures joined by operators, then "=" and
// a result) in text: 1 makes an explanation computational, 2 multi-step.
int workedCalculations(const QString& text);

} // namespace quillon
