// Speed of the daily review list and the readiness prediction on a large
// history: 20,000 questions (800 考点, cases of five) and 100,000 rows of the
// answer log over the last 90 days.
#include "core/memory_model.h"
#include "core/readiness.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace quillon;

namespace {

constexpr qint64 kNow = 1772409600; // 2026-03-02 00:00 UTC
constexpr int kQuestions = 20000;
constexpr int kRows = 100000;

struct BigLog {
    std::vector<ReadinessQuestion> questions;
    std::vector<LoggedAnswer> rows;
    MemoryModel model;

    BigLog() {
        std::mt19937_64 rng(7);
        const int types[] = {1, 2, 3, 5, 6};
        for (int i = 0; i < kQuestions; ++i) {
            const int tx = types[i % 5];
            questions.push_back({.tx = tx,
                                 .topic = i % 800,
                                 .caseGroup = tx == 5 ? i / 25 : -1,
                                 .keyOptions = tx == 2 ? 2 + i % 3 : 1});
        }
        // The log in time order, as it is written: answers to random questions.
        std::uniform_int_distribution<int> question(0, kQuestions - 1);
        std::uniform_int_distribution<int> result(0, 9);
        for (int r = 0; r < kRows; ++r) {
            const qint64 at = kNow - 90 * 86400 + qint64{r} * 90 * 86400 / kRows;
            const int q = question(rng);
            const int roll = result(rng);
            const AnswerResult outcome = roll < 6   ? AnswerResult::Right
                                         : roll < 7 ? AnswerResult::PartlyRight
                                                    : AnswerResult::Wrong;
            rows.push_back({q, {at, outcome, 30}});
            ReadinessQuestion& rq = questions[static_cast<size_t>(q)];
            ++rq.answers;
            rq.rights += outcome == AnswerResult::Right ? 1 : 0;
            rq.partlyRight += outcome == AnswerResult::PartlyRight ? 1 : 0;
        }
    }
};

const BigLog& bigLog() {
    static const BigLog log;
    return log;
}

PaperRules mockRules() {
    PaperRules rules{.partialCredit = 0.5};
    rules.types[0] = {.count = 20, .points = 2};
    rules.types[1] = {.count = 10, .points = 2};
    rules.types[2] = {.count = 10, .points = 1};
    rules.types[3] = {.count = 15, .points = 2};
    return rules;
}

// From the log to the day's review list: every question's memory, then the due ones.
void BM_DueList20000(benchmark::State& state) {
    const BigLog& log = bigLog();
    for (auto _ : state) {
        const std::vector<MemoryState> states = replayLog(log.model, log.rows, kQuestions);
        const std::vector<int> due = dueQuestions(log.model, states, kNow);
        benchmark::DoNotOptimize(due.data());
        state.counters["due"] = static_cast<double>(due.size());
    }
}
BENCHMARK(BM_DueList20000)->Unit(benchmark::kMillisecond);

// From the log to 预计得分: memories and the learner's recall curve, then 2,000 papers.
void BM_Readiness20000(benchmark::State& state) {
    const BigLog& log = bigLog();
    std::vector<ReadinessQuestion> questions = log.questions;
    for (auto _ : state) {
        std::vector<RecallCheck> checks;
        const std::vector<MemoryState> states = replayLog(log.model, log.rows, kQuestions, &checks);
        for (size_t q = 0; q < questions.size(); ++q)
            questions[q].memory = states[q];
        ReadinessOptions options;
        options.recall = RecallFit::of(checks);
        const Readiness r = PredictReadiness(questions, mockRules(), log.model, kNow, options);
        benchmark::DoNotOptimize(r.expected);
    }
}
BENCHMARK(BM_Readiness20000)->Unit(benchmark::kMillisecond);

} // namespace
