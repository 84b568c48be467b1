#include "practice_session.h"

#include "codec.h"
#include "question_bank.h"
#include "question_types.h"
#include "scoring.h"
#include "session.h"
#include "store.h"
#include "stores.h"

namespace quillon {

namespace {

QString fieldText(const Recordset& rs, const QString& name) {
    const QVariant v = rs.value(name);
    return v.isNull() ? QString() : v.toString();
}

// A whole-number history counter less one, as the header shows it.
QString counterText(const QVariant& v) { return QString::number(std::llround(v.toDouble() - 1)); }

} // namespace

QString elapsedTimeText(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int practiceRateOf(int firstRight, int firstTries) {
    if (firstTries <= 0)
        return 0;
    return percentOf(firstRight, firstTries);
}

bool PracticeSession::hasRow() const {
    const Recordset* rs = s_.sessionRs.get();
    return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

int PracticeSession::currentType() const { return hasRow() ? s_.sessionRs->value(QStringLiteral("tx")).toInt() : 0; }

QString PracticeSession::givenAnswer() const {
    return hasRow() ? s_.givenAnswers[s_.sessionRs->absolutePosition()] : QString();
}

QString PracticeSession::correctAnswer() const {
    return hasRow() ? s_.correctAnswers[s_.sessionRs->absolutePosition()] : QString();
}

PracticeSession::Mark PracticeSession::answer(const QString& code) {
    Mark mark;
    if (!hasRow())
        return mark;
    Recordset& rs = *s_.sessionRs;
    s_.currentPos = rs.absolutePosition();
    s_.alreadyAnswered = !s_.givenAnswers[s_.currentPos].isEmpty();
    s_.givenAnswers[s_.currentPos] = code;
    mark.right = isRightAnswer(code, s_.correctAnswers[s_.currentPos]);
    mark.first = !s_.alreadyAnswered;
    if (!mark.first)
        return mark;
    ++s_.firstTryCount;
    ++s_.answeredCount;
    if (mark.right)
        ++s_.firstRightCount;
    // The row's history is written at once, as an increment of what the
    // store holds (one statement), before the learner can do anything else;
    // its place in the wrong-answer book goes with it. The row is then read
    // again so that the header shows the counts as stored.
    const qint64 rowid = rs.rowid();
    if (mark.right)
        std::erase(s_.redoRows, rowid);
    try {
        QuestionBank(*s_.bankDb, s_.bankTable).recordAnswer(rowid, mark.right, !s_.redoPass);
        rs.resync();
    } catch (const StoreError&) {
        mark.stored = false;
    }
    return mark;
}

int PracticeSession::rate() const { return practiceRateOf(s_.firstRightCount, s_.firstTryCount); }

bool PracticeSession::anyAnswered() const { return s_.firstTryCount > 0; }

bool PracticeSession::allRight() const { return s_.firstRightCount >= s_.questionCount; }

QString PracticeSession::header() const {
    if (!hasRow())
        return {};
    const Recordset& rs = *s_.sessionRs;
    const QuestionTypeInfo* type = questionType(rs.value(QStringLiteral("tx")).toInt());
    // A code no bank should hold is shown as a single choice, as it is answered.
    const QString title = caption((type ? *type : questionType(QuestionType::Single)).practiceTitle);
    return title + QStringLiteral(" (试题号") + fieldText(rs, QStringLiteral("id")) + QStringLiteral("，已做") +
           counterText(rs.value(QStringLiteral("selnum"))) + QStringLiteral("次，做对") +
           counterText(rs.value(QStringLiteral("rightnum"))) + QStringLiteral("次)");
}

QString PracticeSession::questionText() const {
    if (!hasRow())
        return {};
    const Recordset& rs = *s_.sessionRs;
    return QString::number(rs.absolutePosition()) + QStringLiteral("、") +
           DecodeText(fieldText(rs, QStringLiteral("tm")), s_.questionKey);
}

QString PracticeSession::explanation() const {
    if (!hasRow())
        return {};
    const Recordset& rs = *s_.sessionRs;
    const QString jx = fieldText(rs, QStringLiteral("jx"));
    return ExplanationText(s_, jx.isEmpty() ? QString() : DecodeText(jx, s_.explanationKey),
                           fieldText(rs, QStringLiteral("zsd")));
}

bool PracticeSession::mark(bool marked) {
    if (!hasRow())
        return true;
    try {
        s_.sessionRs->setValue(QStringLiteral("bz"), marked);
        s_.sessionRs->update();
    } catch (const StoreError&) {
        return false;
    }
    return true;
}

bool PracticeSession::finish(qint64 elapsedSeconds, const QDateTime& now) {
    s_.score = rate();
    s_.correctedScore = 0;
    s_.timeUsedText = elapsedTimeText(elapsedSeconds);
    const bool saved = SaveScoreRow(s_, now);
    s_.score = 0;
    s_.correctedScore = 0;
    try {
        if (s_.sessionRs)
            s_.sessionRs->close();
    } catch (const StoreError&) {
        // The last row's history could not be written; the practice ends all the same.
    }
    s_.sessionRs.reset();
    CloseBankDb(s_);
    return saved;
}

} // namespace quillon
