#include "readiness.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace quillon {

namespace {

constexpr int kJudgeSlot = questionType(QuestionType::Judge).slot;

bool earnsPartialCredit(int slot) {
    const QuestionType type = kQuestionTypes[static_cast<size_t>(slot)].type;
    return type == QuestionType::Multiple || type == QuestionType::Indefinite;
}

int slotOf(int tx) {
    const QuestionTypeInfo* info = questionType(tx);
    return info ? info->slot : -1;
}

// Uniform and normal numbers from one seeded engine, the same on every run.
class Random {
public:
    explicit Random(quint64 seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    size_t below(size_t n) { return static_cast<size_t>(uniform() * static_cast<double>(n)); }
    double normal() {
        const double u = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * uniform());
    }

private:
    std::mt19937_64 engine_;
};

struct Tally {
    double answers = 0;
    double rights = 0;
    double partly = 0;
};

// Accuracy by type and by 考点-and-type cell, the shrunk cell estimates and
// their posterior spread.
struct Accuracy {
    std::array<Tally, kTypeCount> types{};
    std::vector<Tally> cells; // topic * kTypeCount + slot
    std::vector<double> mean;
    std::vector<double> spread;

    Accuracy(const std::vector<ReadinessQuestion>& questions, double strength) {
        int topics = 0;
        for (const ReadinessQuestion& q : questions)
            topics = std::max(topics, q.topic + 1);
        cells.resize(static_cast<size_t>(topics) * kTypeCount);
        for (const ReadinessQuestion& q : questions) {
            const int slot = slotOf(q.tx);
            if (slot < 0 || q.topic < 0)
                continue;
            for (Tally* t : {&types[static_cast<size_t>(slot)], &cells[cellOf(q.topic, slot)]}) {
                t->answers += q.answers;
                t->rights += q.rights;
                t->partly += q.partlyRight;
            }
        }
        mean.resize(cells.size());
        spread.resize(cells.size());
        for (size_t c = 0; c < cells.size(); ++c) {
            const Tally& type = types[c % kTypeCount];
            const double m = (type.rights + 1.0) / (type.answers + 2.0);
            const double n = cells[c].answers + strength;
            mean[c] = (cells[c].rights + strength * m) / n;
            spread[c] = std::sqrt(mean[c] * (1.0 - mean[c]) / (n + 1.0));
        }
    }
    static size_t cellOf(int topic, int slot) { return static_cast<size_t>(topic) * kTypeCount + slot; }
    // How often a type's answer that is not right still earns partial credit
    // (a prior of one in four, worth four answers).
    double partlyRate(int slot) const {
        const Tally& t = types[static_cast<size_t>(slot)];
        return (t.partly + 1.0) / (t.answers - t.rights + 4.0);
    }
};

// The questions of one type as draw units: a case is one unit of all its
// sub-questions, every other question a unit of its own.
struct TypePool {
    std::vector<std::vector<int>> units;
    int questions = 0;
    std::vector<int> sizes; // units of each size (index: size)
};

std::array<TypePool, kTypeCount> poolsOf(const std::vector<ReadinessQuestion>& questions) {
    std::array<TypePool, kTypeCount> pools;
    std::array<std::vector<std::pair<int, int>>, kTypeCount> cased; // (caseGroup, question)
    for (int i = 0; i < static_cast<int>(questions.size()); ++i) {
        const ReadinessQuestion& q = questions[static_cast<size_t>(i)];
        const int slot = slotOf(q.tx);
        if (slot < 0 || q.topic < 0)
            continue;
        TypePool& pool = pools[static_cast<size_t>(slot)];
        ++pool.questions;
        if (q.caseGroup >= 0)
            cased[static_cast<size_t>(slot)].push_back({q.caseGroup, i});
        else
            pool.units.push_back({i});
    }
    for (size_t slot = 0; slot < kTypeCount; ++slot) {
        auto& rows = cased[slot];
        std::stable_sort(rows.begin(), rows.end(), [](auto a, auto b) { return a.first < b.first; });
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r == 0 || rows[r].first != rows[r - 1].first)
                pools[slot].units.emplace_back();
            pools[slot].units.back().push_back(rows[r].second);
        }
        for (const auto& unit : pools[slot].units) {
            if (pools[slot].sizes.size() <= unit.size())
                pools[slot].sizes.resize(unit.size() + 1);
            ++pools[slot].sizes[unit.size()];
        }
    }
    return pools;
}

