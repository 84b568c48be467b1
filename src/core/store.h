// The store layer: password-protected SQLCipher database files, statements and
// scrollable, updatable recordsets over them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillon {

// A store operation failed. what() carries a technical reason in UTF-8;
// message() a sentence in Chinese that can be shown to the learner.
class StoreError : public std::runtime_error {
public:
    StoreError(const QString& message, const QString& detail = {});
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The learner's message for a store operation on `path` that failed with the
// SQLite result code `code`: what went wrong, where, and what to do.
QString storeFailureMessage(int code, const QString& path);

enum class CursorType { ForwardOnly, Keyset, Static };
enum class LockType { ReadOnly, Pessimistic, Optimistic };

class Recordset;

// One open store file. Values always travel as bound parameters ("?" in the
// statement text); table names that come from a store pass
// isPlainIdentifier() before they are joined into a statement.
class Connection {
public:
    // Read-only connections refuse every write with SQLITE_READONLY, as a
    // store on a write-protected disk does.
    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing store with its password. Refuses a missing, empty,
    // damaged or wrongly keyed file, and a SQLite library without the cipher.
    static std::unique_ptr<Connection> open(const QString& path, const QString& password,
                                            Access access = Access::ReadWrite);
    // Creates a new, empty store (the file must not exist yet).
    static std::unique_ptr<Connection> create(const QString& path, const QString& password);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }

    // Runs a statement that returns no rows (several ';'-separated statements
    // are allowed when there are no parameters). Returns the changed row count.
    int execute(const QString& sql, const QVariantList& params = {});
    // A select as a forward-only, read-only result.
    std::unique_ptr<Recordset> query(const QString& sql, const QVariantList& params = {});
    // A recordset on a statement or on a bare table name.
    std::unique_ptr<Recordset> openRecordset(const QString& sqlOrTable, CursorType cursor, LockType lock,
                                             const QVariantList& params = {});
    // Column 0 of the first row of a select, as an integer (0 for Null).
    qint64 scalar(const QString& sql, const QVariantList& params = {});

    bool tableExists(const QString& table);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    sqlite3* handle() const { return db_; }

private:
    Connection(sqlite3* db, QString path);
    static std::unique_ptr<Connection> openWith(const QString& path, const QString& password, bool create,
                                                Access access);

    sqlite3* db_ = nullptr;
    QString path_;
};

// All or nothing: commits when commit() is called, rolls back when it goes out
// of scope without that.
class Transaction {
public:
    explicit Transaction(Connection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& db_;
    bool done_ = false;
};

// A recordset keeps the rows of its statement in order. Keyset cursors
// re-read the current row from its table whenever it becomes current; static
// and forward-only cursors keep the values read at open. An updatable
// recordset writes a changed row back by rowid (never matched by content)
// when update() is called or the cursor moves off the row.
class Recordset {
public:
    class Field;

    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const { return open_; }
    void close();

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);

    bool eof() const;
    bool bof() const;
    int recordCount() const;
    // 1-based position of the current row; 0 when there is none.
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    int fieldCount() const { return static_cast<int>(names_.size()); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when absent

    Field field(const QString& name);
    Field field(int index);
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    void setValue(const QString& name, const QVariant& value);
    void setValue(int index, const QVariant& value);

    // The rowid of the current row in its table; 0 when the recordset reads
    // none (a read-only, non-keyset one).
    qint64 rowid() const;

    // Stores the assigned fields of the current row.
    void update();
    // Reads the current row again from its table, dropping assignments not
    // stored (after a failed update the row shows what the table holds).
    void resync();
    bool isUpdatable() const { return lock_ != LockType::ReadOnly; }

    class Field {
    public:
        QString name() const;
        QVariant value() const;
        bool isNull() const;
        void setValue(const QVariant& v);
        // Byte size of a long binary or text value; 0 for Null.
        qint64 actualSize() const;
        // The next n bytes of a long binary value, continuing where the last
        // read of this field on this row stopped.
        QByteArray getChunk(qint64 n);

    private:
        friend class Recordset;
        Field(Recordset* rs, int index) : rs_(rs), index_(index) {}
        Recordset* rs_;
        int index_;
    };

private:
    friend class Connection;
    Recordset(Connection& db, CursorType cursor, LockType lock);
    void load(const QString& sql, const QVariantList& params);
    void leaveRow();
    void enterRow();
    void rereadRow();
    void requireRow() const;
    void requireOpen() const;
    int checkedIndex(const QString& name) const;

    struct Row {
        qint64 rowid = 0;
        std::vector<QVariant> values;
    };

    Connection& db_;
    CursorType cursor_;
    LockType lock_;
    bool open_ = false;
    QString table_;      // the single table behind an updatable recordset
    QString columnList_; // the select list, to re-read a keyset row
    std::vector<QString> names_;
    std::vector<Row> rows_;
    int pos_ = -1; // 0-based; -1 before the first row, rows_.size() after the last
    std::vector<bool> dirty_;
    std::vector<qint64> chunkOffset_;
};

// True for an ASCII identifier: a letter or '_', then letters, digits or '_'.
bool isPlainIdentifier(const QString& name);

// The identifier, checked; throws StoreError when it is not plain.
QString checkedIdentifier(const QString& name);

} // namespace quillon
