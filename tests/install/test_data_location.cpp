#include "app/data_location.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/store.h"
#include "fakeplatform.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString kShare = QStringLiteral("../share/quillon");

// A scratch machine: a program folder (bin/ beside share/quillon, as installed)
// and a user's data folder, with the fake deciding what can be written.
struct Machine {
    QTemporaryDir root;
    FakeFolders folders;

    Machine() {
        QDir(root.path()).mkpath(QStringLiteral("prefix/bin"));
        folders.userFolder = path(QStringLiteral("home/Quillon"));
        QDir().mkpath(folders.userFolder);
    }
    QString path(const QString& relative) const { return QDir::cleanPath(root.path() + u'/' + relative); }
    QString bin() const { return path(QStringLiteral("prefix/bin")); }
    QString learner() const { return folders.userFolder + QStringLiteral("/data"); }

    static void write(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A pair of stores in `folder`, their bytes tagged so that copies can be told apart.
    static void stores(const QString& folder, const QByteArray& tag) {
        write(folder + QStringLiteral("/test.dat"), "bank " + tag);
        write(folder + QStringLiteral("/score.dat"), "score " + tag);
    }
    DataLocationResult start() { return PrepareDataLocation(bin(), kShare, folders); }
};

} // namespace

class DataLocationTest : public QObject {
    Q_OBJECT
private slots:
    void buildFolderWithStoresIsUsedInPlace() {
        Machine m;
        Machine::stores(m.bin() + QStringLiteral("/data"), "build");
        const DataLocationResult r = m.start();
        QVERIFY2(r.location, qPrintable(r.error));
        QCOMPARE(r.location->programFolder, m.bin());
        QCOMPARE(r.location->dataFolder, m.bin() + QStringLiteral("/data"));
        QVERIFY(!r.location->copied);
        QVERIFY(!QFileInfo::exists(m.learner()));
    }

    // Installed (stores under share/) or a read-only program folder with the
    // stores beside the program: the first start copies them to the learner.
    void firstStartCopiesTheShippedStores_data() {
        QTest::addColumn<QString>("shipped");  // relative to the scratch root
        QTest::addColumn<bool>("readOnlyBin"); // the program folder's data/ cannot be written
        QTest::newRow("installed") << QStringLiteral("prefix/share/quillon") << false;
        QTest::newRow("read-only program folder") << QStringLiteral("prefix/bin") << true;
        QTest::newRow("installed, read-only") << QStringLiteral("prefix/share/quillon") << true;
    }
    void firstStartCopiesTheShippedStores() {
        QFETCH(QString, shipped);
        QFETCH(bool, readOnlyBin);
        Machine m;
        const QString shippedData = m.path(shipped + QStringLiteral("/data"));
        Machine::stores(shippedData, "v1");
        if (readOnlyBin)
            m.folders.readOnly << m.bin() + QStringLiteral("/data");
        // The shipped files are installed read-only; the copies must not be.
        for (const char* name : {"/test.dat", "/score.dat"})
            QVERIFY(QFile::setPermissions(shippedData + QLatin1String(name), QFile::ReadOwner | QFile::ReadOther));

        const DataLocationResult r = m.start();
        QVERIFY2(r.location, qPrintable(r.error));
        QCOMPARE(r.location->programFolder, m.path(shipped));
        QCOMPARE(r.location->dataFolder, m.learner());
        QVERIFY(r.location->copied);
        QCOMPARE(Machine::read(m.learner() + QStringLiteral("/test.dat")), QByteArray("bank v1"));
        QCOMPARE(Machine::read(m.learner() + QStringLiteral("/score.dat")), QByteArray("score v1"));
        QVERIFY(QFileInfo(m.learner() + QStringLiteral("/score.dat")).permissions() & QFile::WriteOwner);
        QVERIFY(QFileInfo(m.learner() + QStringLiteral("/test.dat")).permissions() & QFile::WriteOwner);
        // Nothing but the data folder is left in the user's folder.
        QCOMPARE(QDir(m.folders.userFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("data")});
    }

    void laterStartKeepsTheLearnersStores() {
        Machine m;
        const QString shippedData = m.path(QStringLiteral("prefix/share/quillon/data"));
        Machine::stores(shippedData, "v1");
        QVERIFY(m.start().location);
        Machine::stores(m.learner(), "with history");
        Machine::stores(shippedData, "v2"); // a newer release installed over the old one

        const DataLocationResult r = m.start();
        QVERIFY2(r.location, qPrintable(r.error));
        QVERIFY(!r.location->copied);
        QCOMPARE(r.location->dataFolder, m.learner());
        QCOMPARE(Machine::read(m.learner() + QStringLiteral("/test.dat")), QByteArray("bank with history"));
        QCOMPARE(Machine::read(m.learner() + QStringLiteral("/score.dat")), QByteArray("score with history"));
    }

