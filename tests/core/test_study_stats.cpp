// The study statistics: the weakest 考点, accuracy and done share per chapter,
// the score trend per mode and the answers per day, on small stores.
#include "testsupport.h"

#include "core/score_book.h"
#include "core/study_stats.h"

#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

struct Stores {
    TempProgram program;
    std::unique_ptr<Connection> bank = program.createBankStore(QStringLiteral("q"));
    std::unique_ptr<Connection> score = program.createScoreStore();
    BankEntry entry{QStringLiteral("基础练习"), 0,    QStringLiteral("qlist"), QStringLiteral("基础练习"),
                    QStringLiteral("q"),        false};

    Stores() {
        bank->execute(QStringLiteral("insert into zhangjj values (1,'基础练习',0,'qlist','基础练习','q',0)"));
        bank->execute(QStringLiteral("insert into zhang values (1,'qlist','第一章 总论'), (2,'qlist','第二章 会计')"));
    }
    // Question `id` of knowledge point `zsd` in chapter `zh`, answered `answers` times, `right` of them right.
    void question(int id, const QString& zsd, int answers, int right, int zh = 1, int tx = 1) {
        insertQuestions(*bank, QStringLiteral("q"),
                        {{.id = id, .tx = tx, .selnum = answers + 1.0, .rightnum = right + 1.0, .zh = zh}});
        bank->execute(QStringLiteral("update q set zsd=? where id=?"), {zsd, id});
    }
    void scoreRow(const QString& mode, double points, int answered, const QDateTime& when,
                  const QString& bankName = QStringLiteral("基础练习"), const QString& subject = QStringLiteral("jj")) {
        ScoreBook(*score).append({.subjectCode = subject,
                                  .mode = mode,
                                  .bankShortName = bankName,
                                  .score = points,
                                  .answeredCount = answered,
                                  .handedIn = when});
    }
    StudyStats stats() { return StudyStats(*bank, QStringLiteral("jj")); }
};

QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

// Words separated by blanks.
QStringList words(const char* text) { return QString::fromUtf8(text).split(u' '); }

QStringList labels(const QList<AnswerTally>& tallies) {
    QStringList out;
    for (const AnswerTally& t : tallies)
        out << t.label;
    return out;
}

} // namespace

class TestStudyStats : public QObject {
    Q_OBJECT
private slots:
    void weakestPointsOrderTiesAndMinimum() {
        Stores s;
        s.question(1, QStringLiteral("甲"), 2, 0); // two answers only: not yet judged
        s.question(2, QStringLiteral("乙"), 4, 2); // 50 %, 4 answers
        s.question(3, QStringLiteral("丙"), 2, 1); // with 4: 50 %, 4 answers, two questions
        s.question(4, QStringLiteral("丙"), 2, 1);
        s.question(5, QStringLiteral("丁"), 6, 3); // 50 %, 6 answers: first of the 50 % ones
        s.question(6, QStringLiteral("戊"), 3, 0); // exactly 3 answers counts; 0 %
        s.question(7, QStringLiteral("己"), 3, 1); // 1/3 ties 2/6 exactly: more answers first
        s.question(8, QStringLiteral("庚"), 6, 2);
        s.question(9, QString(), 9, 0);             // no 考点: never listed
        s.question(10, QStringLiteral("辛"), 0, 0); // never answered
        // Mastered points never fill the list up, however few are weak: the
        // line lies at 80 %, exactly.
        for (int i = 1; i <= 8; ++i)
            s.question(10 + i, QStringLiteral("点%1").arg(i), 3, 3);
        s.question(19, QStringLiteral("壬"), 5, 4); // 80 %: mastered
        s.question(20, QStringLiteral("癸"), 4, 3); // 75 %: weak
        int judged = 0;
        const QList<WeakPoint> weak = s.stats().weakest(QStringLiteral("q"), &judged);
        QCOMPARE(labels(weak), words("戊 庚 己 丁 丙 乙 癸"));
        QCOMPARE(judged, 16);
        QCOMPARE(weak[4].questions, 2);
        QCOMPARE(weak[4].answers, 4);
        QCOMPARE(weak[4].accuracy(), 50);
        QCOMPARE(weak[1].accuracy(), 33);

        // 练这些 takes every question of the listed points, and only those.
        const std::vector<qint64> rows = s.stats().questionsOf(QStringLiteral("q"), words("丙 戊"));
        QList<int> ids;
        for (qint64 r : rows)
            ids << static_cast<int>(s.bank->scalar(QStringLiteral("select id from q where rowid=?"), {r}));
        QCOMPARE(ids, (QList<int>{3, 4, 6}));
    }

