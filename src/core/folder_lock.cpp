#include "folder_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace quillon {

StoreFolderLock::StoreFolderLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}

StoreFolderLock::~StoreFolderLock() { file_->unlock(); }

std::unique_ptr<StoreFolderLock> StoreFolderLock::take(const QString& folder, Outcome& outcome) {
    outcome = Outcome::Failed;
    if (!QFileInfo(folder).isDir())
        return nullptr;
    auto file = std::make_unique<QLockFile>(QDir(folder).filePath(kFolderLockName));
    // Only a lock whose process is gone is stale: a learner's session may
    // hold it for days.
    file->setStaleLockTime(0);
    if (file->tryLock(0)) {
        outcome = Outcome::Held;
        return std::unique_ptr<StoreFolderLock>(new StoreFolderLock(std::move(file)));
    }
    outcome = file->error() == QLockFile::LockFailedError ? Outcome::InUse : Outcome::Failed;
    return nullptr;
}

} // namespace quillon
