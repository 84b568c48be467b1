// Writing the bank store (test.dat) and the score store (score.dat) from
// source folders, one subject each.
#pragma once

#include "bank_source.h"

#include "core/folder_lock.h"

#include <memory>

namespace quillon {

// Validates the source folders (see readSourceFolders), then writes
// outDir/test.dat and outDir/score.dat (outDir is created when missing) with
// every folder's subject: its bank list, chapter lists and question tables,
// and its settings row; the first folder's subject is the one chosen at the
// first start. Each store is written to a temporary file in
// outDir and renamed into place only when both are complete. An existing
// store is replaced only with force. Returns the problems; empty on success.
// On failure nothing is left behind: no temporary file, no half store.
// The build holds the lock of outDir (see folder_lock.h) while it writes and
// refuses to run while a program or another tool holds it. Before anything
// is written, a replacement an interrupted build left unfinished in outDir is
// finished or undone (see recoverStorePair).
struct BuildReport {
    QStringList notes;           // encodings, replaced look-alikes, recovered stores
    QList<BankProblem> warnings; // doubts that did not stop the build
};
QList<BankProblem> buildStores(const QStringList& srcDirs, const QString& outDir, bool force,
                               BuildReport* report = nullptr);
inline QList<BankProblem> buildStores(const QString& srcDir, const QString& outDir, bool force,
                                      BuildReport* report = nullptr) {
    return buildStores(QStringList{srcDir}, outDir, force, report);
}

// Takes the lock of a data folder (see folder_lock.h) for a build or an
// export. When a running program or another tool holds it, adds the problem.
// A folder where no lock file can be written is a problem for a build; an
// export may read it all the same (no program writes stores there).
enum class LockNeed { Writable, ReadOnlyIsFine };
std::unique_ptr<StoreFolderLock> lockStoreFolder(const QString& folder, QList<BankProblem>& problems,
                                                 LockNeed need = LockNeed::Writable);

// Puts back a store pair an interrupted build left half replaced in dir and
// removes its temporary stores; one line per file touched or kept aside.
QStringList recoverOutputFolder(const QString& dir);

} // namespace quillon
