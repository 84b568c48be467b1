// Where the program may write, and where this user's own data belongs: the
// program installs the real service, tests a fake with folders of their own.
#pragma once

#include <QString>

namespace quillon {

class FolderService {
public:
    virtual ~FolderService() = default;
    // Whether the program can create and replace files in this existing folder.
    virtual bool isWritable(const QString& folder) = 0;
    // This user's data folder for the program (on Linux ~/.local/share/Quillon),
    // created when missing; empty when the system offers none.
    virtual QString userDataFolder() = 0;
};

// The desktop's folders, through Qt's standard locations.
class DesktopFolders final : public FolderService {
public:
    bool isWritable(const QString& folder) override;
    QString userDataFolder() override;
};

} // namespace quillon
