// The answer sheet of the exam board: numbers grouped by type, answered,
// unanswered, marked and current as the learner works, and going to a
// question by click or key.
#include "exam_board_fixture.h"

#include "screens/exam/answer_sheet.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>

using namespace quillon;
using namespace quillon::test;
using namespace Qt::StringLiterals;

namespace {

QColor fillOf(SheetNumber* cell) { return cell->grab().toImage().pixelColor(3, cell->height() - 3); }

} // namespace

class TestAnswerSheet : public QObject {
    Q_OBJECT
private slots:
    void numbersStandInTypeGroups_data() {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("a mock exam") << QList<int>{1, 1, 2, 3, 5}
                                     << QStringList{u"单项选择"_s, u"多项选择"_s, u"判断题"_s, u"不定项选择"_s};
        QTest::newRow("judge only") << QList<int>{3, 3} << QStringList{u"判断题"_s};
        QTest::newRow("a type no bank should hold, last")
            << QList<int>{1, 4, 6} << QStringList{u"单项选择"_s, u"综合题"_s, u"其他题型"_s};
    }
    void numbersStandInTypeGroups() {
        QFETCH(QList<int>, types);
        QFETCH(QStringList, captions);
        ExamFixture exam(types);
        AnswerSheet* sheet = control<AnswerSheet>(exam.board.get(), "answerSheet");
        QCOMPARE(sheet->groupCaptions(), captions);
        QCOMPARE(sheet->count(), types.size());
        // Numbers of one type share a line; the next type starts a new one.
        for (int pos = 2; pos <= types.size(); ++pos)
            QCOMPARE(sheet->number(pos)->y() == sheet->number(pos - 1)->y(), types[pos - 1] == types[pos - 2]);
    }

    void sheetFollowsAnswersMarksAndTheQuestionShown() {
        ExamFixture exam({1, 1, 2, 2}, 10, 0, {3});
        AnswerSheet* sheet = control<AnswerSheet>(exam.board.get(), "answerSheet");
        QVERIFY(sheet->number(1)->current);
        QVERIFY(sheet->number(3)->marked);
        QVERIFY(!sheet->number(1)->marked);
        for (int pos = 1; pos <= 4; ++pos)
            QVERIFY(!sheet->number(pos)->answered);

        exam.choose(1); // answered at once, before the learner moves on
        QVERIFY(sheet->number(1)->answered);
        QVERIFY(exam.state.givenAnswers[1].isEmpty());
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        QVERIFY(!sheet->number(1)->current);
        QVERIFY(sheet->number(2)->current);

        control<QCheckBox>(exam.board.get(), "markBox")->click();
        QVERIFY(sheet->number(2)->marked);
        QCOMPARE(exam.program.storedValue(2, "bz").toInt(), 1);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        control<QCheckBox>(exam.board.get(), "markBox")->click(); // a mark cleared
        QVERIFY(!sheet->number(3)->marked);

        // Ticks given and all cleared again leave the question unanswered.
        exam.choose(0);
        exam.choose(2);
        QVERIFY(sheet->number(3)->answered);
        exam.choose(0);
        exam.choose(2);
        QVERIFY(!sheet->number(3)->answered);
        control<QPushButton>(exam.board.get(), "nextButton")->click();
        QVERIFY(!sheet->number(3)->answered);
        QCOMPARE(exam.state.givenAnswers[3], QString());

        // Each state is drawn in the board's colours: the chosen-option fill for an answered number.
        QCOMPARE(fillOf(sheet->number(1)), bgrColour(static_cast<quint32>(exam.state.colours.YXcolor)));
        QCOMPARE(fillOf(sheet->number(3)), bgrColour(static_cast<quint32>(exam.state.colours.TBcolor)));
    }

    void clickAndKeysGoToTheQuestion() {
        ExamFixture exam({1, 1, 1, 1});
        AnswerSheet* sheet = control<AnswerSheet>(exam.board.get(), "answerSheet");
        exam.choose(0);
        QTest::mouseClick(sheet->number(4), Qt::LeftButton);
        QCOMPARE(exam.state.currentPos, 4);
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("1")); // recorded on leaving, as the buttons do
        QVERIFY(sheet->number(4)->current);

        QTest::keyClick(sheet->number(2), Qt::Key_Return);
        QCOMPARE(exam.state.currentPos, 2);
        QTest::keyClick(sheet->number(3), Qt::Key_Space);
        QCOMPARE(exam.state.currentPos, 3);
        // Any other key is the board's: B answers the question shown.
        QTest::keyClick(sheet->number(3), Qt::Key_B);
        QVERIFY(sheet->number(3)->answered);
        QVERIFY(control<QRadioButton>(exam.board.get(), "optionButtons", 1)->isChecked());
    }

    // 61 numbers, the largest paper, fit the band below the buttons at the
    // designed size without scrolling, and cover nothing of the question.
    void aFullPaperFitsBelowTheButtons() {
        QList<int> types;
        for (auto [tx, n] : {std::pair{1, 24}, {2, 15}, {3, 10}, {5, 12}})
            types << QList<int>(n, tx);
        ExamFixture exam(types);
        ExamBoard* board = exam.board.get();
        AnswerSheet* sheet = control<AnswerSheet>(board, "answerSheet");
        QVERIFY(sheet->geometry().top() >= control<QPushButton>(board, "handInButton")->geometry().bottom());
        QVERIFY(board->rect().contains(sheet->geometry()));
        for (int pos = 1; pos <= 61; ++pos) {
            SheetNumber* cell = sheet->number(pos);
            const QRect place(cell->mapTo(sheet, QPoint()), cell->size());
            QVERIFY2(sheet->rect().contains(place), qPrintable(QString::number(pos)));
        }
    }

    // After hand-in, 显答案 shows the explanation in the sheet's band instead.
    void explanationTakesTheBandWhileShown() {
        ExamFixture exam({1});
        exam.fakes.messages.answers = {MessageAnswer::Yes};
        exam.ticks(1);
        control<QPushButton>(exam.board.get(), "handInButton")->click();
        exam.board->show();
        control<QCheckBox>(exam.board.get(), "showAnswersBox")->click();
        QVERIFY(!control<AnswerSheet>(exam.board.get(), "answerSheet")->isVisible());
        QVERIFY(!control<Label>(exam.board.get(), "explanationLabel")->text().isEmpty());
        control<QCheckBox>(exam.board.get(), "showAnswersBox")->click();
        QVERIFY(control<AnswerSheet>(exam.board.get(), "answerSheet")->isVisible());
    }
};

QTEST_MAIN(TestAnswerSheet)
#include "test_answer_sheet.moc"
