// Writing the bank store (test.dat) and the score store (score.dat) from a source folder.
#pragma once

#include "bank_source.h"

namespace quillon {

// Validates srcDir, then writes outDir/test.dat and outDir/score.dat (outDir
// is created when missing). Each store is written to a temporary file in
// outDir and renamed into place only when both are complete. An existing
// store is replaced only with force. Returns the problems; empty on success.
// On failure nothing is left behind: no temporary file, no half store.
// Before anything is written, a store pair an interrupted build left half
// replaced in outDir is put back (see recoverStorePair).
struct BuildReport {
    QStringList notes;           // encodings, replaced look-alikes, recovered stores
    QList<BankProblem> warnings; // doubts that did not stop the build
};
QList<BankProblem> buildStores(const QString& srcDir, const QString& outDir, bool force, BuildReport* report = nullptr);

// Puts back a store pair an interrupted build left half replaced in dir and
// removes its temporary stores; one line per file touched or kept aside.
QStringList recoverOutputFolder(const QString& dir);

} // namespace quillon
