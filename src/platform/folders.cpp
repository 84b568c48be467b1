#include "folders.h"

#include "core/folder_lock.h"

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
    if (!folder.isEmpty())
        QDir().mkpath(folder); // a failure is told with the folder's name when it is used
    return folder;
}

namespace {

class StoreFolderHold final : public FolderLock {
public:
    explicit StoreFolderHold(std::unique_ptr<StoreFolderLock> lock) : lock_(std::move(lock)) {}

private:
    std::unique_ptr<StoreFolderLock> lock_;
};

} // namespace

std::unique_ptr<FolderLock> DesktopFolders::lockFolder(const QString& folder, FolderLockOutcome& outcome) {
    StoreFolderLock::Outcome taken;
    auto lock = StoreFolderLock::take(folder, taken);
    outcome = taken == StoreFolderLock::Outcome::Held    ? FolderLockOutcome::Held
              : taken == StoreFolderLock::Outcome::InUse ? FolderLockOutcome::InUse
                                                         : FolderLockOutcome::Failed;
    return lock ? std::make_unique<StoreFolderHold>(std::move(lock)) : nullptr;
}

} // namespace quillon
