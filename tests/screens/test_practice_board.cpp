// The practice boards: answer marks and history counters, the rate, the
// dialogues at the end of the list and at hand-in, redo passes, the score row,
// pictures and layouts, countdowns, keys, links and a bank that cannot be written.
#include "practice_fixture.h"

#include "screens/common/calculator_window.h"

using namespace quillon;
using namespace quillon::test;

class TestPracticeBoard : public QObject {
    Q_OBJECT
private slots:
    void rateAndTimeTexts() {
        QCOMPARE(practiceRateOf(29, 100), 29);
        QCOMPARE(practiceRateOf(0, 5), 0);
        QCOMPARE(practiceRateOf(7, 7), 100);
        QCOMPARE(practiceRateOf(1, 3), 33);
        QCOMPARE(elapsedTimeText(0), QStringLiteral("0:00:00"));
        QCOMPARE(elapsedTimeText(307), QStringLiteral("0:05:07"));
        QCOMPARE(elapsedTimeText(100000), QStringLiteral("27:46:40"));
    }

    void theClockCountsPastTheOldLimit() {
        Practice p({{.id = 1, .tx = 1}});
        PracticeBoardBase* b = p.board();
        for (int second = 0; second <= 32767; ++second)
            b->tickClock();
        QCOMPARE(control<Label>(b, "clockLabel")->text(), QStringLiteral("已用时间 9:06:08"));
    }

    void firstAnswerCountsOnceAndRepeatsAreSilent() {
        Practice p({{.id = 1,
                     .tx = 1,
                     .da = QStringLiteral("2"),
                     .jx = QStringLiteral("解析一"),
                     .zsd = QStringLiteral("考点一")},
                    {.id = 2, .tx = 1}});
        PracticeBoardBase* b = p.board();
        QVERIFY(qobject_cast<CompactPracticeBoard*>(b));
        QCOMPARE(b->windowTitle(), QStringLiteral("经济法基础——共2题  测试工作室  机号：study-pc"));
        QCOMPARE(control<Label>(b, "headerLabel")->text(), QStringLiteral("单项选择题 (试题号1，已做0次，做对0次)"));
        QCOMPARE(control<Label>(b, "questionLabel")->text(), QStringLiteral("1、第1题题干"));
        QCOMPARE(rowText(b, 1), QStringLiteral("B、b"));
        QVERIFY(control<Label>(b, "optionRows", 4)->isHidden());
        control<QCheckBox>(b, "soundBox")->setChecked(true);

        b->clickOptionRow(0); // wrong
        QVERIFY(control<Label>(b, "wrongMark")->isVisible());
        QCOMPARE(p.fakes.sounds.played, QStringList{p.program.folder() + QStringLiteral("/data/mc1.wav")});
        QCOMPARE(control<Label>(b, "explanationLabel")->text(),
                 QStringLiteral("  【正确答案：B】 解析一\n考点：考点一"));
        QCOMPARE(control<Label>(b, "rateLabel")->text(), QStringLiteral("首正率：0%"));
        QCOMPARE(p.stored(1, "selnum").toInt(), 2); // stored at once

        b->clickOptionRow(1); // right, but no longer the first answer
        QVERIFY(control<Label>(b, "rightMark")->isVisible());
        QVERIFY(!control<Label>(b, "wrongMark")->isVisible());
        QCOMPARE(p.state.givenAnswers[1], QStringLiteral("2"));
        QCOMPARE(p.fakes.sounds.played.size(), 1);
        QCOMPARE(p.state.firstTryCount, 1);
        QCOMPARE(p.state.firstRightCount, 0);
        QCOMPARE(p.state.answeredCount, 1);
        QCOMPARE(p.stored(1, "selnum").toInt(), 2);
        QCOMPARE(p.stored(1, "rightnum").toInt(), 1);
        QVERIFY(p.inRedo(1));

        b->next();
        QCOMPARE(control<Label>(b, "explanationLabel")->text(), QString());
        b->clickOptionRow(0); // right at the first try: no explanation, so only the letters
        QCOMPARE(control<Label>(b, "explanationLabel")->text(), QStringLiteral("  【正确答案：A】 "));
        QVERIFY(!p.inRedo(2));
        QCOMPARE(p.stored(2, "rightnum").toInt(), 2);
        QCOMPARE(control<Label>(b, "rateLabel")->text(), QStringLiteral("首正率：50%"));
        // Coming back redraws the stored answer without counting it.
        b->previous();
        QVERIFY(control<QRadioButton>(b, "optionButtons", 1)->isChecked());
        QVERIFY(control<Label>(b, "rightMark")->isVisible());
        QCOMPARE(p.state.firstTryCount, 2);
        QCOMPARE(p.state.answeredCount, 2);
        QCOMPARE(control<Label>(b, "headerLabel")->text(), QStringLiteral("单项选择题 (试题号1，已做1次，做对0次)"));
        b->previous(); // at the first question it stays there
        QCOMPARE(p.state.sessionRs->absolutePosition(), 1);
    }

