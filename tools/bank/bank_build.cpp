#include "bank_build.h"

#include "bank_subjects.h"

#include "core/codec.h"
#include "core/folder_lock.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/store_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace quillon {

namespace {

// A failure while writing, already phrased as a problem.
struct BuildFailure {
    BankProblem problem;
};

QString quotedName(const QString& s) { return u'\'' + s + u'\''; }

QString shownPath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// Temporary store files in the output folder, removed (with any journal
// SQLite left beside them) unless they were renamed into place.
class TemporaryStores {
public:
    explicit TemporaryStores(const QDir& dir) : dir_(dir) {}
    ~TemporaryStores() {
        for (const QString& path : paths_)
            for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(suffix));
    }
    TemporaryStores(const TemporaryStores&) = delete;
    TemporaryStores& operator=(const TemporaryStores&) = delete;

    // A new temporary store name beside the final store, removed at the end unless released.
    QString add(const QString& store) {
        const QString path = unused(store, temporaryStoreName);
        paths_ << path;
        return path;
    }
    // The swap owns the file now; it is no longer ours to remove.
    void release(const QString& path) { paths_.removeAll(path); }

private:
    QString unused(const QString& store, QString (*naming)(const QString&, quint64)) const {
        QString path;
        do {
            path = dir_.filePath(naming(store, QRandomGenerator::global()->generate64()));
        } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        return path;
    }

    QDir dir_;
    QStringList paths_;
};

// Text codec output is checked by decoding it again: a text that does not
// come back unchanged must not reach the store.
QString encodedText(const QString& text, const QString& key, const QString& where) {
    const QString encoded = EncodeText(text, key);
    if (DecodeText(encoded, key) != text)
        throw BuildFailure{{where, QStringLiteral("the text cannot be encoded")}};
    return encoded;
}

QString encodedVendorText(const QString& text, const QString& what) {
    const QString encoded = EncodeVendorText(text, QLatin1String(kVendorAlphabet));
    if (DecodeVendorText(encoded, QLatin1String(kVendorAlphabet)) != text)
        throw BuildFailure{{QStringLiteral("manifest.json"), QStringLiteral("%1 cannot be encoded").arg(what)}};
    return encoded;
}

// One settings row per subject, in folder order; the first also holds the
// subject chosen at the first start.
void writeScoreStore(Connection& db, const QList<BankSource>& sources) {
    Transaction transaction(db);
    createScoreTables(db);
    for (const BankSource& src : sources) {
        QVariantList row;
        row << src.exam.minutes << src.exam.submitAfterMinutes;
        for (int count : src.exam.counts)
            row << count;
        for (double points : src.exam.points)
            row << static_cast<float>(points);
        row << static_cast<float>(src.exam.judgePenalty);
        row << src.exam.partialCredit << src.exam.warnMinutes << src.exam.caseSize;
        for (const BoardColourColumn& c : kBoardColourColumns)
            row << src.colours.*c.member;
        row << encodedVendorText(src.shopUrl, QStringLiteral("shopUrl"))
            << encodedVendorText(src.product.join(u','), QStringLiteral("product"))
            << encodedVendorText(src.studio, QStringLiteral("studio"))
            << encodedVendorText(src.author, QStringLiteral("author"))
            << encodedVendorText(src.contactUrl, QStringLiteral("contactUrl"))
            << encodedVendorText(src.spaceUrl, QStringLiteral("spaceUrl"));
        row << src.subjectCode << src.subjectName
            << (&src == &sources.front() ? QVariant(src.subjectCode) : QVariant());
        db.execute(QStringLiteral("insert into regid (Tt, Tj, MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt,"
                                  " dfdaixt, dfduoxt, dfpaixt, dfbudxt, dfalixt, QF, partialcredit, warnminutes,"
                                  " casesize, %1, MyShop, SoftName, MyTel, MyEmail, MyTx, MyQQ, kmdm, kmmc, dqkm)"
                                  " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(boardColourColumnList()),
                   row);
    }
    transaction.commit();
}

QByteArray readPicture(const QString& where, const BankQuestion& q) {
    QFile file(q.picturePath);
    if (!file.open(QIODevice::ReadOnly))
        throw BuildFailure{{where, QStringLiteral("cannot read picture '%1': %2").arg(q.picture, file.errorString())}};
    return file.readAll();
}

void writeQuestions(Connection& db, const BankDefinition& bank, const QString& key) {
    const QString table = checkedIdentifier(bank.table);
    QList<BankQuestion> questions = bank.questions;
    std::sort(questions.begin(), questions.end(),
              [](const BankQuestion& x, const BankQuestion& y) { return x.id < y.id; });
    const QString insert = QStringLiteral("insert into %1 (id, tm, A, B, C, D, E, da, jx, zsd, tx, zh, th,"
                                          " bz, selnum, rightnum, havesel, pic, casekey)"
                                          " values (?,?,?,?,?,?,?,?,?,?,?,?,?,0,1,1,0,?,?)")
                               .arg(table);
    const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const BankQuestion& q : questions) {
        const QString where = bank.csv + u':' + QString::number(q.line);
        db.execute(insert, {q.id, encodedText(q.question, key, where), q.options[0], q.options[1], q.options[2],
                            q.options[3], orNull(q.options[4]), answerCode(q.answer),
                            q.explanation.isEmpty() ? QVariant() : QVariant(encodedText(q.explanation, key, where)),
                            q.point, q.type, q.chapter, q.paper,
                            q.picture.isEmpty() ? QVariant() : QVariant(readPicture(where, q)), orNull(q.caseKey)});
    }
}

