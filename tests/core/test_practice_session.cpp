// A practice's rules without a window: first answers count and write the
// row's history once, a bank that cannot be written loses the history but not
// the counts, the header names the type, and finishing writes one score row or
// says that it could not.
#include "core/practice_session.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

struct Fixture {
    TempProgram program;
    SessionState state;

    // Questions 1..n of type `tx`, all answered right by "1"; the session stands on the first.
    explicit Fixture(int n, int tx = 1) {
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        QList<QuestionSpec> rows;
        for (int id = 1; id <= n; ++id)
            rows << QuestionSpec{.id = id, .tx = tx};
        insertQuestions(*state.bankDb, QStringLiteral("q"), rows);
        state.sessionRs = state.bankDb->openRecordset(QStringLiteral("select * from q order by id"), CursorType::Keyset,
                                                      LockType::Optimistic);
        state.questionCount = n;
        state.correctAnswers.resize(n + 1);
        state.givenAnswers.resize(n + 1);
        for (int i = 1; i <= n; ++i)
            state.correctAnswers[i] = QStringLiteral("1");
        state.practiceMode = QStringLiteral("章节练习");
        state.bankTable = QStringLiteral("q");
        for (int id = 1; id <= n; ++id)
            state.redoRows.push_back(id); // rowids follow the ids here
    }
    QVariant stored(int id, const char* column) const { return program.storedValue(id, column); }
    QList<QVariantList> scoreRows() const { return program.scoreRows(QStringLiteral("成绩, 已答, 用时")); }
};

} // namespace

class TestPracticeSession : public QObject {
    Q_OBJECT
private slots:
    void aFirstAnswerCountsAndWritesTheHistoryOnce() {
        Fixture f(2);
        PracticeSession practice(f.state);
        const PracticeSession::Mark first = practice.answer(QStringLiteral("1"));
        QVERIFY(first.right && first.first && first.stored);
        QCOMPARE(f.stored(1, "selnum").toInt(), 2);
        QCOMPARE(f.stored(1, "rightnum").toInt(), 2);
        QCOMPARE(f.state.redoRows, (std::vector<qint64>{2})); // right at the first try: no redo
        // A second answer to the same question changes the marks only.
        const PracticeSession::Mark again = practice.answer(QStringLiteral("2"));
        QVERIFY(!again.right && !again.first);
        QCOMPARE(practice.givenAnswer(), QStringLiteral("2"));
        QCOMPARE(f.stored(1, "selnum").toInt(), 2);
        QCOMPARE(f.state.firstTryCount, 1);

        f.state.sessionRs->moveNext();
        const PracticeSession::Mark wrong = practice.answer(QStringLiteral("3"));
        QVERIFY(!wrong.right && wrong.first);
        QCOMPARE(f.stored(2, "selnum").toInt(), 2);
        QCOMPARE(f.stored(2, "rightnum").toInt(), 1);
        QCOMPARE(practice.rate(), 50);
        QVERIFY(!practice.allRight());
    }

    void aBankThatCannotBeWrittenKeepsTheCounts() {
        Fixture f(1);
        PracticeSession practice(f.state);
        f.state.bankDb->execute(QStringLiteral("PRAGMA query_only=1"));
        const PracticeSession::Mark mark = practice.answer(QStringLiteral("1"));
        QVERIFY(mark.right && mark.first && !mark.stored);
        QCOMPARE(practice.rate(), 100);
        QVERIFY(practice.allRight());
        QVERIFY(!practice.mark(true));
    }

    void theHeaderNamesTheTypeAndTheHistory_data() {
        QTest::addColumn<int>("tx");
        QTest::addColumn<QString>("title");
        QTest::newRow("single") << 1 << QStringLiteral("单项选择题");
        QTest::newRow("judge") << 3 << QStringLiteral("判断题");
        QTest::newRow("indefinite") << 5 << QStringLiteral("不定项选择题");
        QTest::newRow("case") << 6 << QStringLiteral("计算分析题");
        QTest::newRow("unknown code") << 9 << QStringLiteral("单项选择题");
    }
    void theHeaderNamesTheTypeAndTheHistory() {
        QFETCH(int, tx);
        QFETCH(QString, title);
        Fixture f(1, tx);
        QCOMPARE(PracticeSession(f.state).header(), title + QStringLiteral(" (试题号1，已做0次，做对0次)"));
    }

    void finishingWritesOneScoreRowAndClosesTheBank() {
        Fixture f(4);
        PracticeSession practice(f.state);
        for (const char* code : {"1", "1", "2"}) {
            practice.answer(QLatin1String(code));
            f.state.sessionRs->moveNext();
        }
        QVERIFY(practice.finish(100, QDateTime(QDate(2026, 12, 12), QTime(9, 0))));
        QCOMPARE(f.scoreRows(), (QList<QVariantList>{{66, 3, QStringLiteral("0:01:40")}}));
        QVERIFY(!f.state.sessionRs);
        QVERIFY(!f.state.bankDb);
    }

    void aScoreRowThatCannotBeWrittenIsSaid() {
        Fixture f(1);
        PracticeSession practice(f.state);
        practice.answer(QStringLiteral("1"));
        // The score store has gone; a folder stands in its place.
        QVERIFY(QFile::remove(f.program.scorePath()));
        QVERIFY(QDir().mkpath(f.program.scorePath()));
        QVERIFY(!practice.finish(5, QDateTime(QDate(2026, 12, 12), QTime(9, 0))));
        QVERIFY(!f.state.sessionRs);
        QVERIFY(!f.state.bankDb);
    }
};

QTEST_GUILESS_MAIN(TestPracticeSession)
#include "test_practice_session.moc"
