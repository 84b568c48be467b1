// The answer sheet of the exam board: numbers grouped by type, answered,
// unanswered, marked and current as the learner works, and going to a
// question by click or key.
#include "exam_board_fixture.h"

#include "screens/exam/answer_sheet.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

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
                                     << QStringList{u"单项选择题"_s, u"多项选择题"_s, u"判断题"_s, u"不定项选择题"_s};
        QTest::newRow("judge only") << QList<int>{3, 3} << QStringList{u"判断题"_s};
        QTest::newRow("a type no bank should hold, last")
            << QList<int>{1, 4, 6} << QStringList{u"单项选择题"_s, u"计算分析题"_s, u"其他题型"_s};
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

        // Answered and unanswered differ by fill, at 3 : 1 at least though the
        // scheme's two colours are close, and by the tick an answered number carries.
        const QColor unanswered = bgrColour(static_cast<quint32>(exam.state.colours.TBcolor));
        QCOMPARE(fillOf(sheet->number(3)), unanswered);
        QVERIFY(contrastRatio(fillOf(sheet->number(1)), unanswered) >= 3.0);
        const QImage answeredCell = sheet->number(1)->grab().toImage();
        const QImage unansweredCell = sheet->number(3)->grab().toImage();
        const QPoint tick(answeredCell.width() - 4, answeredCell.height() - 4);
        QVERIFY(answeredCell.pixelColor(tick) != fillOf(sheet->number(1)));
        QCOMPARE(unansweredCell.pixelColor(tick), unanswered);
    }

    void answeredStandsOutInEveryScheme_data() {
        QTest::addColumn<QColor>("answered");
        QTest::addColumn<QColor>("unanswered");
        QTest::newRow("close light colours") << QColor(0xC0, 0xC0, 0xFF) << QColor(0xEF, 0xEF, 0xEF);
        QTest::newRow("the same colour") << QColor(Qt::white) << QColor(Qt::white);
        QTest::newRow("a dark sheet") << QColor(0x30, 0x30, 0x50) << QColor(0x20, 0x20, 0x20);
        QTest::newRow("already distinct") << QColor(0x00, 0x40, 0x80) << QColor(Qt::white);
    }
    void answeredStandsOutInEveryScheme() {
        QFETCH(QColor, answered);
        QFETCH(QColor, unanswered);
        const QColor fill = distinctFill(answered, unanswered);
        QVERIFY(contrastRatio(fill, unanswered) >= 3.0);
        if (contrastRatio(answered, unanswered) >= 3.0)
            QCOMPARE(fill, answered); // the learner's colour is kept where it serves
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
        // The arrows too, though the sheet's scroll area would take them to scroll.
        QTest::keyClick(sheet->number(3), Qt::Key_Right);
        QCOMPARE(exam.state.currentPos, 4);
        QTest::keyClick(sheet->number(4), Qt::Key_Left);
        QTest::keyClick(sheet->number(4), Qt::Key_Left);
        QCOMPARE(exam.state.currentPos, 2);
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

    // Every count the settings allow: the numbers wrap within the band, and
    // only what the band cannot hold scrolls; no number is cut, none covers
    // the legend, and a sheet that fits shows no scroll bar.
    void everyCountTheSettingsAllowFits_data() {
        QTest::addColumn<QList<int>>("counts"); // single, multiple, judge, indefinite
        QTest::addColumn<bool>("fitsTheBand");
        QTest::newRow("实务 preset") << QList<int>{20, 10, 10, 15} << true;
        QTest::newRow("经济法 preset") << QList<int>{23, 10, 10, 12} << true;
        QTest::newRow("a type's numbers wrap") << QList<int>{29, 10, 10, 12} << true;
        QTest::newRow("one of each") << QList<int>{1, 1, 1, 1} << true;
        QTest::newRow("the largest paper") << QList<int>{100, 60, 100, 40} << false;
    }
    void everyCountTheSettingsAllowFits() {
        QFETCH(QList<int>, counts);
        QFETCH(bool, fitsTheBand);
        QList<int> types;
        const int codes[] = {1, 2, 3, 5};
        for (int i = 0; i < 4; ++i)
            types << QList<int>(counts[i], codes[i]);
        ExamFixture exam(types);
        AnswerSheet* sheet = control<AnswerSheet>(exam.board.get(), "answerSheet");
        auto* area = sheet->findChild<QScrollArea*>();
        QWidget* content = area->widget();
        QRect legend;
        for (QLabel* l : content->findChildren<QLabel*>())
            if (l->text() == u"已答"_s || l->text() == u"当前"_s)
                legend = legend.united(l->geometry());
        for (int pos = 1; pos <= types.size(); ++pos) {
            const QRect cell = sheet->number(pos)->geometry();
            QVERIFY2(QRect(QPoint(), content->size()).contains(cell), qPrintable(QString::number(pos)));
            QVERIFY2(cell.right() < area->viewport()->width(), qPrintable(QString::number(pos)));
            QVERIFY2(!cell.intersects(legend), qPrintable(QString::number(pos)));
            QVERIFY(sheet->number(pos)->width() >=
                    sheet->number(pos)->fontMetrics().horizontalAdvance(QString::number(pos)));
        }
        QCOMPARE(area->verticalScrollBar()->maximum() == 0, fitsTheBand);
        if (fitsTheBand)
            QVERIFY(content->height() <= area->viewport()->height());
        // Scrolled to the end, the last line shows whole.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QRect last(sheet->number(types.size())->mapTo(area->viewport(), QPoint()),
                         sheet->number(types.size())->size());
        QVERIFY(area->viewport()->rect().contains(last));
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
