#include "bank_paths.h"

#include <QDir>
#include <QFileInfo>

namespace quillon {

ConfinedFile confinedFile(const QString& srcDir, const QString& relative) {
    const QString name = QDir::fromNativeSeparators(relative);
    // "C:x" names a place on another drive on Windows.
    const bool drive = name.size() > 1 && name[0].unicode() < 128 && name[0].isLetter() && name[1] == u':';
    if (QDir::isAbsolutePath(name) || drive)
        return {{}, QStringLiteral("must be a path relative to the source folder")};
    if (name.split(u'/').contains(QStringLiteral("..")))
        return {{}, QStringLiteral("must not contain \"..\"")};
    const QString root = QFileInfo(srcDir).canonicalFilePath();
    const QFileInfo info(QDir(srcDir).filePath(name));
    if (root.isEmpty())
        return {{}, QStringLiteral("the source folder cannot be found")};
    if (!info.exists()) {
        if (info.isSymLink())
            return {{}, QStringLiteral("is a symbolic link to nothing")};
        return {{}, QStringLiteral("not found")};
    }
    const QString real = info.canonicalFilePath();
    if (!real.startsWith(root + u'/'))
        return {{}, QStringLiteral("leads outside the source folder (a symbolic link)")};
    if (!QFileInfo(real).isFile())
        return {{}, QStringLiteral("is not a regular file")};
    return {real, {}};
}

} // namespace quillon