// A subject's bank list, its chapter and paper lists (numbered on from
// listId) and its question tables.
void writeSubject(Connection& db, const BankSource& src, const QString& key, int& listId) {
    const QString bankList = QStringLiteral("zhang") + checkedIdentifier(src.subjectCode);
    createBankListTable(db, src.subjectCode);
    for (qsizetype b = 0; b < src.banks.size(); ++b) {
        const BankDefinition& bank = src.banks[b];
        try {
            db.execute(
                QStringLiteral("insert into %1 (id, tkmc, mccolor, kskm, tkjm, tkname, tkfs) values (?,?,?,?,?,?,?)")
                    .arg(bankList),
                {b + 1, bank.caption, bank.captionColour, bank.listKey, bank.shortName, bank.table,
                 bank.byPapers ? 1 : 0});
            for (const QString& entry : bank.lists)
                db.execute(QStringLiteral("insert into zhang (id, tbn, zjh) values (?,?,?)"),
                           {++listId, bank.listKey, entry});
            createQuestionTable(db, bank.table);
        } catch (const StoreError& error) {
            // Named by the manifest's key, which is what the author can change.
            throw BuildFailure{{QStringLiteral("manifest.json"), QStringLiteral("banks[%1].table ").arg(b) +
                                                                     quotedName(bank.table) + QStringLiteral(": ") +
                                                                     QString::fromUtf8(error.what())}};
        }
        writeQuestions(db, bank, key);
    }
}

void writeBankStore(Connection& db, const QList<BankSource>& sources) {
    const QString key = textKey();
    Transaction transaction(db);
    createListTable(db);
    int listId = 0;
    for (const BankSource& src : sources)
        writeSubject(db, src, key, listId);
    transaction.commit();
}

} // namespace

namespace {

void writeStores(const QList<BankSource>& sources, const QString& outDir, bool force, QList<BankProblem>& problems) {
    const QDir out(outDir);
    const QString bankPath = out.filePath(QStringLiteral("test.dat"));
    const QString scorePath = out.filePath(QStringLiteral("score.dat"));
    const auto refuseExisting = [&problems, force](const QString& path) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return;
        if (!force)
            problems << BankProblem{shownPath(path),
                                    QStringLiteral("already exists; it is replaced only with --force, which discards "
                                                   "the learner's history kept in it")};
        else if (!info.isFile())
            problems << BankProblem{shownPath(path), QStringLiteral("exists and is not a file")};
    };
    refuseExisting(bankPath);
    refuseExisting(scorePath);
    if (!problems.isEmpty())
        return;

