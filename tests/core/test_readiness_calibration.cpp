// How far the readiness prediction can be trusted, measured on synthetic
// learners whose abilities are known. Each learner has an ability per 考点;
// a question is learned at its first study with a chance that grows with
// that ability, and a learned question is forgotten along an exponential
// curve whose time constant grows with each successful recall — a memory
// unlike the model's own, so the figures measure the prediction, not the
// model agreeing with itself. The learners study for six weeks (new questions
// in chapter order plus the reviews the memory model says are due), sit a
// mock exam every week, and are then predicted; twenty exams drawn at that
// moment from their true memory are the outcomes.
#include "core/memory_model.h"
#include "core/readiness.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

using namespace quillon;

namespace {

constexpr qint64 kStart = 1772409600; // 2026-03-02 00:00 UTC
constexpr int kDays = 42;
constexpr int kExamsPerLearner = 20;

struct SimQuestion {
    int tx = 1;
    int topic = 0;
    int caseGroup = -1;
    int keyOptions = 1;
    double difficulty = 0;
};

// 40 考点 in 8 chapters; per 考点 6 single, 3 multiple and 3 judge questions;
// 24 cases of 5 indefinite questions, each in one 考点: 600 questions.
std::vector<SimQuestion> makeBank(std::mt19937_64& rng) {
    std::normal_distribution<double> difficulty(0.0, 0.7);
    std::uniform_int_distribution<int> keys(2, 4);
    std::vector<SimQuestion> bank;
    for (int topic = 0; topic < 40; ++topic) {
        for (int i = 0; i < 6; ++i)
            bank.push_back({.tx = 1, .topic = topic, .difficulty = difficulty(rng)});
        for (int i = 0; i < 3; ++i)
            bank.push_back({.tx = 2, .topic = topic, .keyOptions = keys(rng), .difficulty = difficulty(rng)});
        for (int i = 0; i < 3; ++i)
            bank.push_back({.tx = 3, .topic = topic, .difficulty = difficulty(rng)});
        if (topic % 5 < 3)
            for (int i = 0; i < 5; ++i)
                bank.push_back({.tx = 5,
                                .topic = topic,
                                .caseGroup = topic,
                                .keyOptions = keys(rng) - 1,
                                .difficulty = difficulty(rng)});
    }
    return bank;
}

PaperRules mockRules() {
    PaperRules rules{.partialCredit = 0.5};
    rules.types[0] = {.count = 20, .points = 2};
    rules.types[1] = {.count = 10, .points = 2};
    rules.types[2] = {.count = 10, .points = 1};
    rules.types[3] = {.count = 15, .points = 2};
    return rules;
}

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// The learner's true memory of one question.
struct TrueMemory {
    bool learned = false;
    double tau = 0; // days for recall to fall to 1/e
    qint64 last = 0;
};

struct Learner {
    std::vector<double> ability; // per 考点, log-odds of learning a question of difficulty 0
    double diligence = 0;        // chance of studying on a given day
    int sessionSize = 0;
};

class World {
public:
    World(const std::vector<SimQuestion>& bank, std::mt19937_64& rng) : bank_(bank), rng_(rng) {}

    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

    // One answer drawn from the true memory, without changing it.
    AnswerResult answer(const TrueMemory& m, const SimQuestion& q, qint64 at) {
        const double days = static_cast<double>(at - m.last) / 86400.0;
        const bool recalled = m.learned && uniform() < std::exp(-days / m.tau);
        const double u = uniform();
        const bool ticks = q.tx == 2 || q.tx == 5;
        if (recalled)
            return ticks && q.keyOptions > 1 && u < 0.08 ? AnswerResult::PartlyRight : AnswerResult::Right;
        const double guess = q.tx == 1 ? 0.25 : q.tx == 3 ? 0.5 : 0.05;
        if (u < guess)
            return AnswerResult::Right;
        return ticks && q.keyOptions > 1 && u < guess + 0.35 ? AnswerResult::PartlyRight : AnswerResult::Wrong;
    }

