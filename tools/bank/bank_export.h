// Turning the two stores back into source folders, one per subject, that build them again.
#pragma once

#include "bank_source.h"

namespace quillon {

// Reads dataDir/test.dat and dataDir/score.dat and writes each subject's
// source folder outDir/<subject code>: manifest.json, one CSV per bank named
// <table>.csv and the pictures as pictures/<table>-<id>.<png|jpg|gif|bin>. The learner's history (selnum,
// rightnum, bz) stays behind. Nothing is written when a stored text cannot be
// decoded. Returns the problems; empty on success.
QList<BankProblem> exportStores(const QString& dataDir, const QString& outDir);

// The file name extension for picture bytes, from their first bytes.
QString pictureExtension(const QByteArray& bytes);

} // namespace quillon
