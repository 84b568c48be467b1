// The memory model of one question: how likely the learner recalls it now and
// when it should come back, computed from the moments and results of its
// answers. No widgets, no store access: the caller hands in the answers.
//
// The model is FSRS-6, the Free Spaced Repetition Scheduler of the
// open-spaced-repetition project, written from the formulas of its published
// description ("The Algorithm", section FSRS-6) with its 21 default
// parameters w0 … w20. See memory_model.cpp for each formula.
#pragma once

#include <QtGlobal>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quillon {

// The outcome of one counted answer.
enum class AnswerResult {
    Wrong,
    PartlyRight, // a multiple or indefinite answer with only right options, not all of them
    Right,
    Unanswered, // an exam question handed in without an answer
};

// FSRS grades. Quillon's answers are graded, not self-rated: wrong is Again,
// partly right Hard, right Good. A right answer is never Easy, however quick:
// a judge question is right half the time by guessing and a single choice a
// quarter of the time, so speed is weak evidence of mastery, while Easy would
// push the question out by weeks (initial stability w3 = 8.3 days against
// 2.3, and the bonus w16 = 1.87 on every later review).
enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// The grade of a result; nothing for an unanswered exam question, which is no
// attempt at recall and leaves the memory as it was (as it leaves the counters).
std::optional<Grade> gradeOf(AnswerResult result);

// One answer of a question: when (seconds since 1970-01-01 UTC), how it went
// and the seconds spent on it (negative when the board did not measure them;
// the model does not use them, see Grade).
struct AnswerEvent {
    qint64 at = 0;
    AnswerResult result = AnswerResult::Wrong;
    int seconds = -1;
};

struct MemoryParameters {
    // FSRS-6 default parameters w0 … w20.
    std::array<double, 21> w{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
                             1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    // The chance of recall at which a question falls due (a setting per subject).
    double desiredRetention = 0.9;
    // Local days: the learner's offset from UTC and the hour a new day of
    // study starts (answers before 4 a.m. belong to the evening before).
    int utcOffsetSeconds = 0;
    int dayStartHour = 4;
    double maximumIntervalDays = 36500;
};

// What the model knows of one question after its answers.
struct MemoryState {
    int reviews = 0;       // graded answers; 0: never answered, the other fields mean nothing
    int lapses = 0;        // of them Again
    double stability = 0;  // days until the chance of recall falls to 90 %
    double difficulty = 0; // 1 (easy) … 10 (hard)
    qint64 lastReview = 0; // moment of the last graded answer
    qint64 due = 0;        // start of the local day on which the question falls due
    bool answered() const { return reviews > 0; }
};

// The model's chance of recall just before an answer, and the answer.
struct RecallCheck {
    double recall = 0;
    bool right = false;
};

class MemoryModel {
public:
    explicit MemoryModel(MemoryParameters parameters = {});
    const MemoryParameters& parameters() const { return p_; }

    // R(t, S): the chance of recall t days after the last review.
    double retrievability(double elapsedDays, double stability) const;
    // I(r, S): the days after which R falls to the desired retention.
    double intervalDays(double stability) const;

    double initialStability(Grade grade) const;
    double initialDifficulty(Grade grade) const;
    double nextDifficulty(double difficulty, Grade grade) const;
    // Stability after a review on a later day, at chance of recall r.
    double stabilityAfterRecall(double difficulty, double stability, double r, Grade grade) const;
    double stabilityAfterLapse(double difficulty, double stability, double r) const;
    // Stability after a second review on the same local day.
    double stabilityAfterSameDay(double stability, Grade grade) const;

    // The state after one more answer at `at` (answers must come in time order).
    MemoryState answered(const MemoryState& state, Grade grade, qint64 at) const;
    // The state after a question's answers in time order; unanswered ones are
    // skipped. With `checks`, each graded answer after the first adds the
    // chance of recall the model gave just before it and whether it was right.
    MemoryState replay(std::span<const AnswerEvent> answers, std::vector<RecallCheck>* checks = nullptr) const;
    // The chance of recall at `now` (fractional days since the last review);
    // 0 for a question never answered.
    double recallAt(const MemoryState& state, qint64 now) const;

    // The local day number of a moment, and the moment that day starts.
    qint64 dayOf(qint64 at) const;
    qint64 dayStart(qint64 day) const;

private:
    MemoryParameters p_;
    double decay_;                // -w20
    double factor_;               // 0.9^(1/decay) - 1, so that R(S, S) = 0.9
    double intervalPerStability_; // (r^(1/decay) - 1) / factor for the desired retention r
};

// One row of the answer log: which question (an index into the caller's list) and the answer.
struct LoggedAnswer {
    int question = 0;
    AnswerEvent answer;
};

// The state of each of `questionCount` questions after the log's rows, which
// may come in any order (a question's rows are taken in time order). Rows of
// a question outside 0 … questionCount - 1 are ignored.
std::vector<MemoryState> replayLog(const MemoryModel& model, std::span<const LoggedAnswer> rows, int questionCount,
                                   std::vector<RecallCheck>* checks = nullptr);

// The answered questions due at `now`, longest due first, then the least
// likely recalled first: the review list of the day.
std::vector<int> dueQuestions(const MemoryModel& model, std::span<const MemoryState> states, qint64 now);

// When the next question falls due after `now`; 0 when none will.
qint64 nextDue(std::span<const MemoryState> states, qint64 now);

} // namespace quillon
