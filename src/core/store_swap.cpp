#include "store_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillon {

namespace {

QString hexTag(quint64 tag) { return QStringLiteral("%1").arg(tag, 16, 16, QChar(u'0')); }

const QRegularExpression& leftoverPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(test\\.dat|score\\.dat)(\\.old)?\\.[0-9a-f]{16}\\.tmp(-journal|-wal|-shm)?$"));
    return pattern;
}

// Makes the folder's renames and new files durable before the next step.
void syncFolder(const QString& dir) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(dir);
#endif
}

bool exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// One line of the record: the store, its new file and the name its old one goes aside under.
struct SwapEntry {
    QString store;
    QString fresh;
    QString aside;
};

// The record's entries, every name checked; nullopt when it is not a record this program wrote.
std::optional<QList<SwapEntry>> readRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<SwapEntry> entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QStringList parts = QString::fromUtf8(line).split(u'\t');
        if (parts.size() != 3 || !kStorePairNames.contains(parts[0]))
            return std::nullopt;
        const auto fresh = leftoverPattern().match(parts[1]);
        const auto aside = leftoverPattern().match(parts[2]);
        if (!fresh.hasMatch() || !aside.hasMatch() || fresh.captured(1) != parts[0] || aside.captured(1) != parts[0] ||
            !fresh.captured(2).isEmpty() || aside.captured(2).isEmpty() || !fresh.captured(3).isEmpty() ||
            !aside.captured(3).isEmpty())
            return std::nullopt;
        entries.append({parts[0], parts[1], parts[2]});
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

bool writeRecord(const QDir& dir, const QList<SwapEntry>& entries) {
    const QString part = dir.filePath(kSwapRecordName + QStringLiteral(".part"));
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const SwapEntry& e : entries)
        file.write((e.store + u'\t' + e.fresh + u'\t' + e.aside + u'\n').toUtf8());
    bool ok = file.flush();
#ifdef Q_OS_UNIX
    ok = ok && ::fsync(file.handle()) == 0;
#endif
    file.close();
    ok = ok && QFile::rename(part, dir.filePath(kSwapRecordName));
    if (!ok)
        QFile::remove(part);
    syncFolder(dir.path());
    return ok;
}

// Finishes the swap its record describes; every step can be repeated, so a
// kill during this is finished by the next run. Returns the failure, if any.
QString finishSwap(const QDir& dir, const QList<SwapEntry>& entries, SwapRecovery& result) {
    for (const SwapEntry& e : entries) {
        const QString live = dir.filePath(e.store);
        const QString fresh = dir.filePath(e.fresh);
        const QString aside = dir.filePath(e.aside);
        if (!exists(fresh))
            continue; // already in place
        if (exists(live)) {
            if (exists(aside) || !QFile::rename(live, aside))
                return QStringLiteral("%1 cannot be moved aside").arg(QDir::toNativeSeparators(live));
        }
        if (!QFile::rename(fresh, live))
            return QStringLiteral("%1 cannot be renamed to %2").arg(QDir::toNativeSeparators(fresh), e.store);
        result.finished << live;
    }
    syncFolder(dir.path());
    for (const SwapEntry& e : entries)
        QFile::remove(dir.filePath(e.aside));
    QFile::remove(dir.filePath(kSwapRecordName));
    syncFolder(dir.path());
    return {};
}

// Leftovers without a record: an interrupted write (temporary stores go) or
// the asides of an earlier bank tool's swap (the old pair comes back whole).
void recoverWithoutRecord(const QDir& dir, SwapRecovery& result) {
    QHash<QString, QList<QFileInfo>> asides; // store name -> old stores moved aside
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch m = leftoverPattern().match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink())
            continue;
        if (m.captured(2).isEmpty()) {
            if (QFile::remove(entry.filePath()))
                result.removed << entry.filePath();
        } else if (m.captured(3).isEmpty()) {
            asides[m.captured(1)] << entry;
        }
    }
    for (QList<QFileInfo>& old : asides)
        std::sort(old.begin(), old.end(),
                  [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    // A store put back means the swap stopped halfway: the other store of the
    // pair, if already replaced, goes back to its old one too.
    bool restoredAny = false;
    for (const QString& store : kStorePairNames)
        restoredAny = restoredAny || (!asides.value(store).isEmpty() && !exists(dir.filePath(store)));
    for (const QString& store : kStorePairNames) {
        QList<QFileInfo> old = asides.value(store);
        const QString live = dir.filePath(store);
        if (!old.isEmpty() && restoredAny && QFileInfo(live).isFile() && !QFileInfo(live).isSymLink())
            QFile::remove(live); // a new store without history, placed by the cut-short swap
        // QFile::rename never replaces an existing file.
        if (!old.isEmpty() && !exists(live) && QFile::rename(old.first().filePath(), live)) {
            result.restored << live;
            old.removeFirst();
        }
        for (const QFileInfo& left : old)
            result.keptAside << left.filePath();
    }
}

} // namespace

