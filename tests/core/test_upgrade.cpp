// Stores of the previous release open, upgrade once and keep the learner's
// history; stores that cannot be upgraded, newer stores and failing disks are
// reported and left as they were.
#include "core/schema.h"
#include "core/scoring.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "core/upgrade.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder holding a copy of the previous release's store pair.
struct OldPair {
    TempProgram program;
    SessionState state;
    OldPair() {
        const QString from = qEnvironmentVariable("QUILLON_FIXTURES") + QStringLiteral("/old-release/");
        for (const char* name : {"test.dat", "score.dat"}) {
            const QString target = program.dataDir() + u'/' + QLatin1String(name);
            if (!QFile::copy(from + QLatin1String(name), target))
                qFatal("cannot copy the old-release fixture");
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        program.attach(state);
    }
    // A connection that does not upgrade.
    std::unique_ptr<Connection> raw(const QString& path) { return Connection::open(path, databasePassword()); }
};

// Every row of a statement, each as its values joined by '|'.
QStringList rows(Connection& db, const QString& sql) {
    QStringList out;
    auto rs = db.query(sql);
    for (; !rs->eof(); rs->moveNext()) {
        QStringList values;
        for (int i = 0; i < rs->fieldCount(); ++i)
            values << rs->value(i).toString();
        out << values.join(u'|');
    }
    return out;
}

const QString kHistoryOf =
    QStringLiteral("select id, tx, zh, th, selnum, rightnum, bz, havesel, da from %1 order by rowid");
const QString kScoreRows = QStringLiteral("select * from score order by rowid");
const QString kSettings =
    QStringLiteral("select Tt, Tj, MNdaixt, dfdaixt, dfalixt, QF, TBcolor, DDcolor, MyTel from regid");

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void oldPairUpgradesAndKeepsEveryCounter() {
        OldPair old;
        QStringList jc, mn, scores, settings;
        {
            auto bank = old.raw(old.program.bankPath());
            QCOMPARE(storeVersion(*bank), 0);
            jc = rows(*bank, kHistoryOf.arg(QLatin1String("jjjc")));
            mn = rows(*bank, kHistoryOf.arg(QLatin1String("jjmn")));
            auto score = old.raw(old.program.scorePath());
            scores = rows(*score, kScoreRows);
            settings = rows(*score, kSettings);
        }
        QCOMPARE(scores.size(), 3);

        OpenBankDb(old.state);
        OpenScoreDb(old.state);
        Connection& bank = *old.state.bankDb;
        Connection& score = *old.state.scoreDb;
        QCOMPARE(storeVersion(bank), kStoreVersion);
        QCOMPARE(storeVersion(score), kStoreVersion);
        QCOMPARE(rows(bank, kHistoryOf.arg(QLatin1String("jjjc"))), jc);
        QCOMPARE(rows(bank, kHistoryOf.arg(QLatin1String("jjmn"))), mn);
        QCOMPARE(rows(score, kScoreRows), scores);
        QCOMPARE(rows(score, kSettings), settings);

        // The questions with a wrong answer in their history open the wrong-answer book.
        QCOMPARE(ids(bank, QStringLiteral("select id from jjjc where wrongbook=1 order by id")), (QList<int>{1, 3}));
        QCOMPARE(ids(bank, QStringLiteral("select id from jjmn where wrongbook=1 order by id")), (QList<int>{12}));
        QCOMPARE(bank.scalar(QStringLiteral("select count(*) from jjjc where rightrun<>0 or casekey is not null")), 0);
        // The indexes the older store lacked are there: the pickers' two, the flag's and the draw's.
        QCOMPARE(
            bank.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='jjmn'")),
            4);
        QCOMPARE(rows(score, QStringLiteral("select partialcredit, warnminutes from regid")),
                 QStringList{QStringLiteral("0.5|5")});
        // The upgraded tables take new rows as the builder's tables do.
        bank.execute(QStringLiteral("insert into jjjc (id, tx) values (99, 1)"));
        QCOMPARE(rows(bank, QStringLiteral("select wrongbook, rightrun, selnum from jjjc where id=99")),
                 QStringList{QStringLiteral("0|0|1")});
    }

