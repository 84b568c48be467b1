// A practice's rules, without its window: marking an answer, the counts and
// the bank row's history behind the first-correct rate, the header and
// explanation texts of a question, and the end of a practice with its score row.
#pragma once

#include <QDateTime>
#include <QString>

namespace quillon {

struct SessionState;

// h:mm:ss with unpadded hours (307 seconds give 0:05:07).
QString elapsedTimeText(qint64 seconds);

// The first-correct rate in whole percent, floored (29 of 100 give 28).
int practiceRateOf(int firstRight, int firstTries);

class PracticeSession {
public:
    explicit PracticeSession(SessionState& state) : s_(state) {}

    struct Mark {
        bool right = false;
        bool first = false; // the first answer to this question in this pass
        bool stored = true; // false when its history could not be written to the bank
    };

    // True when `sessionRs` stands on a question.
    bool hasRow() const;
    // The current row's stored type code; 0 without a row.
    int currentType() const;

    // Records `code` ("2", "134") as the answer to the current row. A first
    // answer in this pass counts towards the rate and adds to the row's
    // history at once; a repeated one changes the marks only. The first answer
    // of the first pass also moves the row in the wrong-answer book (see
    // question_bank.h); a redo pass's answers do not.
    Mark answer(const QString& code);
    // The answer given to the current row in this pass, if any.
    QString givenAnswer() const;
    QString correctAnswer() const;

    // The first-correct rate so far, and whether every question was right at the first try.
    int rate() const;
    bool anyAnswered() const;
    bool allRight() const;

    // "单项选择 (试题号12，已做2次，做对1次)" for the current row.
    QString header() const;
    // "12、…" for the current row.
    QString questionText() const;
    // The answer letters, then the decoded explanation and the knowledge point.
    QString explanation() const;
    // Marks or unmarks the current row (标记本题); false when it cannot be written.
    bool mark(bool marked);

    // Ends the practice: one score row with the rate and the time used, then
    // closes the session and the bank. Returns false when the score row could
    // not be written; the practice ends all the same.
    bool finish(qint64 elapsedSeconds, const QDateTime& now);

private:
    SessionState& s_;
};

} // namespace quillon
