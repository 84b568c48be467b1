#include "builders.h"

#include "core/question_bank.h"
#include "core/question_types.h"
#include "core/store.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace quillon {

namespace {

int countOf(const SessionState& s, const QuestionTypeInfo& t) {
    const int counts[kTypeCount] = {s.countSingle, s.countMulti, s.countJudge, s.countIndef, s.countCase};
    return counts[t.slot];
}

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
                bank.flagSelection(s.selection, t.code);
                wide = wide || t.type == QuestionType::Indefinite || t.type == QuestionType::Case;
            }
            flags.commit();
        }
        s.wideBoard = wide;
        s.firstRightCount = 0;
        s.sessionRs = bank.flaggedRows(SessionOrder::Practice, CursorType::Keyset, LockType::Optimistic);
        s.questionCount = loadSession(s);
        return s.wideBoard ? Screen::PracticeBoard : Screen::CompactPracticeBoard;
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
                if (wanted <= 0)
                    continue;
                // The rows of the type not yet drawn, read once in the store's
                // order; each draw takes one of those left, uniformly, and keeps
                // the others in order, as a fresh cursor over them would.
                std::vector<qint64> undrawn = bank.unflaggedRows(t.code);
                // Fewer rows than asked for: the exam takes what there is.
                for (int i = 0; i < wanted && !undrawn.empty(); ++i) {
                    const int left = static_cast<int>(undrawn.size());
                    const int k = std::min(static_cast<int>(left * platform.random.next()), left - 1);
                    bank.flagRow(undrawn[static_cast<size_t>(k)]);
                    undrawn.erase(undrawn.begin() + k);
                }
            }
            draw.commit();
        }
        return openExamRows(s);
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
        int* counts[kTypeCount] = {&s.countSingle, &s.countMulti, &s.countJudge, &s.countIndef, &s.countCase};
        for (const QuestionTypeInfo& t : kQuestionTypes)
            *counts[t.slot] = static_cast<int>(s.questionTypes.count(t.code));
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
