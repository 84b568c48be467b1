#include "app/data_location.h"
#include "app/single_instance.h"
#include "core/folder_lock.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/store.h"
#include "core/store_swap.h"
#include "fakeplatform.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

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
            QVERIFY2(r.error.contains(QStringLiteral("缺少 score.dat")), qPrintable(r.error));
            // Nothing that would leave the history behind: no reinstall, no renaming the folder.
            QVERIFY(!r.error.contains(QStringLiteral("重新安装")) && !r.error.contains(QStringLiteral("改名")));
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

    // One program per data folder: a second start on a held folder hands over
    // to the first and touches nothing; once the first has ended, a start runs.
    void aSecondStartOnAHeldFolderHandsOver_data() {
        QTest::addColumn<bool>("installed");
        QTest::newRow("learner's folder") << true;
        QTest::newRow("build folder") << false;
    }
    void aSecondStartOnAHeldFolderHandsOver() {
        QFETCH(bool, installed);
        Machine m;
        Machine::stores(
            installed ? m.path(QStringLiteral("prefix/share/quillon/data")) : m.bin() + QStringLiteral("/data"), "v1");
        const QString folder = installed ? m.learner() : m.bin() + QStringLiteral("/data");
        {
            const DataLocationResult first = m.start();
            QVERIFY2(first.location && first.lock, qPrintable(first.error));
            QCOMPARE(*m.folders.locked, QStringList{folder});
            Machine::stores(folder, "with history");
            const DataLocationResult second = m.start();
            QVERIFY(!second.location && !second.lock);
            QCOMPARE(second.inUse, folder);
            QVERIFY2(second.error.contains(QStringLiteral("已经打开了这些学习记录")), qPrintable(second.error));
            QVERIFY(second.error.contains(QDir::toNativeSeparators(folder)));
            QCOMPARE(Machine::read(folder + QStringLiteral("/score.dat")), QByteArray("score with history"));
        }
        QVERIFY(m.folders.locked->isEmpty());
        QVERIFY(m.start().location);
    }

    // A replacement the bank tool left cut short in the program's folder is
    // finished before the folder is judged: the program does not take its
    // stores for missing and go elsewhere.
    void anInterruptedReplacementIsFinishedFirst() {
        Machine m;
        const QString data = m.bin() + QStringLiteral("/data");
        Machine::stores(data, "old");
        Machine::write(data + QStringLiteral("/.test.dat.0123456789abcdef.tmp"), "bank new");
        Machine::write(data + QStringLiteral("/.score.dat.fedcba9876543210.tmp"), "score new");
        // Killed with both old stores moved aside.
        swapStorePair(data,
                      {{data + QStringLiteral("/.test.dat.0123456789abcdef.tmp"), QStringLiteral("test.dat")},
                       {data + QStringLiteral("/.score.dat.fedcba9876543210.tmp"), QStringLiteral("score.dat")}},
                      3);
        QCOMPARE(QDir(data).entryList(QDir::Files), QStringList{});
        const DataLocationResult r = m.start();
        QVERIFY2(r.location, qPrintable(r.error));
        QCOMPARE(r.location->dataFolder, data);
        QCOMPARE(Machine::read(data + QStringLiteral("/test.dat")), QByteArray("bank new"));
        QCOMPARE(Machine::read(data + QStringLiteral("/score.dat")), QByteArray("score new"));
        QVERIFY(!QFileInfo::exists(m.learner()));
    }

    // A first-start copy killed midway leaves its staging folder; the next
    // start removes it and copies whole. A learner's folder that cannot be
    // written is named.
    void leftoversOfAKilledCopyGoAndUnwritableFoldersAreNamed() {
        Machine m;
        Machine::stores(m.path(QStringLiteral("prefix/share/quillon/data")), "v1");
        Machine::write(m.folders.userFolder + QStringLiteral("/data.part-Ab12Cd/test.dat"), "half");
        QVERIFY(QDir().mkpath(m.folders.userFolder + QStringLiteral("/data.part-Xy34Zw")));
        QVERIFY2(m.start().location, "the first start copies");
        QCOMPARE(QDir(m.folders.userFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("data")});
        QCOMPARE(Machine::read(m.learner() + QStringLiteral("/test.dat")), QByteArray("bank v1"));

        m.folders.readOnly << m.learner();
        const DataLocationResult r = m.start();
        QVERIFY(!r.location);
        QVERIFY2(r.error.contains(QDir::toNativeSeparators(m.learner())) &&
                     r.error.contains(QStringLiteral("不能写入")),
                 qPrintable(r.error));
    }

    // The real lock: one holder at a time; a lock file left by a process
    // that has ended is taken over.
    void theFolderLockTakesOverALockOfAnEndedProcess() {
        QTemporaryDir dir;
        StoreFolderLock::Outcome outcome;
        {
            const auto held = StoreFolderLock::take(dir.path(), outcome);
            QCOMPARE(outcome, StoreFolderLock::Outcome::Held);
            QVERIFY(!StoreFolderLock::take(dir.path(), outcome));
            QCOMPARE(outcome, StoreFolderLock::Outcome::InUse);
        }
        QVERIFY(!QFileInfo::exists(dir.filePath(kFolderLockName)));
        // The lock file of a process that has ended, as a crash leaves it.
        qint64 endedPid = 0;
        QProcess ended;
        QObject::connect(&ended, &QProcess::started, [&] { endedPid = ended.processId(); });
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForFinished());
        QVERIFY(endedPid > 0);
        QByteArray bytes;
        {
            QLockFile ours(dir.filePath(kFolderLockName));
            QVERIFY(ours.tryLock(0));
            bytes = Machine::read(dir.filePath(kFolderLockName));
            ours.unlock();
        }
        bytes = QByteArray::number(endedPid) + bytes.mid(bytes.indexOf('\n'));
        Machine::write(dir.filePath(kFolderLockName), bytes);
        QVERIFY(StoreFolderLock::take(dir.path(), outcome));
        QCOMPARE(outcome, StoreFolderLock::Outcome::Held);
        QVERIFY(!StoreFolderLock::take(QDir(dir.path()).filePath(QStringLiteral("missing")), outcome));
        QCOMPARE(outcome, StoreFolderLock::Outcome::Failed);
    }

    // A second start asks the running program to raise its window; with no
    // program answering, it tells the learner instead.
    void aSecondStartRaisesTheFirstOrSaysSo() {
        QTemporaryDir dir;
        QVERIFY(raiseChannelName(dir.path()) != raiseChannelName(dir.filePath(QStringLiteral("other"))));
        DataLocationResult held;
        held.inUse = dir.path();
        held.error = QStringLiteral("Quillon 已经打开了这些学习记录");
        FakeMessages messages;
        QCOMPARE(handOverToRunningProgram(held, messages), 1);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().text, held.error);

        RaiseListener listener(dir.path());
        QVERIFY(listener.isListening());
        int raised = 0;
        QObject::connect(&listener, &RaiseListener::raiseRequested, [&] { ++raised; });
        // The later start blocks while it waits; the running program answers from its event loop.
        auto later = std::async(std::launch::async, [&] {
            FakeMessages none;
            return std::make_pair(handOverToRunningProgram(held, none), none.shown.size());
        });
        QTRY_VERIFY(later.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(raised, 1);
        QCOMPARE(later.get(), std::make_pair(0, qsizetype(0)));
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
