// Several source folders, one subject each, built into one store pair.
#include "bank_build.h"
#include "bank_source.h"

#include "banktestsupport.h"

#include "core/settings.h"
#include "core/store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;
using namespace quillon::banktest;

class TestBankSubjects : public QObject {
    Q_OBJECT

private slots:
    void buildHoldsEverySubjectOfTheFolders();
    void foldersThatCollideAreRefused_data();
    void foldersThatCollideAreRefused();
};

void TestBankSubjects::buildHoldsEverySubjectOfTheFolders() {
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("data"));
    const auto problems = buildStores(QStringList{swFixtureDir(), fixtureDir()}, out, false);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));

    // One settings row per subject with its own exam settings; the first folder's subject is chosen.
    auto score = Connection::open(out + QStringLiteral("/score.dat"), databasePassword());
    QCOMPARE(rows(*score, QStringLiteral("select kmdm, kmmc, dqkm, Tt, MNdaixt, MNbudxt from regid order by rowid")),
             QList<QVariantList>(
                 {{QStringLiteral("sw"), QStringLiteral("初级会计实务"), QStringLiteral("sw"), 105LL, 20LL, 15LL},
                  {QStringLiteral("jj"), QStringLiteral("经济法基础"), QVariant(), 75LL, 23LL, 12LL}}));
    // Both bank lists, and chapter lists numbered on across the subjects.
    auto bank = Connection::open(out + QStringLiteral("/test.dat"), databasePassword());
    QCOMPARE(rows(*bank, QStringLiteral("select tkname from zhangsw order by id")),
             QList<QVariantList>({{QStringLiteral("swjc")}}));
    QCOMPARE(rows(*bank, QStringLiteral("select tkname from zhangjj order by id")),
             QList<QVariantList>({{QStringLiteral("jjjc")}, {QStringLiteral("jjmn")}}));
    QCOMPARE(rows(*bank, QStringLiteral("select count(*), count(distinct id) from zhang")).front().at(0),
             rows(*bank, QStringLiteral("select count(*), count(distinct id) from zhang")).front().at(1));
    QCOMPARE(bank->scalar(QStringLiteral("select count(*) from swjc")), 3);
    QCOMPARE(bank->scalar(QStringLiteral("select count(*) from zhang where tbn='swjc'")), 2);
}

void TestBankSubjects::foldersThatCollideAreRefused_data() {
    QTest::addColumn<QString>("key"); // the sw fixture copy's manifest key changed; empty: the jj folder twice
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("one subject twice") << QString() << QString()
                                       << QStringLiteral("subject.code 'jj' is also the subject of ");
    QTest::newRow("shared question table") << QStringLiteral("banks/0/table") << QStringLiteral("jjmn")
                                           << QStringLiteral("banks[0].table 'jjmn' is also used by ");
    QTest::newRow("a table named like another subject's index")
        << QStringLiteral("banks/0/table") << QStringLiteral("jjjc_by_type")
        << QStringLiteral("banks[0].table 'jjjc_by_type' is also used by ");
    QTest::newRow("shared chapter list") << QStringLiteral("banks/0/listKey") << QStringLiteral("jjjc")
                                         << QStringLiteral("banks[0].listKey 'jjjc' is also used by ");
}

void TestBankSubjects::foldersThatCollideAreRefused() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    QString second = fixtureDir();
    if (!key.isEmpty()) {
        second = tmp.filePath(QStringLiteral("sw"));
        copyTree(swFixtureDir(), second);
        const QString manifest = second + QStringLiteral("/manifest.json");
        const QJsonValue root = QJsonDocument::fromJson(readAll(manifest)).object();
        writeFile(manifest, QJsonDocument(withValue(root, key.split(u'/'), QJsonValue(value)).toObject()).toJson());
        QVERIFY2(checkSources(second).isEmpty(), qPrintable(describe(checkSources(second))));
    }
    const QString out = tmp.filePath(QStringLiteral("data"));
    const auto problems = buildStores(QStringList{fixtureDir(), second}, out, false);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.front().where.endsWith(QStringLiteral("manifest.json")), qPrintable(problems.front().where));
    QVERIFY2(problems.front().reason.contains(reason), qPrintable(problems.front().reason));
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(TestBankSubjects)
#include "test_bank_subjects.moc"
