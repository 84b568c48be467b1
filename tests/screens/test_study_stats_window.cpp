// The 学习统计 window: its empty state, its weak-point list and 练这些, which
// builds a practice of exactly the listed 考点's questions; and that builder.
#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "core/score_book.h"
#include "core/settings.h"
#include "core/stores.h"
#include "screens/exam/study_stats_window.h"
#include "screens/selection/builders.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <QTreeWidget>
#include <algorithm>

using namespace quillon;
using namespace quillon::test;

namespace {

struct Fixture : ScreenFixture {
    Fixture() {
        program.attach(state);
        state.subjectCode = QStringLiteral("jj");
        program.createScoreStore();
        auto bank = program.createBankStore(QStringLiteral("q"));
        bank->execute(QStringLiteral("insert into zhangjj values (1,'基础练习',0,'qlist','基础练习','q',0)"));
        bank->execute(QStringLiteral("insert into zhang values (1,'qlist','第一章 总论')"));
    }
    // Questions with their 考点 and history: {id, tx, answers, right, zsd}.
    void questions(const QList<std::tuple<int, int, int, int, QString>>& rows) {
        auto bank = Connection::open(program.bankPath(), databasePassword());
        for (const auto& [id, tx, answers, right, zsd] : rows) {
            insertQuestions(*bank, QStringLiteral("q"),
                            {{.id = id, .tx = tx, .selnum = answers + 1.0, .rightnum = right + 1.0}});
            bank->execute(QStringLiteral("update q set zsd=? where id=?"), {zsd, id});
        }
    }
    QList<int> sessionIds() { return test::sessionIds(state, IdOrder::Sorted); }
};

// The window reads in the background; this waits until its figures are painted.
bool figuresOf(StudyStatsWindow& w) {
    if (w.figuresShown())
        return true;
    QSignalSpy read(&w, &StudyStatsWindow::figuresRead);
    return read.wait(20000);
}

} // namespace

class TestStudyStatsWindow : public QObject {
    Q_OBJECT
private slots:
    void emptyStoresSayWhatToDo() {
        Fixture f;
        StudyStatsWindow w(f.ctx);
        w.show();
        QVERIFY(figuresOf(w));
        QVERIFY(control<Label>(&w, "trendViewEmpty")->isVisible());
        QCOMPARE(control<Label>(&w, "trendViewEmpty")->text(), QStringLiteral("还没有考试记录，先做一套全真模拟吧"));
        QVERIFY(!control<QChartView>(&w, "trendView")->isVisible());
        QVERIFY(control<Label>(&w, "chapterViewEmpty")->isVisible());
        QVERIFY(control<Label>(&w, "chapterViewEmpty")->text().startsWith(QStringLiteral("还没有答题记录")));
        QVERIFY(control<Label>(&w, "weakEmpty")->isVisible());
        QCOMPARE(control<QTreeWidget>(&w, "weakList")->topLevelItemCount(), 0);
        QVERIFY(!control<QPushButton>(&w, "practiseWeakButton")->isEnabled());
        QVERIFY(control<Label>(&w, "dailyViewEmpty")->isVisible());
        QVERIFY(f.navigator.asked.isEmpty());
    }

    // The window is on screen, saying that it reads, before the figures come;
    // nothing can be started from it until they do.
    void theFrameShowsBeforeTheFigures() {
        Fixture f;
        f.questions({{1, 1, 4, 1, QStringLiteral("票据")}});
        StudyStatsWindow w(f.ctx);
        w.show();
        QVERIFY(!w.figuresShown());
        QCOMPARE(control<Label>(&w, "trendViewEmpty")->text(), QStringLiteral("正在读取学习记录……"));
        QVERIFY(!control<QPushButton>(&w, "practiseWeakButton")->isEnabled());
        QVERIFY(!control<QComboBox>(&w, "bankBox")->isEnabled());
        QVERIFY(figuresOf(w));
        QVERIFY(control<QPushButton>(&w, "practiseWeakButton")->isEnabled());
        QCOMPARE(control<QComboBox>(&w, "bankBox")->count(), 1);
    }