    // What the answer does to the memory: a recall strengthens it, a failure
    // loses it; with the explanation shown the learner may learn it (again).
    void learn(TrueMemory& m, const SimQuestion& q, const Learner& l, qint64 at, AnswerResult result, bool explained) {
        const double mastery = sigmoid(l.ability[static_cast<size_t>(q.topic)] - q.difficulty);
        if (m.learned && result != AnswerResult::Wrong) {
            const double r = std::exp(-static_cast<double>(at - m.last) / 86400.0 / m.tau);
            m.tau = std::min(m.tau * (1.5 + 3.0 * (1.0 - r)), 3650.0);
        } else if (m.learned) {
            m.learned = false;
            m.tau = std::max(1.0, m.tau * 0.5);
        }
        if (!m.learned && explained && uniform() < mastery) {
            m.learned = true;
            m.tau = std::max(m.tau, 3.0 * std::exp(l.ability[static_cast<size_t>(q.topic)] - q.difficulty));
        }
        m.last = at;
    }

    // A mock paper drawn like the real one: cases of five whole, 15 indefinite = 3 cases.
    std::vector<int> drawPaper() {
        const PaperRules rules = mockRules();
        std::vector<int> paper;
        for (int tx : {1, 2, 3}) {
            std::vector<int> pool;
            for (int i = 0; i < static_cast<int>(bank_.size()); ++i)
                if (bank_[static_cast<size_t>(i)].tx == tx)
                    pool.push_back(i);
            std::shuffle(pool.begin(), pool.end(), rng_);
            const int count = rules.types[static_cast<size_t>(questionType(tx)->slot)].count;
            paper.insert(paper.end(), pool.begin(), pool.begin() + count);
        }
        std::vector<int> cases;
        for (const SimQuestion& q : bank_)
            if (q.caseGroup >= 0 && (cases.empty() || cases.back() != q.caseGroup))
                cases.push_back(q.caseGroup);
        std::shuffle(cases.begin(), cases.end(), rng_);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < static_cast<int>(bank_.size()); ++i)
                if (bank_[static_cast<size_t>(i)].caseGroup == cases[static_cast<size_t>(c)])
                    paper.push_back(i);
        return paper;
    }

    double score(const std::vector<int>& paper, const std::vector<AnswerResult>& results) const {
        const PaperRules rules = mockRules();
        double total = 0;
        for (size_t k = 0; k < paper.size(); ++k) {
            const SimQuestion& q = bank_[static_cast<size_t>(paper[k])];
            const double points = rules.types[static_cast<size_t>(questionType(q.tx)->slot)].points;
            if (results[k] == AnswerResult::Right)
                total += points;
            else if (results[k] == AnswerResult::PartlyRight)
                total += std::min(points, rules.partialCredit * (q.keyOptions - 1));
        }
        return total;
    }

private:
    const std::vector<SimQuestion>& bank_;
    std::mt19937_64& rng_;
};

struct Figures {
    int outcomes = 0;
    double absoluteError = 0; // |expected - outcome|, summed
    double signedError = 0;
    int inside = 0;
    double brier = 0;
    double naiveBrier = 0;
    double naiveAbsoluteError = 0;
    int predicted = 0;
};