// The largest number of questions up to `count` that whole units make, given
// how many units of each size there are (a bounded subset sum).
int reachable(int count, const std::vector<int>& sizes) {
    if (count <= 0)
        return 0;
    std::vector<char> can(static_cast<size_t>(count) + 1, 0);
    can[0] = 1;
    for (size_t size = 1; size < sizes.size(); ++size)
        for (int copy = 0; copy < sizes[size]; ++copy) {
            bool grew = false;
            for (int n = count; n >= static_cast<int>(size); --n)
                if (!can[static_cast<size_t>(n)] && can[static_cast<size_t>(n) - size]) {
                    can[static_cast<size_t>(n)] = 1;
                    grew = true;
                }
            if (!grew)
                break;
        }
    int best = count;
    while (!can[static_cast<size_t>(best)])
        --best;
    return best;
}

// The questions a type's section holds: its count, or the largest number
// below it that whole cases make.
int sectionSize(const TypePool& pool, const TypeRule& rule) {
    const int count = std::min(rule.count, pool.questions);
    return pool.sizes.size() <= 2 ? count : reachable(count, pool.sizes);
}

// Draws one paper into `drawn`: per type, units in random order (a partial
// shuffle of the pool), each taken when it fits and what is still needed
// after it can be made of the units not yet looked at, so that a section gets
// exactly its size.
void drawPaper(std::array<TypePool, kTypeCount>& pools, const PaperRules& rules, Random& random,
               std::vector<int>& drawn) {
    drawn.clear();
    std::vector<int> left;
    for (size_t slot = 0; slot < kTypeCount; ++slot) {
        TypePool& pool = pools[slot];
        auto& units = pool.units;
        int need = sectionSize(pool, rules.types[slot]);
        const bool cases = pool.sizes.size() > 2;
        left = pool.sizes;
        for (size_t k = 0; k < units.size() && need > 0; ++k) {
            std::swap(units[k], units[k + random.below(units.size() - k)]);
            const int size = static_cast<int>(units[k].size());
            --left[static_cast<size_t>(size)];
            if (size > need || (cases && reachable(need - size, left) != need - size))
                continue;
            drawn.insert(drawn.end(), units[k].begin(), units[k].end());
            need -= size;
        }
    }
}

double paperTotal(const PaperRules& rules, const std::array<TypePool, kTypeCount>& pools) {
    double total = 0;
    for (size_t slot = 0; slot < kTypeCount; ++slot)
        total += sectionSize(pools[slot], rules.types[slot]) * rules.types[slot].points;
    return total;
}

// Answers still needed before a prediction means something.
int answersNeeded(const Accuracy& accuracy, const PaperRules& rules, const ReadinessOptions& options) {
    double all = 0;
    double perType = 0;
    for (size_t slot = 0; slot < kTypeCount; ++slot) {
        all += accuracy.types[slot].answers;
        if (rules.types[slot].count > 0)
            perType += std::max(0.0, options.minimumTypeAnswers - accuracy.types[slot].answers);
    }
    return static_cast<int>(std::max(options.minimumAnswers - all, perType));
}

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

