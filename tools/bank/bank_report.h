// What check reports about a subject's content beside its problems: coverage
// of the syllabus map by chapter, type and 考点, the balance of the answer
// keys, each paper against its blueprint and the paper rules, the cases, and
// worked calculations that do not add up. Nothing here stops a build.
#pragma once

#include "bank_source.h"

namespace quillon {

struct ContentReport {
    QStringList lines;           // the report, for standard output
    QList<BankProblem> warnings; // "file:line" or "file" with a reason starting "warning: "
};

// The report of a source read without problems.
ContentReport contentReport(const BankSource& source);

// A stem that asks for the wrong one: 不属于, 不正确, 错误的是, 不包括 ...
bool isNegativeStem(const QString& question);

// The bands the answer keys of a bank should fall in, in percent.
struct KeyBand {
    double low;
    double high;
};
inline constexpr KeyBand kMultiTwoKeys{20, 40};
inline constexpr KeyBand kMultiThreeKeys{35, 55};
inline constexpr KeyBand kMultiFourKeys{15, 35};
inline constexpr KeyBand kJudgeRight{40, 60};
inline constexpr KeyBand kSingleLetter{18, 32};
inline constexpr KeyBand kIndefiniteSeveral{40, 75};

// What a paper must hold.
inline constexpr int kMinNegativeStems = 8; // among its choice items (single, multiple, judge)
inline constexpr int kMinCaseChapters = 3;
// 考点 with fewer chapter questions are reported.
inline constexpr int kMinPointQuestions = 3;

} // namespace quillon
