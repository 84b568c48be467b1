#include "core/scoring.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/stores.h"
#include "testsupport.h"

#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

// A session of `codes.size()` questions; `given` uses '.' for an unanswered position.
void setAnswers(SessionState& s, const QStringList& codes, const QStringList& given) {
    s.questionCount = static_cast<int>(codes.size());
    s.correctAnswers.resize(s.questionCount);
    s.givenAnswers.resize(s.questionCount);
    for (int i = 1; i <= s.questionCount; ++i) {
        s.correctAnswers[i] = codes[i - 1];
        s.givenAnswers[i] = given[i - 1] == QLatin1String(".") ? QString() : given[i - 1];
    }
}

// n positions with code "1", the first `right` answered right, the rest answered "2".
void rightOutOf(SessionState& s, int right, int n) {
    QStringList codes, given;
    for (int i = 0; i < n; ++i) {
        codes << QStringLiteral("1");
        given << (i < right ? QStringLiteral("1") : QStringLiteral("2"));
    }
    setAnswers(s, codes, given);
}

} // namespace

class TestScoring : public QObject {
    Q_OBJECT

private slots:
    void firstCorrectRate_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("rate");
        // Each of the first four came out one point low when divided first in floating point.
        QTest::newRow("57 of 100") << 57 << 100 << 57;
        QTest::newRow("29 of 50") << 29 << 50 << 58;
        QTest::newRow("29 of 100") << 29 << 100 << 29;
        QTest::newRow("58 of 100") << 58 << 100 << 58;
        QTest::newRow("2 of 3 rounds down") << 2 << 3 << 66;
        QTest::newRow("none") << 0 << 7 << 0;
        QTest::newRow("all") << 7 << 7 << 100;
        QTest::newRow("no questions") << 0 << 0 << 0;
    }
    void firstCorrectRate() {
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(int, rate);
        SessionState s;
        rightOutOf(s, right, total);
        QCOMPARE(FirstCorrectRate(s), rate);
        QCOMPARE(percentOf(right, total), rate);
    }

    void scoresShowAtMostTwoDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("half") << 87.5 << "87.5";
        QTest::newRow("float residue") << static_cast<double>(6.9000015f) << "6.9";
        QTest::newRow("quarter") << 0.25 << "0.25";
        QTest::newRow("third") << 1.0 / 3 << "0.33";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void scoresShowAtMostTwoDecimals() {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(scoreText(value), shown);
    }

    // 23 right answers of 0.3 points: single precision showed 6.9000015.
    void pointSumsAreExact() {
        SessionState s;
        rightOutOf(s, 23, 23);
        s.rule(QuestionType::Single).count = 23;
        s.rule(QuestionType::Single).points = 0.3;
        QCOMPARE(ExamScore(s), 6.9);
        QCOMPARE(scoreText(ExamScore(s)), QStringLiteral("6.9"));
    }

    // Each question earns the points of its own type, whatever the counts say:
    // a paper holds every type even when its counts came from other choices.
    void examScoreUsesEachQuestionsType() {
        SessionState s;
        setAnswers(
            s,
            {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("24")},
            {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("1"), QStringLiteral("1"),
             QStringLiteral("24")});
        s.questionTypes = {1, 2, 3, 4, 5};      // type 4 has no points
        s.rule(QuestionType::Single).count = 5; // counts that do not match the rows change nothing
        s.rule(QuestionType::Single).points = 1;
        s.rule(QuestionType::Multiple).points = 2;
        s.rule(QuestionType::Judge).points = 10;
        s.rule(QuestionType::Indefinite).points = 4;
        s.judgePenalty = 0.5;
        QCOMPARE(ExamScore(s), 1.0 + 2 + 4); // the wrong judge answer floors its block at 0
    }

    void answersCompareExactly() {
        SessionState s;
        setAnswers(s, {QStringLiteral("13"), QString(), QStringLiteral("2")},
                   {QStringLiteral("31"), QStringLiteral("."), QStringLiteral("2 ")});
        QCOMPARE(FirstCorrectRate(s), 0);
    }

    // A key the store holds empty (a damaged row) is never matched by a blank answer.
    void emptyAnswersAreNeverRight() {
        SessionState s;
        setAnswers(s, {QString(), QString(), QString()},
                   {QStringLiteral("."), QStringLiteral("."), QStringLiteral(".")});
        s.rule(QuestionType::Single).count = 1;
        s.rule(QuestionType::Judge).count = 1;
        s.rule(QuestionType::Indefinite).count = 1;
        s.rule(QuestionType::Single).points = 2;
        s.rule(QuestionType::Judge).points = 1;
        s.rule(QuestionType::Indefinite).points = 2;
        s.partialCredit = 0.5;
        s.isMockExam = true;
        QCOMPARE(FirstCorrectRate(s), 0);
        QCOMPARE(ExamScore(s), 0.0);
        QCOMPARE(answerPoints(5, QString(), QString(), 2, 0.5), 0.0);
        QVERIFY(!earnsPartialCreditAt(s, 3));
    }

    void examScore_data() {
        QTest::addColumn<int>("singleRight");
        QTest::addColumn<QString>("judge"); // R right, W wrong, . empty
        QTest::addColumn<double>("penalty");
        QTest::addColumn<double>("expected");
        QTest::newRow("6 right 4 wrong, penalty 0.5") << 2 << "RRRRRRWWWW" << 0.5 << 4.0 + 4.0;
        QTest::newRow("2 right 8 wrong floors the judge block only") << 2 << "RRWWWWWWWW" << 0.5 << 4.0;
        QTest::newRow("empty judge answers cost nothing") << 0 << "RR........" << 0.5 << 2.0;
        QTest::newRow("no penalty: wrong costs nothing") << 1 << "RWWWWWWWWW" << 0.0 << 2.0 + 1.0;
    }
    void examScore() {
        QFETCH(int, singleRight);
        QFETCH(QString, judge);
        QFETCH(double, penalty);
        QFETCH(double, expected);
        SessionState s;
        // Two single questions (2 points) then ten judge questions (1 point).
        QStringList codes{QStringLiteral("1"), QStringLiteral("2")}, given;
        given << (singleRight >= 1 ? QStringLiteral("1") : QStringLiteral("3"))
              << (singleRight >= 2 ? QStringLiteral("2") : QStringLiteral("3"));
        for (QChar c : judge) {
            codes << QStringLiteral("1");
            given << (c == u'R' ? QStringLiteral("1") : c == u'W' ? QStringLiteral("2") : QStringLiteral("."));
        }
        setAnswers(s, codes, given);
        s.rule(QuestionType::Single).count = 2;
        s.rule(QuestionType::Judge).count = 10;
        s.rule(QuestionType::Single).points = 2;
        s.rule(QuestionType::Judge).points = 1;
        s.judgePenalty = penalty;
        QCOMPARE(ExamScore(s), expected);
    }

    void partialCredit_data() {
        QTest::addColumn<int>("tx");
        QTest::addColumn<QString>("given");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("partly");
        // The key is 134 (A, C, D) throughout.
        const struct {
            const char* name;
            int tx;
            const char* given;
            double credit, points, expected;
            bool partly;
        } rows[] = {
            {"exact", 2, "134", 0.5, 2, 2, false},
            {"exact, no partial credit", 5, "134", 0, 1.5, 1.5, false},
            {"one of three", 2, "3", 0.5, 2, 0.5, true},
            {"two of three", 5, "14", 0.5, 1.5, 1, true},
            {"two of three, all or nothing", 2, "14", 0, 2, 0, true},
            {"credit capped at the points", 5, "13", 1, 1.5, 1.5, true},
            {"superset", 2, "1234", 0.5, 2, 0, false},
            {"one wrong option", 5, "12", 0.5, 1.5, 0, false},
            {"only a wrong option", 2, "2", 0.5, 2, 0, false},
            {"empty", 2, "", 0.5, 2, 0, false},
            {"single choice gets no partial credit", 1, "1", 0.5, 2, 0, false},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.tx << QString::fromLatin1(r.given) << r.credit << r.points << r.expected
                                  << r.partly;
    }

    void partialCredit() {
        QFETCH(int, tx);
        QFETCH(QString, given);
        QFETCH(double, credit);
        QFETCH(double, points);
        QFETCH(double, expected);
        QFETCH(bool, partly);
        const QString key = QStringLiteral("134");
        QCOMPARE(isPartlyRight(tx, given, key), partly);
        SessionState s;
        // The question under test sits between a right single and a wrong judge answer.
        setAnswers(s, {QStringLiteral("1"), key, QStringLiteral("1")},
                   {QStringLiteral("1"), given, QStringLiteral("2")});
        s.questionTypes = {1, tx, 3};
        s.rule(QuestionType::Single).points = 1;
        s.rule(QuestionType::Multiple).points = points;
        s.rule(QuestionType::Indefinite).points = points;
        s.rule(QuestionType::Judge).points = 1;
        s.judgePenalty = 0.5;
        s.partialCredit = credit;
        QCOMPARE(ExamScore(s), 1 + expected);
    }

    void partialCreditSumsToHundredths() {
        SessionState s;
        // Seven multiple questions, each half right at 0.3 per option: 7 * 0.3 = 2.1, not 2.0999999.
        QStringList keys, given;
        for (int i = 0; i < 7; ++i) {
            keys << QStringLiteral("12");
            given << QStringLiteral("2");
        }
        setAnswers(s, keys, given);
        s.rule(QuestionType::Multiple).count = 7;
        s.rule(QuestionType::Multiple).points = 2;
        s.partialCredit = 0.3;
        QCOMPARE(ExamScore(s), 2.1);
    }

    void examScoreBlocksFollowSessionOrder() {
        SessionState s;
        // 1 single, 1 multiple, 0 judge, 2 indefinite, 1 case.
        setAnswers(
            s,
            {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("2"), QStringLiteral("24"), QStringLiteral("1")},
            {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1")});
        s.rule(QuestionType::Single).count = 1;
        s.rule(QuestionType::Multiple).count = 1;
        s.rule(QuestionType::Indefinite).count = 2;
        s.rule(QuestionType::Case).count = 1;
        s.rule(QuestionType::Single).points = 1;
        s.rule(QuestionType::Multiple).points = 2;
        s.rule(QuestionType::Indefinite).points = 4;
        s.rule(QuestionType::Case).points = 8;
        QCOMPARE(ExamScore(s), 1.0 + 2 + 4 + 8);
        s.rule(QuestionType::Case).count = 3; // counts beyond the session score nothing rather than fail
        QCOMPARE(ExamScore(s), 15.0);
    }

    void updateHistoryCountersCountsAnsweredQuestions() {
        TempProgram program;
        auto db = program.createBankStore();
        insertQuestions(
            *db, QStringLiteral("q"),
            {{1, 1, 1, 1, QStringLiteral("1")}, {2, 1, 3, 2, QStringLiteral("2")}, {3, 2, 1, 1, QStringLiteral("13")}});
        SessionState s;
        program.attach(s);
        OpenBankDb(s);
        s.bankTable = QStringLiteral("q");
        s.sessionRs = s.bankDb->openRecordset(QStringLiteral("select * from q order by tx,id"), CursorType::Static,
                                              LockType::Pessimistic);
        setAnswers(s, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("13")},
                   {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral(".")});
        s.answeredCount = 4; // counts on from where it stands
        UpdateHistoryCounters(s);
        QCOMPARE(s.answeredCount, 6);
        QCOMPARE(s.sessionRs->absolutePosition(), 1);
        auto rows = db->query(QStringLiteral("select selnum, rightnum from q order by id"));
        const QList<QPair<int, int>> expected{{2, 2}, {4, 2}, {1, 1}};
        for (const auto& [sel, right] : expected) {
            QCOMPARE(rows->value(0).toInt(), sel);
            QCOMPARE(rows->value(1).toInt(), right);
            rows->moveNext();
        }
    }

    void updateHistoryCountersIsAllOrNothing() {
        TempProgram program;
        auto db = program.createBankStore();
        insertQuestions(*db, QStringLiteral("q"), {{1, 1}, {2, 1}, {3, 1}});
        db->execute(QStringLiteral("create trigger refuse before update of selnum on q when old.id = 3"
                                   " begin select raise(abort, 'disk full'); end"));
        SessionState s;
        program.attach(s);
        OpenBankDb(s);
        s.bankTable = QStringLiteral("q");
        s.sessionRs = s.bankDb->openRecordset(QStringLiteral("select * from q order by id"), CursorType::Static,
                                              LockType::Pessimistic);
        setAnswers(s, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
                   {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
        QVERIFY_THROWS_EXCEPTION(StoreError, UpdateHistoryCounters(s));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from q where selnum > 1")), 0);
        QCOMPARE(s.answeredCount, 0);
    }

    void saveScoreRowKeepsQuotesAndOrdersByTime() {
        TempProgram program;
        program.createScoreStore();
        SessionState s;
        program.attach(s);
        s.practiceMode = QStringLiteral("章节练习");
        s.bankShortName = QStringLiteral("会计's 基础");
        s.chapterLabel = QStringLiteral("第三章 '支付结算'");
        s.score = 87.5;
        s.correctedScore = 0.1;
        s.plannedCount = 40;
        s.answeredCount = 38;
        s.timeUsedText = QStringLiteral("0:05:07");
        // Written out of order, across a month (9 vs 10) and a year boundary.
        const QList<QDateTime> moments{
            QDateTime(QDate(2026, 9, 30), QTime(23, 0, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)),
            QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2026, 10, 1), QTime(8, 0, 0))};
        for (const QDateTime& when : moments) {
            s.answeredCount = 38;
            QVERIFY(SaveScoreRow(s, when));
            QCOMPARE(s.answeredCount, 0);
            QVERIFY(!s.scoreDb);
        }
        auto db = Connection::open(program.scorePath(), databasePassword());
        auto rows = db->query(QStringLiteral("select * from score order by  交卷时间 desc "));
        QCOMPARE(rows->recordCount(), 4);
        QCOMPARE(rows->fieldName(8), QStringLiteral("交卷时间"));
        QCOMPARE(rows->value(QStringLiteral("考试科目")).toString(), s.bankShortName);
        QCOMPARE(rows->value(QStringLiteral("章节号")).toString(), s.chapterLabel);
        QCOMPARE(rows->value(QStringLiteral("成绩")).toDouble(), 87.5);
        QCOMPARE(rows->value(QStringLiteral("订正")).toDouble(), 0.1);
        QCOMPARE(rows->value(QStringLiteral("已答")).toInt(), 38);
        QCOMPARE(rows->value(QStringLiteral("用时")).toString(), s.timeUsedText);
        const QList<QDateTime> newestFirst{moments[1], moments[2], moments[3], moments[0]};
        for (const QDateTime& when : newestFirst) {
            QCOMPARE(rows->value(QStringLiteral("交卷时间")).toDateTime(), when);
            rows->moveNext();
        }
    }

    void saveScoreRowReportsAMissingStoreAndGoesOn() {
        TempProgram program; // no score store
        SessionState s;
        program.attach(s);
        s.answeredCount = 3;
        QVERIFY(!SaveScoreRow(s, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))));
        QCOMPARE(s.answeredCount, 0);
        QVERIFY(!s.scoreDb);
    }
};

QTEST_GUILESS_MAIN(TestScoring)
#include "test_scoring.moc"
