// Speed of a picker refresh (the five type counts after a choice), of the
// wrong-answer book's count and of the mock exam's random draw, on a
// 20,000-question bank kept once in an encrypted store and once in a plain,
// unkeyed SQLite file of the same data.
#include "fakeplatform.h"

#include "core/codec.h"
#include "core/question_bank.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"
#include "screens/selection/builders.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace quillon;

namespace {

constexpr int kQuestions = 20000;

// One bank: 16 chapters and 20 papers; types in the proportions of a real
// subject; a learner's history on a third of the rows, a few marks. The
// indefinite questions form cases of 4 and 5 sub-questions in turn (as both
// subjects' papers have them), each of consecutive indefinite rows.
void fillBank(Connection& db) {
    createQuestionTable(db, QStringLiteral("big"));
    QString tm;
    while (tm.size() < 150)
        tm += QStringLiteral("甲公司向乙公司签发一张转账支票，金额为50000元，出票日期为2026年3月1日。");
    const QString encoded = EncodeText(tm, textKey());
    QRandomGenerator rng(7);
    Transaction tx(db);
    int cases = 0, subQuestions = 0;
    for (int i = 1; i <= kQuestions; ++i) {
        const int roll = static_cast<int>(rng.bounded(100));
        const int type = roll < 40 ? 1 : roll < 60 ? 2 : roll < 80 ? 3 : roll < 95 ? 5 : 6;
        int sel = 1, right = 1;
        if (rng.bounded(3) == 0) {
            sel = 2 + static_cast<int>(rng.bounded(5));
            right = 1 + static_cast<int>(rng.bounded(sel));
        }
        QVariant caseKey;
        if (type == 5) {
            if (subQuestions == 0)
                subQuestions = ++cases % 2 ? 4 : 5;
            --subQuestions;
            caseKey = QStringLiteral("case%1").arg(cases);
        }
        db.execute(
            QStringLiteral("insert into big (id, tm, A, B, C, D, da, jx, tx, zh, th, bz, selnum, rightnum, casekey)"
                           " values (?, ?, 'a', 'b', 'c', 'd', '1', ?, ?, ?, ?, ?, ?, ?, ?)"),
            {i, encoded, encoded, type, 1 + static_cast<int>(rng.bounded(16)), 1 + static_cast<int>(rng.bounded(20)),
             rng.bounded(20) == 0 ? 1 : 0, sel, right, caseKey});
    }
    // The wrong-answer book as an upgrade fills it: every question with a wrong answer.
    db.execute(QStringLiteral("update big set wrongbook=1 where selnum>rightnum"));
    tx.commit();
}

// The same bank twice: in the program's encrypted store, and as a plain
// SQLite file exported from it (SQLCipher's own way of writing the standard,
// unencrypted format). The plain file is reached through a connection whose
// own main database is empty, so that the unqualified table name in every
// statement resolves to the plain file's table.
struct Banks {
    QTemporaryDir dir;
    QString encrypted = dir.path() + QStringLiteral("/test.dat");
    QString plain = dir.path() + QStringLiteral("/plain.db");
    Banks() {
        auto db = Connection::create(encrypted, databasePassword());
        fillBank(*db);
        db->execute(QStringLiteral("ATTACH DATABASE '%1' AS plain KEY ''; SELECT sqlcipher_export('plain');"
                                   " DETACH DATABASE plain;")
                        .arg(plain));
        QFile f(plain);
        if (!f.open(QIODevice::ReadOnly) || !f.read(16).startsWith("SQLite format 3"))
            qFatal("the plain bank is not a plain SQLite file");
    }
};

Banks& banks() {
    static Banks b;
    return b;
}

std::unique_ptr<Connection> openBank(bool keyed) {
    if (keyed)
        return Connection::open(banks().encrypted, databasePassword());
    static int n = 0;
    auto db = Connection::create(banks().dir.path() + QStringLiteral("/empty%1.dat").arg(++n), databasePassword());
    db->execute(QStringLiteral("ATTACH DATABASE '%1' AS plain KEY ''; PRAGMA plain.journal_mode = DELETE;"
                               " PRAGMA plain.synchronous = FULL;")
                    .arg(banks().plain));
    return db;
}

// The five counts under a chapter or a paper and a history filter, as a
// picker runs them after a choice (with the chosen entry's total).
void BM_PickerRefresh(benchmark::State& state) {
    const bool keyed = state.range(0) != 0;
    const bool paper = state.range(1) != 0;
    const int filter = static_cast<int>(state.range(2));
    auto db = openBank(keyed);
    QuestionBank bank(*db, QStringLiteral("big"));
    const Selection selection{.list = paper ? ListKind::Papers : ListKind::Chapters,
                              .entry = 3,
                              .history = static_cast<HistoryFilter>(filter)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(bank.entryTotal(selection.list, 3));
        benchmark::DoNotOptimize(bank.available(selection));
    }
    state.SetLabel((keyed ? "encrypted " : "plain ") + std::string(paper ? "paper 3" : "chapter 3") + " filter " +
                   std::to_string(filter));
}
BENCHMARK(BM_PickerRefresh)->ArgsProduct({{1, 0}, {0, 1}, {0, 7}})->Unit(benchmark::kMillisecond);

// Whole bank under a filter: the counts after a filter choice with entry 0.
void BM_PickerRefreshWholeBank(benchmark::State& state) {
    const bool keyed = state.range(0) != 0;
    auto db = openBank(keyed);
    QuestionBank bank(*db, QStringLiteral("big"));
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.available({.history = HistoryFilter::WrongOnce}));
    state.SetLabel(keyed ? "encrypted filter 4" : "plain filter 4");
}
BENCHMARK(BM_PickerRefreshWholeBank)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The wrong-answer book's count of the five types under chapter 3 or paper
// 3, as a picker runs it after a choice.
void BM_WrongBookCount(benchmark::State& state) {
    const bool keyed = state.range(0) != 0;
    const bool paper = state.range(1) != 0;
    auto db = openBank(keyed);
    QuestionBank bank(*db, QStringLiteral("big"));
    const Selection selection{.list = paper ? ListKind::Papers : ListKind::Chapters, .entry = 3};
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.inBook(selection));
    state.SetLabel((keyed ? "encrypted " : "plain ") + std::string(paper ? "paper 3" : "chapter 3"));
}
BENCHMARK(BM_WrongBookCount)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The draw of a 61-question mock exam (23 single, 10 multiple, 10 judge, 12
// indefinite in whole cases, 6 case), up to the exam board being asked for.
void BM_MockExamDraw61(benchmark::State& state) {
    const bool keyed = state.range(0) != 0;
    test::FakePlatform fakes;
    std::mt19937_64 engine{12345};
    SessionState s;
    s.bankDb = openBank(keyed);
    s.bankTable = QStringLiteral("big");
    s.rule(QuestionType::Single).count = 23;
    s.rule(QuestionType::Multiple).count = 10;
    s.rule(QuestionType::Judge).count = 10;
    s.rule(QuestionType::Indefinite).count = 12;
    s.rule(QuestionType::Case).count = 6;
    for (auto _ : state) {
        state.PauseTiming();
        fakes.random.values.clear();
        for (int i = 0; i < 61; ++i)
            fakes.random.values.push_back(std::uniform_real_distribution<double>(0.0, 1.0)(engine));
        state.ResumeTiming();
        const SessionBuild build = BuildMockExam(s, fakes.platform);
        if (s.questionCount != 61 || build.board != Screen::ExamBoard)
            state.SkipWithError("the draw did not give 61 questions");
        s.sessionRs.reset();
    }
    state.SetLabel(keyed ? "encrypted" : "plain");
}
BENCHMARK(BM_MockExamDraw61)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
