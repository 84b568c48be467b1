// One program per data folder. The program holds the lock of its data folder
// for its whole run, and the bank tool holds it while it builds into or
// exports from a folder, so that two of them never write one store pair: two
// windows would write each other's counts back, and a program started during
// a build would take the build's stores apart.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace quillon {

// The lock file in a data folder.
inline const QString kFolderLockName = QStringLiteral(".quillon.lock");

class StoreFolderLock {
public:
    enum class Outcome {
        Held,   // this process holds the folder now
        InUse,  // a running program or bank tool holds it
        Failed, // no lock file can be written there (a missing or read-only folder)
    };

    // Takes the lock of `folder` without waiting. A lock file whose process
    // has ended (a crash, a kill) is taken over; a lock is never held by age.
    // Null unless `outcome` is Held.
    static std::unique_ptr<StoreFolderLock> take(const QString& folder, Outcome& outcome);

    ~StoreFolderLock(); // releases the lock and removes its file
    StoreFolderLock(const StoreFolderLock&) = delete;
    StoreFolderLock& operator=(const StoreFolderLock&) = delete;

private:
    explicit StoreFolderLock(std::unique_ptr<QLockFile> file);
    std::unique_ptr<QLockFile> file_;
};

} // namespace quillon
