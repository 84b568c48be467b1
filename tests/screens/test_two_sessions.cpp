// Two windows on one store pair (or two sessions one after another in one
// run): every answer counts, whatever the other session wrote meanwhile; a
// redo pass holds its own practice's rows; a new session's counters start
// from zero.
#include "fakeplatform.h"
#include "screenfixture.h"
#include "testsupport.h"

#include "core/practice_session.h"
#include "core/question_bank.h"
#include "core/scoring.h"
#include "core/store.h"
#include "core/stores.h"
#include "screens/selection/builders.h"

#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

// Single-choice questions 1–4 in chapter 1 and 5–8 in chapter 2, answer "1".
QList<QuestionSpec> twoChapters() {
    QList<QuestionSpec> rows;
    for (int id = 1; id <= 8; ++id)
        rows << QuestionSpec{.id = id, .tx = 1, .zh = id <= 4 ? 1 : 2};
    return rows;
}

// One window: its own session record and its own connection to the shared stores.
struct Window {
    SessionState state;
    FakePlatform fakes;

    explicit Window(const TempProgram& program) {
        program.attach(state);
        OpenBankDb(state);
        state.bankTable = QStringLiteral("q");
        state.bankShortName = QStringLiteral("基础练习");
        state.practiceMode = QStringLiteral("章节练习");
        state.rule(QuestionType::Single).count = 4;
    }
    void practise(int chapter) {
        state.selection = {.list = ListKind::Chapters, .entry = chapter};
        const SessionBuild build = BuildPractice(state);
        QVERIFY2(build.built(), qPrintable(build.failure));
    }
    void chapterTest(int chapter) {
        state.selection = {.list = ListKind::Chapters, .entry = chapter};
        const SessionBuild build = BuildChapterTest(state, fakes.platform);
        QVERIFY2(build.built(), qPrintable(build.failure));
    }
    // Moves the session to question `id`.
    void goTo(int id) {
        for (state.sessionRs->moveFirst(); !state.sessionRs->eof(); state.sessionRs->moveNext())
            if (state.sessionRs->value(QStringLiteral("id")).toInt() == id)
                return;
        QFAIL("the question is not in the session");
    }
    void answer(int id, bool right) {
        goTo(id);
        QVERIFY(PracticeSession(state).answer(right ? QStringLiteral("1") : QStringLiteral("2")).stored);
    }
    QList<int> sessionIds() { return test::sessionIds(state); }
};

struct Pair {
    TempProgram program;
    Pair() {
        program.createScoreStore();
        insertQuestions(*program.createBankStore(QStringLiteral("q")), QStringLiteral("q"), twoChapters());
    }
    // "selnum/rightnum/wrongbook/rightrun" of question `id` as stored.
    QString history(int id) const {
        QStringList parts;
        for (const char* column : {"selnum", "rightnum", "wrongbook", "rightrun"})
            parts << QString::number(program.storedValue(id, column).toInt());
        return parts.join(u'/');
    }
};

} // namespace

class TestTwoSessions : public QObject {
    Q_OBJECT
private slots:
    // Two practices on question 1, their answers interleaved: every answer is
    // in the history, and the book follows the answers in the order given.
    void twoPracticesOnOneQuestion_data() {
        QTest::addColumn<bool>("firstRight");
        QTest::addColumn<bool>("secondRight");
        QTest::addColumn<QString>("history");
        QTest::newRow("both right") << true << true << QStringLiteral("3/3/0/0");
        QTest::newRow("wrong, then right") << false << true << QStringLiteral("3/2/1/1");
        QTest::newRow("right, then wrong") << true << false << QStringLiteral("3/2/1/0");
    }
    void twoPracticesOnOneQuestion() {
        QFETCH(bool, firstRight);
        QFETCH(bool, secondRight);
        QFETCH(QString, history);
        Pair pair;
        Window a(pair.program), b(pair.program);
        a.practise(1);
        b.practise(1); // opened before a's answer, so it read question 1 as never answered
        a.answer(1, firstRight);
        b.answer(1, secondRight);
        QCOMPARE(pair.history(1), history);
        // Each window shows the count as stored, not as read when its practice opened.
        b.goTo(1);
        QCOMPARE(PracticeSession(b.state).header(),
                 QStringLiteral("单项选择题 (试题号1，已做2次，做对%1次)").arg(int(firstRight) + int(secondRight)));
    }

