// Whole cases in sessions: the mock exam draws a case whole or not at all,
// and every session keeps a case's sub-questions together and in order.
#include "fakeplatform.h"
#include "testsupport.h"

#include "core/store.h"
#include "core/stores.h"
#include "screens/selection/builders.h"

#include <QTest>

#include <functional>

using namespace quillon;
using namespace quillon::test;

namespace {

// A case: its key and the ids of its sub-questions.
struct CaseSpec {
    QString key;
    QList<int> ids;
};

struct Bank {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;

    Bank(const QList<QuestionSpec>& rows, const QList<CaseSpec>& cases) {
        program.attach(state);
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        insertQuestions(*state.bankDb, QStringLiteral("q"), rows);
        for (const CaseSpec& c : cases)
            for (int id : c.ids)
                state.bankDb->execute(QStringLiteral("update q set casekey=? where id=?"), {c.key, id});
        state.bankTable = QStringLiteral("q");
    }
    QList<int> sessionIds() {
        QList<int> out;
        for (state.sessionRs->moveFirst(); !state.sessionRs->eof(); state.sessionRs->moveNext())
            out << state.sessionRs->value(QStringLiteral("id")).toInt();
        return out;
    }
};

QList<int> idRange(int first, int last) {
    QList<int> out;
    for (int id = first; id <= last; ++id)
        out << id;
    return out;
}

// Indefinite questions in three cases of 4 (ids 1–12) and three of 5 (13–27).
Bank caseBank() {
    QList<QuestionSpec> rows;
    for (int id = 1; id <= 27; ++id)
        rows << QuestionSpec{.id = id, .tx = 5};
    return Bank(rows, {{QStringLiteral("a"), idRange(1, 4)},
                       {QStringLiteral("b"), idRange(5, 8)},
                       {QStringLiteral("c"), idRange(9, 12)},
                       {QStringLiteral("d"), idRange(13, 17)},
                       {QStringLiteral("e"), idRange(18, 22)},
                       {QStringLiteral("f"), idRange(23, 27)}});
}

} // namespace

