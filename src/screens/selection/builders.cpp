#include "builders.h"

#include "core/store.h"

#include <array>
#include <vector>

namespace quillon {

namespace {

struct TypeCount {
    int tx;
    int count;
};

std::array<TypeCount, 5> typeCounts(const SessionState& s) {
    return {{{1, s.countSingle}, {2, s.countMulti}, {3, s.countJudge}, {5, s.countIndef}, {6, s.countCase}}};
}

QString table(const SessionState& s) { return checkedIdentifier(s.bankTable); }

// Sizes both answer arrays to the rows of `sessionRs`, loads the key of every
// row and leaves the recordset on its first row. Returns the row count.
int loadSession(SessionState& s) {
    s.sessionRs->moveLast();
    const int rows = s.sessionRs->recordCount();
    s.givenAnswers.resize(rows);
    s.correctAnswers.resize(rows);
    for (s.sessionRs->moveFirst(); !s.sessionRs->eof(); s.sessionRs->moveNext())
        LoadAnswerKey(s);
    s.sessionRs->moveFirst();
    return rows;
}

// Sets every flag of the bank to 0. Only the flagged rows are written, found
// through the flag index (which a "<>" test could not use): rewriting every
// row of a large bank costs far more.
QString clearFlagsStatement(const SessionState& s) {
    return QStringLiteral("update ") + table(s) + QStringLiteral(" set havesel=0 where havesel>0 or havesel<0");
}

Screen practiceBoard(const SessionState& s) {
    return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
}

} // namespace

QString flagStatement(const SessionState& s, int tx) {
    return QStringLiteral("update ") + table(s) + QStringLiteral(" set havesel=1 ") + QStringLiteral("where tx=") +
           QString::number(tx) + QStringLiteral(" ") + s.chapterClause + s.historyClause;
}

void LoadAnswerKey(SessionState& s) {
    const QVariant da = s.sessionRs->value(QStringLiteral("da"));
    s.correctAnswers[s.sessionRs->absolutePosition()] = da.isNull() ? QString() : da.toString();
}

QWidget* StartPractice(AppContext& ctx) {
    SessionState& s = ctx.state;
    s.wideBoard = false;
    s.sessionRs.reset();
    {
        // All flags change together: a failure leaves the bank as it was.
        Transaction flags(*s.bankDb);
        s.bankDb->execute(clearFlagsStatement(s));
        for (const TypeCount& t : typeCounts(s)) {
            if (t.count <= 0)
                continue;
            s.bankDb->execute(flagStatement(s, t.tx));
            if (t.tx == 5 || t.tx == 6)
                s.wideBoard = true;
        }
        flags.commit();
    }
    s.firstRightCount = 0;
    s.sqlText = QStringLiteral("select * from ") + table(s) +
                QStringLiteral(" where havesel=1  order by tx,selnum/rightnum,1/selnum,id ");
    s.sessionRs = s.bankDb->openRecordset(s.sqlText, CursorType::Keyset, LockType::Optimistic);
    s.questionCount = loadSession(s);
    return ctx.navigator.show(practiceBoard(s));
}

QWidget* ReloadPractice(AppContext& ctx) {
    SessionState& s = ctx.state;
    const int firstPassCount = s.questionCount;
    s.sqlText = QStringLiteral("select * from ") + table(s) + QStringLiteral(" where havesel=1  order by tx,id ");
    s.sessionRs = s.bankDb->openRecordset(s.sqlText, CursorType::Static, LockType::Pessimistic);
    loadSession(s);
    s.questionCount = firstPassCount;
    return ctx.navigator.show(practiceBoard(s));
}

void ClearSelection(AppContext& ctx) {
    SessionState& s = ctx.state;
    s.sessionRs.reset();
    ctx.platform.random.reseed();
    s.bankDb->execute(clearFlagsStatement(s));
}

QWidget* StartChapterTest(AppContext& ctx) {
    SessionState& s = ctx.state;
    {
        Transaction flags(*s.bankDb);
        ClearSelection(ctx);
        for (const TypeCount& t : typeCounts(s))
            if (t.count > 0)
                s.bankDb->execute(flagStatement(s, t.tx));
        flags.commit();
    }
    return OpenExamSession(ctx);
}

QWidget* StartMockExam(AppContext& ctx) {
    SessionState& s = ctx.state;
    {
        Transaction draw(*s.bankDb);
        ClearSelection(ctx);
        for (const TypeCount& t : typeCounts(s)) {
            if (t.count <= 0)
                continue;
            static const char* const kUndrawn[] = {
                "", " where tx=1 and havesel=0",   " where tx=2 and havesel=0",  " where tx= 3  and havesel=0",
                "", " where tx= 5  and havesel=0", " where tx= 6  and havesel=0"};
            // The rows of the type not yet drawn, read once in the store's
            // order; each draw takes one of those left, uniformly, and keeps
            // the others in order, as a fresh cursor over them would.
            s.sqlText = QStringLiteral("select rowid from ") + table(s) + QString::fromLatin1(kUndrawn[t.tx]);
            std::vector<qint64> undrawn;
            for (auto rows = s.bankDb->query(s.sqlText); !rows->eof(); rows->moveNext())
                undrawn.push_back(rows->value(0).toLongLong());
            // Fewer rows than asked for: the exam takes what there is.
            for (int i = 0; i < t.count && !undrawn.empty(); ++i) {
                const int left = static_cast<int>(undrawn.size());
                const int k = std::min(static_cast<int>(left * ctx.platform.random.next()), left - 1);
                s.bankDb->execute(QStringLiteral("update ") + table(s) + QStringLiteral(" set havesel=1 where rowid=?"),
                                  {undrawn[static_cast<size_t>(k)]});
                undrawn.erase(undrawn.begin() + k);
            }
        }
        draw.commit();
    }
    return OpenExamSession(ctx);
}

QWidget* OpenExamSession(AppContext& ctx) {
    SessionState& s = ctx.state;
    s.sqlText = QStringLiteral("select * from ") + table(s) + QStringLiteral(" where havesel= 1 order by tx,id ");
    s.sessionRs = s.bankDb->openRecordset(s.sqlText, CursorType::Static, LockType::Pessimistic);
    s.questionCount = loadSession(s);
    return ctx.navigator.show(Screen::ExamBoard);
}

} // namespace quillon
