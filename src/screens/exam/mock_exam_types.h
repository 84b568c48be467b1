// The five question types of a mock exam, in exam order, with the session
// fields that hold their counts and points, and the number formats the exam
// screens show them in.
#pragma once

#include <QString>

#include <array>

namespace quillon {

struct SessionState;

struct MockExamType {
    int& count;
    int& available;
    float& points;
};

// Single choice, multiple choice, judge, indefinite choice, case: types 1, 2, 3, 5, 6.
std::array<MockExamType, 5> mockExamTypes(SessionState& state);

// A value in its shortest decimal form (36, 1.5, 0.5) with at most
// `significant` digits: 15 for doubles, 7 for single-precision values.
QString shortestDecimal(double value, int significant = 15);
inline QString shortestDecimal(float value) { return shortestDecimal(static_cast<double>(value), 7); }

} // namespace quillon
