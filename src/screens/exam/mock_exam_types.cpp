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

} // namespace quillon
