// Speed of opening the study statistics on a large history: the window from
// the click to its painted frame and to its painted figures, and the queries
// and the aggregation on their own.
#include "bench_app.h"
#include "core/schema.h"
#include "core/score_book.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/study_stats.h"
#include "fakeplatform.h"
#include "screens/exam/study_stats_window.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillon;

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(12, 0));

// 20,000 questions of bank `big` over 8 chapters, 5 types and 800 考点, each
// answered 0 to 5 times; 5,000 score rows of every mode over the last year.
struct BigHistory {
    QTemporaryDir dir;
    QString bankPath = dir.path() + QStringLiteral("/test.dat");
    QString scorePath = dir.path() + QStringLiteral("/score.dat");
    BankEntry bank{QStringLiteral("基础练习"), 0,    QStringLiteral("big"), QStringLiteral("基础练习"),
                   QStringLiteral("big"),      false};

    BigHistory() {
        QRandomGenerator rng(7);
        auto db = Connection::create(bankPath, databasePassword());
        createBankListTable(*db, QStringLiteral("jj"));
        createListTable(*db);
        createQuestionTable(*db, QStringLiteral("big"));
        const int types[] = {1, 2, 3, 5, 6};
        Transaction tx(*db);
        db->execute(QStringLiteral("insert into zhangjj values (1,'基础练习',0,'big','基础练习','big',0)"));
        for (int c = 1; c <= 8; ++c)
            db->execute(QStringLiteral("insert into zhang values (?, 'big', ?)"), {c, QStringLiteral("第%1章").arg(c)});
        for (int i = 1; i <= 20000; ++i) {
            const int answers = static_cast<int>(rng.bounded(6));
            db->execute(QStringLiteral("insert into big (id, tm, da, tx, zh, zsd, selnum, rightnum)"
                                       " values (?, 'q', '1', ?, ?, ?, ?, ?)"),
                        {i, types[i % 5], 1 + i % 8, QStringLiteral("考点%1").arg(i % 800), answers + 1,
                         1 + static_cast<int>(rng.bounded(answers + 1))});
        }
        tx.commit();

        auto score = Connection::create(scorePath, databasePassword());
        createScoreTables(*score);
        const QString modes[] = {QStringLiteral("全真模拟"), QStringLiteral("全真模式"), QStringLiteral("章节测试"),
                                 QStringLiteral("章节练习"), QStringLiteral("练习模式")};
        Transaction rows(*score);
        for (int i = 0; i < 5000; ++i)
            ScoreBook(*score).append({.mode = modes[i % 5],
                                      .bankShortName = QStringLiteral("基础练习"),
                                      .score = static_cast<double>(rng.bounded(101)),
                                      .answeredCount = static_cast<int>(rng.bounded(60)),
                                      .handedIn = kNow.addSecs(-static_cast<qint64>(rng.bounded(365 * 86400)))});
        rows.commit();
    }
};

BigHistory& bigHistory() {
    static BigHistory history;
    return history;
}

class NoScreens final : public Navigator {
public:
    QWidget* show(Screen, QWidget*) override { return nullptr; }
};

// The window as 学习统计 on the main board opens it, over the big history.
struct StatsWindowRun {
    SessionState state;
    test::FakePlatform fakes;
    NoScreens navigator;
    AppContext ctx{state, fakes.platform, navigator};
    StatsWindowRun() {
        ensureOffscreenApplication();
        state.dataFolder = bigHistory().dir.path();
        state.subjectCode = QStringLiteral("jj");
        state.subjectName = QStringLiteral("经济法基础");
        fakes.clock.when = kNow;
    }
};

void untilRead(StudyStatsWindow& w) {
    if (w.figuresShown())
        return;
    QEventLoop loop;
    QObject::connect(&w, &StudyStatsWindow::figuresRead, &loop, &QEventLoop::quit);
    loop.exec();
}

// The whole open: from the click to the window on screen with every figure painted.
void BM_StudyStatsWindowOpen20000(benchmark::State& state) {
    StatsWindowRun run;
    for (auto _ : state) {
        StudyStatsWindow w(run.ctx);
        w.show();
        untilRead(w);
        w.repaint();
    }
}
BENCHMARK(BM_StudyStatsWindowOpen20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the click to the window on screen, saying that it reads.
void BM_StudyStatsWindowFrame20000(benchmark::State& state) {
    StatsWindowRun run;
    for (auto _ : state) {
        StudyStatsWindow w(run.ctx);
        w.show();
        w.repaint();
        state.PauseTiming();
        untilRead(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StudyStatsWindowFrame20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both stores opened one after the other, every figure read and aggregated:
// what the window waited for before it read in the background.
void BM_StudyStatsOpen20000(benchmark::State& state) {
    BigHistory& h = bigHistory();
    for (auto _ : state) {
        auto bankDb = Connection::open(h.bankPath, databasePassword());
        auto scoreDb = Connection::open(h.scorePath, databasePassword());
        StudyStats stats(*bankDb, QStringLiteral("jj"));
        benchmark::DoNotOptimize(stats.read(h.bank, *scoreDb, kNow));
    }
}
BENCHMARK(BM_StudyStatsOpen20000)->Unit(benchmark::kMillisecond);

// Every figure read and aggregated on stores already open: what the window
// waits for besides opening the stores, which every screen pays alike.
void BM_StudyStatsRead20000(benchmark::State& state) {
    BigHistory& h = bigHistory();
    auto bankDb = Connection::open(h.bankPath, databasePassword());
    auto scoreDb = Connection::open(h.scorePath, databasePassword());
    StudyStats stats(*bankDb, QStringLiteral("jj"));
    for (auto _ : state)
        benchmark::DoNotOptimize(stats.read(h.bank, *scoreDb, kNow));
}
BENCHMARK(BM_StudyStatsRead20000)->Unit(benchmark::kMillisecond);

// The parts on stores already open.
void BM_StudyStatsParts20000(benchmark::State& state) {
    BigHistory& h = bigHistory();
    auto bankDb = Connection::open(h.bankPath, databasePassword());
    auto scoreDb = Connection::open(h.scorePath, databasePassword());
    StudyStats stats(*bankDb, QStringLiteral("jj"));
    const QStringList names{h.bank.shortName};
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(stats.trend(*scoreDb, names));
            break;
        case 1:
            benchmark::DoNotOptimize(stats.answeredPerDay(*scoreDb, names, kNow.date()));
            break;
        case 2:
            benchmark::DoNotOptimize(stats.byEntry(h.bank));
            break;
        case 3:
            benchmark::DoNotOptimize(stats.byType(h.bank.table));
            break;
        default:
            benchmark::DoNotOptimize(stats.weakest(h.bank.table));
            break;
        }
    }
}
BENCHMARK(BM_StudyStatsParts20000)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
