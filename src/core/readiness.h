// Readiness: the score a learner would get in a mock exam taken now, as an
// expected score, an 80 % interval and the chance of passing, from the memory
// of every question and the learner's accuracy on its 考点 and type. No
// widgets, no store access: the caller hands in the questions and settings.
#pragma once

#include "memory_model.h"
#include "question_types.h"
#include "session.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace quillon {

// One question of the subject, as readiness needs it.
struct ReadinessQuestion {
    int tx = 1;          // stored type code
    int topic = 0;       // index of its 考点 in the caller's list, 0 or more
    int caseGroup = -1;  // sub-questions of one case share a number, unique in the subject; -1: no case
    int keyOptions = 1;  // options in its key
    int answers = 0;     // counted answers (selnum - 1)
    int rights = 0;      // of them right (rightnum - 1)
    int partlyRight = 0; // answers that earned partial credit (from the answer log)
    MemoryState memory;  // from the answer log; not answered() when it holds none
};

// The mock exam a prediction is for: counts and points per type slot.
struct PaperRules {
    std::array<TypeRule, kTypeCount> types{};
    double partialCredit = 0;
    double judgePenalty = 0;
    static PaperRules of(const SessionState& state);
};

// How the model's chance of recall R turns into this learner's right
// answers: P(right) = 1 / (1 + e^-(a + b·logit R)). The default parameters of
// the memory model describe an average flashcard learner and know nothing of
// guessing among options; fitted to the learner's own answers (each answer
// after a question's first, against the recall the model gave just before
// it), the curve follows this learner: a learner whose "remembered" answers
// come out right less often than R says is predicted lower. Fitted by
// Newton's method with a ridge pull toward a = 0, b = 1 worth `strength`
// answers, so that a short log leaves R nearly as it is.
struct RecallFit {
    double intercept = 0;
    double slope = 1;
    static RecallFit of(std::span<const RecallCheck> checks, double strength = 20);
    double operator()(double recall) const;
};

struct ReadinessOptions {
    int papers = 2000;
    quint64 seed = 1; // the caller's random source picks it; a fixed one repeats the figures
    // The pass mark as a share of the paper's points: 60 of 100.
    double passShare = 0.6;
    // Too little data below this: answers in all, and answers of each type the paper draws.
    int minimumAnswers = 100;
    int minimumTypeAnswers = 10;
    // Weight, in answers, of the type's mean in a 考点's accuracy (see rightChances).
    double priorStrength = 5;
    int topicsToStudy = 5;
    RecallFit recall; // see RecallFit::of
};

// How much studying one 考点 until its questions are recalled at the desired
// retention would raise the chance of passing (0.07: seven points of
// percentage) and the expected score.
struct TopicGain {
    int topic = 0;
    double passGain = 0;
    double pointsGain = 0;
};

struct Readiness {
    int answersNeeded = 0; // above 0: too little data, the figures below are empty
    double total = 0;      // points of the paper
    double passMark = 0;
    double expected = 0;
    double low = 0; // 10th and 90th percentile of the simulated scores
    double high = 0;
    double passChance = 0;
    std::vector<TopicGain> studyFirst; // the most helpful first, at most topicsToStudy
    bool ready() const { return answersNeeded == 0; }
    // "预计得分 68（57–78），及格概率 74%", or what is missing.
    QString text() const;
};

// The chance that each question is answered right now, in the order given.
// A question with answers in the log: its chance of recall R through the
// learner's recall curve (options.recall). Any other question: the learner's accuracy on its 考点 and type,
// shrunk toward the type's accuracy by the number of answers — the mean of a
// beta-binomial posterior whose prior is Beta(k·m, k·(1-m)), m the type's
// accuracy (Laplace-smoothed), k = priorStrength:
//     (rights + k·m) / (answers + k)
// Questions of an unknown type get 0.
std::vector<double> rightChances(const std::vector<ReadinessQuestion>& questions, const MemoryModel& model, qint64 now,
                                 const ReadinessOptions& options = {});

// Simulates options.papers mock exams drawn like the real draw (a type's
// questions at random without repetition, cases whole) and answered with the
// chances above; a 考点-and-type accuracy varies from paper to paper within
// its posterior, so an estimate from few answers widens the interval. A
// multiple or indefinite answer that is not right is partly right at the
// learner's rate for the type and earns partialCredit for each option of the
// key but one; a wrong judge answer costs judgePenalty, the judge points
// floored at zero.
Readiness PredictReadiness(const std::vector<ReadinessQuestion>& questions, const PaperRules& rules,
                           const MemoryModel& model, qint64 now, const ReadinessOptions& options = {});

} // namespace quillon
