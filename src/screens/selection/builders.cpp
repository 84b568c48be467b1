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
    s.redoRows.clear();
    for (s.sessionRs->moveFirst(); !s.sessionRs->eof(); s.sessionRs->moveNext()) {
        LoadAnswerKey(s);
        s.redoRows.push_back(s.sessionRs->rowid());
    }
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

// A new session's counters start from zero, whatever the last session left.
void startCounters(SessionState& s) {
    s.currentPos = 0;
    s.firstRightCount = 0;
    s.firstTryCount = 0;
    s.alreadyAnswered = false;
    s.answeredCount = 0;
    s.redoPass = false;
    s.examSubmitted = false;
}

Screen openExamRows(SessionState& s, const std::vector<qint64>& rowids) {
    s.sessionRs.reset();
    s.sessionRs = bankOf(s).sessionRows(rowids, SessionOrder::TypeAndId, CursorType::Static, LockType::Pessimistic);
    startCounters(s);
    s.questionCount = loadSession(s);
    return Screen::ExamBoard;
}

// The rows `idsOf` gives for every type with a count above 0, in type order.
std::vector<qint64> idsOfCountedTypes(SessionState& s,
                                      const std::function<std::vector<qint64>(QuestionBank&, int tx)>& idsOf) {
    QuestionBank bank = bankOf(s);
    std::vector<qint64> ids;
    for (const QuestionTypeInfo& t : kQuestionTypes) {
        if (countOf(s, t) <= 0)
            continue;
        const std::vector<qint64> more = idsOf(bank, t.code);
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

bool hasWideType(const QList<int>& types) {
    return std::any_of(types.begin(), types.end(), [](int tx) {
        return tx == static_cast<int>(QuestionType::Indefinite) || tx == static_cast<int>(QuestionType::Case);
    });
}

// A practice of the rows `rowids`, easiest-known first within each type, on
// the wide board when indefinite or case questions are among them.
Screen openPracticeRows(SessionState& s, const std::vector<qint64>& rowids) {
    s.sessionRs.reset();
    s.sessionRs = bankOf(s).sessionRows(rowids, SessionOrder::Practice, CursorType::Keyset, LockType::Optimistic);
    startCounters(s);
    s.questionCount = loadSession(s);
    s.wideBoard = hasWideType(s.questionTypes);
    return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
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
void drawWholeUnits(QuestionBank& bank, int tx, int wanted, RandomService& random, int caseSize,
                    std::vector<qint64>& drawn) {
    std::vector<DrawUnit> undrawn = bank.drawUnits(tx, caseSize);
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
        drawn.insert(drawn.end(), pick->begin(), pick->end());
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

SessionBuild BuildPractice(SessionState& s) {
    return attempt([&] {
        return openPracticeRows(
            s, idsOfCountedTypes(s, [&s](QuestionBank& bank, int tx) { return bank.selectedIds(s.selection, tx); }));
    });
}

SessionBuild BuildWrongBookPractice(SessionState& s) {
    return attempt([&] {
        return openPracticeRows(
            s, idsOfCountedTypes(s, [&s](QuestionBank& bank, int tx) { return bank.inBookIds(s.selection, tx); }));
    });
}

SessionBuild BuildReadThrough(SessionState& s) {
    return attempt([&] {
        QList<int> types;
        for (const QuestionTypeInfo& t : kQuestionTypes)
            if (countOf(s, t) > 0)
                types << t.code;
        s.sessionRs.reset();
        s.sessionRs = bankOf(s).selectedRows(s.selection, types);
        startCounters(s);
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
        const Screen board = openPracticeRows(s, rowids);
        if (s.questionCount == 0) {
            s.sessionRs.reset();
            throw StoreError(QStringLiteral("这些试题已不在题库中，无法组织练习。"));
        }
        return board;
    });
}

SessionBuild BuildPracticeRedo(SessionState& s) {
    return attempt([&] {
        // The practice's own rows still to redo, whatever other sessions did meanwhile.
        const int firstPassCount = s.questionCount;
        const std::vector<qint64> redo = s.redoRows;
        s.sessionRs.reset();
        s.sessionRs = bankOf(s).sessionRows(redo, SessionOrder::TypeAndId, CursorType::Static, LockType::Pessimistic);
        loadSession(s);
        s.questionCount = firstPassCount;
        s.redoPass = true;
        return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
    });
}

SessionBuild BuildChapterTest(SessionState& s, Platform& platform) {
    return attempt([&] {
        platform.random.reseed();
        return openExamRows(
            s, idsOfCountedTypes(s, [&s](QuestionBank& bank, int tx) { return bank.selectedIds(s.selection, tx); }));
    });
}

SessionBuild BuildMockExam(SessionState& s, Platform& platform) {
    return attempt([&] {
        QuestionBank bank = bankOf(s);
        platform.random.reseed();
        std::vector<qint64> drawn;
        for (const QuestionTypeInfo& t : kQuestionTypes) {
            const int wanted = countOf(s, t);
            if (wanted > 0)
                drawWholeUnits(bank, t.code, wanted, platform.random,
                               t.type == QuestionType::Indefinite ? s.caseSize : 0, drawn);
        }
        const Screen board = openExamRows(s, drawn);
        // The paper as drawn: fewer questions when whole cases could not make a count.
        s.plannedCount = s.questionCount;
        return board;
    });
}

SessionBuild BuildPaperExam(SessionState& s, int paper) {
    return attempt([&] {
        s.sessionRs.reset();
        s.sessionRs = bankOf(s).paperRows(paper);
        startCounters(s);
        const int rows = loadSession(s);
        s.questionCount = rows;
        s.plannedCount = rows;
        // The paper decides the counts: every question is scored by its own type.
        for (const QuestionTypeInfo& t : kQuestionTypes)
            s.typeRules[static_cast<size_t>(t.slot)].count = static_cast<int>(s.questionTypes.count(t.code));
        return Screen::ExamBoard;
    });
}

SessionBuild BuildExamSession(SessionState& s, const std::vector<qint64>& rowids) {
    return attempt([&] { return openExamRows(s, rowids); });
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

} // namespace quillon
