// The number format the exam screens show counts and points in.
#pragma once

#include "core/scoring.h"

#include <QString>

namespace quillon {

// A count or point value as the exam screens show it (36, 1.5, 0.5): the
// program's one score format.
inline QString shortestDecimal(double value) { return scoreText(value); }

} // namespace quillon
