#include "data_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace

DataLocationResult PrepareDataLocation(const QString& executableFolder, const QString& shareFromExecutable,
                                       FolderService& folders) {
    const QString beside = QDir::cleanPath(executableFolder);
    if (storesIn(dataOf(beside)) == 2 && folders.isWritable(dataOf(beside)))
        return {DataLocation{beside, dataOf(beside)}, {}};

    const QString share = QDir::cleanPath(QDir(beside).filePath(shareFromExecutable));
    const QString shipped = storesIn(dataOf(share)) == 2 ? share : beside;

    const QString user = folders.userDataFolder();
    if (user.isEmpty())
        return {std::nullopt, QStringLiteral("系统没有提供保存学习记录的文件夹（用户数据文件夹），本软件无法启动。")};
    const QString learner = dataOf(QDir::cleanPath(user));
    switch (storesIn(learner)) {
    case 2:
        return {DataLocation{shipped, learner}, {}};
    case 1:
        // Never complete or replace a pair that holds a learner's history.
        return {std::nullopt, QStringLiteral("学习数据文件夹“%1”中缺少 test.dat 或 score.dat。请从备份恢复缺少的文件；"
                                             "若要从头开始，请将该文件夹改名后重新启动本软件。")
                                  .arg(shown(learner))};
    default:
        break;
    }
    // An empty folder left behind is taken over; anything else is left alone.
    if (QFileInfo::exists(learner) && !QDir().rmdir(learner))
        return {std::nullopt,
                QStringLiteral("“%1”已存在但不是学习数据文件夹，请将它改名后重新启动本软件。").arg(shown(learner))};
    if (storesIn(dataOf(shipped)) != 2)
        return {std::nullopt,
                QStringLiteral("找不到随软件安装的题库文件（%1 中的 test.dat 和 score.dat），请重新安装本软件。")
                    .arg(shown(dataOf(shipped)))};
    const QString failure = copyPair(dataOf(shipped), learner);
    if (!failure.isEmpty() && storesIn(learner) == 2) // another start copied them first
        return {DataLocation{shipped, learner}, {}};
    if (!failure.isEmpty())
        return {std::nullopt,
                QStringLiteral("无法在“%1”中建立学习数据：%2。请检查磁盘空间和文件夹权限。").arg(shown(user), failure)};
    return {DataLocation{shipped, learner, true}, {}};
}

} // namespace quillon
