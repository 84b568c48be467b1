#include "data_location.h"

#include "core/folder_lock.h"
#include "core/store_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace quillon {

namespace {

const char* const kStoreNames[] = {"test.dat", "score.dat"};

QString storeIn(const QString& folder, const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); }

int storesIn(const QString& folder) {
    int found = 0;
    for (const char* name : kStoreNames)
        found += QFileInfo(storeIn(folder, name)).isFile() ? 1 : 0;
    return found;
}

QString dataOf(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("data")); }

QString shown(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

DataLocationResult failed(const QString& error) { return {std::nullopt, error, {}, nullptr}; }

DataLocationResult inUse(const QString& folder) {
    return {std::nullopt,
            QStringLiteral("Quillon 已经打开了这些学习记录（%1）。请切换到已经打开的 Quillon 窗口继续学习。")
                .arg(shown(folder)),
            folder, nullptr};
}

DataLocationResult cannotWrite(const QString& folder) {
    return failed(QStringLiteral("学习数据文件夹“%1”不能写入，本软件无法保存学习记录。请把这个文件夹设为可以读写，"
                                 "然后重新打开本软件。")
                      .arg(shown(folder)));
}

DataLocationResult found(const QString& programFolder, const QString& dataFolder, bool copied,
                         std::unique_ptr<FolderLock> lock) {
    return {DataLocation{programFolder, dataFolder, copied}, {}, {}, std::move(lock)};
}

// The staging folders of a first-start copy that was cut short: copies of the
// shipped stores, never history.
void removeStaging(const QString& user) {
    static const QRegularExpression staging(QStringLiteral("^data\\.part-[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(user).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (!entry.isSymLink() && staging.match(entry.fileName()).hasMatch())
            QDir(entry.filePath()).removeRecursively();
}

// Copies both shipped stores into a fresh folder beside `target` and renames
// that folder to `target`: a failure or a crash midway leaves no half pair.
// The copies are writable whatever the shipped files' permissions.
QString copyPair(const QString& shippedData, const QString& target) {
    QTemporaryDir staging(target + QStringLiteral(".part-XXXXXX"));
    if (!staging.isValid())
        return QStringLiteral("无法建立文件夹“%1”").arg(shown(QFileInfo(target).path()));
    for (const char* name : kStoreNames) {
        const QString to = storeIn(staging.path(), name);
        QFile from(storeIn(shippedData, name));
        if (!from.copy(to))
            return QStringLiteral("无法复制“%1”：%2").arg(shown(from.fileName()), from.errorString());
        QFile copy(to);
        if (!copy.setPermissions(copy.permissions() | QFile::ReadOwner | QFile::WriteOwner))
            return QStringLiteral("无法修改“%1”的权限").arg(shown(to));
    }
    if (!QDir().rename(staging.path(), target))
        return QStringLiteral("无法建立文件夹“%1”").arg(shown(target));
    staging.setAutoRemove(false);
    return {};
}

// The stores beside the program, when that folder holds both and can be
// written: held and, after an interrupted replacement, made whole first.
std::optional<DataLocationResult> besideProgram(const QString& beside, FolderService& folders) {
    const QString data = dataOf(beside);
    if (!QFileInfo(data).isDir() || !folders.isWritable(data))
        return std::nullopt;
    FolderLockOutcome outcome;
    auto lock = folders.lockFolder(data, outcome);
    if (outcome == FolderLockOutcome::InUse)
        return inUse(data);
    if (!lock)
        return std::nullopt;
    recoverStorePair(data);
    if (storesIn(data) != 2)
        return std::nullopt;
    return found(beside, data, false, std::move(lock));
}

// The learner's folder when it exists: held, made whole, then judged.
// nullopt when it is an empty folder to be filled (it has been removed then).
std::optional<DataLocationResult> existingLearnerFolder(const QString& shipped, const QString& learner,
                                                        FolderService& folders) {
    FolderLockOutcome outcome;
    auto lock = folders.lockFolder(learner, outcome);
    if (outcome == FolderLockOutcome::InUse)
        return inUse(learner);
    if (!lock)
        return cannotWrite(learner);
    recoverStorePair(learner);
    switch (storesIn(learner)) {
    case 2:
        return found(shipped, learner, false, std::move(lock));
    case 1: {
        // Never complete or replace a pair that holds a learner's history.
        const bool haveBank = QFileInfo(storeIn(learner, "test.dat")).isFile();
        return failed(QStringLiteral("学习数据文件夹“%1”中只有 %2，缺少 %3。请从备份把 %3 放回这个文件夹，"
                                     "然后重新打开本软件；在此之前本软件不会改动这个文件夹。")
                          .arg(shown(learner), QLatin1String(haveBank ? "test.dat" : "score.dat"),
                               QLatin1String(haveBank ? "score.dat" : "test.dat")));
    }
    default:
        break;
    }
    // An empty folder left behind (holding at most the lock) is taken over; anything else is left alone.
    const QStringList entries = QDir(learner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    lock.reset();
    if (entries.size() > 1 || (entries.size() == 1 && entries.first() != kFolderLockName) ||
        !QDir(learner).removeRecursively())
        return failed(QStringLiteral("“%1”已存在但不是学习数据文件夹（其中没有 test.dat 和 score.dat），请将它改名后"
                                     "重新打开本软件。")
                          .arg(shown(learner)));
    return std::nullopt;
}

} // namespace

DataLocationResult PrepareDataLocation(const QString& executableFolder, const QString& shareFromExecutable,
                                       FolderService& folders) {
    const QString beside = QDir::cleanPath(executableFolder);
    if (auto r = besideProgram(beside, folders))
        return std::move(*r);

    const QString share = QDir::cleanPath(QDir(beside).filePath(shareFromExecutable));
    const QString shipped = storesIn(dataOf(share)) == 2 ? share : beside;

    const QString offered = folders.userDataFolder();
    const QString user = QDir::cleanPath(offered);
    if (offered.isEmpty())
        return failed(QStringLiteral("系统没有提供保存学习记录的文件夹（用户数据文件夹），本软件无法启动。"));
    const QString learner = dataOf(user);
    if (QFileInfo(learner).isDir()) {
        if (auto r = existingLearnerFolder(shipped, learner, folders))
            return std::move(*r);
    } else if (QFileInfo::exists(learner) || QFileInfo(learner).isSymLink()) {
        return failed(
            QStringLiteral("“%1”已存在但不是学习数据文件夹，请将它改名后重新打开本软件。").arg(shown(learner)));
    }
    if (storesIn(dataOf(shipped)) != 2)
        return failed(QStringLiteral("找不到随软件安装的题库文件（%1 中的 test.dat 和 score.dat），请重新安装本软件。")
                          .arg(shown(dataOf(shipped))));

    // The first start copies the shipped pair, holding the user's folder so
    // that a second start at the same moment neither copies too nor removes
    // this copy's staging folder.
    FolderLockOutcome outcome;
    auto userLock = folders.lockFolder(user, outcome);
    if (outcome == FolderLockOutcome::InUse)
        return inUse(learner);
    if (!userLock)
        return failed(
            QStringLiteral("无法在“%1”中建立学习数据：这个文件夹不存在或不能写入。请检查磁盘空间和文件夹权限，"
                           "然后重新打开本软件。")
                .arg(shown(user)));
    removeStaging(user);
    const QString failure = copyPair(dataOf(shipped), learner);
    if (!failure.isEmpty())
        return failed(
            QStringLiteral("无法在“%1”中建立学习数据：%2。请检查磁盘空间和文件夹权限。").arg(shown(user), failure));
    auto lock = folders.lockFolder(learner, outcome);
    if (outcome == FolderLockOutcome::InUse)
        return inUse(learner);
    if (!lock)
        return cannotWrite(learner);
    return found(shipped, learner, true, std::move(lock));
}

} // namespace quillon
