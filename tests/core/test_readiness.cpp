// Readiness: the chance of each answer, the simulated papers and what the
// learner reads.
#include "core/readiness.h"

#include <QTest>

#include <cmath>

#include <vector>

using namespace quillon;

namespace {

constexpr qint64 kNow = 1772409600; // 2026-03-02 00:00 UTC
constexpr int kSingle = 1, kMultiple = 2, kJudge = 3, kIndefinite = 5;

// A question answered right exactly `daysAgo` days before kNow, once.
ReadinessQuestion remembered(int tx, double daysAgo, int topic = 0) {
    const MemoryModel model;
    ReadinessQuestion q{.tx = tx, .topic = topic, .answers = 1, .rights = 1};
    q.memory =
        model.replay(std::vector<AnswerEvent>{{kNow - static_cast<qint64>(daysAgo * 86400), AnswerResult::Right}});
    return q;
}

// `n` questions never in the log, with `answers` counted answers and `rights` right ones each.
void addUnlogged(std::vector<ReadinessQuestion>& bank, int n, int tx, int topic, int answers, int rights) {
    for (int i = 0; i < n; ++i)
        bank.push_back({.tx = tx, .topic = topic, .answers = answers, .rights = rights});
}

PaperRules paper(std::initializer_list<std::pair<int, std::pair<int, double>>> types, double partial = 0,
                 double penalty = 0) {
    PaperRules rules{.partialCredit = partial, .judgePenalty = penalty};
    for (const auto& [tx, rule] : types)
        rules.types[static_cast<size_t>(questionType(tx)->slot)] = {.count = rule.first, .points = rule.second};
    return rules;
}

// Data volume is not what most cases test.
ReadinessOptions anyData() {
    ReadinessOptions o;
    o.minimumAnswers = 0;
    o.minimumTypeAnswers = 0;
    return o;
}

} // namespace

class TestReadiness : public QObject {
    Q_OBJECT

private slots:
    void chanceOfARightAnswer() {
        std::vector<ReadinessQuestion> bank;
        // Single choice overall: 13 right of 31 answers, Laplace mean m = 14/33.
        addUnlogged(bank, 1, kSingle, 0, 2, 2);               // 考点 0: 2 of 2
        addUnlogged(bank, 1, kSingle, 0, 0, 0);               // 考点 0, never answered
        addUnlogged(bank, 2, kSingle, 1, 14, 5);              // 考点 1: 10 of 28
        bank.push_back(remembered(kSingle, 10));              // recall 0.77437 plus a quarter of the rest
        bank.push_back(remembered(kJudge, 10));               // plus half of the rest
        bank.push_back({.tx = 4, .answers = 3, .rights = 3}); // no such type
        const std::vector<double> p = rightChances(bank, MemoryModel(), kNow);
        const double m = 14.0 / 33.0;
        // Both questions of 考点 0 share its cell, where the remembered single
        // question's answer counts too: (3 rights + 5m) / (3 answers + 5).
        const double topic0 = (3 + 5 * m) / (3 + 5.0);
        QVERIFY(qAbs(p[0] - topic0) < 1e-12);
        QVERIFY(qAbs(p[1] - topic0) < 1e-12);
        QVERIFY(qAbs(p[2] - (10 + 5 * m) / (28 + 5.0)) < 1e-12);
        QVERIFY(qAbs(p[4] - 0.7743669168) < 1e-9);
        QCOMPARE(p[6], 0.0);
        ReadinessOptions curve;
        curve.recall = {.intercept = -1, .slope = 0.5};
        // 1 / (1 + e^-(-1 + 0.5 logit 0.77437)) = 0.40530
        QVERIFY(qAbs(rightChances(bank, MemoryModel(), kNow, curve)[5] - 0.4052994) < 1e-6);
        // Few answers stay near the type's mean, many follow the 考点's own rate.
        QVERIFY(p[0] < 0.75 && p[0] > m);
    }

    void recallCurveFollowsTheLearner_data() {
        QTest::addColumn<int>("rightOfTen");
        QTest::addColumn<int>("checks");
        QTest::addColumn<double>("at90");
        QTest::addColumn<double>("tolerance");
        // Answers the model gave 0.9 and 0.6 recall, right as often as listed per ten:
        // the fitted curve returns the learner's own rates.
        QTest::newRow("no answers: the model's recall") << 0 << 0 << 0.9 << 1e-12;
        QTest::newRow("right half the time at 0.9") << 5 << 2000 << 0.5 << 0.02;
        QTest::newRow("as the model says") << 9 << 2000 << 0.9 << 0.02;
        QTest::newRow("a short log hardly moves it") << 5 << 10 << 0.75 << 0.1;
    }
    void recallCurveFollowsTheLearner() {
        QFETCH(int, rightOfTen);
        QFETCH(int, checks);
        QFETCH(double, at90);
        QFETCH(double, tolerance);
        std::vector<RecallCheck> log;
        for (int i = 0; i < checks; ++i) {
            log.push_back({0.9, i % 10 < rightOfTen});
            log.push_back({0.6, i % 10 < rightOfTen * 2 / 3});
        }
        const RecallFit fit = RecallFit::of(log);
        QVERIFY2(qAbs(fit(0.9) - at90) < tolerance, qPrintable(QString::number(fit(0.9))));
        QVERIFY(fit(0.6) < fit(0.9));
    }

