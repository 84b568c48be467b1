// The session builders: which rows a session holds, in which order, the
// answer key they load and the board they name (they open none); they write
// nothing to the bank.
#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"

#include "core/practice_session.h"
#include "core/store.h"
#include "core/stores.h"
#include "screens/selection/builders.h"

#include <QTest>

#include <functional>

using namespace quillon;
using namespace quillon::test;

namespace {

struct Fixture : ScreenFixture {
    explicit Fixture(const QList<QuestionSpec>& rows) {
        program.attach(state);
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        insertQuestions(*state.bankDb, QStringLiteral("q"), rows);
        state.bankTable = QStringLiteral("q");
    }
    void counts(int single, int multi, int judge, int indef, int kase) {
        state.rule(QuestionType::Single).count = single;
        state.rule(QuestionType::Multiple).count = multi;
        state.rule(QuestionType::Judge).count = judge;
        state.rule(QuestionType::Indefinite).count = indef;
        state.rule(QuestionType::Case).count = kase;
    }
    QList<int> sessionIds() {
        QList<int> out;
        for (state.sessionRs->moveFirst(); !state.sessionRs->eof(); state.sessionRs->moveNext())
            out << state.sessionRs->value(QStringLiteral("id")).toInt();
        return out;
    }
    // Refuses every write to the question table from here on.
    void refuseWrites() {
        state.bankDb->execute(QStringLiteral("create trigger refuse before update on q"
                                             " begin select raise(abort, 'written'); end"));
    }
};

} // namespace

class TestBuilders : public QObject {
    Q_OBJECT
private slots:
    void practiceOrderAndBoard_data() {
        QTest::addColumn<int>("indef");
        QTest::addColumn<Screen>("board");
        QTest::newRow("single and judge only") << 0 << Screen::CompactPracticeBoard;
        QTest::newRow("with indefinite") << 1 << Screen::PracticeBoard;
    }
    void practiceOrderAndBoard() {
        QFETCH(int, indef);
        QFETCH(Screen, board);
        // Within a type: answered twice and right twice, then never answered (by id), then once and wrong.
        Fixture f({{.id = 1, .tx = 1, .selnum = 2, .rightnum = 1, .da = QStringLiteral("2")},
                   {.id = 2, .tx = 1},
                   {.id = 3, .tx = 1, .selnum = 3, .rightnum = 3},
                   {.id = 4, .tx = 1, .da = QStringLiteral("4")},
                   {.id = 5, .tx = 3},
                   {.id = 6, .tx = 5, .da = QStringLiteral("134")},
                   {.id = 7, .tx = 2, .zh = 2}});
        f.counts(4, 0, 1, indef, 0);
        const SessionBuild build = BuildPractice(f.state);
        QVERIFY(build.built());
        QCOMPARE(build.board, board);
        QVERIFY(f.navigator.asked.isEmpty());
        QCOMPARE(f.state.sessionRs->absolutePosition(), 1);
        const QList<int> expected = indef ? QList<int>{3, 2, 4, 1, 5, 6} : QList<int>{3, 2, 4, 1, 5};
        QCOMPARE(f.sessionIds(), expected);
        QCOMPARE(f.state.questionCount, static_cast<int>(expected.size()));
        QCOMPARE(f.state.correctAnswers[3], QStringLiteral("4"));
        QCOMPARE(f.state.correctAnswers[4], QStringLiteral("2"));
        QCOMPARE(f.state.givenAnswers.size(), f.state.questionCount);
        QCOMPARE(f.state.questionTypes, indef ? (QList<int>{1, 1, 1, 1, 3, 5}) : (QList<int>{1, 1, 1, 1, 3}));
        QCOMPARE(f.state.wideBoard, indef > 0);
    }

