#include "scoring.h"

#include "question_bank.h"
#include "question_types.h"
#include "score_book.h"
#include "session.h"
#include "stores.h"

#include <algorithm>
#include <cmath>

namespace quillon {

int percentOf(qint64 part, qint64 whole) {
    if (whole <= 0)
        return 0;
    return static_cast<int>(part * 100 / whole);
}

double roundedScore(double value) { return std::round(value * 100) / 100; }

QString scoreText(double value) {
    QString text = QString::number(roundedScore(value), 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool isRightAnswer(const QString& given, const QString& key) { return !given.isEmpty() && given == key; }

int FirstCorrectRate(const SessionState& state) {
    if (state.questionCount <= 0)
        return 0;
    int right = 0;
    for (int i = 1; i <= state.questionCount; ++i)
        if (isRightAnswer(state.givenAnswers[i], state.correctAnswers[i]))
            ++right;
    return percentOf(right, state.questionCount);
}

double pointsPerQuestion(const SessionState& state, int tx) {
    const QuestionTypeInfo* type = questionType(tx);
    return type ? state.typeRules[static_cast<size_t>(type->slot)].points : 0;
}

namespace {

// The type of the question at `pos`: its own, or the count block it falls in.
int typeAt(const SessionState& s, int pos) {
    if (pos >= 1 && pos <= s.questionTypes.size())
        return s.questionTypes[pos - 1];
    int end = 0;
    for (const QuestionTypeInfo& type : kQuestionTypes) {
        end += std::max(s.typeRules[static_cast<size_t>(type.slot)].count, 0);
        if (pos <= end)
            return type.code;
    }
    return 0;
}

} // namespace

bool isPartlyRight(int tx, const QString& given, const QString& key) {
    if (tx != static_cast<int>(QuestionType::Multiple) && tx != static_cast<int>(QuestionType::Indefinite))
        return false;
    if (given.isEmpty() || key.isEmpty() || given == key)
        return false;
    for (const QChar option : given)
        if (!key.contains(option))
            return false;
    return true;
}

double answerPoints(int tx, const QString& given, const QString& key, double points, double partialCredit) {
    if (isRightAnswer(given, key))
        return points;
    if (partialCredit > 0 && isPartlyRight(tx, given, key))
        return std::min(partialCredit * static_cast<double>(given.size()), points);
    return 0;
}

bool earnsPartialCreditAt(const SessionState& state, int pos) {
    if (!state.isMockExam || state.partialCredit <= 0 || !state.givenAnswers.contains(pos) ||
        !state.correctAnswers.contains(pos))
        return false;
    return isPartlyRight(typeAt(state, pos), state.givenAnswers[pos], state.correctAnswers[pos]);
}

double ExamScore(const SessionState& state) {
    // A position past the end of the answer arrays scores nothing rather than failing the hand-in.
    const int positions = std::min(state.givenAnswers.size(), state.correctAnswers.size());
    double total = 0;
    double judge = 0;
    for (int pos = 1; pos <= positions; ++pos) {
        const int tx = typeAt(state, pos);
        const bool right = isRightAnswer(state.givenAnswers[pos], state.correctAnswers[pos]);
        if (tx != static_cast<int>(QuestionType::Judge))
            total += answerPoints(tx, state.givenAnswers[pos], state.correctAnswers[pos], pointsPerQuestion(state, tx),
                                  state.partialCredit);
        else if (right)
            judge += state.rule(QuestionType::Judge).points;
        else if (!state.givenAnswers[pos].isEmpty())
            judge -= state.judgePenalty;
    }
    return roundedScore(total + std::max(judge, 0.0));
}

void UpdateHistoryCounters(SessionState& state) {
    Recordset& rs = *state.sessionRs;
    QuestionBank bank(*state.bankDb, state.bankTable);
    int answered = 0;
    {
        // Increments of what the store holds at hand-in, never the values read
        // when the exam started: answers given meanwhile in another window stay.
        Transaction tx(*state.bankDb);
        rs.moveFirst();
        for (int i = 1; i <= state.questionCount && !rs.eof(); ++i) {
            const QString& given = state.givenAnswers[i];
            if (!given.isEmpty()) {
                ++answered;
                bank.recordAnswer(rs.rowid(), isRightAnswer(given, state.correctAnswers[i]), true);
                rs.resync(); // the board shows the counts as stored
            }
            rs.moveNext();
        }
        tx.commit();
    }
    state.answeredCount += answered;
    rs.moveFirst();
}

bool SaveScoreRow(SessionState& state, const QDateTime& now) {
    bool written = false;
    try {
        OpenScoreDb(state);
        ScoreBook(*state.scoreDb)
            .append({.subjectCode = state.subjectCode,
                     .mode = state.practiceMode,
                     .bankShortName = state.bankShortName,
                     .chapterLabel = state.chapterLabel,
                     .score = state.score,
                     .correctedScore = state.correctedScore,
                     .plannedCount = state.plannedCount,
                     .answeredCount = state.answeredCount,
                     .timeUsed = state.timeUsedText,
                     .handedIn = now});
        written = true;
    } catch (const StoreError&) {
        written = false;
    }
    try {
        CloseScoreDb(state);
    } catch (const StoreError&) {
    }
    state.answeredCount = 0;
    return written;
}

} // namespace quillon
