// The question types a bank holds: their stored codes (`tx`), how a learner
// answers them, and what each screen calls them. Every per-type list of the
// program (mock exam counts and points, picker counts, type boxes) is indexed
// by a type's slot, in the order of kQuestionTypes.
#pragma once

#include <QString>

#include <array>

namespace quillon {

enum class QuestionType { Single = 1, Multiple = 2, Judge = 3, Indefinite = 5, Case = 6 };

// How the boards take an answer.
enum class AnswerStyle {
    OneOption,    // option buttons, one answer (single choice)
    TwoWay,       // two buttons: A、正确 / B、错误 (judge)
    Ticks,        // tick boxes and a confirm button (multiple, indefinite)
    SelfAssessed, // the learner compares with the explanation: A、会做 / B、不会
};

struct QuestionTypeInfo {
    QuestionType type;
    int code;        // the stored `tx` value
    int slot;        // index into per-type lists
    const char* key; // the manifest's name of the type
    AnswerStyle answeredBy;
    const char16_t* rowName;       // picker, settings and instructions rows: "单项选择"
    const char16_t* practiceTitle; // practice board header: "单项选择"
    const char16_t* examTitle;     // exam board header: "单项选择"
    bool tallText;                 // material-heavy: the boards give the text more room
    const char16_t* pickerName;    // picker type boxes: "单项选择（N）"
    const char* countColumn;       // `regid` column of a mock exam's count of the type
    const char* pointsColumn;      // `regid` column of its points per question
};

inline constexpr int kTypeCount = 5;

// One name per type on the boards, the answer sheet and the picker, in the
// real exam's words; the settings and instructions rows keep their own
// captions, whose blanks hold the settings' boxes.
inline constexpr std::array<QuestionTypeInfo, kTypeCount> kQuestionTypes{{
    {QuestionType::Single, 1, 0, "single", AnswerStyle::OneOption, u"单项选择", u"单项选择题", u"单项选择题", false,
     u"单项选择题", "MNdaixt", "dfdaixt"},
    {QuestionType::Multiple, 2, 1, "multi", AnswerStyle::Ticks, u"多项选择", u"多项选择题", u"多项选择题", false,
     u"多项选择题", "MNduoxt", "dfduoxt"},
    {QuestionType::Judge, 3, 2, "judge", AnswerStyle::TwoWay, u"判断选择", u"判断题", u"判断题", false, u"判断题",
     "MNpaixt", "dfpaixt"},
    {QuestionType::Indefinite, 5, 3, "indef", AnswerStyle::Ticks, u"不定选择", u"不定项选择题", u"不定项选择题", false,
     u"不定项选择题", "MNbudxt", "dfbudxt"},
    {QuestionType::Case, 6, 4, "case", AnswerStyle::SelfAssessed, u"计算分析", u"计算分析题", u"计算分析题", true,
     u"计算分析题", "MNalixt", "dfalixt"},
}};

// A number per question type, by slot.
using TypeCounts = std::array<int, kTypeCount>;

// The type stored as `code`, or nothing for a code no bank should hold.
constexpr const QuestionTypeInfo* questionType(int code) {
    for (const auto& info : kQuestionTypes)
        if (info.code == code)
            return &info;
    return nullptr;
}

constexpr const QuestionTypeInfo& questionType(QuestionType type) { return *questionType(static_cast<int>(type)); }

inline QString caption(const char16_t* text) { return QString::fromUtf16(text); }

} // namespace quillon
