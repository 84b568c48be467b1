// A store pair left half replaced by an interrupted build is made whole
// again, never a mix of old and new: by the next build and by the program
// when it opens its stores. While a program (or another build) holds the
// folder, the tool's build and export refuse it.
#include "bank_build.h"
#include "bank_export.h"

#include "banktestsupport.h"

#include "core/folder_lock.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/store_swap.h"
#include "core/stores.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillon;
using namespace quillon::banktest;

namespace {

const QString kTagA = QStringLiteral(".0123456789abcdef.tmp");
const QString kTagB = QStringLiteral(".fedcba9876543210.tmp");

// "name=content" entries as a folder's files.
QMap<QString, QByteArray> files(const QStringList& entries) {
    QMap<QString, QByteArray> out;
    for (const QString& e : entries)
        out.insert(e.section(u'=', 0, 0), e.section(u'=', 1).toUtf8());
    return out;
}

} // namespace

class TestStoreSwap : public QObject {
    Q_OBJECT

private slots:
    void leftoversOfAKill_data();
    void leftoversOfAKill();
    void aSwapKilledAfterAnyStepEndsWhole_data();
    void aSwapKilledAfterAnyStepEndsWhole();
    void aRefusedRenamePutsTheOldPairBack();
    void buildAndExportRefuseAFolderInUse();
    void nextBuildFindsTheLearnersStoreBack();
    void programPutsTheStoreBackWhenItOpensIt();
};

void TestStoreSwap::leftoversOfAKill_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QString oldTest = QStringLiteral(".test.dat.old") + kTagA;
    const QString oldScore = QStringLiteral(".score.dat.old") + kTagB;
    const QString newTest = QStringLiteral(".test.dat") + kTagB;
    const QString newScore = QStringLiteral(".score.dat") + kTagA;
    QTest::newRow("both moved aside") << QStringList{oldTest + QStringLiteral("=old bank"),
                                                     oldScore + QStringLiteral("=old score"),
                                                     newTest + QStringLiteral("=new bank"),
                                                     newScore + QStringLiteral("=new score")}
                                      << QStringList{QStringLiteral("test.dat=old bank"),
                                                     QStringLiteral("score.dat=old score")};
    QTest::newRow("bank store moved aside")
        << QStringList{oldTest + QStringLiteral("=old bank"), QStringLiteral("score.dat=old score"),
                       newTest + QStringLiteral("=new bank"), newScore + QStringLiteral("=new score")}
        << QStringList{QStringLiteral("test.dat=old bank"), QStringLiteral("score.dat=old score")};
    // Cut short between the two renames by a bank tool that wrote no swap
    // record: the old pair comes back whole, never the new bank store with
    // the old score store.
    QTest::newRow("new bank store in place")
        << QStringList{QStringLiteral("test.dat=new bank"), oldTest + QStringLiteral("=old bank"),
                       oldScore + QStringLiteral("=old score"), newScore + QStringLiteral("=new score")}
        << QStringList{QStringLiteral("test.dat=old bank"), QStringLiteral("score.dat=old score")};
    QTest::newRow("both new stores in place")
        << QStringList{QStringLiteral("test.dat=new bank"), QStringLiteral("score.dat=new score"),
                       oldTest + QStringLiteral("=old bank"), oldScore + QStringLiteral("=old score")}
        << QStringList{QStringLiteral("test.dat=new bank"), QStringLiteral("score.dat=new score"),
                       oldTest + QStringLiteral("=old bank"), oldScore + QStringLiteral("=old score")};
    QTest::newRow("killed while writing")
        << QStringList{QStringLiteral("test.dat=old bank"), QStringLiteral("score.dat=old score"),
                       newTest + QStringLiteral("=half"), newTest + QStringLiteral("-journal=j")}
        << QStringList{QStringLiteral("test.dat=old bank"), QStringLiteral("score.dat=old score")};
    QTest::newRow("other hidden files stay")
        << QStringList{QStringLiteral("score.dat=s"), QStringLiteral(".test.dat.old.zz.tmp=x"),
                       QStringLiteral(".notes.tmp=y"), QStringLiteral(".other.dat.old") + kTagA + QStringLiteral("=z")}
        << QStringList{QStringLiteral("score.dat=s"), QStringLiteral(".test.dat.old.zz.tmp=x"),
                       QStringLiteral(".notes.tmp=y"), QStringLiteral(".other.dat.old") + kTagA + QStringLiteral("=z")};
}

void TestStoreSwap::leftoversOfAKill() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QTemporaryDir tmp;
    for (auto [name, bytes] : files(before).asKeyValueRange())
        writeFile(tmp.filePath(name), bytes);
    recoverStorePair(tmp.path());
    QCOMPARE(snapshot(tmp.path()), files(after));
    // Running it again changes nothing.
    recoverStorePair(tmp.path());
    QCOMPARE(snapshot(tmp.path()), files(after));
}

// A swap of a pair with history, stopped after each of its file steps (the
// record, two asides, two renames, two removals, the record's removal) as a
// kill there would stop it: recovery ends with the whole old pair before the
// record is written, the whole new pair after it.
void TestStoreSwap::aSwapKilledAfterAnyStepEndsWhole_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("withOldPair");
    for (int steps = 0; steps <= 8; ++steps)
        QTest::addRow("after step %d", steps) << steps << true;
    for (int steps = 0; steps <= 4; ++steps)
        QTest::addRow("into an empty folder, after step %d", steps) << steps << false;
}

