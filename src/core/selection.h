// What a learner chose in a picker, held as data: the stores turn it into
// statements in one place (QuestionBank).
#pragma once

namespace quillon {

// The list a bank is organised by: chapters (`zh`) or papers (`th`).
enum class ListKind { Chapters, Papers };

// The nine history filters of the pickers, in their order on screen.
enum class HistoryFilter {
    All,           // 所选章节总题数: every question
    Answered,      // 原来已做过题目: answered at least once
    NeverAnswered, // 从来没做过题目
    NeverWrong,    // 从来没做错题目: answered, never wrong
    WrongOnce,     // 一次及以上做错
    WrongTwice,    // 二次及以上做错
    WrongThrice,   // 三次及以上做错
    NotMastered,   // 目前还没有掌握: right answers at most half of the times answered
    Marked,        // 选择已标记试题: marked by the learner (bz)
};
inline constexpr int kHistoryFilterCount = 9;

struct Selection {
    ListKind list = ListKind::Chapters;
    int entry = 0; // 0: the whole bank; n: chapter or paper n
    HistoryFilter history = HistoryFilter::All;
    bool operator==(const Selection&) const = default;
};

} // namespace quillon
