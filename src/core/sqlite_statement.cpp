#include "sqlite_statement.h"

#include <QDateTime>

#include <charconv>
#include <cstring>

namespace quillon::detail {

namespace {

// Single-precision values are stored through their shortest decimal form, so
// 87.5f stays 87.5 and 0.1f is stored as 0.1 rather than 0.10000000149.
double floatToDouble(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

void bindValue(sqlite3_stmt* st, int index, const QVariant& v, sqlite3* db, const QString& sql) {
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, floatToDouble(v.toFloat()));
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(st, index, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(st, index, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(),
                                   -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        failStatement(db, sql);
}

} // namespace

Statement::Statement(sqlite3* db, const QString& sql, const QVariantList& params) : db_(db), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st_, &tail) != SQLITE_OK)
        failStatement(db, sql);
    if (!st_)
        throw StoreError(kGeneralError, QStringLiteral("empty statement"));
    for (const char* p = tail; p && *p; ++p)
        if (!std::strchr(" \t\r\n;", *p))
            throw StoreError(kGeneralError, QStringLiteral("more than one statement with parameters: ") + sql);
    if (sqlite3_bind_parameter_count(st_) != params.size())
        throw StoreError(kGeneralError, QStringLiteral("parameter count mismatch: ") + sql);
    for (int i = 0; i < params.size(); ++i)
        bindValue(st_, i + 1, params[i], db, sql);
}

bool Statement::step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    failStatement(db_, sql_);
}

QVariant Statement::column(int i) const {
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, i));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(st_, i);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(st_, i)));
    }
    case SQLITE_TEXT: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        QString text = QString::fromUtf8(data, sqlite3_column_bytes(st_, i));
        const char* decl = sqlite3_column_decltype(st_, i);
        if (decl && qstricmp(decl, "DATETIME") == 0) {
            const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (when.isValid())
                return QVariant(when);
        }
        return QVariant(text);
    }
    default:
        return QVariant();
    }
}

} // namespace quillon::detail