std::vector<TopicGain> topicGains(const std::vector<ReadinessQuestion>& questions, const std::vector<double>& chances,
                                  const PaperRules& rules, const std::array<TypePool, kTypeCount>& pools,
                                  const MemoryModel& model, const RecallFit& fit, const Readiness& result,
                                  double spread, int limit) {
    std::vector<double> points;
    // Studied: recalled at the desired retention, as this learner answers then.
    const double studied = fit(model.parameters().desiredRetention);
    for (size_t i = 0; i < questions.size(); ++i) {
        const int slot = slotOf(questions[i].tx);
        if (slot < 0 || questions[i].topic < 0 || pools[static_cast<size_t>(slot)].questions == 0)
            continue;
        const TypeRule& rule = rules.types[static_cast<size_t>(slot)];
        const TypePool& pool = pools[static_cast<size_t>(slot)];
        const double drawnShare = static_cast<double>(sectionSize(pool, rule)) / pool.questions;
        const double worth = rule.points + (slot == kJudgeSlot ? rules.judgePenalty : 0.0);
        if (points.size() <= static_cast<size_t>(questions[i].topic))
            points.resize(static_cast<size_t>(questions[i].topic) + 1);
        points[static_cast<size_t>(questions[i].topic)] += drawnShare * worth * std::max(0.0, studied - chances[i]);
    }
    std::vector<TopicGain> gains;
    const double sd = std::max(spread, 1.0);
    const double now = normalCdf((result.expected - result.passMark) / sd);
    for (size_t t = 0; t < points.size(); ++t)
        if (points[t] > 0)
            gains.push_back({static_cast<int>(t), normalCdf((result.expected + points[t] - result.passMark) / sd) - now,
                             points[t]});
    std::sort(gains.begin(), gains.end(), [](const TopicGain& a, const TopicGain& b) {
        return a.pointsGain != b.pointsGain ? a.pointsGain > b.pointsGain : a.topic < b.topic;
    });
    if (gains.size() > static_cast<size_t>(std::max(0, limit)))
        gains.resize(static_cast<size_t>(std::max(0, limit)));
    return gains;
}

} // namespace

namespace {

double logit(double p) {
    const double q = std::clamp(p, 1e-4, 1.0 - 1e-4);
    return std::log(q / (1.0 - q));
}

} // namespace

RecallFit RecallFit::of(std::span<const RecallCheck> checks, double strength) {
    // The answers in 1,000 bins of recall: the fit then costs the same for
    // a hundred answers or a hundred thousand, and a thousandth of recall is
    // far finer than anything the fit can tell apart.
    constexpr int kBins = 1000;
    std::vector<double> answers(kBins, 0.0);
    std::vector<double> rights(kBins, 0.0);
    for (const RecallCheck& c : checks) {
        const int bin = std::clamp(static_cast<int>(c.recall * kBins), 0, kBins - 1);
        answers[static_cast<size_t>(bin)] += 1;
        rights[static_cast<size_t>(bin)] += c.right ? 1 : 0;
    }
    std::vector<double> x(kBins);
    for (int b = 0; b < kBins; ++b)
        x[static_cast<size_t>(b)] = logit((b + 0.5) / kBins);
    RecallFit fit;
    for (int step = 0; step < 50; ++step) {
        // Gradient and Hessian of the negative log posterior in (a, b).
        double ga = strength * fit.intercept;
        double gb = strength * (fit.slope - 1.0);
        double haa = strength, hab = 0, hbb = strength;
        for (size_t b = 0; b < x.size(); ++b) {
            if (answers[b] == 0)
                continue;
            const double p = 1.0 / (1.0 + std::exp(-(fit.intercept + fit.slope * x[b])));
            const double e = answers[b] * p - rights[b];
            const double w = answers[b] * p * (1.0 - p);
            ga += e;
            gb += e * x[b];
            haa += w;
            hab += w * x[b];
            hbb += w * x[b] * x[b];
        }
        const double det = haa * hbb - hab * hab;
        const double da = (hbb * ga - hab * gb) / det;
        const double db = (haa * gb - hab * ga) / det;
        fit.intercept -= da;
        fit.slope -= db;
        if (std::abs(da) + std::abs(db) < 1e-10)
            break;
    }
    return fit;
}

double RecallFit::operator()(double recall) const {
    return 1.0 / (1.0 + std::exp(-(intercept + slope * logit(recall))));
}

PaperRules PaperRules::of(const SessionState& state) {
    return {.types = state.typeRules, .partialCredit = state.partialCredit, .judgePenalty = state.judgePenalty};
}

namespace {

std::vector<double> chancesWith(const Accuracy& accuracy, const std::vector<ReadinessQuestion>& questions,
                                const MemoryModel& model, qint64 now, const RecallFit& fit) {
    std::vector<double> chances(questions.size(), 0.0);
    for (size_t i = 0; i < questions.size(); ++i) {
        const ReadinessQuestion& q = questions[i];
        const int slot = slotOf(q.tx);
        if (slot < 0 || q.topic < 0)
            continue;
        if (q.memory.answered()) {
            chances[i] = fit(model.recallAt(q.memory, now));
        } else {
            chances[i] = accuracy.mean[Accuracy::cellOf(q.topic, slot)];
        }
    }
    return chances;
}

} // namespace

