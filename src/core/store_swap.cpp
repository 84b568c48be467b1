#include "store_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

QString hexTag(quint64 tag) { return QStringLiteral("%1").arg(tag, 16, 16, QChar(u'0')); }

} // namespace

QString temporaryStoreName(const QString& store, quint64 tag) {
    return u'.' + store + u'.' + hexTag(tag) + QStringLiteral(".tmp");
}

QString asideStoreName(const QString& store, quint64 tag) {
    return u'.' + store + QStringLiteral(".old.") + hexTag(tag) + QStringLiteral(".tmp");
}

SwapRecovery recoverStorePair(const QString& dataDir) {
    SwapRecovery result;
    const QDir dir(dataDir);
    if (!dir.exists())
        return result;
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(test\\.dat|score\\.dat)(\\.old)?\\.[0-9a-f]{16}\\.tmp(-journal|-wal|-shm)?$"));
    QHash<QString, QList<QFileInfo>> asides; // store name -> old stores moved aside
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch m = pattern.match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink())
            continue;
        if (m.captured(2).isEmpty()) {
            if (QFile::remove(entry.filePath()))
                result.removed << entry.filePath();
        } else if (m.captured(3).isEmpty()) {
            asides[m.captured(1)] << entry;
        }
    }
    for (const QString& store : kStorePairNames) {
        QList<QFileInfo> old = asides.value(store);
        std::sort(old.begin(), old.end(),
                  [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
        const QString live = dir.filePath(store);
        const QFileInfo liveInfo(live);
        // QFile::rename never replaces an existing file.
        if (!old.isEmpty() && !liveInfo.exists() && !liveInfo.isSymLink() &&
            QFile::rename(old.first().filePath(), live)) {
            result.restored << live;
            old.removeFirst();
        }
        for (const QFileInfo& left : old)
            result.keptAside << left.filePath();
    }
    return result;
}

} // namespace quillon