    // An exam handed in long after it started adds its answers to what the
    // store holds then: a practice answer given meanwhile stays.
    void aPracticeAnswerDuringAnExamStays() {
        Pair pair;
        Window exam(pair.program), practice(pair.program);
        exam.chapterTest(1);
        practice.practise(1);
        practice.answer(1, true);
        practice.answer(2, false);
        exam.goTo(1);
        exam.state.givenAnswers[exam.state.sessionRs->absolutePosition()] = QStringLiteral("2");
        exam.goTo(2);
        exam.state.givenAnswers[exam.state.sessionRs->absolutePosition()] = QStringLiteral("1");
        UpdateHistoryCounters(exam.state);
        QCOMPARE(pair.history(1), QStringLiteral("3/2/1/0"));
        QCOMPARE(pair.history(2), QStringLiteral("3/2/1/1"));
        QCOMPARE(pair.history(3), QStringLiteral("1/1/0/0"));
    }

    // A redo pass holds the rows of its own practice not yet right at the
    // first try, whatever sessions another window (or this one) began meanwhile.
    void aRedoPassHoldsItsOwnRows() {
        Pair pair;
        Window a(pair.program), b(pair.program);
        a.practise(1);
        a.answer(1, true);
        a.answer(2, false);
        b.practise(2);
        b.answer(5, false);
        b.chapterTest(2);
        const SessionBuild redo = BuildPracticeRedo(a.state);
        QVERIFY2(redo.built(), qPrintable(redo.failure));
        QCOMPARE(a.sessionIds(), (QList<int>{2, 3, 4}));
        // Right at the first try in the redo pass leaves the next redo pass too.
        a.answer(3, true);
        QVERIFY(BuildPracticeRedo(a.state).built());
        QCOMPARE(a.sessionIds(), (QList<int>{2, 4}));
        QCOMPARE(b.sessionIds(), (QList<int>{5, 6, 7, 8}));
    }

    // A practice of chosen questions after another practice in the same run
    // scores its own answers: five of five right is 100, not 100 * 5 / 9.
    void aPracticeOfChosenQuestionsScoresItsOwnAnswers() {
        Pair pair;
        Window w(pair.program);
        w.practise(1);
        w.answer(1, true);
        w.answer(2, false);
        w.answer(3, false);
        w.answer(4, false);
        QVERIFY(PracticeSession(w.state).finish(60, QDateTime(QDate(2026, 12, 1), QTime(9, 0))));
        OpenBankDb(w.state);
        std::vector<qint64> chosen;
        for (int id = 4; id <= 8; ++id)
            chosen.push_back(w.state.bankDb->scalar(QStringLiteral("select rowid from q where id=?"), {id}));
        w.state.practiceMode = QStringLiteral("薄弱考点练习");
        QVERIFY(BuildPracticeOfQuestions(w.state, chosen).built());
        QCOMPARE(w.state.firstTryCount, 0);
        for (int id = 4; id <= 8; ++id)
            w.answer(id, true);
        QCOMPARE(PracticeSession(w.state).rate(), 100);
        QVERIFY(PracticeSession(w.state).finish(60, QDateTime(QDate(2026, 12, 1), QTime(10, 0))));
        const QList<QVariantList> rows = pair.program.scoreRows(QStringLiteral("练习方式, 成绩, 已答"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QVariantList{QStringLiteral("章节练习"), 25, 4}));
        QCOMPARE(rows[1], (QVariantList{QStringLiteral("薄弱考点练习"), 100, 5}));
    }
};

QTEST_MAIN(TestTwoSessions)
#include "test_two_sessions.moc"
