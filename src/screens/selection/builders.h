// The session builders: they turn a picker's choice, held in the session
// record, into an ordered set of flagged bank rows in `sessionRs` with its
// answer key and question types, and say which board works through it. They
// open no window: the caller shows the board.
#pragma once

#include "screens/common/context.h"

#include <functional>
#include <vector>

class QWidget;

namespace quillon {

class QuestionBank;

// What a builder made: the board for the session, or why there is none.
struct SessionBuild {
    Screen board = Screen::ExamBoard;
    QString failure; // the learner's message when the session could not be built
    bool built() const { return failure.isEmpty(); }
};

// Every builder leaves `sessionRs` on its first row; the board shows that row
// when it opens. A session owns its rows: a builder reads which rows belong to
// it and writes nothing to the bank, so no session can change another's. Every
// builder starts the session's counters (first tries, first right, answered)
// from zero. A store failure comes back as the build's failure.

// A practice of every question of the ticked types under the chosen chapter
// or paper and history filter, easiest-known first within each type (a
// case's sub-questions together, in order), on the
// wide practice board when indefinite or case questions are in it, else on
// the compact one.
SessionBuild BuildPractice(SessionState& state);
// A practice of the questions in the wrong-answer book under the chosen
// chapter or paper, of the types with a count above 0; the history filter
// does not apply. Boards and order as BuildPractice.
SessionBuild BuildWrongBookPractice(SessionState& state);
// A read-through (背题) of the questions of the types with a count above 0
// under the chosen chapter or paper and history filter, by type and id, on
// the read-through board. It flags nothing and writes nothing.
SessionBuild BuildReadThrough(SessionState& state);
// A redo pass over the practice's own rows not yet answered right at the first
// try of its latest pass (`redoRows`), by type and id; its answers do not move the wrong-answer book (`redoPass`).
// `questionCount` keeps the first pass's total so that the board's rates stay relative to it; the answer arrays fit the
// new rows.
SessionBuild BuildPracticeRedo(SessionState& state);
// A chapter test of the selected questions on the exam board.
SessionBuild BuildChapterTest(SessionState& state, Platform& platform);
// The mock exam: for each type, the configured number of rows drawn from the
// whole bank without replacement, a case always whole with its sub-questions
// together and in order; every draw is uniform over the rows (or cases) not
// yet drawn. When whole cases cannot make a type's count, the type gets the
// largest number below it that they can make, and `plannedCount` becomes the
// number of questions drawn.
SessionBuild BuildMockExam(SessionState& state, Platform& platform);
// Every question of paper `paper` as an exam; the type counts become those
// of the paper's rows.
SessionBuild BuildPaperExam(SessionState& state, int paper);
// The rows `rowids` as an exam session (by type and id).
SessionBuild BuildExamSession(SessionState& state, const std::vector<qint64>& rowids);
// A practice of exactly the bank rows `rowids` (rows no longer in the bank are
// left out), easiest-known first within each type, on the wide board when
// indefinite or case questions are among them. Fails with a message when the
// list is empty or none of its rows is left.
SessionBuild BuildPracticeOfQuestions(SessionState& state, const std::vector<qint64>& rowids);

// Shows the built session's board and returns it (nullptr when the navigator
// has none); throws StoreError with the build's failure.
QWidget* openSession(AppContext& ctx, const SessionBuild& build);

// Build and show in one step, for the screens that start a session.
QWidget* StartPractice(AppContext& ctx);
QWidget* ReloadPractice(AppContext& ctx);
QWidget* StartChapterTest(AppContext& ctx);
QWidget* StartMockExam(AppContext& ctx);

// correctAnswers[position of the current row] = its `da` (empty text for
// Null), and the row's type into questionTypes.
void LoadAnswerKey(SessionState& state);

} // namespace quillon
