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

    // The close box is a hand-in too: it asks first, even with every question
    // answered; 否 keeps the exam open on the question it was on.
    void theCloseBoxAsksBeforeHandingIn_data() {
        QTest::addColumn<bool>("allAnswered");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QString>("question");
        const QString some = QStringLiteral("您还有1题未作答，确定交卷吗？");
        const QString plain = QStringLiteral("确定交卷吗？");
        QTest::newRow("unanswered, yes") << false << MessageAnswer::Yes << some;
        QTest::newRow("unanswered, no") << false << MessageAnswer::No << some;
        QTest::newRow("all answered, yes") << true << MessageAnswer::Yes << plain;
        QTest::newRow("all answered, no") << true << MessageAnswer::No << plain;
    }
    void theCloseBoxAsksBeforeHandingIn() {
        QFETCH(bool, allAnswered);
        QFETCH(MessageAnswer, answer);
        QFETCH(QString, question);
        ExamFixture exam({1, 1});
        exam.ticks(5);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        if (allAnswered) {
            exam.choose(0);
            control<QPushButton>(exam.board.get(), "previousButton")->click();
        }
        exam.choose(1); // the question on screen answered there, not yet left
        const int shown = allAnswered ? 1 : 2;
        exam.fakes.messages.answers = {answer};
        const bool closed = exam.board->close();

        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QCOMPARE(exam.fakes.messages.shown.first().text, question);
        QCOMPARE(exam.fakes.messages.shown.first().buttons, MessageButtons::YesNo);
        const bool yes = answer == MessageAnswer::Yes;
        QCOMPARE(closed, yes);
        QCOMPARE(exam.handedIn(), yes);
        QCOMPARE(exam.state.examSubmitted, yes);
        QCOMPARE(exam.board->isVisible(), !yes);
        QCOMPARE(exam.state.givenAnswers[shown], QStringLiteral("2"));
        if (!yes) {
            QCOMPARE(exam.state.currentPos, shown); // where it was
            exam.ticks(1);
            QCOMPARE(exam.board->remainingSeconds(), 10 * 60 - 6); // the exam goes on
        }
    }

    // The exam's time ends at the hand-in: the countdown stops, the time used
    // is what had passed, and coming back from the result sheet changes neither.
    void theCountdownStopsAtHandIn() {
        ExamFixture exam({1, 1}, 3);
        exam.board->show();
        control<QTimer>(exam.board.get(), "countdownTimer")->start();
        exam.ticks(75);
        exam.choose(0);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        exam.choose(0);
        control<QPushButton>(exam.board.get(), "handInButton")->click();
        QVERIFY(exam.handedIn());
        QVERIFY(!control<QTimer>(exam.board.get(), "countdownTimer")->isActive());
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:01:15"));
        QCOMPARE(control<Label>(exam.board.get(), "countdownLabel")->text(), QStringLiteral("已交卷"));
        // Back on the board for review: no countdown, no time-up, 交卷 goes back to the sheet.
        exam.board->show();
        QVERIFY(!control<QTimer>(exam.board.get(), "countdownTimer")->isActive());
        control<QPushButton>(exam.board.get(), "handInButton")->click();
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:01:15"));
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