class TestCaseSessions : public QObject {
    Q_OBJECT
private slots:
    // The section takes exactly its count whenever whole cases can make it (a
    // greedy draw that took a case of 5 towards 12 could not), else the largest
    // number below it that they can make; a case is never split.
    void mockDrawTakesWholeCases_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("caseSize"); // the subject's; 0: any
        QTest::newRow("12: three cases of 4") << 12 << QList<double>{0.99, 0.99, 0.99} << idRange(1, 12) << 0;
        QTest::newRow("15: three cases of 5") << 15 << QList<double>{0.0, 0.0, 0.0} << idRange(13, 27) << 0;
        // Both sizes fit at first: of the six cases the 0.7 picks the fifth (e); 8 left then takes two of 4.
        QTest::newRow("13: one of 5 and two of 4")
            << 13 << QList<double>{0.7, 0.0, 0.99} << idRange(1, 4) + idRange(9, 12) + idRange(18, 22) << 0;
        // 8: only the cases of 4 fit; uniform over them, the 0.99 picks c, the 0.0 then a.
        QTest::newRow("8: uniform over the cases that fit")
            << 8 << QList<double>{0.99, 0.0} << idRange(1, 4) + idRange(9, 12) << 0;
        // 7 cannot be made: the section stops under at 5, never over.
        QTest::newRow("7: stops under at one case of 5") << 7 << QList<double>{0.5} << idRange(18, 22) << 0;
        QTest::newRow("40: every case") << 40 << QList<double>(6, 0.0) << idRange(1, 27) << 0;
        // With the subject's case size the other cases never come: 12 of cases of 5
        // cannot be made (10 is), and every case of 4 is there for a count of 12.
        QTest::newRow("12 of cases of 5: two of them") << 12 << QList<double>{0.0, 0.0} << idRange(13, 22) << 5;
        QTest::newRow("12 of cases of 4") << 12 << QList<double>{0.0, 0.0, 0.0} << idRange(1, 12) << 4;
        QTest::newRow("40 of cases of 4: only those") << 40 << QList<double>(3, 0.0) << idRange(1, 12) << 4;
    }
    void mockDrawTakesWholeCases() {
        QFETCH(int, count);
        QFETCH(QList<double>, draws);
        QFETCH(QList<int>, expected);
        QFETCH(int, caseSize);
        Bank b = caseBank();
        b.state.caseSize = caseSize;
        b.state.rule(QuestionType::Indefinite).count = count;
        b.state.plannedCount = count;
        b.fakes.random.values = {draws.begin(), draws.end()};
        QVERIFY(BuildMockExam(b.state, b.fakes.platform).built());
        QCOMPARE(b.sessionIds(), expected);
        QCOMPARE(b.state.questionCount, static_cast<int>(expected.size()));
        // The score row's 题量 tells the paper as drawn.
        QCOMPARE(b.state.plannedCount, static_cast<int>(expected.size()));
    }

    // Rows without a case beside cases of the same type still draw one by one.
    void mockDrawTakesLooseRowsOneByOne() {
        Bank b({{.id = 1, .tx = 5}, {.id = 2, .tx = 5}, {.id = 3, .tx = 5}, {.id = 4, .tx = 5}, {.id = 5, .tx = 5}},
               {{QStringLiteral("k"), {2, 3, 4}}});
        b.state.rule(QuestionType::Indefinite).count = 2;
        b.fakes.random.values = {0.99, 0.0};
        BuildMockExam(b.state, b.fakes.platform);
        QCOMPARE(b.sessionIds(), (QList<int>{1, 5}));
    }

    // Every session puts a case's sub-questions next to each other, by id,
    // wherever their own history or ids would scatter them.
    void sessionsKeepCasesTogether_data() {
        QTest::addColumn<int>("session");
        QTest::addColumn<QList<int>>("expected");
        // Practice: case x (1, 3, 6) sorts by its weakest sub-question (3, once wrong),
        // after the never-wrong row 2 and case y, before row 5 (twice wrong).
        QTest::newRow("practice") << 0 << QList<int>{2, 4, 7, 1, 3, 6, 5};
        QTest::newRow("chapter test") << 1 << QList<int>{1, 3, 6, 2, 4, 7, 5};
        QTest::newRow("paper exam") << 2 << QList<int>{1, 3, 6, 2, 4, 7, 5};
        QTest::newRow("redo pass") << 3 << QList<int>{1, 3, 6, 2, 4, 7, 5};
    }
    void sessionsKeepCasesTogether() {
        QFETCH(int, session);
        QFETCH(QList<int>, expected);
        Bank b({{.id = 1, .tx = 5, .th = 1},
                {.id = 2, .tx = 5, .th = 1},
                {.id = 3, .tx = 5, .selnum = 2, .rightnum = 1, .th = 1},
                {.id = 4, .tx = 5, .th = 1},
                {.id = 5, .tx = 5, .selnum = 3, .rightnum = 1, .th = 1},
                {.id = 6, .tx = 5, .th = 1},
                {.id = 7, .tx = 5, .th = 1}},
               {{QStringLiteral("x"), {1, 3, 6}}, {QStringLiteral("y"), {4, 7}}});
        b.state.rule(QuestionType::Indefinite).count = 7;
        const std::function<SessionBuild()> builds[] = {[&] { return BuildPractice(b.state); },
                                                        [&] { return BuildChapterTest(b.state, b.fakes.platform); },
                                                        [&] { return BuildPaperExam(b.state, 1); },
                                                        [&] {
                                                            BuildPractice(b.state);
                                                            b.state.sessionRs->close();
                                                            return BuildPracticeRedo(b.state);
                                                        }};
        QVERIFY(builds[session]().built());
        QCOMPARE(b.sessionIds(), expected);
        QCOMPARE(b.state.questionTypes, QList<int>(7, 5));
        QCOMPARE(b.state.correctAnswers.size(), 7);
    }
};

QTEST_MAIN(TestCaseSessions)
#include "test_case_sessions.moc"
