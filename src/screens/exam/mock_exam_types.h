// The five question types of a mock exam, in exam order, with the session
// fields that hold their counts and points, and the number formats the exam
// screens show them in.
#pragma once

#include "core/scoring.h"

#include <QString>

#include <array>

namespace quillon {

struct SessionState;

struct MockExamType {
    int& count;
    int& available;
    double& points;
};

// Single choice, multiple choice, judge, indefinite choice, case: types 1, 2, 3, 5, 6.
std::array<MockExamType, 5> mockExamTypes(SessionState& state);

// A count or point value as the exam screens show it (36, 1.5, 0.5): the
// program's one score format.
inline QString shortestDecimal(double value) { return scoreText(value); }

} // namespace quillon
