// Speed of the practice board: showing a question and storing a marked answer.
#include "bench_app.h"
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "fakeplatform.h"
#include "screens/boards/practice_board.h"
#include "testsupport.h"
#include "windows.h"

#include <benchmark/benchmark.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QString text(int chars) {
    const QString sample =
        QStringLiteral("企业所得税的纳税人包括依照中国法律在中国境内成立的企业和其他取得收入的组织。");
    QString out;
    while (out.size() < chars)
        out += sample;
    return out.left(chars);
}

class NoScreens final : public Navigator {
public:
    QWidget* show(Screen, QWidget*) override { return nullptr; }
};

// A wide board over a bank of long case questions: 500-character question,
// five options, 1,000-character explanation.
struct WideBoardSession {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    NoScreens navigator;
    AppContext ctx{state, fakes.platform, navigator};
    std::unique_ptr<PracticeBoard> board;

    // `differ` gives the questions texts of their own before the session opens.
    explicit WideBoardSession(bool differ = false) {
        ensureOffscreenApplication();
        program.attach(state);
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        state.questionKey = state.explanationKey = textKey();
        state.bankTable = QStringLiteral("q");
        insertQuestions(*state.bankDb, QStringLiteral("q"),
                        {{.id = 1, .tx = 5, .da = QStringLiteral("134")}, {.id = 2, .tx = 1}});
        state.bankDb->execute(QStringLiteral("update q set tm=?, E='选项E', jx=?, zsd='考点', havesel=1"),
                              {EncodeText(text(500), state.questionKey), EncodeText(text(1000), state.explanationKey)});
        if (differ)
            state.bankDb->execute(QStringLiteral("update q set tm=?, A=?, B='第二题选项B', C='第二题选项C' where id=2"),
                                  {EncodeText(text(300) + QStringLiteral("第二题"), state.questionKey), text(90)});
        state.sessionRs = state.bankDb->openRecordset(QStringLiteral("select * from q where havesel=1 order by id"),
                                                      CursorType::Keyset, LockType::Optimistic);
        state.questionCount = 2;
        state.correctAnswers.resize(2);
        state.givenAnswers.resize(2);
        state.correctAnswers[1] = QStringLiteral("134");
        state.correctAnswers[2] = QStringLiteral("1");
        state.sessionRs->moveFirst();
        board = std::make_unique<PracticeBoard>(ctx);
        board->show();
    }
};

// Decode, fill and lay out an answered question with its explanation.
void BM_ShowWideQuestion(benchmark::State& st) {
    WideBoardSession s;
    s.state.givenAnswers[1] = QStringLiteral("13");
    for (auto _ : st)
        s.board->showCurrentQuestion();
    benchmark::DoNotOptimize(control<Label>(s.board.get(), "explanationLabel")->text());
}
BENCHMARK(BM_ShowWideQuestion)->Unit(benchmark::kMillisecond);

// Two different questions in turn, the first answered with its explanation,
// the second with a long option over several lines: no row keeps its texts.
void BM_ShowAlternatingQuestions(benchmark::State& st) {
    WideBoardSession s(true);
    s.state.givenAnswers[1] = QStringLiteral("13");
    bool second = false;
    for (auto _ : st) {
        if (second)
            s.state.sessionRs->moveLast();
        else
            s.state.sessionRs->moveFirst();
        second = !second;
        s.board->showCurrentQuestion();
    }
    benchmark::DoNotOptimize(control<Label>(s.board.get(), "questionLabel")->text());
}
BENCHMARK(BM_ShowAlternatingQuestions)->Unit(benchmark::kMillisecond);

// A first answer: marked, counted and its bank row stored (one write).
void BM_StoreMarkedAnswer(benchmark::State& st) {
    WideBoardSession s;
    s.board->next();
    for (auto _ : st) {
        s.state.givenAnswers[2].clear();
        s.board->chooseOption(0);
    }
    st.counters["selnum"] = s.state.sessionRs->value(QStringLiteral("selnum")).toDouble();
}
BENCHMARK(BM_StoreMarkedAnswer)->Unit(benchmark::kMillisecond);

} // namespace