    void chapterAccuracyAndDoneShare() {
        Stores s;
        s.question(1, QStringLiteral("a"), 4, 3, 1);
        s.question(2, QStringLiteral("a"), 0, 0, 1);
        s.question(3, QStringLiteral("a"), 2, 0, 1);
        s.question(4, QStringLiteral("b"), 0, 0, 2);
        s.question(5, QStringLiteral("c"), 1, 1, 3); // a chapter the list does not name
        s.question(6, QStringLiteral("c"), 2, 5, 3); // a damaged row: more right than answers
        const QList<AnswerTally> chapters = s.stats().byEntry(s.entry);
        QCOMPARE(labels(chapters),
                 (QStringList{QStringLiteral("第一章 总论"), QStringLiteral("第二章 会计"), QStringLiteral("第3章")}));
        QCOMPARE(chapters[0].questions, 3);
        QCOMPARE(chapters[0].done, 2);
        QCOMPARE(chapters[0].doneShare(), 66);
        QCOMPARE(chapters[0].answers, 6);
        QCOMPARE(chapters[0].accuracy(), 50);
        QCOMPARE(chapters[1].done, 0);
        QCOMPARE(chapters[1].accuracy(), 0);
        QCOMPARE(chapters[2].answers, 3);
        QCOMPARE(chapters[2].right, 3);
    }

    void trendLinesPerMode() {
        Stores s;
        s.scoreRow(mode::mockExam, 72.5, 55, at("2026-12-03T10:00:00"));
        s.scoreRow(mode::mockExam, 61, 55, at("2026-12-01T10:00:00"));
        s.scoreRow(mode::paperExam, 80, 55, at("2026-12-02T10:00:00"));
        s.scoreRow(mode::chapterTest, 90, 20, at("2026-12-02T11:00:00"));
        s.scoreRow(mode::chapterPractice, 75, 12, at("2026-12-04T09:00:00"));
        s.scoreRow(mode::paperPractice, 0, 0, at("2026-12-04T10:00:00")); // closed before an answer
        s.scoreRow(mode::mockExam, 99, 55, at("2026-12-04T10:00:00"), QStringLiteral("别的题库"));
        // The other subject names its banks alike; its rows are its own.
        s.scoreRow(mode::mockExam, 98, 55, at("2026-12-04T11:00:00"), QStringLiteral("基础练习"), QStringLiteral("sw"));
        // A row in the first release's text form still counts.
        s.score->execute(QStringLiteral("insert into score(练习方式,考试科目,成绩,已答,交卷时间)"
                                        " values('章节练习','基础练习',40,8,'2026/11/30 8:05:00')"));
        const QList<TrendLine> lines = s.stats().trend(*s.score, {QStringLiteral("基础练习")});
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].name, mode::mockExam);
        QCOMPARE(lines[0].points.size(), 2);
        QCOMPARE(lines[0].points[0].score, 61.0);
        QCOMPARE(lines[0].points[1].score, 72.5);
        QCOMPARE(lines[1].points.size(), 1);
        QCOMPARE(lines[2].points.size(), 1);
        QCOMPARE(lines[3].name, kPracticeRateLine);
        QCOMPARE(lines[3].points.size(), 2);
        QCOMPARE(lines[3].points[0].when, at("2026-11-30T08:05:00"));
        QCOMPARE(lines[3].points[1].score, 75.0);
    }

    void answersPerDayOverThirtyDays() {
        Stores s;
        s.scoreRow(mode::chapterPractice, 50, 10, at("2026-12-13T08:00:00"));
        s.scoreRow(mode::chapterTest, 50, 5, at("2026-12-13T21:00:00"));
        s.scoreRow(mode::chapterPractice, 50, 7, at("2026-11-14T23:59:00"));   // 29 days before: the first day
        s.scoreRow(mode::chapterPractice, 50, 100, at("2026-11-13T12:00:00")); // 30 days before: outside
        const QList<DayCount> days =
            s.stats().answeredPerDay(*s.score, {QStringLiteral("基础练习")}, QDate(2026, 12, 13));
        QCOMPARE(days.size(), kDayCount);
        QCOMPARE(days.first().day, QDate(2026, 11, 14));
        QCOMPARE(days.first().answered, 7);
        QCOMPARE(days.last().answered, 15);
        int sum = 0;
        for (const DayCount& d : days)
            sum += d.answered;
        QCOMPARE(sum, 22);
    }

    void emptyStoresReadAsEmpty() {
        Stores s;
        const StudyStatsData d = s.stats().read(s.entry, *s.score, at("2026-12-13T12:00:00"));
        QVERIFY(!d.hasExams());
        QVERIFY(!d.hasAnswers());
        QVERIFY(d.weakest.isEmpty());
        QCOMPARE(d.trend.size(), 4);
        QCOMPARE(d.days.size(), kDayCount);
    }
};

QTEST_GUILESS_MAIN(TestStudyStats)
#include "test_study_stats.moc"