    // A store that cannot be read is reported, and the window does not stay empty.
    void anUnreadableStoreIsReported() {
        Fixture f;
        QFile::remove(f.program.scorePath());
        auto* w = new StudyStatsWindow(f.ctx);
        QPointer<StudyStatsWindow> alive(w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(figuresOf(*w));
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QVERIFY(f.fakes.messages.shown[0].text.contains(QStringLiteral("score.dat")));
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void chartsShowOnceThereIsHistory() {
        Fixture f;
        f.questions({{1, 1, 4, 1, QStringLiteral("票据")}});
        {
            auto score = Connection::open(f.program.scorePath(), databasePassword());
            ScoreBook(*score).append({.mode = QStringLiteral("全真模拟"),
                                      .bankShortName = QStringLiteral("基础练习"),
                                      .score = 66,
                                      .answeredCount = 55,
                                      .handedIn = f.fakes.clock.when.addDays(-1)});
        }
        StudyStatsWindow w(f.ctx);
        w.show();
        QVERIFY(figuresOf(w));
        for (Label* empty : {control<Label>(&w, "trendViewEmpty"), control<Label>(&w, "chapterViewEmpty"),
                             control<Label>(&w, "typeViewEmpty"), control<Label>(&w, "dailyViewEmpty"),
                             control<Label>(&w, "weakEmpty")})
            QVERIFY2(!empty->isVisible(), qPrintable(empty->objectName()));
        QVERIFY(control<QChartView>(&w, "trendView")->isVisible() && control<QChartView>(&w, "trendView")->chart());
        QCOMPARE(control<QChartView>(&w, "trendView")->chart()->series().size(), 1);
        QCOMPARE(control<QTreeWidget>(&w, "weakList")->topLevelItem(0)->text(1), QStringLiteral("25%"));
    }

    void practiseTheListedPointsOnly() {
        Fixture f;
        f.questions({{1, 1, 3, 0, QStringLiteral("票据")},
                     {2, 1, 0, 0, QStringLiteral("票据")}, // never answered, but of a listed point
                     {3, 3, 3, 1, QStringLiteral("支票")},
                     {4, 1, 2, 0, QStringLiteral("汇票")},   // fewer than 3 answers: not listed
                     {5, 2, 5, 5, QStringLiteral("本票")},   // mastered: not listed
                     {6, 2, 3, 2, QStringLiteral("本票")}}); // 7 of 8 right over both questions
        f.state.practiceMode = QStringLiteral("章节测试");
        StudyStatsWindow w(f.ctx);
        w.show();
        QVERIFY(figuresOf(w));
        QCOMPARE(control<QTreeWidget>(&w, "weakList")->topLevelItemCount(), 2);
        QCOMPARE(control<QTreeWidget>(&w, "weakList")->topLevelItem(0)->text(0), QStringLiteral("票据"));
        QCOMPARE(w.focusWidget(), control<QPushButton>(&w, "practiseWeakButton"));
        QTest::keyClick(control<QPushButton>(&w, "practiseWeakButton"), Qt::Key_Return);
        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::CompactPracticeBoard});
        QCOMPARE(f.sessionIds(), (QList<int>{1, 2, 3}));
        QCOMPARE(f.state.questionCount, 3);
        QCOMPARE(f.state.bankTable, QStringLiteral("q"));
        QCOMPARE(f.state.bankShortName, QStringLiteral("基础练习"));
        QCOMPARE(f.state.practiceMode, QStringLiteral("薄弱考点练习"));
        // Straight from the main board: the boards still get the key to decode question texts with.
        QCOMPARE(f.state.questionKey, textKey());
        QCOMPARE(f.state.explanationKey, textKey());
        QVERIFY(f.fakes.messages.shown.isEmpty());
    }

    // Every point answered often enough is mastered: the list says so instead of filling up.
    void noWeakPointSaysSo() {
        Fixture f;
        f.questions({{1, 1, 5, 4, QStringLiteral("票据")}, {2, 1, 3, 3, QStringLiteral("支票")}});
        StudyStatsWindow w(f.ctx);
        w.show();
        QVERIFY(figuresOf(w));
        QCOMPARE(control<QTreeWidget>(&w, "weakList")->topLevelItemCount(), 0);
        QVERIFY(control<Label>(&w, "weakEmpty")->isVisible());
        QCOMPARE(control<Label>(&w, "weakEmpty")->text(),
                 QStringLiteral("答满3次的2个考点正确率都已达到80%，暂时没有薄弱考点"));
        QVERIFY(!control<QPushButton>(&w, "practiseWeakButton")->isEnabled());
    }

    void escapeCloses() {
        Fixture f;
        auto* w = new StudyStatsWindow(f.ctx);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QPointer<StudyStatsWindow> alive(w);
        QTest::keyClick(control<QTreeWidget>(w, "weakList"), Qt::Key_Escape);
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void builderTakesExactlyTheGivenRows_data() {
        QTest::addColumn<QList<int>>("picked");
        QTest::addColumn<Screen>("board");
        QTest::newRow("choice questions") << QList<int>{4, 1} << Screen::CompactPracticeBoard;
        QTest::newRow("with an indefinite question") << QList<int>{2, 3} << Screen::PracticeBoard;
    }
    void builderTakesExactlyTheGivenRows() {
        QFETCH(QList<int>, picked);
        QFETCH(Screen, board);
        Fixture f;
        const QString a = QStringLiteral("a"), b = QStringLiteral("b");
        f.questions({{1, 1, 0, 0, a}, {2, 5, 0, 0, a}, {3, 1, 2, 1, b}, {4, 3, 0, 0, b}, {5, 1, 0, 0, a}});
        OpenBankDb(f.state);
        f.state.bankTable = QStringLiteral("q");
        f.state.bankDb->execute(QStringLiteral("update q set havesel=1 where id=5")); // a stale flag plays no part
        std::vector<qint64> rows;
        for (int id : picked)
            rows.push_back(f.state.bankDb->scalar(QStringLiteral("select rowid from q where id=?"), {id}));
        const SessionBuild build = BuildPracticeOfQuestions(f.state, rows);
        QVERIFY(build.built());
        QCOMPARE(build.board, board);
        QCOMPARE(f.state.sessionRs->absolutePosition(), 1);
        QList<int> sorted = picked;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(f.sessionIds(), sorted);
        QCOMPARE(f.state.questionCount, static_cast<int>(picked.size()));
        QCOMPARE(f.state.correctAnswers.size(), static_cast<int>(picked.size()));
    }

    void builderRefusesAnEmptyList() {
        Fixture f;
        OpenBankDb(f.state);
        f.state.bankTable = QStringLiteral("q");
        const SessionBuild build = BuildPracticeOfQuestions(f.state, {});
        QVERIFY(!build.built());
        QVERIFY(!build.failure.isEmpty());
        QVERIFY(!f.state.sessionRs);
    }
};

QTEST_MAIN(TestStudyStatsWindow)
#include "test_study_stats_window.moc"
