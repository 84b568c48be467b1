#include "question_bank.h"

#include "question_types.h"

#include <QHash>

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

// The rows of `table` under `where` (" where ...") in session order, as one
// select of that table so that its recordset can write rows back. A row of a
// case sorts by the values of its whole case (joined in as case_*, from the
// same rows), so that the sub-questions stand together, and within the case
// by id. Practice puts a case where its weakest sub-question would go: the
// highest selnum/rightnum, then the least answered.
QString sessionSelect(const QString& table, const QString& where, SessionOrder order) {
    const bool practice = order == SessionOrder::Practice;
    return QStringLiteral("select * from %1 left join (select tx as case_tx, casekey as case_key,"
                          " max(selnum/rightnum) as case_ratio, max(1/selnum) as case_rarity, min(id) as case_first"
                          " from %1%2 and casekey<>'' group by tx, casekey) on case_tx=tx and case_key=casekey%2"
                          " order by tx,%3coalesce(case_first,id),id")
        .arg(table, where,
             practice ? QStringLiteral("coalesce(case_ratio,selnum/rightnum),coalesce(case_rarity,1/selnum),")
                      : QString());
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

std::vector<qint64> QuestionBank::idsWhere(const Selection& selection, int tx, WhereOf whereOf) {
    QVariantList params;
    const QString where = whereOf(selection, tx, params);
    std::vector<qint64> ids;
    auto rs = db_.query(QStringLiteral("select rowid from ") + table_ + where, params);
    for (; !rs->eof(); rs->moveNext())
        ids.push_back(rs->value(0).toLongLong());
    return ids;
}

std::vector<qint64> QuestionBank::selectedIds(const Selection& selection, int tx) {
    return idsWhere(selection, tx, selectionWhere);
}

std::vector<qint64> QuestionBank::inBookIds(const Selection& selection, int tx) {
    return idsWhere(selection, tx, bookWhere);
}

std::vector<DrawUnit> QuestionBank::drawUnits(int tx, int caseSize) {
    // Read from the draw index alone where the store has it: a large bank's
    // rows are then never decrypted for it.
    std::vector<std::pair<qint64, QString>> rows;
    auto rs = db_.query(QStringLiteral("select rowid, casekey from ") + table_ + QStringLiteral(" where tx=?"), {tx});
    for (; !rs->eof(); rs->moveNext())
        rows.emplace_back(rs->value(0).toLongLong(), rs->value(1).toString());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DrawUnit> units;
    QHash<QString, size_t> caseUnit; // casekey -> its unit
    for (const auto& [rowid, key] : rows) {
        if (key.isEmpty()) {
            units.push_back({rowid});
            continue;
        }
        auto it = caseUnit.find(key);
        if (it == caseUnit.end()) {
            it = caseUnit.insert(key, units.size());
            units.emplace_back();
        }
        units[*it].push_back(rowid);
    }
    if (caseSize > 0) {
        std::vector<char> otherSize(units.size(), 0);
        for (size_t unit : caseUnit)
            otherSize[unit] = units[unit].size() != static_cast<size_t>(caseSize);
        std::vector<DrawUnit> kept;
        for (size_t i = 0; i < units.size(); ++i)
            if (!otherSize[i])
                kept.push_back(std::move(units[i]));
        units = std::move(kept);
    }
    return units;
}

std::unique_ptr<Recordset> QuestionBank::sessionRows(const std::vector<qint64>& rowids, SessionOrder order,
                                                     CursorType cursor, LockType lock) {
    // The list goes into a table of the connection's temporary database, which
    // lives beside the store, not in it: reading a session writes nothing to
    // the store, and a list of any length needs one statement.
    db_.execute(QStringLiteral("create temp table if not exists quillon_session_rows (row integer primary key)"));
    db_.execute(QStringLiteral("delete from temp.quillon_session_rows"));
    // In slices: a statement takes at most 999 values.
    constexpr size_t kSlice = 500;
    for (size_t from = 0; from < rowids.size(); from += kSlice) {
        const size_t n = std::min(kSlice, rowids.size() - from);
        QVariantList slice;
        slice.reserve(static_cast<qsizetype>(n));
        for (size_t i = 0; i < n; ++i)
            slice << rowids[from + i];
        QStringList values(static_cast<qsizetype>(n), QStringLiteral("(?)"));
        db_.execute(QStringLiteral("insert or ignore into temp.quillon_session_rows (row) values ") + values.join(u','),
                    slice);
    }
    return db_.openRecordset(
        sessionSelect(table_,
                      QStringLiteral(" where %1.rowid in (select row from temp.quillon_session_rows)").arg(table_),
                      order),
        cursor, lock);
}

void QuestionBank::recordAnswer(qint64 rowid, bool right, bool movesBook) {
    // One statement: every right-hand side reads the row as it is when the
    // statement runs. ?1 right (0/1), ?2 movesBook (0/1), ?3 the run that
    // takes a question out of the book, ?4 the row. The wrong-answer book
    // follows bookPlaceAfter: a wrong answer puts the question in with run 0;
    // a right one while in the book adds to the run and takes it out at ?3.
    const QString run = QStringLiteral("(max(coalesce(rightrun,0),0)+1)");
    db_.execute(QStringLiteral("update %1 set selnum=selnum+1, rightnum=rightnum+?1,"
                               " wrongbook=case when ?2=0 then wrongbook when ?1=0 then 1"
                               " when wrongbook<>0 then (%2<?3) else wrongbook end,"
                               " rightrun=case when ?2=0 then rightrun when ?1=0 then 0"
                               " when wrongbook<>0 then (case when %2<?3 then %2 else 0 end) else rightrun end"
                               " where rowid=?4")
                    .arg(table_, run),
                {right ? 1 : 0, movesBook ? 1 : 0, kRightRunToLeaveBook, rowid});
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
    return db_.openRecordset(sessionSelect(table_, QStringLiteral(" where th=?"), SessionOrder::TypeAndId),
                             CursorType::Static, LockType::Pessimistic, {paper, paper});
}

} // namespace quillon