void TestStoreSwap::aSwapKilledAfterAnyStepEndsWhole() {
    QFETCH(int, steps);
    QFETCH(bool, withOldPair);
    QTemporaryDir tmp;
    const QString newTest = tmp.filePath(QStringLiteral(".test.dat") + kTagB);
    const QString newScore = tmp.filePath(QStringLiteral(".score.dat") + kTagA);
    writeFile(newTest, "new bank");
    writeFile(newScore, "new score");
    QStringList old;
    if (withOldPair) {
        writeFile(tmp.filePath(QStringLiteral("test.dat")), "old bank");
        writeFile(tmp.filePath(QStringLiteral("score.dat")), "old score");
        old = QStringList{QStringLiteral("test.dat=old bank"), QStringLiteral("score.dat=old score")};
    }
    QCOMPARE(swapStorePair(tmp.path(), {{newTest, QStringLiteral("test.dat")}, {newScore, QStringLiteral("score.dat")}},
                           steps),
             QString());
    const SwapRecovery recovery = recoverStorePair(tmp.path());
    QVERIFY2(recovery.failure.isEmpty(), qPrintable(recovery.failure));
    const auto expected =
        steps == 0 ? files(old) : files({QStringLiteral("test.dat=new bank"), QStringLiteral("score.dat=new score")});
    QCOMPARE(snapshot(tmp.path()), expected);
    recoverStorePair(tmp.path());
    QCOMPARE(snapshot(tmp.path()), expected);
}

void TestStoreSwap::aRefusedRenamePutsTheOldPairBack() {
    QTemporaryDir tmp;
    writeFile(tmp.filePath(QStringLiteral("test.dat")), "old bank");
    writeFile(tmp.filePath(QStringLiteral("score.dat")), "old score");
    const QString newScore = tmp.filePath(QStringLiteral(".score.dat") + kTagA);
    writeFile(newScore, "new score");
    // The new bank store has gone before its rename (as if another process took it).
    const QString failure =
        swapStorePair(tmp.path(), {{tmp.filePath(QStringLiteral(".test.dat") + kTagB), QStringLiteral("test.dat")},
                                   {newScore, QStringLiteral("score.dat")}});
    QVERIFY(failure.contains(QStringLiteral("cannot rename")));
    QCOMPARE(snapshot(tmp.path()), files({QStringLiteral("test.dat=old bank"), QStringLiteral("score.dat=old score")}));
}

void TestStoreSwap::buildAndExportRefuseAFolderInUse() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QVERIFY(buildStores(fixtureDir(), data, false).isEmpty());
    const auto before = snapshot(data);
    {
        StoreFolderLock::Outcome outcome;
        const auto running = StoreFolderLock::take(data, outcome); // a running program
        QCOMPARE(outcome, StoreFolderLock::Outcome::Held);
        for (const QList<BankProblem>& problems :
             {buildStores(fixtureDir(), data, true), exportStores(data, tmp.filePath(QStringLiteral("out")))}) {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(describe(problems).contains(QStringLiteral("in use by a running Quillon")),
                     qPrintable(describe(problems)));
            QVERIFY(describe(problems).contains(QStringLiteral("正由运行中的 Quillon")));
        }
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("out"))));
    }
    QCOMPARE(snapshot(data), before);
    // Once the program has ended, both run.
    QVERIFY(buildStores(fixtureDir(), data, true).isEmpty());
    QVERIFY(exportStores(data, tmp.filePath(QStringLiteral("out"))).isEmpty());
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), kStoreFileNames);
}

void TestStoreSwap::nextBuildFindsTheLearnersStoreBack() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QVERIFY(buildStores(fixtureDir(), data, false).isEmpty());
    Connection::open(data + QStringLiteral("/test.dat"), databasePassword())
        ->execute(QStringLiteral("update jjjc set selnum = 7"));
    // A build --force killed after moving the learner's bank store aside.
    QVERIFY(QFile::rename(data + QStringLiteral("/test.dat"), data + QStringLiteral("/.test.dat.old") + kTagA));
    writeFile(data + QStringLiteral("/.score.dat") + kTagB, QByteArray(1000, 'x'));

    BuildReport report;
    const auto problems = buildStores(fixtureDir(), data, false, &report);
    QVERIFY2(describe(problems).contains(QStringLiteral("test.dat: already exists")), qPrintable(describe(problems)));
    QVERIFY2(report.notes.join(u'\n').contains(QStringLiteral("test.dat: put back")),
             qPrintable(report.notes.join(u'\n')));
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), kStoreFileNames);
    QCOMPARE(Connection::open(data + QStringLiteral("/test.dat"), databasePassword())
                 ->scalar(QStringLiteral("select count(*) from jjjc where selnum = 7")),
             6);
}

void TestStoreSwap::programPutsTheStoreBackWhenItOpensIt() {
    QTemporaryDir tmp;
    QVERIFY(buildStores(fixtureDir(), tmp.filePath(QStringLiteral("data")), false).isEmpty());
    QVERIFY(QFile::rename(tmp.filePath(QStringLiteral("data/score.dat")),
                          tmp.filePath(QStringLiteral("data/.score.dat.old")) + kTagB));
    SessionState state;
    state.programFolder = tmp.path();
    OpenScoreDb(state);
    QVERIFY(state.scoreDb);
    QCOMPARE(state.scoreDb->scalar(QStringLiteral("select count(*) from regid")), 1);
    CloseScoreDb(state);
}

QTEST_GUILESS_MAIN(TestStoreSwap)
#include "test_store_swap.moc"
