#include "core/session.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using namespace quillon::test;

class TestStore : public QObject {
    Q_OBJECT

private:
    static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private slots:
    void refusesMissingDamagedAndWronglyKeyedStores_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << "missing" << QStringLiteral("找不到数据文件");
        QTest::newRow("wrong password") << "wrong" << QStringLiteral("已损坏或密码不正确");
        QTest::newRow("garbage") << "garbage" << QStringLiteral("已损坏或密码不正确");
        QTest::newRow("truncated") << "truncated" << QStringLiteral("已损坏或密码不正确");
        QTest::newRow("empty") << "empty" << QStringLiteral("已损坏（文件是空的）");
    }
    void refusesMissingDamagedAndWronglyKeyedStores() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TempProgram program;
        if (kind != QLatin1String("missing")) {
            auto db = program.createScoreStore();
            for (int i = 0; i < 200; ++i)
                db->execute(QStringLiteral("insert into score (练习方式) values (?)"), {QString(500, QChar(u'练'))});
        }
        QFile file(program.scorePath());
        if (kind == QLatin1String("garbage")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
            file.close();
        } else if (kind == QLatin1String("truncated")) {
            QVERIFY(file.resize(file.size() / 2 + 100));
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(file.resize(0));
        }
        const QByteArray before = fileBytes(program.scorePath());
        const QString password =
            kind == QLatin1String("wrong") ? QStringLiteral("not-the-password") : databasePassword();
        try {
            auto db = Connection::open(program.scorePath(), password);
            db->scalar(QStringLiteral("select count(*) from score"));
            QFAIL("the store opened");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("score.dat")), qPrintable(e.message()));
        }
        QCOMPARE(fileBytes(program.scorePath()), before); // nothing written to a store that did not open
    }

    void storesAreEncryptedWithTheCipherLibrary() {
        TempProgram program;
        {
            auto db = program.createScoreStore();
            db->execute(QStringLiteral("insert into score (练习方式) values (?)"),
                        {QStringLiteral("PLAINTEXT-MARKER")});
            QVERIFY(!db->query(QStringLiteral("PRAGMA cipher_version"))->value(0).toString().isEmpty());
        }
        const QByteArray raw = fileBytes(program.scorePath());
        QVERIFY(raw.size() > 0);
        QVERIFY(!raw.startsWith("SQLite format 3"));
        QVERIFY(!raw.contains("PLAINTEXT-MARKER"));
        // The plain SQLite library exports the same symbols; it must never be loaded beside SQLCipher.
        QVERIFY(!fileBytes(QStringLiteral("/proc/self/maps")).contains("libsqlite3.so"));
    }

    void recordsetMovesPositionsAndFields() {
        TempProgram program;
        auto db = program.createBankStore();
        insertQuestions(*db, QStringLiteral("q"), {{1, 1}, {2, 2}, {3, 3}});
        auto rs =
            db->openRecordset(QStringLiteral("select * from q order by id"), CursorType::Static, LockType::ReadOnly);
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(rs->fieldName(0), QStringLiteral("id"));
        QCOMPARE(rs->fieldName(6), QStringLiteral("E"));
        QCOMPARE(rs->fieldCount(), 21);
        QCOMPARE(rs->value(QStringLiteral("ID")).toInt(), 1); // names without regard to case
        QVERIFY(rs->field(QStringLiteral("e")).isNull());
        QVERIFY(rs->field(QStringLiteral("pic")).isNull());
        rs->moveLast();
        QCOMPARE(rs->absolutePosition(), 3);
        rs->moveNext();
        QVERIFY(rs->eof());
        QCOMPARE(rs->absolutePosition(), 0);
        rs->setAbsolutePosition(2);
        QCOMPARE(rs->value(0).toInt(), 2);
        rs->move(-2);
        QVERIFY(rs->bof());
        rs->moveFirst();
        rs->move(5);
        QVERIFY(rs->eof());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs->moveNext());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs->setValue(QStringLiteral("bz"), 1)); // read-only

        auto empty = db->query(QStringLiteral("select * from q where id > 10"));
        QVERIFY(empty->eof() && empty->bof());
        QCOMPARE(empty->recordCount(), 0);
    }

    void updatesGoBackByRowidNotByContent() {
        TempProgram program;
        auto db = program.createBankStore();
        // Two rows that are identical in every column.
        insertQuestions(*db, QStringLiteral("q"), {{7, 1}, {7, 1}});
        auto rs = db->openRecordset(QStringLiteral("select * from q where havesel=0"), CursorType::Keyset,
                                    LockType::Optimistic);
        rs->moveNext();
        rs->setValue(QStringLiteral("selnum"), 5);
        rs->moveFirst(); // moving off the row stores it
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from q where selnum=5")), 1);
        QCOMPARE(db->scalar(QStringLiteral("select max(rowid) from q where selnum=5")), 2);

        rs->field(QStringLiteral("bz")).setValue(1);
        rs->update();
        QCOMPARE(db->scalar(QStringLiteral("select rowid from q where bz=1")), 1);

        // A closed recordset keeps a change made just before closing.
        rs->setValue(QStringLiteral("havesel"), 1);
        rs->close();
        QCOMPARE(db->scalar(QStringLiteral("select havesel from q where rowid=1")), 1);
    }

    void keysetSeesLaterChangesStaticDoesNot() {
        TempProgram program;
        auto db = program.createBankStore();
        insertQuestions(*db, QStringLiteral("q"), {{1, 1}, {2, 1}});
        auto keyset =
            db->openRecordset(QStringLiteral("select * from q order by id"), CursorType::Keyset, LockType::Pessimistic);
        auto stat =
            db->openRecordset(QStringLiteral("select * from q order by id"), CursorType::Static, LockType::Pessimistic);
        db->execute(QStringLiteral("update q set zsd=? where id=2"), {QStringLiteral("changed")});
        keyset->moveNext();
        stat->moveNext();
        QCOMPARE(keyset->value(QStringLiteral("zsd")).toString(), QStringLiteral("changed"));
        QVERIFY(stat->value(QStringLiteral("zsd")).isNull());
    }

    void longBinaryReadsInPieces_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("under 1024") << 1000;
        QTest::newRow("two whole pieces") << 2048;
        QTest::newRow("pieces and a rest") << 2500;
    }
    void longBinaryReadsInPieces() {
        QFETCH(int, size);
        TempProgram program;
        auto db = program.createBankStore();
        QByteArray picture(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            picture[i] = static_cast<char>((i * 7 + 3) % 256);
        db->execute(QStringLiteral("insert into q (id, pic) values (1, ?)"), {picture});
        auto rs = db->query(QStringLiteral("select * from q"));
        auto pic = rs->field(QStringLiteral("pic"));
        QVERIFY(!pic.isNull());
        QCOMPARE(pic.actualSize(), size);
        QByteArray back = pic.getChunk(size % 1024);
        for (int k = 0; k < size / 1024; ++k)
            back += pic.getChunk(1024);
        QCOMPARE(back, picture);
        QVERIFY(pic.getChunk(1024).isEmpty());
    }

    // The pickers' history filters and the practice order divide in floating point.
    void divisionIsFloatingPoint() {
        TempProgram program;
        auto db = program.createBankStore();
        insertQuestions(*db, QStringLiteral("q"),
                        {{1, 1, 3, 2}, {2, 1, 3, 3}, {3, 1, 1, 1}, {4, 1, 2, 1}, {5, 1, 1, 1}, {6, 2, 1, 1}});
        // Filter 7 ("not mastered yet") keeps 3/2 (1/3*100 <= 50) and drops 3/3 (2/3*100 > 50).
        const QList<int> kept = ids(*db, QStringLiteral("select * from q where tx=1 and (rightnum-1)/selnum*100<=50 "
                                                        " order by id"));
        QVERIFY(kept.contains(1));
        QVERIFY(!kept.contains(2));
        QCOMPARE(db->scalar(QStringLiteral("select  Count(*) from q where (rightnum-1)/selnum*100>50")), 1);
        // Practice order: answered and never wrong first (more often answered earlier), then
        // never answered by id, then the wrong ones; then the next type.
        QCOMPARE(ids(*db, QStringLiteral("select * from q where havesel=0  order by tx,selnum/rightnum,1/selnum,id ")),
                 QList<int>({2, 3, 5, 1, 4, 6}));
    }

    void valuesAreBoundNotJoined() {
        TempProgram program;
        auto db = program.createBankStore();
        const QString tricky = QStringLiteral("it's'; drop table q; --");
        db->execute(QStringLiteral("insert into q (id, zsd) values (1, ?)"), {tricky});
        QCOMPARE(db->query(QStringLiteral("select zsd from q"))->value(0).toString(), tricky);
        QVERIFY(db->tableExists(QStringLiteral("q")));
    }

    void identifiersFromAStoreAreChecked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("table") << "jjjc" << true;
        QTest::newRow("underscore digits") << "_t2" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading digit") << "1q" << false;
        QTest::newRow("space") << "q where 1=1" << false;
        QTest::newRow("statement") << "q;drop table q" << false;
        QTest::newRow("non-ascii") << QStringLiteral("题库") << false;
    }
    void identifiersFromAStoreAreChecked() {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainIdentifier(name), plain);
        if (!plain)
            QVERIFY_THROWS_EXCEPTION(StoreError, checkedIdentifier(name));
    }

    // A process that dies right after a commit loses nothing, and one that dies
    // inside a transaction leaves the file as it was before it, without repair.
    void commitsSurviveACrash() {
        TempProgram program;
        program.createScoreStore();
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            auto db = Connection::open(program.scorePath(), databasePassword());
            db->execute(QStringLiteral("insert into score (练习方式) values ('committed')"));
            db->begin();
            db->execute(QStringLiteral("insert into score (练习方式) values ('uncommitted')"));
            _exit(0); // no close, no rollback: as if the program crashed
        }
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        auto db = Connection::open(program.scorePath(), databasePassword());
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from score where 练习方式='committed'")), 1);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from score where 练习方式='uncommitted'")), 0);
    }

    void sessionOperationsOpenReplaceAndClose() {
        TempProgram program;
        {
            auto score = program.createScoreStore();
            score->execute(QStringLiteral("insert into regid (Tt) values (999)")); // a second row is never used
        }
        program.createBankStore();
        SessionState state;
        program.attach(state);
        OpenScoreDb(state);
        OpenSettingsRow(state);
        QCOMPARE(state.settingsRs->value(QStringLiteral("tt")).toInt(), 75);
        state.settingsRs->setValue(QStringLiteral("Tj"), 5);
        state.settingsRs->update();
        CloseSettingsRow(state);
        CloseScoreDb(state);
        QVERIFY(!state.scoreDb && !state.settingsRs);
        auto check = Connection::open(program.scorePath(), databasePassword());
        QCOMPARE(check->scalar(QStringLiteral("select Tj from regid where Tt=75")), 5);
        QCOMPARE(check->scalar(QStringLiteral("select Tj from regid where Tt=999")), 0);

        OpenBankDb(state);
        state.sessionRs = state.bankDb->query(QStringLiteral("select * from q"));
        OpenBankDb(state); // replaces the held connection and drops rows that belonged to it
        QVERIFY(state.bankDb && !state.sessionRs);
        CloseBankDb(state);
        QVERIFY(!state.bankDb);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
