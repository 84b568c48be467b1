// FSRS-6 as published by open-spaced-repetition ("The Algorithm", FSRS-6),
// grades G: 1 Again, 2 Hard, 3 Good, 4 Easy; w = MemoryParameters::w.
//
//   forgetting curve   R(t, S) = (1 + FACTOR * t / S)^DECAY,
//                      DECAY = -w20, FACTOR = 0.9^(1/DECAY) - 1
//   next interval      I(r, S) = S / FACTOR * (r^(1/DECAY) - 1)
//   initial stability  S0(G) = w[G-1]
//   initial difficulty D0(G) = w4 - e^(w5 * (G - 1)) + 1, within [1, 10]
//   next difficulty    dD = -w6 * (G - 3); D' = D + dD * (10 - D) / 9  (linear damping)
//                      D'' = w7 * D0(4) + (1 - w7) * D'  (mean reversion), within [1, 10]
//   after a recall     S'r = S * (e^w8 * (11 - D) * S^-w9 * (e^(w10 * (1 - R)) - 1)
//                                 * w15 (if G = 2) * w16 (if G = 4) + 1)
//   after a lapse      S'f = w11 * D^-w12 * ((S + 1)^w13 - 1) * e^(w14 * (1 - R)),
//                      at most S / e^(w17 * w18)
//   same-day review    S' = S * e^(w17 * (G - 3 + w18)) * S^-w19, never below S for G >= 3
//
// t counts whole local days between the two answers, as the published model
// counts days; a review on the day of the previous one uses the same-day
// formula. The difficulty of a same-day review moves like any other. Stability
// is kept within [0.01, maximumIntervalDays] days.
#include "memory_model.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinimumStability = 0.01;

double clampDifficulty(double d) { return std::clamp(d, 1.0, 10.0); }

int g(Grade grade) { return static_cast<int>(grade); }

} // namespace

std::optional<Grade> gradeOf(AnswerResult result) {
    switch (result) {
    case AnswerResult::Wrong:
        return Grade::Again;
    case AnswerResult::PartlyRight:
        return Grade::Hard;
    case AnswerResult::Right:
        return Grade::Good;
    case AnswerResult::Unanswered:
        break;
    }
    return std::nullopt;
}

MemoryModel::MemoryModel(MemoryParameters parameters)
    : p_(parameters), decay_(-p_.w[20]), factor_(std::pow(0.9, 1.0 / decay_) - 1.0),
      intervalPerStability_((std::pow(p_.desiredRetention, 1.0 / decay_) - 1.0) / factor_) {}

double MemoryModel::retrievability(double elapsedDays, double stability) const {
    return std::pow(1.0 + factor_ * std::max(0.0, elapsedDays) / stability, decay_);
}

double MemoryModel::intervalDays(double stability) const {
    return std::min(stability * intervalPerStability_, p_.maximumIntervalDays);
}

double MemoryModel::initialStability(Grade grade) const {
    return std::max(p_.w[static_cast<size_t>(g(grade) - 1)], kMinimumStability);
}

double MemoryModel::initialDifficulty(Grade grade) const {
    return clampDifficulty(p_.w[4] - std::exp(p_.w[5] * (g(grade) - 1)) + 1.0);
}

double MemoryModel::nextDifficulty(double difficulty, Grade grade) const {
    const double delta = -p_.w[6] * (g(grade) - 3);
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    const double easyTarget = p_.w[4] - std::exp(p_.w[5] * 3.0) + 1.0; // D0(4) before clamping
    return clampDifficulty(p_.w[7] * easyTarget + (1.0 - p_.w[7]) * damped);
}

double MemoryModel::stabilityAfterRecall(double difficulty, double stability, double r, Grade grade) const {
    const double hardPenalty = grade == Grade::Hard ? p_.w[15] : 1.0;
    const double easyBonus = grade == Grade::Easy ? p_.w[16] : 1.0;
    return stability * (std::exp(p_.w[8]) * (11.0 - difficulty) * std::pow(stability, -p_.w[9]) *
                            (std::exp(p_.w[10] * (1.0 - r)) - 1.0) * hardPenalty * easyBonus +
                        1.0);
}

double MemoryModel::stabilityAfterLapse(double difficulty, double stability, double r) const {
    const double s = p_.w[11] * std::pow(difficulty, -p_.w[12]) * (std::pow(stability + 1.0, p_.w[13]) - 1.0) *
                     std::exp(p_.w[14] * (1.0 - r));
    return std::min(s, stability / std::exp(p_.w[17] * p_.w[18]));
}

double MemoryModel::stabilityAfterSameDay(double stability, Grade grade) const {
    double increase = std::exp(p_.w[17] * (g(grade) - 3 + p_.w[18])) * std::pow(stability, -p_.w[19]);
    if (g(grade) >= 3)
        increase = std::max(increase, 1.0);
    return stability * increase;
}

