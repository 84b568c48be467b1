// Rates, exam points, the per-question history counters and the score row.
#pragma once

#include <QDateTime>
#include <QString>

namespace quillon {

struct SessionState;

// 100 * part / whole in whole numbers, rounded down (57 of 100 is 57); 0 when
// whole is 0 or less. Every rate and percentage score of the program is this.
int percentOf(qint64 part, qint64 whole);

// A score, point value or penalty rounded to hundredths, the finest step a
// score is kept in: sums of 0.3 points come out as 6.9, not 6.9000015.
double roundedScore(double value);

// A score, point value or penalty as shown: at most two decimals and no
// trailing zeros (6.9, 100, 0.25, 0).
QString scoreText(double value);

// Percentage of positions whose given answer equals the correct code.
int FirstCorrectRate(const SessionState& state);

// The points of one question of type `tx` (0 for a type without points).
double pointsPerQuestion(const SessionState& state, int tx);

// Points of an exam: every right answer earns the points of its question's
// type (`questionTypes`, loaded with the answer key; a session without them
// falls back to the count blocks single, multiple, judge, indefinite, case).
// A multiple or indefinite answer that is not empty and holds only right
// options, but not all of them, earns partialCredit per option chosen, at most
// the question's points. A wrong judge answer costs judgePenalty, with the
// judge points floored at zero. The sum is rounded once, to hundredths.
double ExamScore(const SessionState& state);

// True when the given answer matches the key. An empty answer is never right,
// not even against an empty key (a damaged or separator-only key in the store).
bool isRightAnswer(const QString& given, const QString& key);

// Points of one answer to a question of type `tx` worth `points`, without the
// judge penalty: full points when it equals the key, the partial credit of an
// incomplete multiple or indefinite answer, otherwise 0.
double answerPoints(int tx, const QString& given, const QString& key, double points, double partialCredit);

// True when a multiple or indefinite answer is not empty, holds only options
// of the key and misses at least one of them.
bool isPartlyRight(int tx, const QString& given, const QString& key);

// True when the answer at `pos` of a mock exam earns partial credit.
bool earnsPartialCreditAt(const SessionState& state, int pos);

// Adds the answers of a handed-in exam or test to selnum and rightnum of the
// session's rows, moves them in the wrong-answer book (question_bank.h) and
// counts them in answeredCount, all in one transaction: every counter is
// written or none. Leaves sessionRs on its first row.
void UpdateHistoryCounters(SessionState& state);

// Appends one row to the score history and resets answeredCount. Never throws:
// returns false when the row could not be written.
bool SaveScoreRow(SessionState& state, const QDateTime& now);

} // namespace quillon