    void anUpgradedStoreOpensWithoutWrites() {
        OldPair old;
        OpenBankDb(old.state);
        OpenScoreDb(old.state);
        CloseBankDb(old.state);
        CloseScoreDb(old.state);
        const QByteArray bank = fileBytes(old.program.bankPath());
        const QByteArray score = fileBytes(old.program.scorePath());
        OpenBankDb(old.state);
        OpenScoreDb(old.state);
        OpenSettingsRow(old.state);
        CloseScoreDb(old.state);
        CloseBankDb(old.state);
        QCOMPARE(fileBytes(old.program.bankPath()), bank);
        QCOMPARE(fileBytes(old.program.scorePath()), score);
    }

    void aFailedUpgradeChangesNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // The second bank's table name is checked after the first bank's table was altered.
        QTest::newRow("impossible table name") << "name" << QStringLiteral("表名“jj mn”无效");
        QTest::newRow("read-only store") << "readonly" << QStringLiteral("只读");
    }
    void aFailedUpgradeChangesNothing() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        OldPair old;
        if (damage == QLatin1String("name"))
            old.raw(old.program.bankPath())->execute(QStringLiteral("update zhangjj set tkname='jj mn' where id=2"));
        openStoresReadOnlyForTesting(damage == QLatin1String("readonly"));
        const QByteArray before = fileBytes(old.program.bankPath());
        try {
            OpenBankDb(old.state);
            openStoresReadOnlyForTesting(false);
            QFAIL("the store opened");
        } catch (const StoreError& e) {
            openStoresReadOnlyForTesting(false);
            QVERIFY2(e.message().contains(QStringLiteral("无法升级")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("没有任何改动")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("test.dat")), qPrintable(e.message()));
        }
        QVERIFY(!old.state.bankDb);
        QCOMPARE(fileBytes(old.program.bankPath()), before);
        QVERIFY(!QFile::exists(old.program.bankPath() + QStringLiteral("-journal")));
    }

    void aNewerStoreIsRefusedUntouched() {
        OldPair old;
        old.raw(old.program.scorePath())->execute(QStringLiteral("pragma user_version = %1").arg(kStoreVersion + 1));
        const QByteArray before = fileBytes(old.program.scorePath());
        try {
            OpenScoreDb(old.state);
            QFAIL("the store opened");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("更新版本的Quillon")), qPrintable(e.message()));
        }
        QCOMPARE(fileBytes(old.program.scorePath()), before);
    }

    // Failing disks and files: the learner is told what is wrong, where, and what to do.
    void aFullDiskIsReported() {
        TempProgram program;
        program.createScoreStore();
        SessionState state;
        program.attach(state);
        OpenScoreDb(state);
        const qint64 pages = state.scoreDb->scalar(QStringLiteral("pragma page_count"));
        state.scoreDb->execute(QStringLiteral("pragma max_page_count = %1").arg(pages));
        try {
            state.scoreDb->execute(QStringLiteral("insert into score (练习方式) values (?)"), {QString(20000, u'满')});
            QFAIL("the row was written");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("磁盘已满")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("清理")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("score.dat")), qPrintable(e.message()));
        }
    }

    void aReadOnlyStoreIsReported() {
        TempProgram program;
        program.createScoreStore();
        SessionState state;
        program.attach(state);
        openStoresReadOnlyForTesting(true);
        OpenScoreDb(state); // reading works
        openStoresReadOnlyForTesting(false);
        try {
            state.scoreDb->execute(QStringLiteral("update regid set Tt=1"));
            QFAIL("the row was written");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("只读")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(program.dataDir().section(u'/', -2)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("可以写入")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "test_upgrade.moc"