qint64 MemoryModel::dayOf(qint64 at) const {
    const qint64 local = at + p_.utcOffsetSeconds - qint64{p_.dayStartHour} * 3600;
    const qint64 day = static_cast<qint64>(kSecondsPerDay);
    return local >= 0 ? local / day : -((-local + day - 1) / day);
}

qint64 MemoryModel::dayStart(qint64 day) const {
    return day * static_cast<qint64>(kSecondsPerDay) - p_.utcOffsetSeconds + qint64{p_.dayStartHour} * 3600;
}

MemoryState MemoryModel::answered(const MemoryState& state, Grade grade, qint64 at) const {
    MemoryState next = state;
    if (!state.answered()) {
        next.stability = initialStability(grade);
        next.difficulty = initialDifficulty(grade);
    } else {
        const qint64 days = dayOf(at) - dayOf(state.lastReview);
        if (days <= 0) {
            next.stability = stabilityAfterSameDay(state.stability, grade);
        } else {
            const double r = retrievability(static_cast<double>(days), state.stability);
            next.stability = grade == Grade::Again ? stabilityAfterLapse(state.difficulty, state.stability, r)
                                                   : stabilityAfterRecall(state.difficulty, state.stability, r, grade);
        }
        next.difficulty = nextDifficulty(state.difficulty, grade);
    }
    next.stability = std::clamp(next.stability, kMinimumStability, p_.maximumIntervalDays);
    next.reviews = state.reviews + 1;
    next.lapses = state.lapses + (grade == Grade::Again ? 1 : 0);
    next.lastReview = at;
    // Due on the local day the interval reaches, at least the next day.
    const double interval = std::max(1.0, std::round(intervalDays(next.stability)));
    next.due = dayStart(dayOf(at) + static_cast<qint64>(interval));
    return next;
}

MemoryState MemoryModel::replay(std::span<const AnswerEvent> answers, std::vector<RecallCheck>* checks) const {
    MemoryState state;
    for (const AnswerEvent& answer : answers)
        if (const auto grade = gradeOf(answer.result)) {
            if (checks && state.answered())
                checks->push_back({recallAt(state, answer.at), answer.result == AnswerResult::Right});
            state = this->answered(state, *grade, answer.at);
        }
    return state;
}

double MemoryModel::recallAt(const MemoryState& state, qint64 now) const {
    if (!state.answered())
        return 0;
    return retrievability(static_cast<double>(now - state.lastReview) / kSecondsPerDay, state.stability);
}

std::vector<MemoryState> replayLog(const MemoryModel& model, std::span<const LoggedAnswer> rows, int questionCount,
                                   std::vector<RecallCheck>* checks) {
    const size_t count = static_cast<size_t>(std::max(0, questionCount));
    // Group the rows by question (a counting sort keeps their order), then
    // put each group in time order where the log did not.
    std::vector<size_t> start(count + 1, 0);
    for (const LoggedAnswer& row : rows)
        if (row.question >= 0 && static_cast<size_t>(row.question) < count)
            ++start[static_cast<size_t>(row.question) + 1];
    for (size_t q = 0; q < count; ++q)
        start[q + 1] += start[q];
    std::vector<AnswerEvent> grouped(start[count]);
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (const LoggedAnswer& row : rows)
        if (row.question >= 0 && static_cast<size_t>(row.question) < count)
            grouped[fill[static_cast<size_t>(row.question)]++] = row.answer;
    std::vector<MemoryState> states(count);
    const auto earlier = [](const AnswerEvent& a, const AnswerEvent& b) { return a.at < b.at; };
    for (size_t q = 0; q < count; ++q) {
        const auto first = grouped.begin() + static_cast<std::ptrdiff_t>(start[q]);
        const auto last = grouped.begin() + static_cast<std::ptrdiff_t>(start[q + 1]);
        if (!std::is_sorted(first, last, earlier))
            std::stable_sort(first, last, earlier);
        states[q] =
            model.replay(std::span<const AnswerEvent>(grouped.data() + start[q], start[q + 1] - start[q]), checks);
    }
    return states;
}

std::vector<int> dueQuestions(const MemoryModel& model, std::span<const MemoryState> states, qint64 now) {
    std::vector<std::pair<qint64, double>> keys(states.size());
    std::vector<int> due;
    for (size_t q = 0; q < states.size(); ++q)
        if (states[q].answered() && states[q].due <= now) {
            keys[q] = {states[q].due, model.recallAt(states[q], now)};
            due.push_back(static_cast<int>(q));
        }
    std::sort(due.begin(), due.end(), [&](int a, int b) {
        const auto& ka = keys[static_cast<size_t>(a)];
        const auto& kb = keys[static_cast<size_t>(b)];
        return ka != kb ? ka < kb : a < b;
    });
    return due;
}

qint64 nextDue(std::span<const MemoryState> states, qint64 now) {
    qint64 next = 0;
    for (const MemoryState& s : states)
        if (s.answered() && s.due > now && (next == 0 || s.due < next))
            next = s.due;
    return next;
}

} // namespace quillon
