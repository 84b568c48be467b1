// Stores of the previous release open, upgrade once and keep the learner's
// history; stores that cannot be upgraded, newer stores and failing disks are
// reported and left as they were.
#include "core/schema.h"
#include "core/scoring.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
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

// A program folder holding a copy of an earlier release's store pair: the
// first release's (layout 0, with history) or one of layout 2 as built.
struct OldPair {
    TempProgram program;
    SessionState state;
    explicit OldPair(const char* fixture = "old-release") {
        const QString from = qEnvironmentVariable("QUILLON_FIXTURES") + u'/' + QLatin1String(fixture) + u'/';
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
const QString kScoreRows = QStringLiteral(
    "select 练习方式, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时, 交卷时间 from score order by rowid");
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
        QCOMPARE(rows(score, QStringLiteral("select partialcredit, warnminutes, casesize from regid")),
                 QStringList{QStringLiteral("0.5|5|0")});
        // The pair's one subject owns the settings row, is the one chosen and owns every score row.
        QCOMPARE(rows(score, QStringLiteral("select kmdm, kmmc, dqkm from regid")),
                 QStringList{QStringLiteral("jj|经济法基础|jj")});
        QCOMPARE(rows(score, QStringLiteral("select distinct kmdm from score")), QStringList{QStringLiteral("jj")});
        // The upgraded tables take new rows as the builder's tables do.
        bank.execute(QStringLiteral("insert into jjjc (id, tx) values (99, 1)"));
        QCOMPARE(rows(bank, QStringLiteral("select wrongbook, rightrun, selnum from jjjc where id=99")),
                 QStringList{QStringLiteral("0|0|1")});
    }

    // A pair built for one subject by the release before (layout 2) keeps its
    // history; its settings become that subject's, and the start-up reads them.
    void aLayoutTwoPairUpgradesAndKeepsHistory() {
        OldPair v2("v2-release");
        QStringList jc, scores;
        {
            auto bank = v2.raw(v2.program.bankPath());
            QCOMPARE(storeVersion(*bank), 2);
            bank->execute(QStringLiteral("update jjjc set selnum=4, rightnum=2, bz=1, wrongbook=1, rightrun=0 "
                                         "where id=1; update jjjc set selnum=3, rightnum=3, rightrun=2 where id=2"));
            jc = rows(*bank, QStringLiteral("select id, selnum, rightnum, bz, wrongbook, rightrun from jjjc"));
            auto score = v2.raw(v2.program.scorePath());
            score->execute(QStringLiteral("update regid set Tt=80, MNdaixt=21, partialcredit=0.25, warnminutes=7"));
            for (const double mark : {61.5, 88.0})
                score->execute(
                    QStringLiteral("insert into score (练习方式, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时,"
                                   " 交卷时间) values ('全真模拟', '模拟试卷', '试卷一', ?, ?, 55, 55,"
                                   " '1:02:03', '2026-05-01 10:00:00')"),
                    {mark, mark + 1});
            scores = rows(*score, kScoreRows);
        }
        LoadStartupSettings(v2.state);
        QCOMPARE(v2.state.subjects, (QList<SubjectEntry>{{QStringLiteral("jj"), QStringLiteral("经济法基础")}}));
        QCOMPARE(v2.state.subjectCode, QStringLiteral("jj"));
        QCOMPARE(v2.state.examMinutes, 80);

        OpenBankDb(v2.state);
        OpenScoreDb(v2.state);
        QCOMPARE(storeVersion(*v2.state.bankDb), kStoreVersion);
        QCOMPARE(storeVersion(*v2.state.scoreDb), kStoreVersion);
        QCOMPARE(
            rows(*v2.state.bankDb, QStringLiteral("select id, selnum, rightnum, bz, wrongbook, rightrun from jjjc")),
            jc);
        QCOMPARE(rows(*v2.state.scoreDb, kScoreRows), scores);
        QCOMPARE(rows(*v2.state.scoreDb, QStringLiteral("select kmdm from score")),
                 (QStringList{QStringLiteral("jj"), QStringLiteral("jj")}));
        OpenSubjectSettingsRow(v2.state);
        QCOMPARE(v2.state.settingsRs->value(QStringLiteral("MNdaixt")).toInt(), 21);
        QCOMPARE(v2.state.settingsRs->value(QStringLiteral("partialcredit")).toDouble(), 0.25);
        QCOMPARE(v2.state.settingsRs->value(QStringLiteral("warnminutes")).toInt(), 7);
    }

