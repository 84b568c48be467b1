#include "mock_exam_types.h"

#include "core/session.h"

namespace quillon {

std::array<MockExamType, 5> mockExamTypes(SessionState& s) {
    return {{{s.countSingle, s.availSingle, s.pointsSingle},
             {s.countMulti, s.availMulti, s.pointsMulti},
             {s.countJudge, s.availJudge, s.pointsJudge},
             {s.countIndef, s.availIndef, s.pointsIndef},
             {s.countCase, s.availCase, s.pointsCase}}};
}

QString shortestDecimal(double value, int significant) {
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    return QString::number(value, 'g', significant);
}

} // namespace quillon