    void chapterOrPaperAndHistoryNarrowTheSession_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("chapter 3, marked") << static_cast<int>(ListKind::Chapters) << QList<int>{4, 1};
        QTest::newRow("paper 3, marked") << static_cast<int>(ListKind::Papers) << QList<int>{3};
    }
    void chapterOrPaperAndHistoryNarrowTheSession() {
        QFETCH(int, list);
        QFETCH(QList<int>, expected);
        Fixture f({{.id = 1, .tx = 2, .zh = 3, .bz = 1},
                   {.id = 2, .tx = 2, .zh = 3},
                   {.id = 3, .tx = 2, .zh = 1, .bz = 1, .th = 3},
                   {.id = 4, .tx = 1, .zh = 3, .bz = 1},
                   {.id = 5, .tx = 3, .zh = 3, .bz = 1, .th = 3}}); // a type not ordered
        f.state.selection = {.list = static_cast<ListKind>(list), .entry = 3, .history = HistoryFilter::Marked};
        f.counts(1, 1, 0, 0, 0);
        const SessionBuild build = BuildChapterTest(f.state, f.fakes.platform);
        QCOMPARE(build.board, Screen::ExamBoard);
        QCOMPARE(f.sessionIds(), expected);
        QCOMPARE(f.fakes.random.reseeds, 1);
    }

    void redoPassKeepsTheFirstPassTotal() {
        QList<QuestionSpec> rows;
        for (int id = 1; id <= 20; ++id)
            rows << QuestionSpec{.id = id, .tx = id % 2 ? 1 : 3};
        Fixture f(rows);
        f.counts(10, 0, 10, 0, 0);
        BuildPractice(f.state);
        QCOMPARE(f.state.questionCount, 20);
        // Sixteen answered right at the first try; 4, 7, 12 and 19 wrong or not at all.
        PracticeSession practice(f.state);
        for (f.state.sessionRs->moveFirst(); !f.state.sessionRs->eof(); f.state.sessionRs->moveNext()) {
            const int id = f.state.sessionRs->value(QStringLiteral("id")).toInt();
            if (id != 19)
                QVERIFY(practice.answer(QList<int>{4, 7, 12}.contains(id) ? QStringLiteral("2") : QStringLiteral("1"))
                            .stored);
        }
        const SessionBuild redo = BuildPracticeRedo(f.state);
        QCOMPARE(f.sessionIds(), (QList<int>{7, 19, 4, 12}));
        QCOMPARE(f.state.questionCount, 20);
        QCOMPARE(f.state.givenAnswers.size(), 4);
        QCOMPARE(f.state.correctAnswers.size(), 4);
        QCOMPARE(redo.board, Screen::CompactPracticeBoard);
    }

    void mockDrawNeverRepeatsARow() {
        QList<QuestionSpec> rows;
        for (int id = 1; id <= 6; ++id)
            rows << QuestionSpec{.id = id, .tx = 1};
        rows << QuestionSpec{.id = 7, .tx = 3} << QuestionSpec{.id = 8, .tx = 3};
        Fixture f(rows);
        f.counts(3, 0, 2, 0, 0);
        // Draws pick the 6th, then the 1st, then the 3rd of the rows left; the random
        // value just below 1 must still pick the last row left.
        f.fakes.random.values = {0.99, 0.0, 0.5, 0.9999999, 0.9999999};
        const SessionBuild build = BuildMockExam(f.state, f.fakes.platform);
        QCOMPARE(f.sessionIds(), (QList<int>{1, 4, 6, 7, 8}));
        QCOMPARE(f.state.questionCount, 5);
        QCOMPARE(build.board, Screen::ExamBoard);
        QVERIFY(f.navigator.asked.isEmpty());
    }

    void mockDrawTakesEveryRowWhenTheCountEqualsTheRows() {
        QList<QuestionSpec> rows;
        for (int id = 1; id <= 5; ++id)
            rows << QuestionSpec{.id = id, .tx = 2};
        Fixture f(rows);
        f.counts(0, 5, 0, 0, 0);
        f.fakes.random.values = {0.3, 0.3, 0.3, 0.3, 0.3};
        BuildMockExam(f.state, f.fakes.platform);
        QCOMPARE(f.sessionIds(), (QList<int>{1, 2, 3, 4, 5}));
    }

    // A session owns its rows: building one writes nothing to the bank, and
    // flags an older release left (or any stray value) play no part.
    void buildingWritesNothingToTheBank() {
        const std::function<SessionBuild(Fixture&)> builds[] = {
            [](Fixture& f) { return BuildPractice(f.state); },
            [](Fixture& f) { return BuildChapterTest(f.state, f.fakes.platform); },
            [](Fixture& f) { return BuildMockExam(f.state, f.fakes.platform); },
            [](Fixture& f) { return BuildWrongBookPractice(f.state); },
            [](Fixture& f) { return BuildPracticeOfQuestions(f.state, {2}); }};
        for (const auto& build : builds) {
            Fixture f({{.id = 1, .tx = 1, .zh = 2}, {.id = 2, .tx = 1}, {.id = 3, .tx = 3}, {.id = 4, .tx = 2}});
            f.state.bankDb->execute(QStringLiteral("update q set havesel=1 where id in (1, 3)"));
            f.state.bankDb->execute(QStringLiteral("update q set havesel=-1 where id=4"));
            f.state.bankDb->execute(QStringLiteral("update q set wrongbook=1 where id in (1, 2)"));
            f.refuseWrites();
            f.state.selection.entry = 1;
            f.counts(1, 0, 0, 0, 0);
            f.fakes.random.values = {0.99}; // the mock exam draws the later of the two single-choice rows
            const SessionBuild built = build(f);
            QVERIFY2(built.built(), qPrintable(built.failure));
            QCOMPARE(f.sessionIds(), QList<int>{2});
        }
    }

    void aFailedBuildReportsWhy() {
        Fixture f({{.id = 1, .tx = 1}, {.id = 2, .tx = 1}});
        f.state.bankDb->execute(QStringLiteral("drop table q"));
        f.counts(1, 0, 0, 0, 0);
        const SessionBuild build = BuildPractice(f.state);
        QVERIFY(!build.built());
        QVERIFY(!build.failure.isEmpty());
        QVERIFY_THROWS_EXCEPTION(StoreError, openSession(f.ctx, build));
        QVERIFY(f.navigator.asked.isEmpty());
    }

    // A practice on a write-protected store opens (building writes nothing),
    // and its first answer says that it could not be stored.
    void aReadOnlyStoreStillOpensAPractice() {
        Fixture f({{.id = 1, .tx = 1}});
        openStoresReadOnlyForTesting(true);
        OpenBankDb(f.state);
        openStoresReadOnlyForTesting(false);
        f.counts(1, 0, 0, 0, 0);
        const SessionBuild build = BuildPractice(f.state);
        QVERIFY2(build.built(), qPrintable(build.failure));
        QVERIFY(!PracticeSession(f.state).answer(QStringLiteral("1")).stored);
    }
};

QTEST_MAIN(TestBuilders)
#include "test_builders.moc"
