// The store layer's own tools over the SQLCipher C API: a prepared statement
// that finalizes itself, and how a failed statement is told to the learner.
// Only the store layer's sources use this header; the rest of the program goes
// through store.h.
#pragma once

#include "store.h"

#include <sqlcipher/sqlite3.h>

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace quillon::detail {

// What the learner sees when a statement fails; the technical reason goes into what().
inline const QString kGeneralError = QStringLiteral("数据库操作失败，请与开发者联系。");

// A store path as the learner's system writes it.
QString nativePath(const QString& path);
// SQLite's own words for the last failure on `db`.
QString sqliteMessage(sqlite3* db);
// The learner's message for a failed statement on the store `db`.
QString failureMessage(sqlite3* db);
[[noreturn]] void failStatement(sqlite3* db, const QString& sql);

// A prepared statement that finalizes itself. It takes exactly one statement
// and exactly as many parameters as it has placeholders.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql, const QVariantList& params);
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is available.
    bool step();
    int columnCount() const { return sqlite3_column_count(st_); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }
    // A DATETIME column's text comes back as a QDateTime when it reads as one.
    QVariant column(int i) const;

private:
    sqlite3* db_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace quillon::detail
