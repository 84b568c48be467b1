// The session builders: they turn a picker's choice, held in the session
// record, into an ordered set of flagged bank rows in `sessionRs` with its
// answer key, and open the board that works through it.
#pragma once

#include "screens/common/context.h"

class QWidget;

namespace quillon {

// Every builder leaves `sessionRs` on its first row and asks the navigator for
// the board; the board shows that row when it opens. They return the board
// shown (nullptr when the navigator has none) and throw StoreError when the
// bank store fails, in which case no board has been asked for.

// A practice of every question of the ticked types under the chosen chapter
// or paper and history filter, easiest-known first within each type; opens the
// wide practice board when indefinite or case questions are in it, else the
// compact one.
QWidget* StartPractice(AppContext& ctx);
// A redo pass over the rows still flagged (not yet answered right at the first
// try), by type and id. `questionCount` keeps the first pass's total so that
// the board's rates stay relative to it; the answer arrays fit the new rows.
QWidget* ReloadPractice(AppContext& ctx);
// A chapter test of the selected questions on the exam board.
QWidget* StartChapterTest(AppContext& ctx);
// The mock exam: for each type, the configured number of rows drawn from the
// whole bank without replacement, every draw uniform over the rows not yet drawn.
QWidget* StartMockExam(AppContext& ctx);

// Clears every flag of the bank and reseeds the random generator.
void ClearSelection(AppContext& ctx);
// Opens the flagged rows as an exam session (by type and id) and the exam board.
QWidget* OpenExamSession(AppContext& ctx);
// correctAnswers[position of the current row] = its `da` (empty text for Null).
void LoadAnswerKey(SessionState& state);

// The statement that flags the rows of type `tx` under the chosen chapter and
// history filter.
QString flagStatement(const SessionState& state, int tx);

} // namespace quillon
