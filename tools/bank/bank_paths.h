// Files named by a source set stay inside its folder.
#pragma once

#include <QString>

namespace quillon {

struct ConfinedFile {
    QString path;   // canonical path of the file; empty when refused
    QString reason; // why the name was refused; empty when accepted
};

// The regular file that relative names inside srcDir. Refused: an absolute
// name, a name with a ".." part, a name whose real place (after following
// every symbolic link) lies outside the real source folder, and anything that
// is not an existing regular file. The reason never shows the file's content.
ConfinedFile confinedFile(const QString& srcDir, const QString& relative);

} // namespace quillon
