// What a screen test stands a screen on: a program folder of its own, the
// session record, the fake platform, and a navigator that records what the
// screen asks for.
#pragma once

#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "testsupport.h"

#include "core/question_types.h"
#include "core/session.h"
#include "screens/common/context.h"

namespace quillon::test {

struct ScreenFixture {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    RecordingNavigator navigator{state};
    AppContext ctx{state, fakes.platform, navigator};
};

// Adds a question of type `tx` to the session's counts; a code no type has counts as a case.
inline void countQuestionOfType(SessionState& state, int tx) {
    const QuestionTypeInfo* type = questionType(tx);
    ++state.typeRules[static_cast<size_t>(type ? type->slot : kTypeCount - 1)].count;
}

} // namespace quillon::test
