// Several source folders, one subject each, read for one store pair.
#pragma once

#include "bank_source.h"

namespace quillon {

// Reads and validates every folder (see readSources), then what only the
// folders together can get wrong: two folders of one subject code, and a
// question table, bank list or chapter-list key that two subjects share.
// With more than one folder, each problem found inside a folder names the
// folder. Every problem is appended to problems; the sources are complete
// only when none was found.
QList<BankSource> readSourceFolders(const QStringList& srcDirs, QList<BankProblem>& problems);

} // namespace quillon