    void confirmingAMultipleAnswer() {
        Practice p({{.id = 1, .tx = 2, .da = QStringLiteral("13")}, {.id = 2, .tx = 3}});
        PracticeBoardBase* b = p.board();
        control<QCheckBox>(b, "soundBox")->setChecked(true);
        QVERIFY(control<QPushButton>(b, "confirmButton")->isVisible());
        QVERIFY(control<QCheckBox>(b, "optionBoxes", 0)->isVisible());
        QVERIFY(!control<QRadioButton>(b, "optionButtons", 0)->isVisible());

        b->confirm(); // nothing ticked: a wrong first answer that leaves the question unanswered
        QVERIFY(control<Label>(b, "wrongMark")->isVisible());
        QCOMPARE(p.state.givenAnswers[1], QString());
        QCOMPARE(p.state.firstTryCount, 1);
        QCOMPARE(p.stored(1, "selnum").toInt(), 2);
        QCOMPARE(control<Label>(b, "explanationLabel")->text(), QStringLiteral("  【正确答案：AC】 "));
        b->confirm(); // still unanswered, so it counts again
        QCOMPARE(p.state.firstTryCount, 2);
        QCOMPARE(p.stored(1, "selnum").toInt(), 3);

        b->clickOptionRow(0);
        b->clickOptionRow(2);
        QVERIFY(control<QCheckBox>(b, "optionBoxes", 2)->isChecked());
        b->confirm();
        QVERIFY(control<Label>(b, "rightMark")->isVisible());
        QCOMPARE(p.state.givenAnswers[1], QStringLiteral("13"));
        QCOMPARE(p.state.firstRightCount, 1);
        QCOMPARE(p.stored(1, "rightnum").toInt(), 2);
        QVERIFY(!p.inRedo(1));
        b->confirm(); // a repeated confirm sounds again and counts nothing
        QCOMPARE(p.fakes.sounds.played.size(), 4);
        QCOMPARE(p.fakes.sounds.played.last(), p.program.folder() + QStringLiteral("/data/mc2.wav"));
        QCOMPARE(p.state.firstTryCount, 3);
        QCOMPARE(p.state.answeredCount, 3);

        b->next(); // a judge question
        QVERIFY(!control<QPushButton>(b, "confirmButton")->isVisible());
        QCOMPARE(rowText(b, 0), QStringLiteral("A、正确"));
        QVERIFY(!control<Label>(b, "optionRows", 2)->isVisible());
        b->previous(); // the stored ticks come back
        QVERIFY(control<QCheckBox>(b, "optionBoxes", 0)->isChecked() &&
                control<QCheckBox>(b, "optionBoxes", 2)->isChecked() &&
                !control<QCheckBox>(b, "optionBoxes", 1)->isChecked());
    }

