// Reading and writing manifest.json, shared by the source reader and the export.
#pragma once

#include "bank_source.h"

#include <QJsonObject>

namespace quillon {

inline const QString kManifestFile = QStringLiteral("manifest.json");

inline QString quoted(const QString& s) { return u'\'' + s + u'\''; }

// The names a question table takes in the bank store, lower case: the table
// and the indexes named after it.
QStringList tableAndIndexNames(const QString& table);

// Reads the manifest's object into src; csvReady tells, bank by bank, whether
// enough is known to read the bank's CSV file.
void readManifest(const QJsonObject& root, BankSource& src, QList<BankProblem>& problems, QList<bool>& csvReady);

} // namespace quillon
