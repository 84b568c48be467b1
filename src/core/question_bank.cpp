#include "question_bank.h"

#include "question_types.h"

#include <algorithm>

namespace quillon {

static_assert(std::tuple_size_v<TypeCounts> == kTypeCount);

namespace {

// The condition of each history filter. Yes/no columns hold 1 and 0;
// selnum and rightnum divide in floating point (REAL affinity).
const char* const kHistoryConditions[kHistoryFilterCount] = {
    "",
    " and selnum>1",
    " and selnum=1",
    " and selnum>1 and selnum-rightnum=0",
    " and selnum-rightnum>0",
    " and selnum-rightnum>1",
    " and selnum-rightnum>2",
    " and (rightnum-1)/selnum*100<=50",
    " and bz=1",
};

QString historyCondition(HistoryFilter filter) {
    const int i = static_cast<int>(filter);
    return i >= 0 && i < kHistoryFilterCount ? QString::fromLatin1(kHistoryConditions[i]) : QString();
}

QString listColumn(ListKind list) { return list == ListKind::Papers ? column::th : column::zh; }

// "tx=? [and zh|th=?] [history]" with its values.
QString selectionCondition(const Selection& s, int tx, QVariantList& params) {
    QString condition = QStringLiteral("tx=?");
    params << tx;
    if (s.entry != 0) {
        condition += QStringLiteral(" and %1=?").arg(listColumn(s.list));
        params << s.entry;
    }
    return condition + historyCondition(s.history);
}

QString selectionWhere(const Selection& s, int tx, QVariantList& params) {
    return QStringLiteral(" where ") + selectionCondition(s, tx, params);
}

// " where tx=? [and zh|th=?] and wrongbook=1" with its values: no history filter.
QString bookWhere(const Selection& s, int tx, QVariantList& params) {
    return selectionWhere(Selection{.list = s.list, .entry = s.entry}, tx, params) + QStringLiteral(" and wrongbook=1");
}

} // namespace

BookPlace bookPlaceAfter(BookPlace before, bool right) {
    if (!right)
        return {.inBook = true, .rightRun = 0};
    if (!before.inBook)
        return before;
    const int run = std::max(before.rightRun, 0) + 1;
    if (run >= kRightRunToLeaveBook)
        return {};
    return {.inBook = true, .rightRun = run};
}

void moveInBook(Recordset& rs, bool right) {
    const BookPlace before{.inBook = rs.value(column::wrongbook).toInt() != 0,
                           .rightRun = rs.value(column::rightrun).toInt()};
    const BookPlace after = bookPlaceAfter(before, right);
    if (after == before)
        return;
    rs.setValue(column::wrongbook, after.inBook ? 1 : 0);
    rs.setValue(column::rightrun, after.rightRun);
}

QList<BankEntry> readBankList(Connection& db, const QString& subjectCode) {
    QList<BankEntry> banks;
    auto rs = db.query(QStringLiteral("select * from zhang%1 order by id").arg(checkedIdentifier(subjectCode)));
    for (; !rs->eof(); rs->moveNext()) {
        BankEntry b;
        b.caption = rs->value(column::tkmc).toString();
        b.colour = static_cast<quint32>(rs->value(column::mccolor).toLongLong());
        b.listKey = rs->value(column::kskm).toString();
        b.shortName = rs->value(column::tkjm).toString();
        b.table = rs->value(column::tkname).toString();
        b.byPapers = rs->value(column::tkfs).toBool();
        banks << b;
    }
    return banks;
}

QStringList readListCaptions(Connection& db, const QString& listKey) {
    QStringList captions;
    auto rs = db.query(QStringLiteral("select zjh from zhang where tbn=? order by id"), {listKey});
    for (; !rs->eof(); rs->moveNext())
        captions << rs->value(0).toString();
    return captions;
}

QuestionBank::QuestionBank(Connection& db, const QString& table) : db_(db), table_(checkedIdentifier(table)) {}

int QuestionBank::count(const QString& where, const QVariantList& params) {
    return static_cast<int>(db_.scalar(QStringLiteral("select count(*) from ") + table_ + where, params));
}

int QuestionBank::total() { return count({}); }
int QuestionBank::answeredTotal() { return count(QStringLiteral(" where selnum>1")); }
int QuestionBank::masteredTotal() { return count(QStringLiteral(" where (rightnum-1)/selnum*100>50")); }

int QuestionBank::entryTotal(ListKind list, int entry) {
    if (entry == 0)
        return total();
    return count(QStringLiteral(" where %1=?").arg(listColumn(list)), {entry});
}

TypeCounts QuestionBank::countsPerType(const Selection& selection, WhereOf whereOf) {
    TypeCounts counts{};
    for (const QuestionTypeInfo& t : kQuestionTypes) {
        QVariantList params;
        const QString where = whereOf(selection, t.code, params);
        counts[static_cast<size_t>(t.slot)] = count(where, params);
    }
    return counts;
}

TypeCounts QuestionBank::available(const Selection& selection) { return countsPerType(selection, selectionWhere); }

TypeCounts QuestionBank::inBook(const Selection& selection) { return countsPerType(selection, bookWhere); }

int QuestionBank::markedCount(Marks which) {
    return count(which == Marks::All ? QStringLiteral(" where bz=1") : QStringLiteral(" where tx<5 and bz=1"));
}

void QuestionBank::clearMarks() { db_.execute(QStringLiteral("update ") + table_ + QStringLiteral(" set bz=0")); }

void QuestionBank::deleteMarked() {
    db_.execute(QStringLiteral("delete from ") + table_ + QStringLiteral(" where tx<5 and bz=1"));
}

void QuestionBank::clearFlags() {
    // Only the flagged rows are written, found through the flag index (which
    // a "<>" test could not use): rewriting every row of a large bank costs far more.
    db_.execute(QStringLiteral("update ") + table_ + QStringLiteral(" set havesel=0 where havesel>0 or havesel<0"));
}

void QuestionBank::flagWhere(const Selection& selection, int tx, WhereOf whereOf) {
    QVariantList params;
    const QString where = whereOf(selection, tx, params);
    db_.execute(QStringLiteral("update ") + table_ + QStringLiteral(" set havesel=1") + where, params);
}

void QuestionBank::flagSelection(const Selection& selection, int tx) { flagWhere(selection, tx, selectionWhere); }

void QuestionBank::flagInBook(const Selection& selection, int tx) { flagWhere(selection, tx, bookWhere); }

std::vector<qint64> QuestionBank::unflaggedRows(int tx) {
    std::vector<qint64> rows;
    auto rs =
        db_.query(QStringLiteral("select rowid from ") + table_ + QStringLiteral(" where tx=? and havesel=0"), {tx});
    for (; !rs->eof(); rs->moveNext())
        rows.push_back(rs->value(0).toLongLong());
    return rows;
}

void QuestionBank::flagRow(qint64 rowid) {
    db_.execute(QStringLiteral("update ") + table_ + QStringLiteral(" set havesel=1 where rowid=?"), {rowid});
}

std::unique_ptr<Recordset> QuestionBank::flaggedRows(SessionOrder order, CursorType cursor, LockType lock) {
    const QString orderBy =
        order == SessionOrder::Practice ? QStringLiteral("tx,selnum/rightnum,1/selnum,id") : QStringLiteral("tx,id");
    return db_.openRecordset(QStringLiteral("select * from ") + table_ + QStringLiteral(" where havesel=1 order by ") +
                                 orderBy,
                             cursor, lock);
}

std::unique_ptr<Recordset> QuestionBank::selectedRows(const Selection& selection, const QList<int>& types) {
    QStringList wheres;
    QVariantList params;
    for (int tx : types)
        wheres << QStringLiteral("(") + selectionCondition(selection, tx, params) + QStringLiteral(")");
    if (wheres.isEmpty())
        wheres << QStringLiteral("0");
    // Keyset and updatable: the learner's marks (bz) are written as they change.
    return db_.openRecordset(QStringLiteral("select * from ") + table_ + QStringLiteral(" where ") +
                                 wheres.join(QStringLiteral(" or ")) + QStringLiteral(" order by tx,id"),
                             CursorType::Keyset, LockType::Optimistic, params);
}

std::unique_ptr<Recordset> QuestionBank::paperRows(int paper) {
    return db_.openRecordset(QStringLiteral("select * from ") + table_ + QStringLiteral(" where th=? order by tx,id"),
                             CursorType::Static, LockType::Pessimistic, {paper});
}

} // namespace quillon
