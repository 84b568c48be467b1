// Small stores built from SQL inside a temporary program folder.
#pragma once

#include "core/session.h"
#include "core/store.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace quillon::test {

// A program folder with an empty data/ folder, removed when the object goes.
class TempProgram {
public:
    TempProgram();
    QString folder() const { return dir_.path(); }
    QString dataDir() const { return dir_.path() + QStringLiteral("/data"); }
    QString scorePath() const { return dataDir() + QStringLiteral("/score.dat"); }
    QString bankPath() const { return dataDir() + QStringLiteral("/test.dat"); }

    // The score store with its tables and one settings row.
    std::unique_ptr<Connection> createScoreStore();
    // The bank store with the list tables and an empty question table `table`.
    std::unique_ptr<Connection> createBankStore(const QString& table = QStringLiteral("q"));

    // A value of question `id` in table q as stored, read through a connection of its own.
    QVariant storedValue(int id, const char* column) const;
    // The given columns of every score row, in the order stored.
    QList<QVariantList> scoreRows(const QString& columns) const;

    // A SessionState whose program folder is this one.
    void attach(SessionState& state) const { state.programFolder = folder(); }

private:
    QTemporaryDir dir_;
};

// One question row with the columns that the counting and ordering rules use.
struct QuestionSpec {
    int id;
    int tx;
    double selnum = 1;
    double rightnum = 1;
    QString da = QStringLiteral("1");
    int zh = 1;
    int bz = 0;
    int th = 0;
};

void insertQuestions(Connection& db, const QString& table, const QList<QuestionSpec>& rows);

// The rowids of every row of `table`, in rowid order: a session of the whole table.
std::vector<qint64> allRowids(Connection& db, const QString& table);

// Ids of the current session's rows (`sessionRs`), in session order or sorted.
enum class IdOrder { Session, Sorted };
QList<int> sessionIds(SessionState& state, IdOrder order = IdOrder::Session);

// Ids of the rows a statement returns, in order (column `id`).
QList<int> ids(Connection& db, const QString& sql);

} // namespace quillon::test
