// Where the program may write, and where this user's own data belongs: the
// program installs the real service, tests a fake with folders of their own.
#pragma once

#include <QString>

#include <memory>

namespace quillon {

// A data folder held by this run: one program per folder, so that no
// second window writes the same stores. Released when destroyed.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

enum class FolderLockOutcome {
    Held,   // held by this run now
    InUse,  // a running Quillon (or the bank tool) holds it
    Failed, // no lock can be written there
};

class FolderService {
public:
    virtual ~FolderService() = default;
    // Whether the program can create and replace files in this existing folder.
    virtual bool isWritable(const QString& folder) = 0;
    // This user's data folder for the program (on Linux ~/.local/share/Quillon),
    // created when missing and possible; empty when the system offers none.
    virtual QString userDataFolder() = 0;
    // Takes the lock of an existing folder without waiting; a lock left by a
    // process that has ended is taken over. Null unless `outcome` is Held.
    virtual std::unique_ptr<FolderLock> lockFolder(const QString& folder, FolderLockOutcome& outcome) = 0;
};

// The desktop's folders, through Qt's standard locations.
class DesktopFolders final : public FolderService {
public:
    bool isWritable(const QString& folder) override;
    QString userDataFolder() override;
    // A lock file in the folder, the one the bank tool takes too (core/folder_lock.h).
    std::unique_ptr<FolderLock> lockFolder(const QString& folder, FolderLockOutcome& outcome) override;
};

} // namespace quillon
