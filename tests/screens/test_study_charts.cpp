// The charts of 学习统计 on the shipped banks of both subjects: at the window's
// designed size every label under and beside them stands whole (nothing cut
// to "…", nothing hidden), the day axis names whole days once each, and exams
// in points and rates in percent stand on axes of their own.
#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "bank_build.h"
#include "core/score_book.h"
#include "core/settings.h"
#include "core/study_stats.h"
#include "screens/exam/study_charts.h"
#include "screens/exam/study_stats_window.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString kBanks = QStringLiteral(QUILLON_SHIPPED_BANKS);

// Both shipped subjects built into a program folder, with a history: every
// chapter and type answered except chapter 2 (never) and chapter 3 (all
// wrong), and score rows of every mode from `firstDay` days back to today,
// three of them on one day.
struct ShippedHistory : ScreenFixture {
    ShippedHistory(const QString& subject, int firstDay) {
        program.attach(state);
        const auto problems =
            buildStores({kBanks + QStringLiteral("/sw"), kBanks + QStringLiteral("/jj")}, program.dataDir(), false);
        if (!problems.isEmpty())
            qFatal("shipped stores: %s", qPrintable(problems.first().where + u' ' + problems.first().reason));
        state.subjectCode = subject;
        state.subjectName = subject;
        auto bank = Connection::open(program.bankPath(), databasePassword());
        for (const BankEntry& b : readBankList(*bank, subject)) {
            const QString t = checkedIdentifier(b.table);
            bank->execute(QStringLiteral("update %1 set selnum=1+id%4, rightnum=1+(id%4)/2").arg(t));
            bank->execute(QStringLiteral("update %1 set selnum=1, rightnum=1 where zh=2 or th=2").arg(t));
            bank->execute(QStringLiteral("update %1 set rightnum=1 where zh=3").arg(t));
        }
        auto score = Connection::open(program.scorePath(), databasePassword());
        const QString modes[] = {mode::mockExam, mode::paperExam, mode::chapterTest, mode::chapterPractice};
        const QDateTime now = fakes.clock.when;
        int n = 0;
        for (int day = firstDay; day >= 0; day -= std::max(1, firstDay / 6), ++n)
            ScoreBook(*score).append({.subjectCode = subject,
                                      .mode = modes[n % 4],
                                      .bankShortName = QStringLiteral("基础练习"),
                                      .score = 40.0 + 7 * n,
                                      .answeredCount = 20,
                                      .handedIn = now.addDays(-day)});
        for (int k = 0; k < 3; ++k)
            ScoreBook(*score).append({.subjectCode = subject,
                                      .mode = modes[k],
                                      .bankShortName = QStringLiteral("基础练习"),
                                      .score = 90.0 + k,
                                      .answeredCount = 30,
                                      .handedIn = now.addDays(-1).addSecs(3600 * k)});
    }
};

// The texts the chart's scene shows, each whole as it stands.
QStringList shownTexts(QChartView* view) {
    QStringList out;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            out << text->toPlainText();
        else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            out << simple->text();
    }
    return out;
}

// The names every axis of the chart gives its categories.
QStringList axisLabels(QChart* chart) {
    QStringList out;
    for (QAbstractAxis* axis : chart->axes()) {
        if (auto* bars = qobject_cast<QBarCategoryAxis*>(axis))
            out << bars->categories();
        else if (auto* positions = qobject_cast<QCategoryAxis*>(axis))
            for (const QString& label : positions->categoriesLabels())
                if (!label.trimmed().isEmpty())
                    out << label;
    }
    return out;
}

// The window reads in the background; this waits until its figures are painted.
bool figuresOf(StudyStatsWindow& w) {
    if (w.figuresShown())
        return true;
    QSignalSpy read(&w, &StudyStatsWindow::figuresRead);
    return read.wait(20000);
}

void settle(QWidget* w) {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    w->repaint();
}