    void simulatedPaperOfKnownChances() {
        // 40 single choice questions each right with 0.830775 (recall 0.77437 through the
        // learner's curve 1 / (1 + e^-(0.36 + logit R))); a paper of 20 at 5 points.
        std::vector<ReadinessQuestion> bank;
        for (int i = 0; i < 40; ++i)
            bank.push_back(remembered(kSingle, 10));
        ReadinessOptions o = anyData();
        o.recall.intercept = std::log(0.830775187571053 / 0.169224812428947) - std::log(0.7743669168 / 0.2256330832);
        const Readiness r = PredictReadiness(bank, paper({{kSingle, {20, 5}}}), MemoryModel(), kNow, o);
        QVERIFY(r.ready());
        QCOMPARE(r.total, 100.0);
        QCOMPARE(r.passMark, 60.0);
        // 5 * Binomial(20, 0.830775): mean 83.08, P(>= 60) 0.9968, deciles 70 … 75 and 95.
        QVERIFY2(qAbs(r.expected - 83.0775) < 0.6, qPrintable(QString::number(r.expected)));
        QVERIFY(qAbs(r.passChance - 0.9968) < 0.005);
        QVERIFY(r.low >= 70 && r.low <= 75);
        QCOMPARE(r.high, 95.0);
    }

    void partialCreditAndJudgePenalty() {
        std::vector<ReadinessQuestion> bank;
        // Multiple choice: right with 0.77437; the type's answers not right earned
        // partial credit half the time ((3 + 1) / (4 + 4)); keys of 3 options earn 2 * 0.5.
        for (int i = 0; i < 10; ++i) {
            ReadinessQuestion q = remembered(kMultiple, 10);
            q.keyOptions = 3;
            bank.push_back(q);
        }
        bank.push_back({.tx = kMultiple, .topic = 1, .answers = 10, .rights = 6, .partlyRight = 3});
        bank.back().keyOptions = 3;
        const Readiness multi =
            PredictReadiness(bank, paper({{kMultiple, {10, 2}}}, 0.5), MemoryModel(), kNow, anyData());
        // The 11th question (prior (7 + 5 * 8/13) / 16 = 0.6298) is drawn in 10 of 11 papers.
        const double known = 2 * 0.7743669168 + 0.2256330832 * 0.5 * 1.0;
        const double unlogged = 2 * 0.62980769 + 0.37019231 * 0.5 * 1.0;
        const double mean = 10.0 / 11.0 * (10 * known + unlogged);
        QVERIFY2(qAbs(multi.expected - mean) < 0.3, qPrintable(QString::number(multi.expected)));

        // A learner who gets judge questions wrong: the penalty floors the judge block
        // at zero and never takes points earned on single choice.
        std::vector<ReadinessQuestion> weak;
        addUnlogged(weak, 10, kJudge, 0, 20, 2);
        for (int i = 0; i < 5; ++i)
            weak.push_back(remembered(kSingle, 0));
        const Readiness judged =
            PredictReadiness(weak, paper({{kSingle, {5, 2}}, {kJudge, {10, 1}}}, 0, 1), MemoryModel(), kNow, anyData());
        QCOMPARE(judged.low, 10.0);
        QVERIFY(judged.expected < 10.2);
    }

    void casesDrawnWhole_data() {
        QTest::addColumn<QList<int>>("caseSizes");
        QTest::addColumn<int>("loose");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("total");
        QTest::newRow("cases of 5 cannot make 12: 10") << QList<int>{5, 5, 5, 5} << 0 << 12 << 20.0;
        QTest::newRow("4 + 4 + 5 make 13") << QList<int>{4, 4, 5, 5} << 0 << 13 << 26.0;
        QTest::newRow("loose questions fill up") << QList<int>{5, 5, 5} << 2 << 12 << 24.0;
        QTest::newRow("fewer questions than the count") << QList<int>{4} << 1 << 15 << 10.0;
    }
    void casesDrawnWhole() {
        QFETCH(QList<int>, caseSizes);
        QFETCH(int, loose);
        QFETCH(int, count);
        QFETCH(double, total);
        // Every question certain: each paper scores exactly its points, so any paper
        // over or under the section's size shows in the spread.
        std::vector<ReadinessQuestion> bank;
        for (int c = 0; c < caseSizes.size(); ++c)
            for (int k = 0; k < caseSizes[c]; ++k) {
                bank.push_back(remembered(kIndefinite, 0));
                bank.back().caseGroup = c;
            }
        for (int i = 0; i < loose; ++i)
            bank.push_back(remembered(kIndefinite, 0));
        const Readiness r = PredictReadiness(bank, paper({{kIndefinite, {count, 2}}}), MemoryModel(), kNow, anyData());
        QCOMPARE(r.total, total);
        QCOMPARE(r.low, total);
        QCOMPARE(r.high, total);
        QCOMPARE(r.passChance, 1.0);
    }