// One learner's six weeks and the comparison of the prediction with twenty exams.
void runLearner(const std::vector<SimQuestion>& bank, std::mt19937_64& rng, Figures& figures) {
    World world(bank, rng);
    Learner learner;
    const double overall = std::normal_distribution<double>(0.3, 0.9)(rng);
    for (int t = 0; t < 40; ++t)
        learner.ability.push_back(overall + std::normal_distribution<double>(0.0, 0.6)(rng));
    learner.diligence = std::uniform_real_distribution<double>(0.4, 0.95)(rng);
    learner.sessionSize = std::uniform_int_distribution<int>(20, 50)(rng);

    MemoryParameters parameters;
    parameters.utcOffsetSeconds = 8 * 3600;
    const MemoryModel model(parameters);
    std::vector<TrueMemory> truth(bank.size());
    std::vector<MemoryState> memory(bank.size());
    std::vector<ReadinessQuestion> questions(bank.size());
    for (size_t i = 0; i < bank.size(); ++i)
        questions[i] = {
            .tx = bank[i].tx, .topic = bank[i].topic, .caseGroup = bank[i].caseGroup, .keyOptions = bank[i].keyOptions};
    std::vector<RecallCheck> checks;
    auto record = [&](size_t i, qint64 at, AnswerResult result, bool explained) {
        world.learn(truth[i], bank[i], learner, at, result, explained);
        if (memory[i].answered())
            checks.push_back({model.recallAt(memory[i], at), result == AnswerResult::Right});
        memory[i] = model.answered(memory[i], *gradeOf(result), at);
        ++questions[i].answers;
        questions[i].rights += result == AnswerResult::Right ? 1 : 0;
        questions[i].partlyRight += result == AnswerResult::PartlyRight ? 1 : 0;
    };

    size_t nextNew = 0;
    double lastMock = -1;
    for (int day = 0; day < kDays; ++day) {
        const qint64 evening = kStart + qint64{day} * 86400 + 12 * 3600; // 20:00 in Beijing
        if (world.uniform() < learner.diligence) {
            std::vector<size_t> due;
            for (size_t i = 0; i < bank.size(); ++i)
                if (memory[i].answered() && memory[i].due <= evening)
                    due.push_back(i);
            std::sort(due.begin(), due.end(), [&](size_t a, size_t b) { return memory[a].due < memory[b].due; });
            const size_t reviews = std::min(due.size(), static_cast<size_t>(learner.sessionSize) * 2 / 5);
            for (size_t k = 0; k < reviews; ++k) {
                const size_t i = due[k];
                record(i, evening + static_cast<qint64>(k) * 60, world.answer(truth[i], bank[i], evening), true);
            }
            for (size_t k = reviews; k < static_cast<size_t>(learner.sessionSize) && nextNew < bank.size(); ++k) {
                const size_t i = nextNew++;
                record(i, evening + static_cast<qint64>(k) * 60, world.answer(truth[i], bank[i], evening), true);
            }
        }
        if (day % 7 == 6) {
            const qint64 at = evening + 3 * 3600;
            const std::vector<int> paper = world.drawPaper();
            std::vector<AnswerResult> results;
            for (int i : paper)
                results.push_back(world.answer(truth[static_cast<size_t>(i)], bank[static_cast<size_t>(i)], at));
            lastMock = world.score(paper, results);
            for (size_t k = 0; k < paper.size(); ++k)
                record(static_cast<size_t>(paper[k]), at, results[k], true);
        }
    }

    const qint64 now = kStart + qint64{kDays} * 86400 + 2 * 3600; // the next morning
    for (size_t i = 0; i < bank.size(); ++i)
        questions[i].memory = memory[i];
    ReadinessOptions options;
    options.seed = rng();
    options.recall = RecallFit::of(checks);
    const Readiness r = PredictReadiness(questions, mockRules(), model, now, options);
    if (!r.ready())
        return;
    ++figures.predicted;
    for (int e = 0; e < kExamsPerLearner; ++e) {
        const std::vector<int> paper = world.drawPaper();
        std::vector<AnswerResult> results;
        for (int i : paper)
            results.push_back(world.answer(truth[static_cast<size_t>(i)], bank[static_cast<size_t>(i)], now));
        const double outcome = world.score(paper, results);
        const bool passed = outcome >= 60;
        ++figures.outcomes;
        figures.absoluteError += std::abs(r.expected - outcome);
        figures.signedError += r.expected - outcome;
        figures.inside += outcome >= r.low && outcome <= r.high ? 1 : 0;
        figures.brier += (r.passChance - (passed ? 1.0 : 0.0)) * (r.passChance - (passed ? 1.0 : 0.0));
        const double naive = lastMock >= 60 ? 1.0 : 0.0;
        figures.naiveBrier += (naive - (passed ? 1.0 : 0.0)) * (naive - (passed ? 1.0 : 0.0));
        figures.naiveAbsoluteError += std::abs(lastMock - outcome);
    }
}

} // namespace

class TestReadinessCalibration : public QObject {
    Q_OBJECT

private slots:
    void predictionIsCalibrated() {
        std::mt19937_64 rng(20270513);
        const std::vector<SimQuestion> bank = makeBank(rng);
        Figures f;
        for (int learner = 0; learner < 60; ++learner)
            runLearner(bank, rng, f);
        QVERIFY(f.outcomes > 0);
        const double n = f.outcomes;
        qInfo("learners predicted %d, exams %d", f.predicted, f.outcomes);
        qInfo("expected score: mean absolute error %.2f, mean signed error %+.2f (last mock: %.2f)",
              f.absoluteError / n, f.signedError / n, f.naiveAbsoluteError / n);
        qInfo("outcomes inside the 80%% interval: %.1f%%", 100.0 * f.inside / n);
        qInfo("Brier score of the pass chance %.3f, of the last mock >= 60: %.3f", f.brier / n, f.naiveBrier / n);
        const double coverage = f.inside / n;
        QVERIFY2(coverage >= 0.70 && coverage <= 0.90, qPrintable(QString::number(coverage)));
        QVERIFY(f.brier < f.naiveBrier);
    }
};

QTEST_APPLESS_MAIN(TestReadinessCalibration)
#include "test_readiness_calibration.moc"
