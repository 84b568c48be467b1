#include "pictures_on_disk.h"

#include <QDir>
#include <QFileInfo>

namespace quillon {

QImage ReadPictureInFolder(const QString& folder, const QString& relativePath) {
    if (folder.isEmpty())
        return {};
    const QString relative = QDir::cleanPath(relativePath);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")))
        return {};
    const QString path = QDir(folder).filePath(relative);
    if (!QFileInfo(path).isFile())
        return {};
    return QImage(path);
}

} // namespace quillon
