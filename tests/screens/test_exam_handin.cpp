// Handing in on the exam board: the question before handing in with questions
// unanswered, time-up without it, and the warning as the time runs short.
#include "exam_board_fixture.h"

#include "screens/exam/answer_sheet.h"

using namespace quillon;
using namespace quillon::test;

class TestExamHandIn : public QObject {
    Q_OBJECT
private slots:
    void unansweredQuestionsAreAskedAbout_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("handedIn");
        QTest::newRow("yes hands in") << MessageAnswer::Yes << true;
        QTest::newRow("no goes to the first unanswered") << MessageAnswer::No << false;
    }
    void unansweredQuestionsAreAskedAbout() {
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, handedIn);
        ExamFixture exam({1, 1, 1, 1, 1});
        exam.ticks(1);
        exam.choose(0);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        control<QPushButton>(exam.board.get(), "nextButton")->click(); // 2 left unanswered
        exam.choose(1);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        control<QPushButton>(exam.board.get(), "nextButton")->click(); // 4 left unanswered
        exam.choose(2); // 5 chosen on screen, not yet left: it counts as answered
        exam.fakes.messages.answers = {answer};
        control<QPushButton>(exam.board.get(), "handInButton")->click();

        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        const ShownMessage& asked = exam.fakes.messages.shown.first();
        QCOMPARE(asked.text, QStringLiteral("您还有2题未作答，确定交卷吗？"));
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QCOMPARE(exam.handedIn(), handedIn);
        QCOMPARE(exam.state.examSubmitted, handedIn);
        QCOMPARE(exam.state.givenAnswers[5], QStringLiteral("3"));
        if (handedIn) {
            // Back from the result sheet, 交卷 returns there without asking again.
            exam.board->show();
            control<QPushButton>(exam.board.get(), "handInButton")->click();
            QCOMPARE(exam.fakes.messages.shown.size(), 1);
        } else {
            QCOMPARE(exam.state.currentPos, 2);
            QVERIFY(control<AnswerSheet>(exam.board.get(), "answerSheet")->number(2)->current);
            QVERIFY(exam.board->isVisible());
        }
    }

    void everythingAnsweredHandsInWithoutAsking() {
        ExamFixture exam({1, 3});
        exam.ticks(1);
        exam.choose(0);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        exam.choose(1);
        control<QPushButton>(exam.board.get(), "handInButton")->click();
        QVERIFY(exam.handedIn());
        QVERIFY(exam.fakes.messages.shown.isEmpty());
    }

    void timeUpHandsInWithoutAsking() {
        ExamFixture exam({1, 1}, 3);
        exam.ticks(3 * 60);
        QVERIFY(exam.handedIn());
        QVERIFY(exam.state.examSubmitted);
        QCOMPARE(exam.yesNoQuestions(), 0);
    }

    void warningComesAtTheSetTime_data() {
        QTest::addColumn<int>("warnMinutes");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("warning"); // empty: none shown
        // A 10-minute exam.
        QTest::newRow("a second before") << 5 << 299 << QString();
        QTest::newRow("at five minutes left") << 5 << 300 << QStringLiteral("距考试结束还有5分钟");
        QTest::newRow("a begun minute counts whole") << 5 << 361 << QStringLiteral("距考试结束还有4分钟");
        QTest::newRow("in the last minute") << 5 << 590 << QStringLiteral("距考试结束还有1分钟");
        QTest::newRow("switched off") << 0 << 599 << QString();
    }
    void warningComesAtTheSetTime() {
        QFETCH(int, warnMinutes);
        QFETCH(int, ticks);
        QFETCH(QString, warning);
        ExamFixture exam({1, 1}, 10, warnMinutes);
        ExamBoard* board = exam.board.get();
        control<QPushButton>(board, "nextButton")->setFocus();
        exam.ticks(ticks);

        QCOMPARE(control<Label>(board, "timeWarningLabel")->isVisible(), !warning.isEmpty());
        if (!warning.isEmpty())
            QCOMPARE(control<Label>(board, "timeWarningLabel")->text(), warning);
        const quint32 countdown = warning.isEmpty() ? static_cast<quint32>(exam.state.colours.ColorDz) : kRed;
        QCOMPARE(control<Label>(board, "countdownLabel")->palette().color(QPalette::WindowText), bgrColour(countdown));
        // Never a box, never the focus taken.
        QVERIFY(exam.fakes.messages.shown.isEmpty());
        QCOMPARE(board->focusWidget(), control<QPushButton>(board, "nextButton"));
        // A colour scheme applied again keeps the warning's red.
        board->applyColours();
        QCOMPARE(control<Label>(board, "countdownLabel")->palette().color(QPalette::WindowText), bgrColour(countdown));
    }
};

QTEST_MAIN(TestExamHandIn)
#include "test_exam_handin.moc"
