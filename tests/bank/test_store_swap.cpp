// A store pair left half replaced by an interrupted build is found again: by
// the next build and by the program when it opens its stores.
#include "bank_build.h"

#include "banktestsupport.h"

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
    // The new bank store is live: it stays, the old one is kept aside for the learner.
    QTest::newRow("new bank store in place")
        << QStringList{QStringLiteral("test.dat=new bank"), oldTest + QStringLiteral("=old bank"),
                       oldScore + QStringLiteral("=old score"), newScore + QStringLiteral("=new score")}
        << QStringList{QStringLiteral("test.dat=new bank"), QStringLiteral("score.dat=old score"),
                       oldTest + QStringLiteral("=old bank")};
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
