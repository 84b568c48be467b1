// The bank store through named operations: the bank list, the chapter and
// paper lists, counts under a selection, the rows of a session and the
// learner's marks. No screen writes a statement; they are all built here.
//
// Stored names (the first release's, kept so that its stores open):
//   zhang<code>  the bank list of subject <code> ("jj"): id (order), tkmc (caption
//                on the bank choice), mccolor (its colour), kskm (key of the bank's
//                entries in zhang), tkjm (short name, shown in captions and the
//                score history), tkname (the question table), tkfs (1: organised
//                by papers, 0: by chapters)
//   zhang        chapter and paper lists: id (order), tbn (the kskm it belongs
//                to), zjh (caption); the n-th entry of a list is chapter or paper n
//   question tables: id (number in the source), tm (question text, encoded),
//                A–E (option texts), da (answer code: option digits "1"…"5", e.g.
//                "13"), jx (explanation, encoded), zsd (knowledge point, 考点),
//                tx (type code, see question_types.h), zh (chapter), th (paper),
//                bz (1: marked by the learner), selnum / rightnum (times answered /
//                answered right, both starting at 1, so selnum - rightnum is the
//                number of wrong answers), havesel (1: drawn into the current
//                session), pic (picture), casekey (the case a sub-question belongs
//                to), wrongbook (1: in the wrong-answer book), rightrun (first-try
//                right answers in a row since it entered the book)
// The score store's names are listed in score_book.h.
#pragma once

#include "question_types.h"
#include "selection.h"
#include "store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace quillon {

// Column names of the question tables and the bank lists.
namespace column {
inline constexpr QLatin1String id("id"), tm("tm"), da("da"), jx("jx"), zsd("zsd"), tx("tx"), zh("zh"), th("th"),
    bz("bz"), selnum("selnum"), rightnum("rightnum"), havesel("havesel"), pic("pic"), casekey("casekey"),
    wrongbook("wrongbook"), rightrun("rightrun");
inline constexpr QLatin1String tkmc("tkmc"), mccolor("mccolor"), kskm("kskm"), tkjm("tkjm"), tkname("tkname"),
    tkfs("tkfs"), tbn("tbn"), zjh("zjh");
} // namespace column

// One bank of the bank list.
struct BankEntry {
    QString caption;       // tkmc
    quint32 colour = 0;    // mccolor
    QString listKey;       // kskm
    QString shortName;     // tkjm
    QString table;         // tkname, checked
    bool byPapers = false; // tkfs
};

// The bank list of subject `subjectCode`, in its order. Throws StoreError
// for a subject code or table name that is not a plain identifier.
QList<BankEntry> readBankList(Connection& db, const QString& subjectCode);
// The captions of the chapters or papers listed under `listKey`, in order.
QStringList readListCaptions(Connection& db, const QString& listKey);

// The wrong-answer book (错题本).
//
// A session is one practice, one chapter test, one mock exam or one paper
// exam. A practice's redo pass over the questions not yet right belongs to the
// practice it follows. Each session gives a question at most one answer that
// moves the book: its first answer in a practice's first pass, or the answer
// handed in with an exam (an exam scores once, however often it is handed in
// again from the result sheet). That answer
//  - when wrong, puts the question in the book (wrongbook 1) with rightrun 0,
//    or, when it is in the book already, sets rightrun back to 0;
//  - when right while the question is in the book, adds one to rightrun; the
//    question leaves the book (wrongbook 0, rightrun 0) once rightrun reaches
//    kRightRunToLeaveBook, that is after right first answers in that many
//    sessions in a row after the one that put it there;
//  - when right while the question is not in the book, changes nothing.
inline constexpr int kRightRunToLeaveBook = 2;

struct BookPlace {
    bool inBook = false;
    int rightRun = 0;
    bool operator==(const BookPlace&) const = default;
};
// Where one session's answer leaves a question. QuestionBank::recordAnswer
// applies the same rule inside the store.
BookPlace bookPlaceAfter(BookPlace before, bool right);

// The order a session's rows come in. The sub-questions of a case (rows of
// one type with the same casekey) always follow each other, by id, which is
// their order in the source; the case takes the place its weakest
// sub-question would take.
enum class SessionOrder {
    Practice,  // by type, then easiest known first: never wrong, then never answered, then wrong
    TypeAndId, // by type, then id (a case by its first sub-question)
};

// Rows that are drawn together into a mock exam: a case's sub-questions in
// id order, or one row without a case.
using DrawUnit = std::vector<qint64>;

class QuestionBank {
public:
    // Throws StoreError when `table` is not a plain identifier.
    QuestionBank(Connection& db, const QString& table);

    const QString& table() const { return table_; }

    int total();
    int answeredTotal(); // answered at least once
    int masteredTotal(); // more than half of the answers right
    // The questions of chapter or paper `entry` (the whole bank for entry 0).
    int entryTotal(ListKind list, int entry);
    // The questions of each type under the selection.
    TypeCounts available(const Selection& selection);

    // The questions of each type in the wrong-answer book under the chosen
    // chapter or paper (the history filter does not apply: the book is one).
    TypeCounts inBook(const Selection& selection);

    // Marked questions: all of them, or only those a deletion takes (single,
    // multiple and judge: indefinite and case questions stay with their cases).
    enum class Marks { All, Deletable };
    int markedCount(Marks which);
    void clearMarks();
    void deleteMarked();

    // Session building. A session owns the list of its rows (rowids): the
    // builders read which rows belong to it and write nothing to the table.
    // The rows of type `tx` under the selection, by rowid.
    std::vector<qint64> selectedIds(const Selection& selection, int tx);
    // The rows of type `tx` in the wrong-answer book under the chosen chapter or paper, by rowid.
    std::vector<qint64> inBookIds(const Selection& selection, int tx);
    // Every row of type `tx`, by rowid, as units of a draw: every case whole,
    // in the order of its first row.
    // With `caseSize` above 0, cases of another size are left out.
    std::vector<DrawUnit> drawUnits(int tx, int caseSize = 0);
    // The rows `rowids` (those still in the bank) in session order.
    std::unique_ptr<Recordset> sessionRows(const std::vector<qint64>& rowids, SessionOrder order, CursorType cursor,
                                           LockType lock);
    // The questions of the types `types` under the selection, by type and id,
    // read without flagging them: a read-through writes nothing but marks.
    std::unique_ptr<Recordset> selectedRows(const Selection& selection, const QList<int>& types);

    // Adds one answer to row `rowid`'s history in one statement: selnum + 1,
    // rightnum + 1 when right and, when `movesBook`, its place in the
    // wrong-answer book after bookPlaceAfter, computed from the values the
    // row holds at that moment. Nothing read earlier is written back, so
    // another window's answers to the same row are never lost.
    void recordAnswer(qint64 rowid, bool right, bool movesBook);

    // Every row of paper `paper`, by type and id.
    std::unique_ptr<Recordset> paperRows(int paper);

private:
    int count(const QString& where, const QVariantList& params = {});
    // " where ..." of the selection and one type, with its values.
    using WhereOf = QString (*)(const Selection& selection, int tx, QVariantList& params);
    TypeCounts countsPerType(const Selection& selection, WhereOf whereOf);
    std::vector<qint64> idsWhere(const Selection& selection, int tx, WhereOf whereOf);

    Connection& db_;
    QString table_;
};

} // namespace quillon
