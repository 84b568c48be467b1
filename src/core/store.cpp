#include "store.h"

#include "sqlite_statement.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillon {

using detail::failStatement;
using detail::failureMessage;
using detail::kGeneralError;
using detail::nativePath;
using detail::sqliteMessage;
using detail::Statement;

namespace {

constexpr const char* kRowidAlias = "quillon_rowid";

} // namespace

// ---- Connection ----

Connection::Connection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

Connection::~Connection() {
    if (db_) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

std::unique_ptr<Connection> Connection::open(const QString& path, const QString& password, Access access) {
    return openWith(path, password, false, access);
}

std::unique_ptr<Connection> Connection::create(const QString& path, const QString& password) {
    return openWith(path, password, true, Access::ReadWrite);
}

std::unique_ptr<Connection> Connection::openWith(const QString& path, const QString& password, bool create,
                                                 Access access) {
    const QString shown = nativePath(path);
    const QFileInfo info(path);
    if (create && info.exists())
        throw StoreError(QStringLiteral("数据文件“%1”已经存在，不能覆盖。").arg(shown));
    if (!create && !info.isFile())
        throw StoreError(QStringLiteral("找不到数据文件“%1”，本软件无法运行。请从备份把它放回这个位置。").arg(shown));

    const QString damaged =
        QStringLiteral(
            "数据文件“%1”已损坏或密码不正确，无法打开。请用备份替换它（在本软件关闭时复制），或与开发者联系。")
            .arg(shown);
    // SQLite takes an empty file for a new, empty store; here it is a store
    // whose content was lost.
    if (!create && info.size() == 0)
        throw StoreError(
            QStringLiteral("数据文件“%1”已损坏（文件是空的），无法打开。请用备份替换它，或与开发者联系。").arg(shown),
            QStringLiteral("zero-length file"));
    sqlite3* raw = nullptr;
    const int flags =
        (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    std::unique_ptr<Connection> conn(new Connection(raw, path));
    if (rc != SQLITE_OK)
        throw StoreError(rc == SQLITE_CANTOPEN
                             ? QStringLiteral("无法打开数据文件“%1”：本软件没有读写它的权限。请把这个文件设为可以读写，"
                                              "然后重新打开本软件。")
                                   .arg(shown)
                             : damaged,
                         sqliteMessage(raw));

    // The cipher must be there before the key is given: a plain SQLite would
    // accept the key pragma silently and write the file in the clear.
    bool haveCipher = false;
    try {
        Statement v(raw, QStringLiteral("PRAGMA cipher_version"), {});
        haveCipher = v.step() && !v.column(0).toString().isEmpty();
    } catch (const StoreError&) {
        haveCipher = false;
    }
    if (!haveCipher)
        throw StoreError(QStringLiteral("本机的数据库组件不支持加密，无法打开数据文件“%1”。").arg(shown));

    const QByteArray key = password.toUtf8();
    if (sqlite3_key_v2(raw, "main", key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
        throw StoreError(damaged, sqliteMessage(raw));
    // Files are written in the SQLCipher 3 format; a later SQLCipher 4 reads
    // them when told so, and SQLCipher 3 ignores the pragma.
    sqlite3_exec(raw, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(raw, 5000);

    // Reading the schema proves the key and the file: a wrong key or a
    // damaged file fails here, before anything is written.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StoreError(damaged, sqliteMessage(raw));
    if (!create) {
        Statement check(raw, QStringLiteral("PRAGMA quick_check"), {});
        if (!check.step() || check.column(0).toString() != QLatin1String("ok"))
            throw StoreError(damaged, QStringLiteral("quick_check failed"));
    }
    // A rollback journal with full syncs: an acknowledged commit survives a
    // crash or power loss, and the file never needs repair.
    if (sqlite3_exec(raw, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        throw StoreError(damaged, sqliteMessage(raw));
    return conn;
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    if (params.isEmpty() && sql.contains(u';')) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString detail = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw StoreError(failureMessage(db_), detail + QStringLiteral(" [") + sql + u']');
        }
        return sqlite3_changes(db_);
    }
    Statement st(db_, sql, params);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

std::unique_ptr<Recordset> Connection::query(const QString& sql, const QVariantList& params) {
    return openRecordset(sql, CursorType::ForwardOnly, LockType::ReadOnly, params);
}

std::unique_ptr<Recordset> Connection::openRecordset(const QString& sqlOrTable, CursorType cursor, LockType lock,
                                                     const QVariantList& params) {
    std::unique_ptr<Recordset> rs(new Recordset(*this, cursor, lock));
    rs->load(sqlOrTable, params);
    return rs;
}

qint64 Connection::scalar(const QString& sql, const QVariantList& params) {
    Statement st(db_, sql, params);
    if (!st.step())
        return 0;
    return st.column(0).toLongLong();
}

bool Connection::tableExists(const QString& table) {
    return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"),
                  {table}) > 0;
}

void Connection::begin() { execute(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::commit() { execute(QStringLiteral("COMMIT")); }
void Connection::rollback() { execute(QStringLiteral("ROLLBACK")); }
bool Connection::inTransaction() const { return !sqlite3_get_autocommit(db_); }

Transaction::Transaction(Connection& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.rollback();
        } catch (const StoreError&) {
            // The connection rolls back by itself when the statement failed.
        }
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

// ---- Recordset ----

Recordset::Recordset(Connection& db, CursorType cursor, LockType lock) : db_(db), cursor_(cursor), lock_(lock) {}

Recordset::~Recordset() {
    try {
        close();
    } catch (const StoreError&) {
        // A destructor cannot report; close() explicitly to see the failure.
    }
}

void Recordset::load(const QString& sqlOrTable, const QVariantList& params) {
    static const QRegularExpression selectRe(
        QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)(?=\\s|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression plainColumns(
        QStringLiteral("^\\s*(\\*|[A-Za-z_][A-Za-z0-9_]*(\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s*$"));

    QString sql = sqlOrTable.trimmed();
    if (isPlainIdentifier(sql)) {
        table_ = sql;
        columnList_ = QStringLiteral("*");
        sql = QStringLiteral("select * from ") + table_;
    } else {
        const auto m = selectRe.match(sql);
        if (m.hasMatch() && plainColumns.match(m.captured(1)).hasMatch()) {
            table_ = m.captured(2);
            columnList_ = m.captured(1).trimmed();
        }
    }
    const bool needRowid = lock_ != LockType::ReadOnly || cursor_ == CursorType::Keyset;
    if (lock_ != LockType::ReadOnly && table_.isEmpty())
        throw StoreError(kGeneralError, QStringLiteral("an updatable recordset needs a single-table select: ") + sql);
    const bool withRowid = needRowid && !table_.isEmpty();
    if (withRowid) {
        // "select <list> from T ..." becomes "select T.rowid as alias, <list> from T ...".
        const int at =
            sql.indexOf(QRegularExpression(QStringLiteral("select\\s"), QRegularExpression::CaseInsensitiveOption));
        sql.insert(at + 7, QStringLiteral("%1.rowid as %2, ").arg(table_, QLatin1String(kRowidAlias)));
    }

    Statement st(db_.handle(), sql, params);
    const int first = withRowid ? 1 : 0;
    for (int i = first; i < st.columnCount(); ++i)
        names_.push_back(st.columnName(i));
    while (st.step()) {
        Row row;
        row.rowid = withRowid ? st.column(0).toLongLong() : 0;
        row.values.reserve(names_.size());
        for (int i = first; i < st.columnCount(); ++i)
            row.values.push_back(st.column(i));
        rows_.push_back(std::move(row));
    }
    if (!withRowid && cursor_ == CursorType::Keyset)
        columnList_.clear(); // rows without a rowid cannot be re-read
    dirty_.assign(names_.size(), false);
    chunkOffset_.assign(names_.size(), 0);
    open_ = true;
    pos_ = 0;
    enterRow();
}

void Recordset::close() {
    if (!open_)
        return;
    leaveRow();
    open_ = false;
    rows_.clear();
    pos_ = -1;
}

void Recordset::requireOpen() const {
    if (!open_)
        throw StoreError(kGeneralError, QStringLiteral("the recordset is closed"));
}

void Recordset::requireRow() const {
    requireOpen();
    if (pos_ < 0 || pos_ >= static_cast<int>(rows_.size()))
        throw StoreError(kGeneralError, QStringLiteral("no current row (BOF or EOF)"));
}

void Recordset::enterRow() {
    std::fill(chunkOffset_.begin(), chunkOffset_.end(), 0);
    // A keyset cursor shows the row as the table holds it now.
    if (cursor_ == CursorType::Keyset && pos_ >= 0 && pos_ < static_cast<int>(rows_.size()))
        rereadRow();
}

void Recordset::rereadRow() {
    if (columnList_.isEmpty())
        return;
    Row& row = rows_[static_cast<size_t>(pos_)];
    Statement st(db_.handle(), QStringLiteral("select %1 from %2 where rowid=?").arg(columnList_, table_), {row.rowid});
    if (st.step())
        for (int i = 0; i < st.columnCount() && i < static_cast<int>(row.values.size()); ++i)
            row.values[static_cast<size_t>(i)] = st.column(i);
}

void Recordset::leaveRow() {
    if (std::find(dirty_.begin(), dirty_.end(), true) == dirty_.end())
        return;
    update();
}

qint64 Recordset::rowid() const {
    requireRow();
    return rows_[static_cast<size_t>(pos_)].rowid;
}

void Recordset::update() {
    requireRow();
    if (!isUpdatable())
        throw StoreError(kGeneralError, QStringLiteral("the recordset is read-only"));
    QStringList sets;
    QVariantList params;
    const Row& row = rows_[static_cast<size_t>(pos_)];
    for (size_t i = 0; i < names_.size(); ++i) {
        if (!dirty_[i])
            continue;
        QString quoted = names_[i];
        quoted.replace(u'"', QLatin1String("\"\""));
        sets << QStringLiteral("\"%1\"=?").arg(quoted);
        params << row.values[i];
    }
    if (sets.isEmpty())
        return;
    params << row.rowid;
    // The flags are cleared first so that a failed write is not retried at
    // every later move; the caller sees the error once.
    std::fill(dirty_.begin(), dirty_.end(), false);
    db_.execute(QStringLiteral("update %1 set %2 where rowid=?").arg(table_, sets.join(u',')), params);
}

void Recordset::resync() {
    requireRow();
    std::fill(dirty_.begin(), dirty_.end(), false);
    rereadRow();
}

void Recordset::moveFirst() {
    requireOpen();
    leaveRow();
    pos_ = 0;
    enterRow();
}

void Recordset::moveLast() {
    requireOpen();
    leaveRow();
    pos_ = static_cast<int>(rows_.size()) - 1;
    if (rows_.empty())
        pos_ = 0;
    enterRow();
}

void Recordset::moveNext() {
    requireOpen();
    if (eof())
        throw StoreError(kGeneralError, QStringLiteral("MoveNext at EOF"));
    leaveRow();
    ++pos_;
    enterRow();
}

void Recordset::movePrevious() {
    requireOpen();
    if (bof())
        throw StoreError(kGeneralError, QStringLiteral("MovePrevious at BOF"));
    leaveRow();
    --pos_;
    enterRow();
}

void Recordset::move(int rows) {
    requireOpen();
    leaveRow();
    const qint64 target = static_cast<qint64>(pos_) + rows;
    pos_ = static_cast<int>(std::clamp<qint64>(target, -1, static_cast<qint64>(rows_.size())));
    enterRow();
}

bool Recordset::eof() const { return !open_ || rows_.empty() || pos_ >= static_cast<int>(rows_.size()); }
bool Recordset::bof() const { return !open_ || rows_.empty() || pos_ < 0; }
int Recordset::recordCount() const { return static_cast<int>(rows_.size()); }

int Recordset::absolutePosition() const {
    if (bof() || eof())
        return 0;
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(int position) {
    requireOpen();
    if (position < 1 || position > static_cast<int>(rows_.size()))
        throw StoreError(kGeneralError, QStringLiteral("absolute position out of range"));
    leaveRow();
    pos_ = position - 1;
    enterRow();
}

QString Recordset::fieldName(int index) const {
    if (index < 0 || index >= fieldCount())
        throw StoreError(kGeneralError, QStringLiteral("field index out of range"));
    return names_[static_cast<size_t>(index)];
}

int Recordset::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int Recordset::checkedIndex(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw StoreError(kGeneralError, QStringLiteral("no field named ") + name);
    return i;
}

Recordset::Field Recordset::field(const QString& name) { return Field(this, checkedIndex(name)); }

Recordset::Field Recordset::field(int index) {
    fieldName(index);
    return Field(this, index);
}

QVariant Recordset::value(const QString& name) const { return value(checkedIndex(name)); }

QVariant Recordset::value(int index) const {
    requireRow();
    fieldName(index);
    return rows_[static_cast<size_t>(pos_)].values[static_cast<size_t>(index)];
}

void Recordset::setValue(const QString& name, const QVariant& v) { setValue(checkedIndex(name), v); }

void Recordset::setValue(int index, const QVariant& v) {
    requireRow();
    fieldName(index);
    if (!isUpdatable())
        throw StoreError(kGeneralError, QStringLiteral("the recordset is read-only"));
    rows_[static_cast<size_t>(pos_)].values[static_cast<size_t>(index)] = v;
    dirty_[static_cast<size_t>(index)] = true;
}

QString Recordset::Field::name() const { return rs_->fieldName(index_); }
QVariant Recordset::Field::value() const { return rs_->value(index_); }
bool Recordset::Field::isNull() const { return rs_->value(index_).isNull(); }
void Recordset::Field::setValue(const QVariant& v) { rs_->setValue(index_, v); }

qint64 Recordset::Field::actualSize() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return v.toString().toUtf8().size();
}

QByteArray Recordset::Field::getChunk(qint64 n) {
    const QVariant v = value();
    const QByteArray all = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    qint64& offset = rs_->chunkOffset_[static_cast<size_t>(index_)];
    const QByteArray piece = all.mid(offset, std::max<qint64>(0, n));
    offset += piece.size();
    return piece;
}

} // namespace quillon
