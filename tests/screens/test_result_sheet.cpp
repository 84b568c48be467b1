// Handing in and the result sheet: scoring once, partial credit, correcting
// from the sheet, ending the exam and the score row it writes.
#include "exam_fixture.h"

#include <QListWidget>

using namespace quillon;
using namespace quillon::test;

class TestResultSheet : public QObject {
    Q_OBJECT
private slots:
    void aPartlyRightAnswerHasItsOwnSignAndPoints() {
        // Two multiple questions at 2 points, 0.5 per right option of an incomplete answer.
        Exam exam({{1, 2, QStringLiteral("134")}, {2, 2, QStringLiteral("24")}});
        exam.state.rule(QuestionType::Multiple).points = 2;
        exam.state.partialCredit = 0.5;
        ExamBoard* board = exam.start();
        const QList<QList<int>> choices = {{0, 2}, {1, 2}}; // AC of ACD; BC of BD holds a wrong option
        answerInTurn(board, choices);
        exam.ticks(board, 3);
        control<QPushButton>(board, "handInButton")->click();
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("13"));
        QCOMPARE(exam.state.score, 1.0);
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(sheet);
        QCOMPARE(items(sheet), (QStringList{QStringLiteral("1半"), QStringLiteral("2×")}));
        QCOMPARE(control<Label>(sheet, "rightCountLabel")->text(), QStringLiteral("0"));
        QCOMPARE(control<Label>(sheet, "scoreLabel")->text(), QStringLiteral("1"));
        QCOMPARE(exam.counters("rightnum"), (QList<int>{1, 1})); // a partly right answer is not a right one
    }

    // Three-digit numbers with their marks: each stands clear of the next column.
    void marksNeverRunIntoTheNextNumber() {
        QList<Row> rows;
        for (int id = 1; id <= 120; ++id)
            rows.append({id, 2, QStringLiteral("134")});
        Exam exam(rows);
        exam.state.rule(QuestionType::Multiple).points = 2;
        exam.state.partialCredit = 0.5;
        ExamBoard* board = exam.start();
        exam.fakes.messages.answers = {MessageAnswer::Yes};
        board->handIn();
        auto* list = control<QListWidget>(only<ResultSheet>(), "questionList");
        const QFontMetrics fm(list->font());
        QVERIFY(list->gridSize().width() >= fm.horizontalAdvance(QStringLiteral("120×")) + fm.averageCharWidth());
        QVERIFY(list->gridSize().width() >= fm.horizontalAdvance(QStringLiteral("99半")) + fm.averageCharWidth());
    }

    void handInScoresOnceAndTheSheetCorrects() {
        // 2 single and 1 multiple at 2 points, 2 judge at 1 point less 0.5 per wrong one, 1 indefinite at 2.
        Exam exam({{1, 1, QStringLiteral("2")},
                   {2, 1, QStringLiteral("3")},
                   {3, 2, QStringLiteral("134")},
                   {4, 3, QStringLiteral("1")},
                   {5, 3, QStringLiteral("2")},
                   {6, 5, QStringLiteral("24")}});
        exam.state.rule(QuestionType::Single).points = 2;
        exam.state.rule(QuestionType::Multiple).points = 2;
        exam.state.rule(QuestionType::Judge).points = 1;
        exam.state.rule(QuestionType::Indefinite).points = 2;
        exam.state.judgePenalty = 0.5f;
        ExamBoard* board = exam.start();
        const QList<QList<int>> choices = {{1}, {0}, {2, 0, 3}, {1}, {1}, {3, 1}};
        answerInTurn(board, choices);
        exam.ticks(board, 3);
        control<QPushButton>(board, "handInButton")->click();

        // B, A(wrong), ACD, B(wrong judge), B, BD: 2 + 2 + (1 - 0.5) + 2.
        QCOMPARE(exam.state.score, 6.5f);
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:00:03"));
        QCOMPARE(exam.counters("selnum"), (QList<int>{2, 2, 2, 2, 2, 2}));
        QCOMPARE(exam.counters("rightnum"), (QList<int>{2, 1, 2, 1, 2, 2}));
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(sheet && board->isHidden());
        QCOMPARE(items(sheet), (QStringList{QStringLiteral("1√"), QStringLiteral("2×"), QStringLiteral("3√"),
                                            QStringLiteral("4×"), QStringLiteral("5√"), QStringLiteral("6√")}));
        QCOMPARE(control<Label>(sheet, "rightCountLabel")->text(), QStringLiteral("4"));
        QCOMPARE(control<Label>(sheet, "scoreLabel")->text(), QStringLiteral("6.5"));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("模拟试卷全真模拟--评分  工作室"));

        // The exam's time ended at the hand-in: no time-up comes while the learner reads the sheet.
        QVERIFY(!control<QTimer>(board, "countdownTimer")->isActive());
        exam.ticks(board, 60 * 60);
        QCOMPARE(windows<ResultSheet>().size(), 1);
        QVERIFY(sheet->isVisible());

        // Back to question 2, now with the answers to see, and corrected.
        clickQuestion(sheet, 1);
        QVERIFY(board->isVisible());
        QCOMPARE(exam.state.currentPos, 2);
        QVERIFY(control<QCheckBox>(board, "showAnswersBox")->isVisibleTo(board));
        QTest::mouseClick(control<QCheckBox>(board, "showAnswersBox"), Qt::LeftButton);
        QVERIFY(control<Label>(board, "explanationLabel")->text().startsWith(QStringLiteral("  【正确答案：C】 ")));
        QCOMPARE(rowColour(board, 2), bgrColour(exam.state.colours.DDcolor));
        clickRow(board, 2);
        // Closing the window now goes back to the sheet, like 交卷.
        board->close();
        QCOMPARE(exam.state.givenAnswers[2], QStringLiteral("3"));
        QCOMPARE(windows<ExamBoard>().size(), 1);
        sheet = only<ResultSheet>();
        QCOMPARE(items(sheet)[1], QStringLiteral("2√"));
        QCOMPARE(control<Label>(sheet, "rightCountLabel")->text(), QStringLiteral("5"));
        QCOMPARE(control<Label>(sheet, "scoreLabel")->text(), QStringLiteral("6.5"));
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:00:03"));
        QCOMPARE(exam.counters("selnum"), (QList<int>{2, 2, 2, 2, 2, 2}));
        QCOMPARE(exam.counters("rightnum"), (QList<int>{2, 1, 2, 1, 2, 2}));

        // Not all right: asked first; Cancel stays, OK scores the corrected answers.
        exam.fakes.messages.answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
        control<QPushButton>(sheet, "endButton")->click();
        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QCOMPARE(exam.fakes.messages.shown[0].text,
                 QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。"));
        QCOMPARE(exam.fakes.messages.shown[0].buttons, MessageButtons::OkCancel);
        QVERIFY(sheet->isVisible());
        QVERIFY(exam.scoreRows().isEmpty());
        control<QPushButton>(sheet, "endButton")->click();
        QCOMPARE(exam.scoreRows(),
                 (QList<QVariantList>{{QStringLiteral("全真模拟"), 6.5, 8.5, 6, 6, QStringLiteral("0:00:03")}}));
        QVERIFY(windows<ExamBoard>().isEmpty());
        QVERIFY(windows<ResultSheet>().isEmpty());
        QCOMPARE(exam.navigator.asked.last(), Screen::MainBoard);
        QVERIFY(!exam.state.bankDb && !exam.state.sessionRs);
        QVERIFY(!exam.state.examSubmitted);
        QCOMPARE(exam.state.score, 0.0f);
    }

    void allRightEndsWithOneHundred() {
        Exam exam({{1, 1, QStringLiteral("2")}, {2, 3, QStringLiteral("1")}});
        exam.state.rule(QuestionType::Single).points = 3;
        exam.state.rule(QuestionType::Judge).points = 4;
        exam.state.rebranded = true;
        ExamBoard* board = exam.start();
        clickRow(board, 1);
        control<QPushButton>(board, "nextButton")->click();
        clickRow(board, 0);
        board->tick();
        control<QPushButton>(board, "handInButton")->click();
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(control<Label>(sheet, "shopLink")->isHidden() && control<Label>(sheet, "updateLink")->isHidden() &&
                control<Label>(sheet, "contactLink")->isHidden());
        control<QPushButton>(sheet, "endButton")->click();
        QVERIFY(exam.fakes.messages.shown.isEmpty());
        QCOMPARE(exam.scoreRows(),
                 (QList<QVariantList>{{QStringLiteral("全真模拟"), 7.0, 100.0, 2, 2, QStringLiteral("0:00:01")}}));
    }

    void closingBeforeHandInHandsIn() {
        Exam exam({{1, 1, QStringLiteral("1")}, {2, 1, QStringLiteral("2")}, {3, 1, QStringLiteral("3")}}, 30, 20);
        exam.state.isMockExam = false;
        ExamBoard* board = exam.start();
        clickRow(board, 0);
        exam.ticks(board, 65);
        board->close();
        QVERIFY(windows<ExamBoard>().isEmpty());
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(exam.state.score, 33.0f); // one of three right
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:01:05"));

        QCOMPARE(exam.fakes.messages.shown.size(), 1); // the close box asked first
        QCOMPARE(exam.fakes.messages.shown[0].text, QStringLiteral("您还有2题未作答，确定交卷吗？"));

        // Closing the sheet is 结束考试: with answers still wrong it asks; 取消 stays.
        exam.fakes.messages.answers = {MessageAnswer::Cancel};
        QVERIFY(!sheet->close());
        QVERIFY(sheet->isVisible());
        QCOMPARE(exam.fakes.messages.shown.last().buttons, MessageButtons::OkCancel);

        // A question opens a fresh board there: its time is over, and it hands in without scoring again.
        clickQuestion(sheet, 2);
        board = only<ExamBoard>();
        QVERIFY(board && board->isVisible());
        QCOMPARE(exam.state.currentPos, 3);
        QVERIFY(!board->handInPressed());
        QVERIFY(control<QPushButton>(board, "handInButton")->isEnabled());
        QVERIFY(!control<QCheckBox>(board, "showAnswersBox")->isHidden());
        QCOMPARE(control<Label>(board, "countdownLabel")->text(), QStringLiteral("已交卷"));
        exam.ticks(board, 5);
        QCOMPARE(board->remainingSeconds(), 30 * 60); // no countdown runs on it
        clickRow(board, 2);
        board->close();
        sheet = only<ResultSheet>();
        QCOMPARE(control<Label>(sheet, "rightCountLabel")->text(), QStringLiteral("2"));
        QCOMPARE(exam.state.score, 33.0f);
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:01:05"));
        QCOMPARE(exam.counters("selnum"), (QList<int>{2, 1, 1}));

        // 确定 ends the exam as 结束考试 does: the score row is written once.
        exam.fakes.messages.answers = {MessageAnswer::Ok};
        QVERIFY(sheet->close());
        QCOMPARE(exam.scoreRows().size(), 1);
        QVERIFY(windows<ExamBoard>().isEmpty());
        QCOMPARE(exam.navigator.asked.last(), Screen::MainBoard);
    }

    void aHistoryThatCannotBeWrittenIsSaid() {
        Exam exam({{1, 1, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        exam.state.bankDb->execute(QStringLiteral("PRAGMA query_only=1"));
        board->handIn();
        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QVERIFY(exam.fakes.messages.shown[0].text.contains(QStringLiteral("本次考试的做题记录没有保存")));
        QVERIFY(exam.state.examSubmitted);
        QVERIFY(only<ResultSheet>()->isVisible());
    }
};

QTEST_MAIN(TestResultSheet)
#include "test_result_sheet.moc"
