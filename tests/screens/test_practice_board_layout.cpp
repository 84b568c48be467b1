// The practice boards' layout and safety: a countdown under a message box,
// a score row that cannot be written, options of several lines, pictures
// on the compact board and the answer keys after a seconds box.
#include "practice_fixture.h"
#include "windows.h"

using namespace quillon;
using namespace quillon::test;

class TestPracticeBoardLayout : public QObject {
    Q_OBJECT
private slots:
    // A countdown that runs out under the hand-in box neither turns the page
    // nor closes the board under it; the box's answer decides, with the real
    // message boxes of the program.
    void aCountdownUnderABoxWaitsForTheLearner_data() {
        QTest::addColumn<int>("lastType");
        QTest::addColumn<bool>("handIn");
        QTest::newRow("compact, hand in") << 1 << true;
        QTest::newRow("compact, go on") << 1 << false;
        QTest::newRow("wide, hand in") << 6 << true;
        QTest::newRow("wide, go on") << 6 << false;
    }
    void aCountdownUnderABoxWaitsForTheLearner() {
        QFETCH(int, lastType);
        QFETCH(bool, handIn);
        Practice p({{.id = 1, .tx = 1}, {.id = 2, .tx = lastType}}, true);
        QPointer<PracticeBoardBase> b = p.board();
        QCOMPARE(qobject_cast<PracticeBoard*>(b.data()) != nullptr, lastType == 6);
        b->next();
        control<QCheckBox>(b, "pageTurnBox")->setChecked(true);
        b->clickOptionRow(1);
        QVERIFY(control<QTimer>(b, "pageTurnTimer")->isActive());
        control<QTimer>(b, "pageTurnTimer")->start(1); // the countdown runs out while the box below waits

        QStringList seen;
        const QString choice = handIn ? QStringLiteral("是") : QStringLiteral("否");
        std::function<void()> answerBox = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || (b && control<QTimer>(b, "pageTurnTimer")->isActive())) {
                QTimer::singleShot(5, answerBox);
                return;
            }
            seen << box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == (seen.size() == 1 ? choice : QStringLiteral("否")))
                    button->click();
        };
        QTimer::singleShot(0, answerBox);
        b->handIn();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(seen, QStringList{QStringLiteral("还没有全部做完或做对，确认交卷？")});
        QCOMPARE(p.scoreRows().size(), handIn ? 1 : 0);
        if (handIn) {
            QVERIFY(!b || !b->isVisible());
            QCOMPARE(p.navigator.asked.count(Screen::MainBoard), 1);
        } else {
            // The page turn was dropped: the learner is still on the last question.
            QVERIFY(b && b->isVisible());
            QCOMPARE(p.state.sessionRs->absolutePosition(), 2);
        }
    }

    void aScoreRowThatCannotBeWrittenIsSaid() {
        Practice p({{.id = 1, .tx = 1}});
        p.board()->chooseOption(0);
        QVERIFY(QFile::remove(p.program.scorePath()));
        QVERIFY(QDir().mkpath(p.program.scorePath()));
        p.board()->handIn();
        QCOMPARE(p.messages().size(), 2);
        QCOMPARE(p.messages().first(), QStringLiteral("恭喜你，已全部正确！"));
        QVERIFY(p.messages().last().contains(QStringLiteral("成绩没有保存")));
        QCOMPARE(p.navigator.asked.count(Screen::MainBoard), 1);
    }

    // A journal entry of four lines shows whole on either board, at any text
    // size: its row grows and the rows below move down, inside the option area
    // (which scrolls when the rows outgrow it).
    void aLongOptionIsNeverCutOff_data() {
        QTest::addColumn<int>("tx");
        QTest::addColumn<QString>("points");
        QTest::newRow("compact, 12") << 1 << QStringLiteral("12");
        QTest::newRow("compact, 22") << 1 << QStringLiteral("22");
        QTest::newRow("wide, 12") << 5 << QStringLiteral("12");
        QTest::newRow("wide, 24") << 5 << QStringLiteral("24");
    }
    void aLongOptionIsNeverCutOff() {
        QFETCH(int, tx);
        QFETCH(QString, points);
        Practice p({{.id = 1, .tx = tx, .a = kJournalEntry}});
        PracticeBoardBase* b = p.board();
        emit control<QComboBox>(b, "textSizeBox")
            ->activated(static_cast<int>(control<QComboBox>(b, "textSizeBox")->findText(points)));
        QVERIFY(rowText(b, 0).contains(QStringLiteral("\n  贷：主营业务收入 100000\n")));
        const QLabel* a = control<Label>(b, "optionRows", 0);
        QVERIFY(a->height() >= a->heightForWidth(a->width()));
        QVERIFY(a->height() >= 4 * a->fontMetrics().lineSpacing());
        for (int k = 1; k < 4; ++k)
            QVERIFY(control<Label>(b, "optionRows", k)->y() >=
                    control<Label>(b, "optionRows", k - 1)->geometry().bottom());
        // Every row can be scrolled into sight.
        const QWidget* panel = control<QWidget>(b, "optionPanel");
        QVERIFY(panel->height() >= control<Label>(b, "optionRows", 3)->geometry().bottom());
        QVERIFY(panel->height() <= control<QScrollArea>(b, "optionArea")->viewport()->height() ||
                control<QScrollArea>(b, "optionArea")->verticalScrollBar()->maximum() > 0);
        QVERIFY(control<QScrollArea>(b, "optionArea")->geometry().bottom() <=
                control<QPushButton>(b, "previousButton")->y());
    }

    // A row's height follows the question shown, back and forth.
    void aRowShrinksAndGrowsWithTheQuestionShown() {
        Practice p({{.id = 1, .tx = 5, .a = kJournalEntry}, {.id = 2, .tx = 5}});
        PracticeBoardBase* b = p.board();
        const QLabel* a = control<Label>(b, "optionRows", 0);
        const int tall = a->height();
        QVERIFY(tall >= 4 * a->fontMetrics().lineSpacing());
        b->next();
        QVERIFY(a->height() < 2 * a->fontMetrics().lineSpacing());
        QVERIFY(control<Label>(b, "optionRows", 1)->y() < tall);
        b->previous();
        QCOMPARE(a->height(), tall);
        QVERIFY(control<Label>(b, "optionRows", 1)->y() >= a->geometry().bottom());
    }

    void theCompactBoardOpensAQuestionsPicture() {
        Practice p({{.id = 1, .tx = 1, .pic = QByteArray("<html><body>发票</body></html>")}, {.id = 2, .tx = 1}});
        auto* b = qobject_cast<CompactPracticeBoard*>(p.board());
        QVERIFY(b);
        QVERIFY(control<QPushButton>(b, "pictureButton")->isVisible());
        control<QPushButton>(b, "pictureButton")->click();
        QVERIFY(b->pictureWindow() && b->pictureWindow()->isVisible());
        QCOMPARE(b->picturePane()->document(), QByteArray("<html><body>发票</body></html>"));
        b->next(); // no picture: the button and the window go
        QVERIFY(!control<QPushButton>(b, "pictureButton")->isVisible());
        QVERIFY(!b->pictureWindow()->isVisible());
    }

    // Once a seconds box's value is entered, the answer keys answer again.
    void keysAnswerAgainAfterASecondsBox() {
        Practice p({{.id = 1, .tx = 1, .da = QStringLiteral("2")}, {.id = 2, .tx = 1}});
        PracticeBoardBase* b = p.board();
        QApplication::setActiveWindow(b);
        QVERIFY(QTest::qWaitForWindowActive(b));
        QLineEdit* seconds = control<QComboBox>(b, "pageTurnSeconds")->lineEdit();
        seconds->setFocus();
        seconds->selectAll();
        QTest::keyClick(seconds, Qt::Key_2);
        QTest::keyClick(seconds, Qt::Key_Return);
        QCOMPARE(control<QComboBox>(b, "pageTurnSeconds")->currentText(), QStringLiteral("2"));
        QCOMPARE(b->pageTurnMs(), 2000);
        QVERIFY(QApplication::focusWidget() != seconds);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QCOMPARE(p.state.givenAnswers[1], QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(p.state.sessionRs->absolutePosition(), 2);

        // A click elsewhere on the board does the same.
        seconds->setFocus();
        QTest::keyClick(seconds, Qt::Key_3);
        QTest::mouseClick(control<Label>(b, "questionLabel"), Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != seconds);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QCOMPARE(p.state.givenAnswers[2], QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPracticeBoardLayout)
#include "test_practice_board_layout.moc"
