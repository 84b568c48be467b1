// Putting a new pair of stores in place of the old one, and finding the pair
// again after that was cut short. A pair is replaced in steps: each new store is
// written under a hidden temporary name, each old store is moved aside under a
// hidden name, the new ones are renamed into place and the old ones removed. A
// kill between those steps leaves hidden files that recoverStorePair sorts out.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

// The file names of the pair in a data folder.
inline const QStringList kStorePairNames{QStringLiteral("test.dat"), QStringLiteral("score.dat")};

// ".test.dat.<tag>.tmp": a store being written.
QString temporaryStoreName(const QString& store, quint64 tag);
// ".test.dat.old.<tag>.tmp": an old store moved aside while a new one goes in.
QString asideStoreName(const QString& store, quint64 tag);

struct SwapRecovery {
    QStringList restored;  // stores moved back into place
    QStringList removed;   // temporary stores removed
    QStringList keptAside; // old stores left aside because a live store of that name exists
};

// In dataDir: a store that is missing while an old one lies aside is moved
// back (the newest when there are several); a live store is never replaced.
// Temporary stores (and their journals) are removed. Never throws.
SwapRecovery recoverStorePair(const QString& dataDir);

} // namespace quillon