    TemporaryStores temporary(out);
    QString current = scorePath;
    try {
        const QString password = databasePassword();
        const QString scoreTemp = temporary.add(QStringLiteral("score.dat"));
        writeScoreStore(*Connection::create(scoreTemp, password), sources);
        current = bankPath;
        const QString bankTemp = temporary.add(QStringLiteral("test.dat"));
        writeBankStore(*Connection::create(bankTemp, password), sources);

        // Both stores are complete and closed. A store that appeared meanwhile is still not replaced.
        refuseExisting(bankPath);
        refuseExisting(scorePath);
        if (!problems.isEmpty())
            return;
        // From here the swap owns the new stores: it puts both in place or
        // neither, and after a kill the next build or start finishes it.
        temporary.release(bankTemp);
        temporary.release(scoreTemp);
        const QString failure =
            swapStorePair(outDir, {{bankTemp, QStringLiteral("test.dat")}, {scoreTemp, QStringLiteral("score.dat")}});
        if (!failure.isEmpty())
            problems << BankProblem{shownPath(outDir), failure};
    } catch (const BuildFailure& failure) {
        problems << failure.problem;
    } catch (const StoreError& error) {
        problems << BankProblem{shownPath(current), QString::fromUtf8(error.what())};
    }
}

BankProblem folderInUse(const QString& folder) {
    return {shownPath(folder),
            QStringLiteral("is in use by a running Quillon or quillon-bank (正由运行中的 Quillon 或 "
                           "quillon-bank 使用); close it and run this again (请先关闭它再运行本命令)")};
}

QStringList describeRecovery(const SwapRecovery& recovery) {
    QStringList notes;
    for (const QString& path : recovery.finished)
        notes << shownPath(path) +
                     QStringLiteral(": put in place, finishing the replacement an interrupted build began");
    for (const QString& path : recovery.restored)
        notes << shownPath(path) + QStringLiteral(": put back from where an interrupted build had moved it aside");
    for (const QString& path : recovery.removed)
        notes << shownPath(path) + QStringLiteral(": removed, a temporary store of an interrupted build");
    for (const QString& path : recovery.keptAside)
        notes << shownPath(path) + QStringLiteral(": an old store an interrupted build moved aside; kept, delete it "
                                                  "when its history is not needed");
    if (!recovery.failure.isEmpty())
        notes << recovery.failure;
    return notes;
}

} // namespace

QStringList recoverOutputFolder(const QString& dir) { return describeRecovery(recoverStorePair(dir)); }

std::unique_ptr<StoreFolderLock> lockStoreFolder(const QString& folder, QList<BankProblem>& problems, LockNeed need) {
    StoreFolderLock::Outcome outcome;
    auto lock = StoreFolderLock::take(folder, outcome);
    if (outcome == StoreFolderLock::Outcome::InUse)
        problems << folderInUse(folder);
    else if (!lock && need == LockNeed::Writable)
        problems << BankProblem{
            shownPath(folder),
            QStringLiteral("cannot write the lock file %1 there (无法建立锁定文件)").arg(kFolderLockName)};
    return lock;
}

QList<BankProblem> buildStores(const QStringList& srcDirs, const QString& outDir, bool force, BuildReport* report) {
    QList<BankProblem> problems;
    const QList<BankSource> sources = readSourceFolders(srcDirs, problems);
    if (report) {
        report->notes.clear();
        report->warnings.clear();
        for (const BankSource& src : sources) {
            report->notes << src.notes;
            report->warnings << src.warnings;
        }
    }
    if (sources.isEmpty())
        return {BankProblem{QStringLiteral("build"), QStringLiteral("no source folder given")}};
    if (!problems.isEmpty())
        return problems;

    const bool createdOut = !QFileInfo::exists(outDir);
    if (!QDir().mkpath(outDir))
        return {BankProblem{shownPath(outDir), QStringLiteral("cannot create the folder")}};
    {
        // Held until the stores are in place: a program started meanwhile
        // waits for the build instead of taking its temporary stores away.
        const auto lock = lockStoreFolder(outDir, problems);
        if (lock) {
            const QStringList recovered = recoverOutputFolder(outDir);
            if (report)
                report->notes = recovered + report->notes;
            writeStores(sources, outDir, force, problems);
        }
    }
    // A folder made for the stores goes again when they were not written (rmdir leaves a non-empty one).
    if (!problems.isEmpty() && createdOut)
        QDir().rmdir(outDir);
    return problems;
}

} // namespace quillon