    void aRedoPassHoldsTheMissedQuestionsAndTheScoreCountsAllPasses() {
        Practice p({{.id = 1, .tx = 1}, {.id = 2, .tx = 1}, {.id = 3, .tx = 1}});
        QPointer<PracticeBoardBase> first = p.board();
        for (int second = 0; second < 100; ++second)
            first->tickClock();
        control<QCheckBox>(first, "pageTurnBox")->setChecked(true);
        first->chooseOption(0);
        first->next();
        first->chooseOption(1); // wrong
        first->next();
        first->chooseOption(0);
        first->next(); // past the end: redo? (yes)
        QCOMPARE(p.messages(), QStringList{QStringLiteral("是否错题重做？")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        PracticeBoardBase* second = p.board();
        QVERIFY(second->isVisible());
        QCOMPARE(second->windowTitle(), QStringLiteral("经济法基础——共3题  测试工作室  机号：study-pc"));
        QCOMPARE(control<Label>(second, "questionLabel")->text(), QStringLiteral("1、第2题题干"));
        QCOMPARE(second->elapsedSeconds(), 100);
        QVERIFY(control<QCheckBox>(second, "pageTurnBox")->isChecked());
        QCOMPARE(control<Label>(second, "rateLabel")->text(), QStringLiteral("首正率：66%"));
        QCOMPARE(p.state.sessionRs->recordCount(), 1);
        QVERIFY(p.scoreRows().isEmpty());

        second->chooseOption(0);
        second->next(); // every question right at a first try: congratulated, no question asked
        QCOMPARE(p.messages().last(), QStringLiteral("恭喜你，已全部正确！"));
        QCOMPARE(p.scoreRows().size(), 1);
        const QVariantList row = p.scoreRows().first();
        QCOMPARE(row[0].toString(), QStringLiteral("章节练习"));
        QCOMPARE(row[1].toInt(), 75); // 3 of 4 first answers
        QCOMPARE(row[2].toInt(), 4);
        QCOMPARE(row[3].toString(), QStringLiteral("0:01:40"));
        QCOMPARE(p.navigator.asked.count(Screen::MainBoard), 1);
        QVERIFY(!p.state.bankDb);
        QVERIFY(!p.state.sessionRs);
    }

    void handInAndClosingFinishExactlyOnce() {
        Practice p({{.id = 1, .tx = 1}, {.id = 2, .tx = 1}});
        PracticeBoardBase* b = p.board();
        p.fakes.messages.answers = {MessageAnswer::No};
        b->handIn();
        QCOMPARE(p.messages(), QStringList{QStringLiteral("还没有全部做完或做对，确认交卷？")});
        QVERIFY(b->isVisible());
        QVERIFY(p.scoreRows().isEmpty());
        b->handIn(); // yes
        QCOMPARE(p.scoreRows().size(), 1);
        QCOMPARE(p.scoreRows().first()[1].toInt(), 0);
        QCOMPARE(p.scoreRows().first()[3].toString(), QStringLiteral("0:00:00"));
        QVERIFY(!b->isVisible());
        b->close();
        b->finishPractice();
        QCOMPARE(p.scoreRows().size(), 1);
        QCOMPARE(p.navigator.asked.count(Screen::MainBoard), 1);

        // The window's close box asks as 交卷 does; 否 keeps the practice going.
        Practice q({{.id = 1, .tx = 1}});
        q.fakes.messages.answers = {MessageAnswer::No};
        QVERIFY(!q.board()->close());
        QVERIFY(q.board()->isVisible());
        QVERIFY(q.scoreRows().isEmpty());
        QVERIFY(q.board()->close()); // yes
        QCOMPARE(q.messages(), QStringList(2, QStringLiteral("还没有全部做完或做对，确认交卷？")));
        QCOMPARE(q.scoreRows().size(), 1);
        QCOMPARE(q.navigator.asked.count(Screen::MainBoard), 1);

        Practice r({{.id = 1, .tx = 1}, {.id = 2, .tx = 1}});
        r.fakes.messages.answers = {MessageAnswer::No};
        r.board()->next();
        r.board()->next(); // past the end: no redo
        QCOMPARE(r.messages(), QStringList{QStringLiteral("是否错题重做？")});
        QCOMPARE(r.scoreRows().size(), 1);
    }

    void theWideBoardShowsPicturesAndKeepsTheTallLayoutOnResize() {
        const QByteArray picture = [] {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
            return bytes;
        }();
        Practice p({{.id = 1, .tx = 5, .da = QStringLiteral("12"), .pic = picture},
                    {.id = 2, .tx = 6},
                    {.id = 3, .tx = 6, .pic = picture}});
        auto* b = qobject_cast<PracticeBoard*>(p.board());
        QVERIFY(b);
        QVERIFY(control<PicturePane>(b, "picturePane")->isVisible());
        QCOMPARE(control<PicturePane>(b, "picturePane")->document(), picture);
        QCOMPARE(control<Label>(b, "headerLabel")->text().left(6), QStringLiteral("不定项选择题"));
        QCOMPARE(control<BoardCanvas>(b, "canvas")->placeOf(control<Label>(b, "headerLabel")).top(), 2312.709);

        b->next(); // a case question without a picture: the studio title shows, the layout is tall
        QVERIFY(!control<PicturePane>(b, "picturePane")->isVisible());
        QVERIFY(control<Label>(b, "studioLabel")->isVisible());
        QCOMPARE(control<Label>(b, "studioLabel")->text(), QStringLiteral("测试工作室"));
        QCOMPARE(rowText(b, 1), QStringLiteral("B、不会"));
        const double tallTop = 5305.647;
        QCOMPARE(control<BoardCanvas>(b, "canvas")->placeOf(control<Label>(b, "headerLabel")).top(), tallTop);
        b->resize(b->width() * 2, b->height() * 2);
        QCOMPARE(control<Label>(b, "headerLabel")->y(), qRound(tallTop * b->height() / 10408));

        b->next(); // with a picture the question text stays in sight above it
        QVERIFY(control<PicturePane>(b, "picturePane")->isVisible());
        QVERIFY(control<QScrollArea>(b, "questionArea")->geometry().bottom() <
                control<PicturePane>(b, "picturePane")->geometry().top());

        b->previous(); // a case without a picture after one with: the text is back below the studio title
        QVERIFY(control<Label>(b, "studioLabel")->isVisible());
        QVERIFY(control<QScrollArea>(b, "questionArea")->geometry().top() >
                control<Label>(b, "studioLabel")->geometry().bottom());
        QCOMPARE(control<BoardCanvas>(b, "canvas")->placeOf(control<QScrollArea>(b, "questionArea")).top(),
                 2760 * 10408.0 / 10305);
        b->previous(); // back to the short layout
        QCOMPARE(control<BoardCanvas>(b, "canvas")->placeOf(control<Label>(b, "headerLabel")).top(), 2312.709);
        QVERIFY(control<QScrollArea>(b, "questionArea")->geometry().top() >
                control<PicturePane>(b, "picturePane")->geometry().bottom());
        QCOMPARE(control<PicturePane>(b, "picturePane")->document(), picture);
    }

    void keysAnswerAndNavigate() {
        Practice p({{.id = 1, .tx = 1, .da = QStringLiteral("2")}, {.id = 2, .tx = 2, .da = QStringLiteral("13")}});
        PracticeBoardBase* b = p.board();
        QApplication::setActiveWindow(b);
        QVERIFY(QTest::qWaitForWindowActive(b));
        QTest::keyClick(b, Qt::Key_B);
        QCOMPARE(p.state.givenAnswers[1], QStringLiteral("2"));
        QTest::keyClick(b, Qt::Key_Right);
        QCOMPARE(p.state.sessionRs->absolutePosition(), 2);
        QTest::keyClick(b, Qt::Key_1);
        QTest::keyClick(b, Qt::Key_C);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(p.state.givenAnswers[2], QStringLiteral("13"));
        QTest::keyClick(b, Qt::Key_Left);
        QCOMPARE(p.state.sessionRs->absolutePosition(), 1);
        QVERIFY(control<Label>(b, "optionRows", 0)->toolTip().contains(QStringLiteral("A")));
        QVERIFY(control<QPushButton>(b, "nextButton")->toolTip().contains(QStringLiteral("→")));
        // Digits typed into a seconds box stay there.
        control<QComboBox>(b, "pageTurnSeconds")->lineEdit()->setFocus();
        QTest::keyClick(control<QComboBox>(b, "pageTurnSeconds")->lineEdit(), Qt::Key_3);
        QCOMPARE(p.state.givenAnswers[1], QStringLiteral("2"));
    }

    void secondsBoxesKeepTheLastValidLength() {
        Practice p({{.id = 1, .tx = 1}, {.id = 2, .tx = 1}, {.id = 3, .tx = 1}});
        PracticeBoardBase* b = p.board();
        control<QCheckBox>(b, "pageTurnBox")->setChecked(true);
        const QList<QPair<QString, int>> cases = {{QStringLiteral("abc"), 1000}, {QStringLiteral("2.5"), 2500},
                                                  {QStringLiteral("0"), 2500},   {QStringLiteral("61"), 2500},
                                                  {QStringLiteral("60"), 60000}, {QStringLiteral("-3"), 60000}};
        for (const auto& [text, ms] : cases) {
            control<QComboBox>(b, "pageTurnSeconds")->setEditText(text);
            b->clickOptionRow(0);
            QCOMPARE(control<QTimer>(b, "pageTurnTimer")->interval(), ms);
            QVERIFY(control<QTimer>(b, "pageTurnTimer")->isActive());
        }
        // Typing starts a running countdown over with the new length.
        control<QComboBox>(b, "pageTurnSeconds")->lineEdit()->clear();
        QTest::keyClicks(control<QComboBox>(b, "pageTurnSeconds")->lineEdit(), QStringLiteral("4"));
        QCOMPARE(control<QTimer>(b, "pageTurnTimer")->interval(), 4000);
        QVERIFY(control<QTimer>(b, "pageTurnTimer")->isActive());
        b->pageTurnRunsOut();
        QCOMPARE(p.state.sessionRs->absolutePosition(), 2);
        // A hidden board stops its countdowns, and one that runs out then does nothing.
        b->clickOptionRow(0);
        b->hide();
        QVERIFY(!control<QTimer>(b, "pageTurnTimer")->isActive());
        b->pageTurnRunsOut();
        QCOMPARE(p.state.sessionRs->absolutePosition(), 2);
        QVERIFY(control<QTimer>(b, "clockTimer")->isActive());
    }

    void linksMarkAndCalculator() {
        Practice p({{.id = 1, .tx = 1}});
        PracticeBoardBase* b = p.board();
        p.state.wideBoard = true;
        b->openColourScheme();
        b->openQuestionEditor();
        QCOMPARE(p.navigator.asked.mid(1), (QList<Screen>{Screen::ColourScheme, Screen::QuestionEditor}));
        QVERIFY(!p.state.wideBoard);
        QVERIFY(b->isVisible());
        QCOMPARE(p.messages().size(), 2);
        QVERIFY(p.messages().first().contains(QStringLiteral("暂不支持此功能")));

        control<QCheckBox>(b, "markBox")->click();
        QCOMPARE(p.stored(1, "bz").toInt(), 1);
        control<QCheckBox>(b, "markBox")->click();
        QCOMPARE(p.stored(1, "bz").toInt(), 0);

        // The calculator is the program's own: it opens above the board, never with a box.
        b->startCalculator();
        QCOMPARE(p.messages().size(), 2);
        auto* calculator = b->findChild<CalculatorWindow*>();
        QVERIFY(calculator && calculator->isVisible() && calculator->isWindow());
        calculator->close();
        QVERIFY(b->isVisible());
    }

    void aBankThatCannotBeWrittenIsReportedOnceAndThePracticeGoesOn() {
        Practice p({{.id = 1, .tx = 1}, {.id = 2, .tx = 1}});
        PracticeBoardBase* b = p.board();
        p.state.bankDb->execute(QStringLiteral("PRAGMA query_only=1"));
        b->chooseOption(0);
        QCOMPARE(p.messages().size(), 1);
        QVERIFY(p.messages().first().contains(QStringLiteral("只读")));
        QVERIFY(control<Label>(b, "rightMark")->isVisible());
        QCOMPARE(p.state.firstRightCount, 1);
        b->next();
        b->chooseOption(1);
        control<QCheckBox>(b, "markBox")->click();
        QCOMPARE(p.messages().size(), 1);
        QCOMPARE(p.stored(1, "selnum").toInt(), 1);
        b->handIn();
        QCOMPARE(p.scoreRows().size(), 1);
        QCOMPARE(p.scoreRows().first()[1].toInt(), 50);
    }
};

QTEST_MAIN(TestPracticeBoard)
#include "test_practice_board.moc"
