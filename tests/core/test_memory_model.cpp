// The memory model against values worked by hand from the published FSRS-6
// formulas and default parameters (each figure recomputed with a short script
// from the formulas, not from any program's output).
#include "core/memory_model.h"

#include <QTest>

#include <vector>

using namespace quillon;

namespace {

// Local midnight of 2026-03-02 at UTC+8, the learner's zone in these cases.
constexpr qint64 kDay0 = 1772409600 - 8 * 3600;
constexpr int kBeijing = 8 * 3600;

qint64 at(int day, int hour) { return kDay0 + qint64{day} * 86400 + qint64{hour} * 3600; }

MemoryModel beijingModel() {
    MemoryParameters p;
    p.utcOffsetSeconds = kBeijing;
    return MemoryModel(p);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<quillon::AnswerEvent>)

class TestMemoryModel : public QObject {
    Q_OBJECT

private slots:
    void forgettingCurveAndInterval_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("retention");
        QTest::addColumn<double>("recall");
        QTest::addColumn<double>("interval");
        // R(t, S) = (1 + FACTOR t/S)^-w20, FACTOR = 0.9^(-1/w20) - 1 = 0.98034649...
        QTest::newRow("a day after a first Good") << 1.0 << 2.3065 << 0.9 << 0.9468474994 << 2.3065;
        QTest::newRow("ten days after") << 10.0 << 2.3065 << 0.9 << 0.7743669168 << 2.3065;
        QTest::newRow("t = S gives 90 %") << 5.0 << 5.0 << 0.9 << 0.9 << 5.0;
        QTest::newRow("retention 0.8 stretches") << 0.0 << 10.0 << 0.8 << 1.0 << 33.1595978623;
        QTest::newRow("retention 0.95 shortens") << 0.0 << 10.0 << 0.95 << 1.0 << 4.0255869199;
    }
    void forgettingCurveAndInterval() {
        QFETCH(double, days);
        QFETCH(double, stability);
        QFETCH(double, retention);
        QFETCH(double, recall);
        QFETCH(double, interval);
        MemoryParameters p;
        p.desiredRetention = retention;
        const MemoryModel model(p);
        QVERIFY(qAbs(model.retrievability(days, stability) - recall) < 1e-9);
        QVERIFY(qAbs(model.intervalDays(stability) - interval) < 1e-9);
    }

    void histories_data() {
        QTest::addColumn<std::vector<AnswerEvent>>("answers");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<int>("lapses");
        using R = AnswerResult;
        // First answers: S0(G) = w[G-1], D0(G) = w4 - e^(w5 (G-1)) + 1.
        QTest::newRow("first wrong") << std::vector<AnswerEvent>{{at(0, 9), R::Wrong}} << 0.212 << 6.4133 << 1 << 1;
        QTest::newRow("first partly right")
            << std::vector<AnswerEvent>{{at(0, 9), R::PartlyRight}} << 1.2931 << 5.1121707056 << 1 << 0;
        QTest::newRow("first right") << std::vector<AnswerEvent>{{at(0, 9), R::Right}} << 2.3065 << 2.1181039705 << 2
                                     << 0;
        // Day 3: R = 0.8809479558, S'r with the damped difficulty; due in round(13.83) days.
        QTest::newRow("right, right three days later")
            << std::vector<AnswerEvent>{{at(0, 9), R::Right}, {at(3, 20), R::Right}} << 13.8269036944 << 2.1112142358
            << 17 << 0;
        // Day 10: a lapse at R = 0.9397486038, then right again the same evening
        // (same-day formula), then partly right two days later.
        QTest::newRow("lapse, same-day repair, then partly right")
            << std::vector<AnswerEvent>{{at(0, 9), R::Right},
                                        {at(3, 20), R::Right},
                                        {at(10, 8), R::Wrong},
                                        {at(10, 21), R::Right},
                                        {at(12, 10), R::PartlyRight}}
            << 3.6791745703 << 8.2459995769 << 16 << 1;
        QTest::newRow("after the lapse and same-day repair") << std::vector<AnswerEvent>{{at(0, 9), R::Right},
                                                                                         {at(3, 20), R::Right},
                                                                                         {at(10, 8), R::Wrong},
                                                                                         {at(10, 21), R::Right}}
                                                             << 1.6438451730 << 7.3800742635 << 12 << 1;
        // 2 a.m. belongs to the evening before: a same-day review, S' = S e^(w17 (1-3+w18)) S^-w19.
        QTest::newRow("wrong after midnight is still the same study day")
            << std::vector<AnswerEvent>{{at(0, 22), R::Right}, {at(1, 2), R::Wrong}} << 0.7750839829 << 7.3945027413
            << 1 << 1;
        // An exam question left blank is no attempt: the memory stays as it was.
        QTest::newRow("unanswered skipped") << std::vector<AnswerEvent>{{at(0, 9), R::Right}, {at(1, 9), R::Unanswered}}
                                            << 2.3065 << 2.1181039705 << 2 << 0;
    }
    void histories() {
        QFETCH(std::vector<AnswerEvent>, answers);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(int, dueDay);
        QFETCH(int, lapses);
        const MemoryModel model = beijingModel();
        const MemoryState state = model.replay(answers);
        QVERIFY2(qAbs(state.stability - stability) < 1e-8, qPrintable(QString::number(state.stability, 'g', 12)));
        QVERIFY2(qAbs(state.difficulty - difficulty) < 1e-8, qPrintable(QString::number(state.difficulty, 'g', 12)));
        // Due at the start of the study day: 4 a.m. local time.
        QCOMPARE(state.due, at(dueDay, 4));
        QCOMPARE(state.lapses, lapses);
    }

