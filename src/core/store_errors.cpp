#include "sqlite_statement.h"
#include "store.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillon {

namespace detail {

namespace {

QString storeFileOf(sqlite3* db) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

QString nativePath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

QString sqliteMessage(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no handle"); }

// The learner's message for a failed statement on the store `db`.
QString failureMessage(sqlite3* db) {
    const int code = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_ERROR;
    const QString file = storeFileOf(db);
    return file.isEmpty() ? kGeneralError : storeFailureMessage(code, file);
}

[[noreturn]] void failStatement(sqlite3* db, const QString& sql) {
    throw StoreError(failureMessage(db), sqliteMessage(db) + QStringLiteral(" [") + sql + u']');
}

} // namespace detail

using detail::kGeneralError;
using detail::nativePath;

QString storeFailureMessage(int code, const QString& path) {
    const QString file = nativePath(path);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (code) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("数据文件“%1”是只读的，学习记录无法保存。请把这个文件和所在文件夹“%2”设为可以写入"
                              "（去掉“只读”属性，或把程序装到可以写入的文件夹），然后重新打开本软件。")
            .arg(file, folder);
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法写入数据文件“%1”：保存时需要在文件夹“%2”中建立临时文件，但这个文件夹不能写入。"
                              "请把该文件夹设为可以写入，然后重试。")
            .arg(file, folder);
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据文件“%1”无法写入，这次的改动没有保存。请清理文件夹“%2”所在的磁盘，"
                              "留出空余空间后重试。")
            .arg(file, folder);
    case SQLITE_IOERR:
        return QStringLiteral("读写数据文件“%1”时磁盘出错，这次的改动没有保存。请检查文件夹“%2”所在的磁盘"
                              "（是否已满、已拔出或有坏道），然后重试。")
            .arg(file, folder);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件“%1”已损坏，无法使用。请用备份替换它，或与开发者联系。").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件“%1”正被另一个程序使用。请关闭其他正在运行的本软件后重试。").arg(file);
    default:
        return kGeneralError;
    }
}

StoreError::StoreError(const QString& message, const QString& detail)
    : std::runtime_error((detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + u')').toStdString()),
      message_(message) {}

bool isPlainIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString checkedIdentifier(const QString& name) {
    if (!isPlainIdentifier(name))
        throw StoreError(QStringLiteral("题库数据中的表名“%1”无效，无法使用。").arg(name));
    return name;
}

} // namespace quillon
