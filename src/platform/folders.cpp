#include "folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace quillon {

// Permission bits do not tell the whole truth (a read-only mount, an
// administrator's account), so the test is a real file that is removed again.
bool DesktopFolders::isWritable(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quillon-write-test-XXXXXX")));
    return probe.open();
}

QString DesktopFolders::userDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder;
}

} // namespace quillon