    void tooLittleData_data() {
        QTest::addColumn<int>("singleAnswers");
        QTest::addColumn<int>("judgeAnswers");
        QTest::addColumn<int>("needed");
        QTest::newRow("nothing answered") << 0 << 0 << 100;
        QTest::newRow("enough in all, judge short") << 120 << 4 << 6;
        QTest::newRow("enough of each, short in all") << 50 << 30 << 20;
        QTest::newRow("enough") << 90 << 10 << 0;
    }
    void tooLittleData() {
        QFETCH(int, singleAnswers);
        QFETCH(int, judgeAnswers);
        QFETCH(int, needed);
        std::vector<ReadinessQuestion> bank;
        addUnlogged(bank, 1, kSingle, 0, singleAnswers, singleAnswers / 2);
        addUnlogged(bank, 1, kJudge, 0, judgeAnswers, judgeAnswers / 2);
        addUnlogged(bank, 1, kMultiple, 0, 0, 0); // the paper draws no multiple choice
        const Readiness r = PredictReadiness(bank, paper({{kSingle, {1, 50}}, {kJudge, {1, 50}}}), MemoryModel(), kNow);
        QCOMPARE(r.answersNeeded, needed);
        if (needed > 0)
            QCOMPARE(r.text(), QStringLiteral("再答 %1 题后显示预计得分").arg(needed));
    }

    void weakestTopicsFirst() {
        std::vector<ReadinessQuestion> bank;
        addUnlogged(bank, 40, kSingle, 0, 10, 9); // 考点 0 strong
        addUnlogged(bank, 40, kSingle, 1, 10, 3); // 考点 1 weak, many questions
        addUnlogged(bank, 10, kSingle, 2, 10, 3); // 考点 2 as weak, fewer questions
        addUnlogged(bank, 10, kSingle, 3, 10, 5);
        const Readiness r = PredictReadiness(bank, paper({{kSingle, {50, 2}}}), MemoryModel(), kNow);
        QVERIFY(r.ready());
        QCOMPARE(r.studyFirst.size(), size_t{4});
        QCOMPARE(r.studyFirst[0].topic, 1);
        QCOMPARE(r.studyFirst[1].topic, 2);
        QCOMPARE(r.studyFirst[2].topic, 3);
        QCOMPARE(r.studyFirst[3].topic, 0);
        QVERIFY(r.studyFirst[0].passGain > r.studyFirst[1].passGain);
        QVERIFY(r.studyFirst[1].passGain > 0);
        // Studying 考点 1 to 90 % recall adds, over its 40 questions each drawn
        // half the time, 2 points times the rise.
        const double chance1 = rightChances(bank, MemoryModel(), kNow)[40];
        QVERIFY(qAbs(r.studyFirst[0].pointsGain - 40 * 50.0 / 100 * 2 * (0.9 - chance1)) < 1e-9);
    }

    void sameSeedSameFigures() {
        std::vector<ReadinessQuestion> bank;
        addUnlogged(bank, 60, kSingle, 0, 10, 6);
        addUnlogged(bank, 30, kJudge, 1, 10, 7);
        const PaperRules rules = paper({{kSingle, {30, 2}}, {kJudge, {40, 1}}});
        ReadinessOptions o;
        o.seed = 42;
        const Readiness a = PredictReadiness(bank, rules, MemoryModel(), kNow, o);
        const Readiness b = PredictReadiness(bank, rules, MemoryModel(), kNow, o);
        QCOMPARE(a.text(), b.text());
        QCOMPARE(a.expected, b.expected);
        QCOMPARE(a.total, 90.0); // 30 judge questions available of 40
    }

    void text_data() {
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("pass");
        QTest::addColumn<QString>("text");
        QTest::newRow("as shown") << 67.6 << 57.0 << 78.0 << 0.744
                                  << QStringLiteral("预计得分 68（57–78），及格概率 74%");
        QTest::newRow("almost sure is not sure")
            << 92.0 << 85.0 << 97.0 << 0.9996 << QStringLiteral("预计得分 92（85–97），及格概率 99%");
        QTest::newRow("every paper passes")
            << 95.0 << 92.0 << 98.0 << 1.0 << QStringLiteral("预计得分 95（92–98），及格概率 100%");
        QTest::newRow("a slim chance shows")
            << 31.0 << 24.0 << 38.0 << 0.0015 << QStringLiteral("预计得分 31（24–38），及格概率 1%");
    }
    void text() {
        QFETCH(double, expected);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, pass);
        QFETCH(QString, text);
        Readiness r;
        r.expected = expected;
        r.low = low;
        r.high = high;
        r.passChance = pass;
        QCOMPARE(r.text(), text);
    }
};

QTEST_APPLESS_MAIN(TestReadiness)
#include "test_readiness.moc"