std::vector<double> rightChances(const std::vector<ReadinessQuestion>& questions, const MemoryModel& model, qint64 now,
                                 const ReadinessOptions& options) {
    return chancesWith(Accuracy(questions, options.priorStrength), questions, model, now, options.recall);
}

Readiness PredictReadiness(const std::vector<ReadinessQuestion>& questions, const PaperRules& rules,
                           const MemoryModel& model, qint64 now, const ReadinessOptions& options) {
    Readiness result;
    const Accuracy accuracy(questions, options.priorStrength);
    result.answersNeeded = answersNeeded(accuracy, rules, options);
    if (result.answersNeeded > 0)
        return result;
    std::array<TypePool, kTypeCount> pools = poolsOf(questions);
    result.total = paperTotal(rules, pools);
    result.passMark = options.passShare * result.total;
    const std::vector<double> chances = chancesWith(accuracy, questions, model, now, options.recall);

    Random random(options.seed);
    std::vector<int> drawn;
    std::vector<double> cellChance(accuracy.cells.size());
    std::vector<int> cellPaper(accuracy.cells.size(), -1);
    std::vector<double> scores;
    const int papers = std::max(1, options.papers);
    scores.reserve(static_cast<size_t>(papers));
    for (int paper = 0; paper < papers; ++paper) {
        drawPaper(pools, rules, random, drawn);
        double score = 0;
        double judge = 0;
        for (int i : drawn) {
            const ReadinessQuestion& q = questions[static_cast<size_t>(i)];
            const int slot = slotOf(q.tx);
            double p = chances[static_cast<size_t>(i)];
            if (!q.memory.answered()) {
                const size_t cell = Accuracy::cellOf(q.topic, slot);
                if (cellPaper[cell] != paper) {
                    cellPaper[cell] = paper;
                    cellChance[cell] =
                        std::clamp(accuracy.mean[cell] + accuracy.spread[cell] * random.normal(), 0.01, 0.99);
                }
                p = cellChance[cell];
            }
            const TypeRule& rule = rules.types[static_cast<size_t>(slot)];
            const double u = random.uniform();
            double earned = 0;
            if (u < p)
                earned = rule.points;
            else if (earnsPartialCredit(slot) && q.keyOptions > 1 && u < p + (1.0 - p) * accuracy.partlyRate(slot))
                earned = std::min(rule.points, rules.partialCredit * (q.keyOptions - 1));
            else if (slot == kJudgeSlot)
                earned = -rules.judgePenalty;
            (slot == kJudgeSlot ? judge : score) += earned;
        }
        scores.push_back(score + std::max(0.0, judge));
    }

    const double n = static_cast<double>(scores.size());
    result.expected = std::accumulate(scores.begin(), scores.end(), 0.0) / n;
    result.passChance =
        static_cast<double>(std::count_if(scores.begin(), scores.end(),
                                          [&](double s) { return result.total > 0 && s >= result.passMark - 1e-9; })) /
        n;
    double squares = 0;
    for (double s : scores)
        squares += (s - result.expected) * (s - result.expected);
    std::sort(scores.begin(), scores.end());
    result.low = scores[static_cast<size_t>(0.1 * (n - 1))];
    result.high = scores[static_cast<size_t>(std::ceil(0.9 * (n - 1)))];
    result.studyFirst = topicGains(questions, chances, rules, pools, model, options.recall, result,
                                   std::sqrt(squares / n), options.topicsToStudy);
    return result;
}

QString Readiness::text() const {
    if (!ready())
        return QStringLiteral("再答 %1 题后显示预计得分").arg(answersNeeded);
    // A chance is never shown as certain while a single paper could go the other way.
    int percent = static_cast<int>(std::lround(passChance * 100));
    if (passChance > 0 && passChance < 1)
        percent = std::clamp(percent, 1, 99);
    return QStringLiteral("预计得分 %1（%2–%3），及格概率 %4%")
        .arg(std::lround(expected))
        .arg(std::lround(low))
        .arg(std::lround(high))
        .arg(percent);
}

} // namespace quillon