    // A pair of layout 3 (both subjects, as the release before built it)
    // gains the case size, 0 for any size as it drew, and keeps its history.
    void aLayoutThreePairGainsTheCaseSize() {
        TempProgram program;
        SessionState state;
        program.attach(state);
        QStringList scores, settings, history;
        {
            auto score = program.createScoreStore();
            // regid as layout 3 had it: every column but casesize.
            QStringList columns;
            for (auto info = score->query(QStringLiteral("pragma table_info(regid)")); !info->eof(); info->moveNext())
                if (info->value(QStringLiteral("name")).toString() != QLatin1String("casesize"))
                    columns << info->value(QStringLiteral("name")).toString();
            score->execute(QStringLiteral("create table regid3 as select %1 from regid; drop table regid;"
                                          " alter table regid3 rename to regid")
                               .arg(columns.join(u',')));
            score->execute(QStringLiteral("update regid set kmdm='sw', kmmc='初级会计实务', dqkm='sw', MNbudxt=15"));
            score->execute(
                QStringLiteral("insert into score (练习方式, 考试科目, 成绩, 题量, 已答, 交卷时间, kmdm)"
                               " values ('全真模拟', '模拟试卷', 71.5, 55, 54, '2026-11-02 10:00:00', 'sw')"));
            score->execute(QStringLiteral("pragma user_version = 3"));
            scores = rows(*score, kScoreRows);
            settings = rows(*score, kSettings);
            auto bank = program.createBankStore(QStringLiteral("q"));
            insertQuestions(*bank, QStringLiteral("q"), {{.id = 1, .tx = 5, .selnum = 4, .rightnum = 2, .bz = 1}});
            bank->execute(QStringLiteral("update q set wrongbook=1, rightrun=1, casekey='甲'"));
            bank->execute(QStringLiteral("pragma user_version = 3"));
            history =
                rows(*bank, QStringLiteral("select id, selnum, rightnum, bz, wrongbook, rightrun, casekey from q"));
        }
        OpenScoreDb(state);
        OpenBankDb(state);
        QCOMPARE(storeVersion(*state.scoreDb), 4);
        QCOMPARE(storeVersion(*state.bankDb), 4);
        QCOMPARE(rows(*state.scoreDb, QStringLiteral("select kmdm, MNbudxt, casesize from regid")),
                 QStringList{QStringLiteral("sw|15|0")});
        QCOMPARE(rows(*state.scoreDb, kScoreRows), scores);
        QCOMPARE(rows(*state.scoreDb, kSettings), settings);
        QCOMPARE(
            rows(*state.bankDb, QStringLiteral("select id, selnum, rightnum, bz, wrongbook, rightrun, casekey from q")),
            history);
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
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // The second bank's table name is checked after the first bank's table was altered.
        QTest::newRow("impossible table name") << "old-release"
                                               << "test.dat"
                                               << "name" << QStringLiteral("表名“jj mn”无效");
        QTest::newRow("read-only store") << "old-release"
                                         << "test.dat"
                                         << "readonly" << QStringLiteral("只读");
        QTest::newRow("read-only score store") << "old-release"
                                               << "score.dat"
                                               << "readonly" << QStringLiteral("只读");
        QTest::newRow("layout 2, read-only score store") << "v2-release"
                                                         << "score.dat"
                                                         << "readonly" << QStringLiteral("只读");
    }
    void aFailedUpgradeChangesNothing() {
        QFETCH(QString, fixture);
        QFETCH(QString, store);
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        OldPair old(qPrintable(fixture));
        const QString path = old.program.dataDir() + u'/' + store;
        if (damage == QLatin1String("name"))
            old.raw(old.program.bankPath())->execute(QStringLiteral("update zhangjj set tkname='jj mn' where id=2"));
        openStoresReadOnlyForTesting(damage == QLatin1String("readonly"));
        const QByteArray before = fileBytes(path);
        try {
            if (store == QLatin1String("test.dat"))
                OpenBankDb(old.state);
            else
                OpenScoreDb(old.state);
            openStoresReadOnlyForTesting(false);
            QFAIL("the store opened");
        } catch (const StoreError& e) {
            openStoresReadOnlyForTesting(false);
            QVERIFY2(e.message().contains(QStringLiteral("无法升级")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("没有任何改动")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(e.message().contains(store), qPrintable(e.message()));
        }
        QVERIFY(!old.state.bankDb && !old.state.scoreDb);
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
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
