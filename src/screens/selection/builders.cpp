#include "builders.h"

#include "core/question_bank.h"
#include "core/question_types.h"
#include "core/store.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace quillon {

namespace {

int countOf(const SessionState& s, const QuestionTypeInfo& t) { return s.typeRules[static_cast<size_t>(t.slot)].count; }

QuestionBank bankOf(SessionState& s) {
    if (!s.bankDb)
        throw StoreError(QStringLiteral("题库数据文件没有打开，无法组织试题。"));
    return QuestionBank(*s.bankDb, s.bankTable);
}

// Sizes both answer arrays to the rows of `sessionRs`, loads the key and the
// type of every row and leaves the recordset on its first row. Returns the row count.
int loadSession(SessionState& s) {
    s.sessionRs->moveLast();
    const int rows = s.sessionRs->recordCount();
    s.givenAnswers.resize(rows);
    s.correctAnswers.resize(rows);
    s.questionTypes = QList<int>(rows, 0);
    for (s.sessionRs->moveFirst(); !s.sessionRs->eof(); s.sessionRs->moveNext())
        LoadAnswerKey(s);
    s.sessionRs->moveFirst();
    return rows;
}

// Runs a build; a store failure becomes the build's failure.
SessionBuild attempt(const std::function<Screen()>& build) {
    try {
        return {build(), {}};
    } catch (const StoreError& e) {
        return {Screen::ExamBoard, e.message()};
    }
}

Screen openExamRows(SessionState& s) {
    s.sessionRs = bankOf(s).flaggedRows(SessionOrder::TypeAndId, CursorType::Static, LockType::Pessimistic);
    s.questionCount = loadSession(s);
    return Screen::ExamBoard;
}

void clearFlags(SessionState& s, Platform& platform) {
    s.sessionRs.reset();
    platform.random.reseed();
    bankOf(s).clearFlags();
}

// The units of a draw by their size (rows), for telling which totals whole units can make.
using SizeCounts = std::map<size_t, size_t>;

// True when whole units, at most `counts[size]` of each size, can make exactly `total` rows.
bool canMake(size_t total, const SizeCounts& counts) {
    std::vector<char> made(total + 1, 0);
    made[0] = 1;
    for (const auto& [size, n] : counts)
        for (size_t copy = 0; copy < n && copy * size < total; ++copy)
            for (size_t t = total; t >= size; --t)
                made[t] = made[t] || made[t - size];
    return made[total] != 0;
}

// Draws whole cases (and rows without a case, one by one) of type `tx` into
// the mock exam. A case is never split and the section never runs over its
// count, so the paper is never worth more points than its settings say: it
// takes exactly `wanted` rows whenever whole units of the type can make that
// number, else the largest number below it that they can make (its total
// then counts only the questions drawn). Each draw is uniform over the units
// not yet drawn whose taking still lets the rest reach that number; when the
// cases are of one size and the count is a multiple of it, that is every
// case not yet drawn. With `caseSize` above 0 only cases of that size are
// drawn (the subject's paper has no others). Rows without a case draw as before: one per random
// number, uniform over the rows left, in the store's order.
void drawWholeUnits(QuestionBank& bank, int tx, int wanted, RandomService& random, int caseSize) {
    std::vector<DrawUnit> undrawn = bank.undrawnUnits(tx, caseSize);
    SizeCounts sizes;
    for (const DrawUnit& u : undrawn)
        ++sizes[u.size()];
    size_t left = static_cast<size_t>(wanted);
    while (left > 0 && !canMake(left, sizes))
        --left;
    while (left > 0) {
        // The sizes a draw may take now, and how many undrawn units have one.
        std::set<size_t> fitting;
        size_t choices = 0;
        for (auto& [size, n] : sizes) {
            if (n == 0 || size > left)
                continue;
            --n;
            if (canMake(left - size, sizes)) {
                fitting.insert(size);
                choices += n + 1;
            }
            ++n;
        }
        const auto k = std::min(static_cast<size_t>(static_cast<double>(choices) * random.next()), choices - 1);
        size_t seen = 0;
        auto pick = std::find_if(undrawn.begin(), undrawn.end(),
                                 [&](const DrawUnit& u) { return fitting.count(u.size()) && seen++ == k; });
        for (qint64 rowid : *pick)
            bank.flagRow(rowid);
        --sizes[pick->size()];
        left -= pick->size();
        undrawn.erase(pick);
    }
}

} // namespace

void LoadAnswerKey(SessionState& s) {
    const int pos = s.sessionRs->absolutePosition();
    const QVariant da = s.sessionRs->value(column::da);
    s.correctAnswers[pos] = da.isNull() ? QString() : da.toString();
    if (pos >= 1 && pos <= s.questionTypes.size())
        s.questionTypes[pos - 1] = s.sessionRs->value(column::tx).toInt();
}

SessionBuild BuildPracticeOver(SessionState& s, const std::function<void(QuestionBank&, int tx)>& flagType) {
    return attempt([&] {
        QuestionBank bank = bankOf(s);
        bool wide = false;
        s.sessionRs.reset();
        {
            // All flags change together: a failure leaves the bank as it was.
            Transaction flags(*s.bankDb);
            bank.clearFlags();
            for (const QuestionTypeInfo& t : kQuestionTypes) {
                if (countOf(s, t) <= 0)
                    continue;
                flagType(bank, t.code);
                wide = wide || t.type == QuestionType::Indefinite || t.type == QuestionType::Case;
            }
            flags.commit();
        }
        s.wideBoard = wide;
        s.firstRightCount = 0;
        s.redoPass = false;
        s.sessionRs = bank.flaggedRows(SessionOrder::Practice, CursorType::Keyset, LockType::Optimistic);
        s.questionCount = loadSession(s);
        return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
    });
}

