// An exam board over a few questions, as a paper exam opens it, with its
// stores in a temporary program folder, the system faked and the result sheet
// stood in for by a plain window. The countdown is driven by hand.
#pragma once

#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "core/stores.h"
#include "screens/exam/exam_board.h"
#include "screens/selection/builders.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace quillon::test {

struct ExamFixture : ScreenFixture {
    QWidget resultSheet; // what the board opens at hand-in
    std::unique_ptr<ExamBoard> board;

    // Question i + 1 has type types[i] (ids in that order); `marked` lists the ids marked before the exam.
    explicit ExamFixture(const QList<int>& types, int minutes = 10, int warnMinutes = 0,
                         const QList<int>& marked = {}) {
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        QList<QuestionSpec> rows;
        for (int i = 0; i < types.size(); ++i)
            rows << QuestionSpec{.id = i + 1, .tx = types[i], .bz = marked.contains(i + 1) ? 1 : 0};
        insertQuestions(*state.bankDb, QStringLiteral("q"), rows);
        state.bankTable = QStringLiteral("q");
        state.studioTitle = QStringLiteral("工作室");
        state.examMinutes = minutes;
        state.warnMinutes = warnMinutes;
        state.colours.TBcolor = 0x00EFEFEF;
        state.colours.YXcolor = 0x00FFC0C0;
        state.colours.ColorDz = 0x00400000;
        navigator.answers[Screen::ResultSheet] = &resultSheet;
        const SessionBuild build = BuildExamSession(state, allRowids(*state.bankDb, QStringLiteral("q")));
        QVERIFY2(build.built(), qPrintable(build.failure));
        board = std::make_unique<ExamBoard>(ctx);
        control<QTimer>(board.get(), "countdownTimer")->stop();
        board->show();
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            board->tick();
    }
    // Chooses option row k of the question on screen, as a click does.
    void choose(int k) { QTest::mouseClick(control<Label>(board.get(), "optionRows", k), Qt::LeftButton); }
    bool handedIn() const { return navigator.asked.contains(Screen::ResultSheet); }
    int yesNoQuestions() const {
        int n = 0;
        for (const ShownMessage& m : fakes.messages.shown)
            n += m.buttons == MessageButtons::YesNo ? 1 : 0;
        return n;
    }
};

} // namespace quillon::test
