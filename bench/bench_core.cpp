// Speed of the work done on every question shown and every picker refresh.
#include "core/codec.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/upgrade.h"

#include <QFile>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillon;

namespace {

QString questionText(int chars) {
    const QString sample = QStringLiteral("甲公司向乙公司签发一张转账支票，金额为50000元，出票日期为2026年3月1日。");
    QString text;
    while (text.size() < chars)
        text += sample;
    return text.left(chars);
}

// 20,000 questions in table `big`, spread over 8 chapters and 5 types, each
// answered 0 to 3 times with a random number of right answers.
void fillBig(Connection& db, quint32 seed) {
    const QString tm = EncodeText(questionText(120), textKey());
    const int types[] = {1, 2, 3, 5, 6};
    QRandomGenerator rng(seed);
    Transaction tx(db);
    for (int i = 1; i <= 20000; ++i) {
        const int sel = 1 + static_cast<int>(rng.bounded(4));
        db.execute(QStringLiteral("insert into big (id, tm, A, B, C, D, da, tx, zh, th, selnum, rightnum)"
                                  " values (?, ?, 'a', 'b', 'c', 'd', '1', ?, ?, 0, ?, ?)"),
                   {i, tm, types[i % 5], 1 + i % 8, sel, 1 + static_cast<int>(rng.bounded(sel))});
    }
    tx.commit();
}

// A store with a 20,000-question bank spread over 8 chapters and 5 types.
struct BigBank {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/test.dat");
    BigBank() {
        auto db = Connection::create(path, databasePassword());
        createQuestionTable(*db, QStringLiteral("big"));
        fillBig(*db, 42);
    }
};

BigBank& bigBank() {
    static BigBank bank;
    return bank;
}

void BM_DecodeQuestion500(benchmark::State& state) {
    const QString key = textKey();
    const QString encoded = EncodeText(questionText(500), key);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeText(encoded, key));
}
BENCHMARK(BM_DecodeQuestion500);

// The five count statements a picker runs when the chapter or the history filter changes.
void BM_PickerRefresh20000(benchmark::State& state) {
    auto db = Connection::open(bigBank().path, databasePassword());
    const QString where[] = {QStringLiteral(" where tx=1 "), QStringLiteral(" where tx=2"),
                             QStringLiteral(" where tx=3"), QStringLiteral(" where tx=5"),
                             QStringLiteral(" where tx=6")};
    const QString clause = QStringLiteral(" and zh= 3 and (rightnum-1)/selnum*100<=50 ");
    for (auto _ : state)
        for (const QString& w : where)
            benchmark::DoNotOptimize(db->scalar(QStringLiteral("select  Count(*) from big") + w + clause));
}
BENCHMARK(BM_PickerRefresh20000)->Unit(benchmark::kMillisecond);

void BM_OpenBankStore20000(benchmark::State& state) {
    const QString path = bigBank().path;
    for (auto _ : state)
        benchmark::DoNotOptimize(Connection::open(path, databasePassword()));
}
BENCHMARK(BM_OpenBankStore20000)->Unit(benchmark::kMillisecond);

// A store of the first release's layout (version 0, without the version-2
// columns and the picker indexes) with 20,000 questions and their history.
struct OldBank {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/old.dat");
    OldBank() {
        auto db = Connection::create(path, databasePassword());
        db->execute(
            QStringLiteral("create table zhangjj (id INTEGER, tkmc TEXT, mccolor INTEGER, kskm TEXT, tkjm TEXT,"
                           " tkname TEXT, tkfs BIT);"
                           "insert into zhangjj values (1, 'big', 0, 'big', 'big', 'big', 0);"
                           "create table big (id INTEGER, tm TEXT, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT,"
                           " da TEXT, jx TEXT, zsd TEXT, tx SMALLINT, zh INTEGER, th INTEGER,"
                           " bz BIT NOT NULL DEFAULT 0, selnum REAL NOT NULL DEFAULT 1,"
                           " rightnum REAL NOT NULL DEFAULT 1, havesel SMALLINT NOT NULL DEFAULT 0, pic BLOB)"));
        fillBig(*db, 7);
    }
};

// Opening an old store the first time: the upgrade adds three columns and
// three indexes to the 20,000-row table and fills the wrong-answer book.
void BM_OpenAndUpgradeOldStore20000(benchmark::State& state) {
    static OldBank old;
    const QString copy = old.dir.path() + QStringLiteral("/copy.dat");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(old.path, copy);
        state.ResumeTiming();
        auto db = Connection::open(copy, databasePassword());
        upgradeStore(*db);
        if (storeVersion(*db) != kStoreVersion)
            state.SkipWithError("the store was not upgraded");
    }
}
BENCHMARK(BM_OpenAndUpgradeOldStore20000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
