// The exam board: countdown and the hand-in button, answers as the learner
// leaves a question, keys, page turns, pictures, text size and long texts.
#include "exam_fixture.h"

#include "screens/common/calculator_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

using namespace quillon;
using namespace quillon::test;

class TestExamBoard : public QObject {
    Q_OBJECT
private slots:
    void handInOpensAfterTheWaitingTime_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("submitAfter");
        QTest::addColumn<int>("firstEnabledTick"); // 0: never
        QTest::newRow("at once") << 5 << 0 << 1;
        QTest::newRow("after two minutes") << 5 << 2 << 121;
        QTest::newRow("waiting the whole exam") << 5 << 5 << 0;
    }
    void handInOpensAfterTheWaitingTime() {
        QFETCH(int, minutes);
        QFETCH(int, submitAfter);
        QFETCH(int, firstEnabledTick);
        Exam exam({{1, 1, QStringLiteral("1")}}, minutes, submitAfter);
        ExamBoard* board = exam.start();
        QVERIFY(board);
        QVERIFY(!control<QPushButton>(board, "handInButton")->isEnabled());
        for (int tick = 1; tick < minutes * 60; ++tick) {
            board->tick();
            QCOMPARE(control<QPushButton>(board, "handInButton")->isEnabled(),
                     firstEnabledTick > 0 && tick >= firstEnabledTick);
        }
        QVERIFY(!only<ResultSheet>());
        board->tick(); // time-up hands in by itself
        QVERIFY(only<ResultSheet>());
    }

    void timeUpHandsInWithTheTimeUsed_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("timeUsed");
        // Time-up comes as the last second ends: the whole time was used.
        QTest::newRow("two hours") << 120 << QStringLiteral("剩余时间 1:59:59") << QStringLiteral("2:00:00");
        // Longer than a 16-bit count of seconds holds.
        QTest::newRow("999 minutes") << 999 << QStringLiteral("剩余时间 16:38:59") << QStringLiteral("16:39:00");
    }
    void timeUpHandsInWithTheTimeUsed() {
        QFETCH(int, minutes);
        QFETCH(QString, firstText);
        QFETCH(QString, timeUsed);
        Exam exam({{1, 1, QStringLiteral("1")}, {2, 3, QStringLiteral("2")}}, minutes, 10);
        ExamBoard* board = exam.start();
        board->tick();
        QCOMPARE(control<Label>(board, "countdownLabel")->text(), firstText);
        exam.ticks(board, minutes * 60 - 2);
        QCOMPARE(control<Label>(board, "countdownLabel")->text(), QStringLiteral("剩余时间 0:00:01"));
        QVERIFY(control<QTimer>(board, "countdownTimer")->isActive());
        board->tick();
        QCOMPARE(control<Label>(board, "countdownLabel")->text(), QStringLiteral("时间到！"));
        QVERIFY(!control<QTimer>(board, "countdownTimer")->isActive());
        QCOMPARE(exam.state.timeUsedText, timeUsed);
        QVERIFY(exam.state.examSubmitted);
        QVERIFY(board->isHidden());
        QVERIFY(only<ResultSheet>()->isVisible());
    }

    void answersAreRecordedOnLeavingAQuestion() {
        Exam exam({{1, 1, QStringLiteral("5"), QStringLiteral("五")},
                   {2, 2, QStringLiteral("134")},
                   {3, 3, QStringLiteral("1")},
                   {4, 5, QStringLiteral("12")},
                   {5, 6, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        const AnswerCodes& given = exam.state.givenAnswers;

        // Single: option E, then the mark alone stores nothing yet.
        QVERIFY(control<QRadioButton>(board, "optionButtons", 4)->isVisibleTo(board));
        clickRow(board, 4);
        QCOMPARE(rowColour(board, 4), bgrColour(exam.state.colours.YXcolor));
        QTest::mouseClick(control<QCheckBox>(board, "markBox"), Qt::LeftButton);
        QCOMPARE(given[1], QString());
        control<QPushButton>(board, "nextButton")->click();
        QCOMPARE(given[1], QStringLiteral("5"));

        // Multiple: ticked as C, A, D.
        for (int k : {2, 0, 3})
            clickRow(board, k);
        control<QPushButton>(board, "nextButton")->click();
        QCOMPARE(given[2], QStringLiteral("134"));

        // Judge left alone: the E chosen two questions ago is not carried over.
        QCOMPARE(control<Label>(board, "optionRows", 0)->text(), QStringLiteral("A、正确"));
        QVERIFY(control<Label>(board, "optionRows", 2)->isHidden());
        control<QPushButton>(board, "nextButton")->click();
        QCOMPARE(given[3], QString());

        // Indefinite choice: tick boxes with the option texts.
        QVERIFY(control<Label>(board, "headerLabel")
                    ->text()
                    .startsWith(QStringLiteral("不定项选择题 (试题号4，已做0次，做对0次)")));
        QVERIFY(control<QCheckBox>(board, "optionBoxes", 0)->isVisibleTo(board) &&
                !control<QRadioButton>(board, "optionButtons", 0)->isVisibleTo(board));
        QCOMPARE(control<Label>(board, "optionRows", 1)->text(), QStringLiteral("B、b"));
        clickRow(board, 1);
        clickRow(board, 0);
        control<QPushButton>(board, "nextButton")->click();
        QCOMPARE(given[4], QStringLiteral("12"));

        // Case: self-assessed, lower on the board; 下一题 on the last stays there.
        QCOMPARE(control<Label>(board, "optionRows", 1)->text(), QStringLiteral("B、不会"));
        QVERIFY(rowPlace(board, 0).y() > twipsToPixels(5610)); // below where row C of a choice stands
        clickRow(board, 1);
        control<QPushButton>(board, "nextButton")->click();
        QCOMPARE(given[5], QStringLiteral("2"));
        QCOMPARE(exam.state.currentPos, 5);

        // Back on the multiple choice: shown as chosen; clearing every box stores an empty answer.
        control<QPushButton>(board, "previousButton")->click();
        control<QPushButton>(board, "previousButton")->click();
        control<QPushButton>(board, "previousButton")->click();
        QCOMPARE(exam.state.currentPos, 2);
        for (int k : {0, 2, 3}) {
            QVERIFY(control<QCheckBox>(board, "optionBoxes", k)->isChecked());
            QCOMPARE(rowColour(board, k), bgrColour(exam.state.colours.YXcolor));
            QTest::mouseClick(control<QCheckBox>(board, "optionBoxes", k), Qt::LeftButton);
        }
        QCOMPARE(rowColour(board, 0), bgrColour(exam.state.colours.TBcolor));
        control<QPushButton>(board, "firstButton")->click();
        QCOMPARE(given[2], QString());
        // The mark went straight into the bank.
        QCOMPARE(exam.counters("bz"), (QList<int>{1, 0, 0, 0, 0}));
        QVERIFY(control<QCheckBox>(board, "markBox")->isChecked());
    }

    void aTypeTheBoardDoesNotKnowShowsNoChoices() {
        Exam exam({{1, 1, QStringLiteral("3")}, {2, 4, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        clickRow(board, 2);
        control<QPushButton>(board, "nextButton")->click();
        QVERIFY(control<Label>(board, "headerLabel")->text().startsWith(QStringLiteral("其他题型 (试题号2")));
        for (int k = 0; k < 5; ++k)
            QVERIFY(control<Label>(board, "optionRows", k)->isHidden() &&
                    control<QRadioButton>(board, "optionButtons", k)->isHidden());
        QTest::keyClick(board, Qt::Key_C);
        control<QPushButton>(board, "previousButton")->click();
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("3"));
        QCOMPARE(exam.state.givenAnswers[2], QString());
    }

    void keysAnswerAndMove() {
        Exam exam({{1, 1, QStringLiteral("2")}, {2, 2, QStringLiteral("13")}, {3, 3, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        QTest::keyClick(board, Qt::Key_Left);
        QCOMPARE(exam.state.currentPos, 1);
        QTest::keyClick(board, Qt::Key_2);
        // Choosing puts the focus on 下一题, whose arrow keys would otherwise move the focus.
        QTest::keyClick(control<QPushButton>(board, "nextButton"), Qt::Key_Right);
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("2"));
        QCOMPARE(exam.state.currentPos, 2);
        QTest::keyClick(board, Qt::Key_C);
        QTest::keyClick(control<QPushButton>(board, "nextButton"), Qt::Key_A);
        QTest::keyClick(control<QPushButton>(board, "nextButton"), Qt::Key_End);
        QCOMPARE(exam.state.givenAnswers[2], QStringLiteral("13"));
        QCOMPARE(exam.state.currentPos, 3);
        QTest::keyClick(board, Qt::Key_E); // no third option on a judge question
        QTest::keyClick(control<QPushButton>(board, "previousButton"), Qt::Key_Home);
        QCOMPARE(exam.state.givenAnswers[3], QString());
        QCOMPARE(exam.state.currentPos, 1);
    }

    void autoTurnWaitsLongerForTicks() {
        Exam exam({{1, 3, QStringLiteral("1")}, {2, 2, QStringLiteral("12")}, {3, 1, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        QTest::mouseClick(control<QCheckBox>(board, "autoTurnBox"), Qt::LeftButton);
        clickRow(board, 0);
        QVERIFY(control<QTimer>(board, "pageTurnTimer")->isActive());
        QCOMPARE(control<QTimer>(board, "pageTurnTimer")->interval(), 500);
        board->turnPage();
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("1"));
        clickRow(board, 1);
        QCOMPARE(control<QTimer>(board, "pageTurnTimer")->interval(), 2000);
        // Ticking the box itself never turns the page.
        control<QTimer>(board, "pageTurnTimer")->stop();
        QTest::mouseClick(control<QCheckBox>(board, "optionBoxes", 0), Qt::LeftButton);
        QVERIFY(!control<QTimer>(board, "pageTurnTimer")->isActive());
    }

    void picturesPlacementAndTextSize() {
        Exam exam({{1, 1, QStringLiteral("1")}, {2, 6, QStringLiteral("1")}});
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        exam.state.bankDb->execute(QStringLiteral("update q set pic=? where id=2"), {png});
        ExamBoard* board = exam.start();
        QVERIFY(control<PicturePane>(board, "picturePane")->isHidden());
        QCOMPARE(control<Label>(board, "studioLabel")->text(), QStringLiteral("工作室"));
        const int shortPane = control<PicturePane>(board, "picturePane")->height();
        control<QPushButton>(board, "nextButton")->click();
        QVERIFY(control<PicturePane>(board, "picturePane")->isVisibleTo(board));
        QCOMPARE(control<PicturePane>(board, "picturePane")->document(), png);
        QVERIFY(control<PicturePane>(board, "picturePane")->height() > 2 * shortPane);
        // A larger window keeps the case question's placement, stretched.
        board->resize(board->width() * 2, board->height());
        QCOMPARE(rowPlace(board, 0).x(), 2 * twipsToPixels(600));
        QVERIFY(rowPlace(board, 0).y() > twipsToPixels(5610));
        emit control<QComboBox>(board, "textSizeBox")
            ->activated(static_cast<int>(control<QComboBox>(board, "textSizeBox")->findText(QStringLiteral("24"))));
        QTest::mouseClick(control<QCheckBox>(board, "boldBox"), Qt::LeftButton);
        for (QLabel* text : {static_cast<QLabel*>(control<Label>(board, "questionLabel")),
                             static_cast<QLabel*>(control<Label>(board, "optionRows", 4))}) {
            QCOMPARE(text->font().pointSizeF(), 24.0);
            QVERIFY(text->font().bold());
        }
        QCOMPARE(control<Label>(board, "headerLabel")->font().pointSizeF(), 12.0);
    }

    void aLongCaseTextScrollsInItsPlace() {
        Exam exam({{1, 5, QStringLiteral("12")}});
        exam.state.questionKey = textKey();
        const QString caseText =
            QStringLiteral("【案例】") +
            QString(QStringLiteral("甲公司与乙公司签订买卖合同，约定货款分期支付。")).repeated(30) +
            QStringLiteral("要求：根据上述资料，回答下列问题。");
        exam.state.bankDb->execute(QStringLiteral("update q set tm=?"), {EncodeText(caseText, exam.state.questionKey)});
        ExamBoard* board = exam.start();
        QVERIFY(control<Label>(board, "questionLabel")
                    ->text()
                    .endsWith(QStringLiteral("要求：根据上述资料，回答下列问题。")));
        // The whole text is laid out below the area's top and can be scrolled to, not cut off.
        QCOMPARE(control<Label>(board, "questionLabel")->parentWidget(),
                 control<QScrollArea>(board, "questionArea")->viewport());
        QVERIFY(control<Label>(board, "questionLabel")
                    ->heightForWidth(control<QScrollArea>(board, "questionArea")->viewport()->width()) >
                control<QScrollArea>(board, "questionArea")->viewport()->height());
        QVERIFY(control<QScrollArea>(board, "questionArea")->verticalScrollBar()->maximum() > 0);
    }

    void titleNamesTheSubject() {
        Exam exam({{1, 1, QStringLiteral("1")}});
        exam.state.subjectName = QStringLiteral("经济法基础");
        ExamBoard* board = exam.start();
        QVERIFY(board->windowTitle().startsWith(QStringLiteral("经济法基础  模拟试卷全真模拟——共1题")));
    }

    // The board's own calculator: above the board, keys of its own while it
    // is active, and the board's answer keys back once it is closed.
    void calculatorStandsAboveTheBoardAndGivesTheKeysBack() {
        Exam exam({{1, 1, QStringLiteral("1")}, {2, 1, QStringLiteral("2")}});
        ExamBoard* board = exam.start();
        QTest::mouseClick(control<Label>(board, "calculatorPicture"), Qt::LeftButton);
        auto* calculator = board->findChild<CalculatorWindow*>();
        QVERIFY(calculator);
        QVERIFY(calculator->isVisible());
        QVERIFY(calculator->isWindow());
        QCOMPARE(calculator->parentWidget(), board);
        QVERIFY(calculator->windowFlags().testFlag(Qt::Tool));
        for (const int key : {Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_3, Qt::Key_Enter})
            QTest::keyClick(calculator, static_cast<Qt::Key>(key), Qt::KeypadModifier);
        QCOMPARE(calculator->display(), QStringLiteral("36"));
        QCOMPARE(exam.state.currentPos, 1); // the digits went to the calculator, not to the board
        QVERIFY(exam.fakes.messages.shown.isEmpty());

        calculator->close();
        QVERIFY(!calculator->isVisible());
        QTest::keyClick(board, Qt::Key_Right);
        QCOMPARE(exam.state.currentPos, 2);
        // Opened again, it keeps its figures, and it is still the one window.
        board->startCalculator();
        QCOMPARE(board->findChildren<CalculatorWindow*>().size(), 1);
        QCOMPARE(calculator->display(), QStringLiteral("36"));
    }

    // Time-up while a box of the board waits: the hand-in waits for the box.
    void timeUpWaitsForAnOpenBox() {
        Exam exam({{1, 1, QStringLiteral("1")}}, 1);
        ExamBoard* board = exam.start();
        exam.ticks(board, 59);
        exam.fakes.messages.answers = {MessageAnswer::No};
        exam.fakes.messages.whileOpen = [&] {
            board->tick();
            QVERIFY(!exam.state.examSubmitted);
            QVERIFY(board->isVisible());
        };
        board->askToHandIn(); // one question unanswered: it asks
        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QVERIFY(!exam.state.examSubmitted);
        board->tick();
        QVERIFY(exam.state.examSubmitted);
        QVERIFY(only<ResultSheet>()->isVisible());
    }

    // A journal entry of four lines shows whole, at any text size.
    void aLongOptionIsNeverCutOff_data() {
        QTest::addColumn<QString>("points");
        QTest::newRow("12") << QStringLiteral("12");
        QTest::newRow("24") << QStringLiteral("24");
    }
    void aLongOptionIsNeverCutOff() {
        QFETCH(QString, points);
        const QString entry = QStringLiteral("借：银行存款 113000\n  贷：主营业务收入 100000\n"
                                             "      应交税费——应交增值税（销项税额） 13000\n（附：发票一张）");
        Exam exam({{1, 1, QStringLiteral("1"), QString(), entry}});
        ExamBoard* board = exam.start();
        emit control<QComboBox>(board, "textSizeBox")
            ->activated(static_cast<int>(control<QComboBox>(board, "textSizeBox")->findText(points)));
        const QLabel* a = control<Label>(board, "optionRows", 0);
        QVERIFY(a->text().contains(QStringLiteral("\n  贷：")));
        QVERIFY(a->height() >= a->heightForWidth(a->width()));
        QVERIFY(a->height() >= 4 * a->fontMetrics().lineSpacing());
        for (int k = 1; k < 4; ++k)
            QVERIFY(control<Label>(board, "optionRows", k)->y() >=
                    control<Label>(board, "optionRows", k - 1)->geometry().bottom());
    }
};

QTEST_MAIN(TestExamBoard)
#include "test_exam_board.moc"