// Saves the window as a picture when QUILLON_SHOTS names a folder, for looking at.
void keepPicture(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("QUILLON_SHOTS");
    if (!folder.isEmpty())
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

class TestStudyCharts : public QObject {
    Q_OBJECT
private slots:
    void everyLabelStandsWhole_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("firstDay");
        for (const char* subject : {"sw", "jj"})
            for (int bank : {0, 1})
                for (int firstDay : {6, 400})
                    QTest::addRow("%s bank %d over %d days", subject, bank, firstDay)
                        << QString::fromLatin1(subject) << bank << firstDay;
    }
    void everyLabelStandsWhole() {
        QFETCH(QString, subject);
        QFETCH(int, bank);
        QFETCH(int, firstDay);
        ShippedHistory f(subject, firstDay);
        StudyStatsWindow w(f.ctx);
        w.show();
        QVERIFY(figuresOf(w));
        if (bank != 0) {
            w.showBank(bank);
            QVERIFY(figuresOf(w));
        }
        settle(&w);
        keepPicture(&w, QStringLiteral("stats-%1-%2-%3").arg(subject).arg(bank).arg(firstDay));
        for (const char* name : {"trendView", "chapterView", "typeView", "dailyView"}) {
            auto* view = control<QChartView>(&w, name);
            QVERIFY2(view->isVisible(), name);
            const QStringList shown = shownTexts(view);
            for (const QString& text : shown)
                QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(u'…'),
                         qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), text)));
            const QStringList labels = axisLabels(view->chart());
            QVERIFY2(!labels.isEmpty(), name);
            for (const QString& label : labels)
                QVERIFY2(
                    shown.contains(label),
                    qPrintable(
                        QStringLiteral("%1: %2 not shown in %3").arg(QLatin1String(name), label, shown.join(u'|'))));
        }
    }

    // One label per whole day, each day once; every day of a six-day span named.
    void theDayAxisNamesWholeDaysOnce() {
        ShippedHistory f(QStringLiteral("jj"), 6);
        StudyStatsWindow w(f.ctx);
        QVERIFY(figuresOf(w));
        QChart* chart = trendChart(w.data().trend, ChartColours{});
        const QStringList days = axisLabels(chart);
        QCOMPARE(days.size(), 7);
        QCOMPARE(QSet<QString>(days.begin(), days.end()).size(), 7);
        QCOMPARE(days.first(), f.fakes.clock.when.addDays(-6).toString(QStringLiteral("M/d")));
        QCOMPARE(days.last(), f.fakes.clock.when.toString(QStringLiteral("M/d")));
        // Exams in points and rates in percent, each on an axis of its own.
        for (QAbstractSeries* series : chart->series()) {
            const bool inPoints =
                series->name().startsWith(mode::mockExam) || series->name().startsWith(mode::paperExam);
            const QList<QAbstractAxis*> axes = series->attachedAxes();
            auto* value = qobject_cast<QValueAxis*>(axes.last());
            QVERIFY(value && !qobject_cast<QCategoryAxis*>(value));
            QCOMPARE(value->titleText().contains(QStringLiteral("分")), inPoints);
            QCOMPARE(value->alignment(), inPoints ? Qt::AlignLeft : Qt::AlignRight);
        }
        delete chart;
    }

    // A group never answered says so; one answered all wrong shows its 0 %.
    void neverAnsweredIsNotAllWrong() {
        QList<AnswerTally> groups{{.label = QStringLiteral("第一章 总论"), .questions = 4, .done = 0},
                                  {.label = QStringLiteral("第二章 会计"), .questions = 4, .done = 2, .answers = 3}};
        QChart* chart = tallyChart(QStringLiteral("各章正确率"), groups, ChartColours{});
        QCOMPARE(axisLabels(chart), (QStringList{QStringLiteral("第二章"), QStringLiteral("第一章（未答）")}));
        delete chart;
    }

    void paperNamesKeepWhatTellsThemApart() {
        const QStringList papers{QStringLiteral("全真模拟试卷（一）"), QStringLiteral("全真模拟试卷（二）")};
        QCOMPARE(commonPrefix(axisCaptions(papers)), QStringLiteral("全真模拟试卷"));
        const QStringList chapters{QStringLiteral("第一章 概述"), QStringLiteral("第二章 会计基础")};
        QCOMPARE(axisCaptions(chapters), (QStringList{QStringLiteral("第一章"), QStringLiteral("第二章")}));
        QCOMPARE(commonPrefix(axisCaptions(chapters)), QString());
    }
};

QTEST_MAIN(TestStudyCharts)
#include "test_study_charts.moc"
