// Putting a new pair of stores in place of the old one, and finding the pair
// again after that was cut short. Each new store is first written whole under
// a hidden temporary name. Then a swap record naming the new files and the
// names the old ones go aside under is written, and only then is anything
// renamed: each old store is moved aside, each new one renamed into place,
// the old ones removed and last the record. A kill anywhere after the record
// is written is finished by recoverStorePair (the new pair goes in whole); a
// kill before it leaves the old pair in place and the temporary files are
// removed. A pair is never left half old, half new.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace quillon {

// The file names of the pair in a data folder.
inline const QStringList kStorePairNames{QStringLiteral("test.dat"), QStringLiteral("score.dat")};
// The swap record in a data folder while a swap is under way.
inline const QString kSwapRecordName = QStringLiteral(".stores.swap");

// ".test.dat.<tag>.tmp": a store being written.
QString temporaryStoreName(const QString& store, quint64 tag);
// ".test.dat.old.<tag>.tmp": an old store moved aside while a new one goes in.
QString asideStoreName(const QString& store, quint64 tag);

// A complete new store: its temporary file in the data folder and the store it becomes.
struct NewStore {
    QString temporaryPath;
    QString store; // "test.dat" or "score.dat"
};

// Puts the new stores in place in dataDir as described above; a store of the
// pair that is not among them is left alone. The swap owns the temporary
// files from here on. Returns an empty text on success; when a rename is
// refused it puts the old stores back, removes the new ones and returns the
// reason (in English, as the bank tool reports). `stopAfterSteps` is for
// tests: the swap returns after that many file steps (the record, each
// rename, each removal), as a kill there would leave the folder.
QString swapStorePair(const QString& dataDir, const QList<NewStore>& stores, int stopAfterSteps = -1);

struct SwapRecovery {
    QStringList finished;  // stores an interrupted swap put in place now
    QStringList restored;  // old stores moved back into place
    QStringList removed;   // temporary stores removed
    QStringList keptAside; // old stores left aside because a live store of that name exists
    QString failure;       // why an interrupted swap could not be finished; empty when done
};

// In dataDir: an interrupted swap with its record is finished. Without one,
// temporary stores (and their journals) are removed and a store missing
// while an old one lies aside (left by an earlier bank tool) is moved back
// (the newest when there are several), together with the other store of its
// pair when that one was already replaced, so that the pair is whole old. A
// live store is otherwise never replaced. Never throws.
SwapRecovery recoverStorePair(const QString& dataDir);

} // namespace quillon