    void anEmptyLeftoverDataFolderIsFilled() {
        Machine m;
        Machine::stores(m.path(QStringLiteral("prefix/share/quillon/data")), "v1");
        QVERIFY(QDir().mkpath(m.learner()));
        const DataLocationResult r = m.start();
        QVERIFY2(r.location, qPrintable(r.error));
        QCOMPARE(Machine::read(m.learner() + QStringLiteral("/score.dat")), QByteArray("score v1"));
    }

    void problemsStopTheStartWithAMessage() {
        // No user folder from the system.
        {
            Machine m;
            Machine::stores(m.path(QStringLiteral("prefix/share/quillon/data")), "v1");
            m.folders.userFolder.clear();
            const DataLocationResult r = m.start();
            QVERIFY(!r.location);
            QVERIFY(r.error.contains(QStringLiteral("用户数据文件夹")));
        }
        // Half a pair in the learner's folder is neither completed nor replaced.
        {
            Machine m;
            Machine::stores(m.path(QStringLiteral("prefix/share/quillon/data")), "v1");
            Machine::write(m.learner() + QStringLiteral("/test.dat"), "bank with history");
            const DataLocationResult r = m.start();
            QVERIFY(!r.location);
            QVERIFY(r.error.contains(QDir::toNativeSeparators(m.learner())));
            QCOMPARE(Machine::read(m.learner() + QStringLiteral("/test.dat")), QByteArray("bank with history"));
            QVERIFY(!QFileInfo::exists(m.learner() + QStringLiteral("/score.dat")));
        }
        // Something else already has the data folder's name.
        {
            Machine m;
            Machine::stores(m.path(QStringLiteral("prefix/share/quillon/data")), "v1");
            Machine::write(m.learner() + QStringLiteral("/notes.txt"), "mine");
            QVERIFY(!m.start().location);
            QCOMPARE(Machine::read(m.learner() + QStringLiteral("/notes.txt")), QByteArray("mine"));
        }
        // No shipped stores anywhere, or only one of them.
        for (bool oneShipped : {false, true}) {
            Machine m;
            if (oneShipped)
                Machine::write(m.path(QStringLiteral("prefix/share/quillon/data/test.dat")), "bank v1");
            const DataLocationResult r = m.start();
            QVERIFY(!r.location);
            QVERIFY(r.error.contains(QStringLiteral("请重新安装本软件")));
            QVERIFY(!QFileInfo::exists(m.learner()));
        }
        // The user's folder cannot be written into: no half pair, no leftovers.
        {
            Machine m;
            Machine::stores(m.path(QStringLiteral("prefix/share/quillon/data")), "v1");
            Machine::write(m.path(QStringLiteral("home/file")), "a file, not a folder");
            m.folders.userFolder = m.path(QStringLiteral("home/file/Quillon"));
            const DataLocationResult r = m.start();
            QVERIFY(!r.location);
            QVERIFY(r.error.contains(QStringLiteral("无法在")));
            QCOMPARE(Machine::read(m.path(QStringLiteral("home/file"))), QByteArray("a file, not a folder"));
            QVERIFY(QDir(m.path(QStringLiteral("home/Quillon"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        }
    }

    // The stores then open from the learner's folder: settings changed there
    // are the ones read, not the shipped defaults.
    void settingsAreReadFromTheLearnersStores() {
        TempProgram shipped;
        shipped.createScoreStore();
        shipped.createBankStore();
        FakeFolders folders;
        QTemporaryDir home;
        folders.userFolder = home.path();
        folders.readOnly << QDir::cleanPath(shipped.dataDir());
        const DataLocationResult r = PrepareDataLocation(shipped.folder(), kShare, folders);
        QVERIFY2(r.location && r.location->copied, qPrintable(r.error));
        Connection::open(r.location->dataFolder + QStringLiteral("/score.dat"), databasePassword())
            ->execute(QStringLiteral("update regid set Tt=?"), {90});

        SessionState state;
        state.programFolder = r.location->programFolder;
        state.dataFolder = r.location->dataFolder;
        LoadStartupSettings(state);
        QCOMPARE(state.examMinutes, 90);
    }
};

QTEST_GUILESS_MAIN(DataLocationTest)
#include "test_data_location.moc"