QString temporaryStoreName(const QString& store, quint64 tag) {
    return u'.' + store + u'.' + hexTag(tag) + QStringLiteral(".tmp");
}

QString asideStoreName(const QString& store, quint64 tag) {
    return u'.' + store + QStringLiteral(".old.") + hexTag(tag) + QStringLiteral(".tmp");
}

QString swapStorePair(const QString& dataDir, const QList<NewStore>& stores, int stopAfterSteps) {
    const QDir dir(dataDir);
    int steps = 0;
    const auto stop = [&] { return stopAfterSteps >= 0 && ++steps > stopAfterSteps; };
    const auto removeNew = [&] {
        for (const NewStore& s : stores)
            for (const char* suffix : {"", "-journal"})
                QFile::remove(s.temporaryPath + QLatin1String(suffix));
    };
    QList<SwapEntry> entries;
    for (const NewStore& s : stores) {
        QString aside;
        do {
            aside = asideStoreName(s.store, QRandomGenerator::global()->generate64());
        } while (exists(dir.filePath(aside)));
        entries.append({s.store, QFileInfo(s.temporaryPath).fileName(), aside});
    }
    if (stop())
        return {};
    if (!writeRecord(dir, entries)) {
        removeNew();
        return QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(dir.filePath(kSwapRecordName)));
    }
    // Old ones aside, then new ones in: each rename is one step.
    QList<const SwapEntry*> movedAside, placed;
    QString failure;
    for (const SwapEntry& e : entries) {
        if (!exists(dir.filePath(e.store)))
            continue;
        if (stop())
            return {};
        if (!QFile::rename(dir.filePath(e.store), dir.filePath(e.aside))) {
            failure = QStringLiteral("cannot move %1 aside").arg(QDir::toNativeSeparators(dir.filePath(e.store)));
            break;
        }
        movedAside << &e;
    }
    for (const SwapEntry& e : entries) {
        if (!failure.isEmpty())
            break;
        if (stop())
            return {};
        if (!QFile::rename(dir.filePath(e.fresh), dir.filePath(e.store))) {
            failure =
                QStringLiteral("cannot rename %1 to %2").arg(QDir::toNativeSeparators(dir.filePath(e.fresh)), e.store);
            break;
        }
        placed << &e;
    }
    if (failure.isEmpty()) {
        syncFolder(dataDir);
        for (const SwapEntry& e : entries) {
            if (stop())
                return {};
            QFile::remove(dir.filePath(e.aside));
        }
        if (stop())
            return {};
        QFile::remove(dir.filePath(kSwapRecordName));
        syncFolder(dataDir);
        return {};
    }
    // Undone in reverse: the new stores back to their temporary names, the old
    // ones back in place. Only when all of that worked do the record and the
    // new files go; otherwise the record stays and the next recovery finishes
    // the swap, so the pair is whole either way.
    bool undone = true;
    for (const SwapEntry* e : placed)
        undone = QFile::rename(dir.filePath(e->store), dir.filePath(e->fresh)) && undone;
    for (const SwapEntry* e : movedAside)
        undone = undone && QFile::rename(dir.filePath(e->aside), dir.filePath(e->store));
    if (undone) {
        QFile::remove(dir.filePath(kSwapRecordName));
        removeNew();
    } else {
        failure += QStringLiteral("; the old stores could not all be put back, the next build or start finishes "
                                  "the replacement");
    }
    syncFolder(dataDir);
    return failure;
}

SwapRecovery recoverStorePair(const QString& dataDir) {
    SwapRecovery result;
    const QDir dir(dataDir);
    if (!dir.exists())
        return result;
    // A record cut short while it was written: the swap had not begun.
    QFile::remove(dir.filePath(kSwapRecordName + QStringLiteral(".part")));
    const QString record = dir.filePath(kSwapRecordName);
    if (QFileInfo(record).isFile()) {
        if (const auto entries = readRecord(record)) {
            result.failure = finishSwap(dir, *entries, result);
            return result;
        }
        result.failure =
            QStringLiteral("%1 is not a swap record of this program").arg(QDir::toNativeSeparators(record));
        return result;
    }
    recoverWithoutRecord(dir, result);
    return result;
}

} // namespace quillon
