#include "testsupport.h"

#include <algorithm>

#include "core/schema.h"
#include "core/settings.h"

#include <QDir>
#include <QTest>

namespace quillon::test {

TempProgram::TempProgram() {
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("data")))
        qFatal("cannot create a temporary program folder");
}

std::unique_ptr<Connection> TempProgram::createScoreStore() {
    auto db = Connection::create(scorePath(), databasePassword());
    createScoreTables(*db);
    db->execute(QStringLiteral("insert into regid (Tt, Tj, MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt,"
                               " dfdaixt, dfduoxt, dfpaixt, dfbudxt, dfalixt, QF) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {75, 0, 23, 10, 10, 12, 0, 2.0, 2.0, 1.0, 2.0, 0.0, 0.0});
    return db;
}

std::unique_ptr<Connection> TempProgram::createBankStore(const QString& table) {
    auto db = Connection::create(bankPath(), databasePassword());
    createBankListTable(*db, QStringLiteral("jj"));
    createListTable(*db);
    createQuestionTable(*db, table);
    return db;
}

void insertQuestions(Connection& db, const QString& table, const QList<QuestionSpec>& rows) {
    Transaction tx(db);
    for (const QuestionSpec& r : rows)
        db.execute(QStringLiteral("insert into %1 (id, tm, A, B, C, D, da, tx, zh, th, bz, selnum, rightnum)"
                                  " values (?, ?, 'a', 'b', 'c', 'd', ?, ?, ?, ?, ?, ?, ?)")
                       .arg(checkedIdentifier(table)),
                   {r.id, QStringLiteral("题%1").arg(r.id), r.da, r.tx, r.zh, r.th, r.bz, r.selnum, r.rightnum});
    tx.commit();
}

std::vector<qint64> allRowids(Connection& db, const QString& table) {
    std::vector<qint64> out;
    auto rs = db.query(QStringLiteral("select rowid from %1 order by rowid").arg(checkedIdentifier(table)));
    for (; !rs->eof(); rs->moveNext())
        out.push_back(rs->value(0).toLongLong());
    return out;
}

QList<int> sessionIds(SessionState& state, IdOrder order) {
    QList<int> out;
    for (state.sessionRs->moveFirst(); !state.sessionRs->eof(); state.sessionRs->moveNext())
        out << state.sessionRs->value(QStringLiteral("id")).toInt();
    if (order == IdOrder::Sorted)
        std::sort(out.begin(), out.end());
    return out;
}

QList<int> ids(Connection& db, const QString& sql) {
    QList<int> out;
    auto rs = db.query(sql);
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(QStringLiteral("id")).toInt();
    return out;
}

QVariant TempProgram::storedValue(int id, const char* column) const {
    auto db = Connection::open(bankPath(), databasePassword());
    auto rs = db->query(QStringLiteral("select %1 from q where id=?").arg(QLatin1String(column)), {id});
    return rs->value(0);
}

QList<QVariantList> TempProgram::scoreRows(const QString& columns) const {
    auto db = Connection::open(scorePath(), databasePassword());
    auto rs = db->query(QStringLiteral("select %1 from score").arg(columns));
    QList<QVariantList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList row;
        for (int c = 0; c < rs->fieldCount(); ++c)
            row << rs->value(c);
        out << row;
    }
    return out;
}

} // namespace quillon::test