    void dueListFromTheLog() {
        using R = AnswerResult;
        const MemoryModel model = beijingModel();
        // Rows as a log may hold them: interleaved, one question's out of time order,
        // and rows of questions the caller no longer lists.
        const std::vector<LoggedAnswer> log{{2, {at(3, 20), R::Right}}, {0, {at(0, 9), R::Right}},
                                            {7, {at(0, 9), R::Wrong}},  {1, {at(0, 10), R::Wrong}},
                                            {2, {at(0, 9), R::Right}},  {-1, {at(0, 9), R::Wrong}}};
        const std::vector<MemoryState> states = replayLog(model, log, 4);
        QCOMPARE(states.size(), size_t{4});
        QVERIFY(qAbs(states[2].stability - 13.8269036944) < 1e-8);
        QVERIFY(!states[3].answered());
        // Day 2: the wrong one (due day 1) before the right one (due day 2); day 0: nothing.
        QCOMPARE(dueQuestions(model, states, at(2, 10)), (std::vector<int>{1, 0}));
        QCOMPARE(dueQuestions(model, states, at(1, 3)), std::vector<int>{});
        QCOMPARE(nextDue(states, at(2, 10)), at(17, 4));
        QCOMPARE(nextDue(states, at(17, 4)), qint64{0});
    }

    void neverAnsweredHasNoRecall() {
        const MemoryModel model;
        const MemoryState state = model.replay(std::vector<AnswerEvent>{{at(0, 9), AnswerResult::Unanswered}});
        QVERIFY(!state.answered());
        QCOMPARE(model.recallAt(state, at(1, 9)), 0.0);
    }

    void recallFallsWithTimeSinceTheLastAnswer() {
        const MemoryModel model = beijingModel();
        const MemoryState state = model.replay(std::vector<AnswerEvent>{{at(0, 9), AnswerResult::Right}});
        QVERIFY(qAbs(model.recallAt(state, at(1, 9)) - 0.9468474994) < 1e-9);
        QVERIFY(qAbs(model.recallAt(state, at(10, 9)) - 0.7743669168) < 1e-9);
        QCOMPARE(model.recallAt(state, at(0, 9)), 1.0);
        // The recall each later answer met, for fitting the learner's curve.
        std::vector<RecallCheck> checks;
        model.replay(std::vector<AnswerEvent>{{at(0, 9), AnswerResult::Right},
                                              {at(1, 9), AnswerResult::Wrong},
                                              {at(1, 10), AnswerResult::Unanswered}},
                     &checks);
        QCOMPARE(checks.size(), size_t{1});
        QVERIFY(qAbs(checks[0].recall - 0.9468474994) < 1e-9);
        QVERIFY(!checks[0].right);
    }
};

QTEST_APPLESS_MAIN(TestMemoryModel)
#include "test_memory_model.moc"