SessionBuild BuildPractice(SessionState& s) {
    return BuildPracticeOver(s, [&s](QuestionBank& bank, int tx) { bank.flagSelection(s.selection, tx); });
}

SessionBuild BuildWrongBookPractice(SessionState& s) {
    return BuildPracticeOver(s, [&s](QuestionBank& bank, int tx) { bank.flagInBook(s.selection, tx); });
}

SessionBuild BuildReadThrough(SessionState& s) {
    return attempt([&] {
        QList<int> types;
        for (const QuestionTypeInfo& t : kQuestionTypes)
            if (countOf(s, t) > 0)
                types << t.code;
        s.sessionRs.reset();
        s.sessionRs = bankOf(s).selectedRows(s.selection, types);
        s.questionCount = loadSession(s);
        if (s.questionCount == 0)
            throw StoreError(QStringLiteral("所选范围内没有试题。"));
        return Screen::ReadThroughBoard;
    });
}

SessionBuild BuildPracticeOfQuestions(SessionState& s, const std::vector<qint64>& rowids) {
    return attempt([&] {
        if (rowids.empty())
            throw StoreError(QStringLiteral("没有可练习的试题。"));
        QuestionBank bank = bankOf(s);
        s.sessionRs.reset();
        {
            Transaction flags(*s.bankDb);
            bank.clearFlags();
            for (qint64 rowid : rowids)
                bank.flagRow(rowid);
            flags.commit();
        }
        s.firstRightCount = 0;
        s.redoPass = false;
        s.sessionRs = bank.flaggedRows(SessionOrder::Practice, CursorType::Keyset, LockType::Optimistic);
        if (s.sessionRs->eof()) {
            s.sessionRs.reset();
            throw StoreError(QStringLiteral("这些试题已不在题库中，无法组织练习。"));
        }
        s.questionCount = loadSession(s);
        s.wideBoard = std::any_of(s.questionTypes.begin(), s.questionTypes.end(), [](int tx) {
            return tx == static_cast<int>(QuestionType::Indefinite) || tx == static_cast<int>(QuestionType::Case);
        });
        return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
    });
}

SessionBuild BuildPracticeRedo(SessionState& s) {
    return attempt([&] {
        const int firstPassCount = s.questionCount;
        s.sessionRs = bankOf(s).flaggedRows(SessionOrder::TypeAndId, CursorType::Static, LockType::Pessimistic);
        loadSession(s);
        s.questionCount = firstPassCount;
        s.redoPass = true;
        return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
    });
}

void ClearSelection(SessionState& s, Platform& platform) { clearFlags(s, platform); }

SessionBuild BuildChapterTest(SessionState& s, Platform& platform) {
    return attempt([&] {
        QuestionBank bank = bankOf(s);
        {
            Transaction flags(*s.bankDb);
            clearFlags(s, platform);
            for (const QuestionTypeInfo& t : kQuestionTypes)
                if (countOf(s, t) > 0)
                    bank.flagSelection(s.selection, t.code);
            flags.commit();
        }
        return openExamRows(s);
    });
}

SessionBuild BuildMockExam(SessionState& s, Platform& platform) {
    return attempt([&] {
        QuestionBank bank = bankOf(s);
        {
            Transaction draw(*s.bankDb);
            clearFlags(s, platform);
            for (const QuestionTypeInfo& t : kQuestionTypes) {
                const int wanted = countOf(s, t);
                if (wanted > 0)
                    drawWholeUnits(bank, t.code, wanted, platform.random,
                                   t.type == QuestionType::Indefinite ? s.caseSize : 0);
            }
            draw.commit();
        }
        const Screen board = openExamRows(s);
        // The paper as drawn: fewer questions when whole cases could not make a count.
        s.plannedCount = s.questionCount;
        return board;
    });
}

SessionBuild BuildPaperExam(SessionState& s, int paper) {
    return attempt([&] {
        s.sessionRs.reset();
        s.sessionRs = bankOf(s).paperRows(paper);
        const int rows = loadSession(s);
        s.questionCount = rows;
        s.plannedCount = rows;
        // The paper decides the counts: every question is scored by its own type.
        for (const QuestionTypeInfo& t : kQuestionTypes)
            s.typeRules[static_cast<size_t>(t.slot)].count = static_cast<int>(s.questionTypes.count(t.code));
        return Screen::ExamBoard;
    });
}

SessionBuild BuildExamSession(SessionState& s) {
    return attempt([&] { return openExamRows(s); });
}

QWidget* openSession(AppContext& ctx, const SessionBuild& build) {
    if (!build.built())
        throw StoreError(build.failure);
    return ctx.navigator.show(build.board);
}

QWidget* StartPractice(AppContext& ctx) { return openSession(ctx, BuildPractice(ctx.state)); }
QWidget* ReloadPractice(AppContext& ctx) { return openSession(ctx, BuildPracticeRedo(ctx.state)); }
QWidget* StartChapterTest(AppContext& ctx) { return openSession(ctx, BuildChapterTest(ctx.state, ctx.platform)); }
QWidget* StartMockExam(AppContext& ctx) { return openSession(ctx, BuildMockExam(ctx.state, ctx.platform)); }
QWidget* OpenExamSession(AppContext& ctx) { return openSession(ctx, BuildExamSession(ctx.state)); }

} // namespace quillon
