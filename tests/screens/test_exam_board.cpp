// The exam board and the result sheet: countdown and hand-in, answers as the
// learner leaves a question, scoring once, correcting and ending the exam.
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "fakeplatform.h"
#include "screens/boards/picture_pane.h"
#include "screens/exam/exam_board.h"
#include "screens/exam/result_sheet.h"
#include "screens/selection/builders.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace quillon;
using namespace quillon::test;

namespace {

// Opens the two exam screens for real and records every screen asked for.
class ExamNavigator final : public Navigator {
public:
    AppContext* ctx = nullptr;
    QList<Screen> asked;
    QWidget* show(Screen screen, QWidget* owner) override {
        asked << screen;
        QWidget* w = nullptr;
        if (screen == Screen::ExamBoard)
            w = new ExamBoard(*ctx);
        else if (screen == Screen::ResultSheet)
            w = new ResultSheet(*ctx, owner);
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        if (auto* board = qobject_cast<ExamBoard*>(w))
            board->countdownTimer->start(24 * 3600 * 1000); // the tests tick by hand
        return w;
    }
};

template <class T> QList<T*> windows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            out << t;
    return out;
}

template <class T> T* only() {
    const QList<T*> all = windows<T>();
    return all.size() == 1 ? all.first() : nullptr;
}

struct Row {
    int id;
    int tx;
    QString da;
    QString e = {};
    QString a = {};
};

// A bank of the given rows, all of them in the exam, with the scoring settings of a mock exam.
struct Exam {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    ExamNavigator navigator;
    AppContext ctx{state, fakes.platform, navigator};

    explicit Exam(const QList<Row>& rows, int minutes = 75, int submitAfter = 0) {
        navigator.ctx = &ctx;
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        QList<QuestionSpec> specs;
        for (const Row& r : rows)
            specs << QuestionSpec{.id = r.id, .tx = r.tx, .da = r.da};
        insertQuestions(*state.bankDb, QStringLiteral("q"), specs);
        for (const Row& r : rows) {
            if (!r.e.isEmpty())
                state.bankDb->execute(QStringLiteral("update q set E=? where id=?"), {r.e, r.id});
            if (!r.a.isEmpty())
                state.bankDb->execute(QStringLiteral("update q set A=? where id=?"), {r.a, r.id});
        }
        state.bankDb->execute(QStringLiteral("update q set havesel=1"));
        state.bankTable = QStringLiteral("q");
        state.bankShortName = QStringLiteral("模拟试卷");
        state.paperTitle = QStringLiteral("模拟试卷全真模拟");
        state.studioTitle = QStringLiteral("工作室");
        state.practiceMode = QStringLiteral("全真模拟");
        state.chapterLabel = QStringLiteral("全部试题");
        state.isMockExam = true;
        state.examMinutes = minutes;
        state.submitAfterMinutes = submitAfter;
        state.TBcolor = 0x00EFEFEF;
        state.YXcolor = 0x00FFFFC0;
        state.DDcolor = 0x0000FF00;
        for (const Row& r : rows) {
            int& count = r.tx == 1   ? state.countSingle
                         : r.tx == 2 ? state.countMulti
                         : r.tx == 3 ? state.countJudge
                         : r.tx == 5 ? state.countIndef
                                     : state.countCase;
            ++count;
        }
        state.plannedCount = static_cast<int>(rows.size());
    }
    ~Exam() {
        for (ResultSheet* s : windows<ResultSheet>())
            delete s;
        for (ExamBoard* b : windows<ExamBoard>())
            delete b;
    }

    ExamBoard* start() {
        OpenExamSession(ctx);
        return only<ExamBoard>();
    }

    void ticks(ExamBoard* board, int n) {
        for (int i = 0; i < n; ++i)
            board->tick();
    }

    QList<int> counters(const char* column) {
        QList<int> out;
        auto rs = state.bankDb->query(QStringLiteral("select %1 from q order by tx, id").arg(QLatin1String(column)));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toInt();
        return out;
    }

    QList<QVariantList> scoreRows() {
        auto db = Connection::open(program.scorePath(), databasePassword());
        auto rs = db->query(QStringLiteral("select 练习方式, 成绩, 订正, 题量, 已答, 用时 from score"));
        QList<QVariantList> out;
        for (; !rs->eof(); rs->moveNext())
            out << QVariantList{rs->value(0).toString(), rs->value(1).toDouble(), rs->value(2).toDouble(),
                                rs->value(3).toInt(),    rs->value(4).toInt(),    rs->value(5).toString()};
        return out;
    }
};

// Where option row k stands on the board (the rows sit in the board's option area).
QPoint rowPlace(ExamBoard* board, int k) { return board->optionRows[k]->mapTo(board, QPoint()); }

void clickRow(ExamBoard* board, int k) { QTest::mouseClick(board->optionRows[k], Qt::LeftButton); }

QColor rowColour(ExamBoard* board, int k) { return board->optionRows[k]->palette().color(QPalette::Window); }

void clickQuestion(ResultSheet* sheet, int index) {
    QListWidgetItem* item = sheet->questionList->item(index);
    QTest::mouseClick(sheet->questionList->viewport(), Qt::LeftButton, {},
                      sheet->questionList->visualItemRect(item).center());
}

QStringList items(ResultSheet* sheet) {
    QStringList out;
    for (int i = 0; i < sheet->questionList->count(); ++i)
        out << sheet->questionList->item(i)->text();
    return out;
}

} // namespace

// Clicks the given option rows of each question in turn, moving on after each.
void answerInTurn(ExamBoard* board, const QList<QList<int>>& choices) {
    for (const QList<int>& rows : choices) {
        for (int k : rows)
            clickRow(board, k);
        board->nextButton->click();
    }
}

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
        QVERIFY(!board->handInButton->isEnabled());
        for (int tick = 1; tick < minutes * 60; ++tick) {
            board->tick();
            QCOMPARE(board->handInButton->isEnabled(), firstEnabledTick > 0 && tick >= firstEnabledTick);
        }
        QVERIFY(!only<ResultSheet>());
        board->tick(); // time-up hands in by itself
        QVERIFY(only<ResultSheet>());
    }

    void timeUpHandsInWithTheTimeUsed_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("timeUsed");
        QTest::newRow("two hours") << 120 << QStringLiteral("剩余时间 1:59:59") << QStringLiteral("1:59:59");
        // Longer than a 16-bit count of seconds holds.
        QTest::newRow("999 minutes") << 999 << QStringLiteral("剩余时间 16:38:59") << QStringLiteral("16:38:59");
    }
    void timeUpHandsInWithTheTimeUsed() {
        QFETCH(int, minutes);
        QFETCH(QString, firstText);
        QFETCH(QString, timeUsed);
        Exam exam({{1, 1, QStringLiteral("1")}, {2, 3, QStringLiteral("2")}}, minutes, 10);
        ExamBoard* board = exam.start();
        board->tick();
        QCOMPARE(board->countdownLabel->text(), firstText);
        exam.ticks(board, minutes * 60 - 2);
        QCOMPARE(board->countdownLabel->text(), QStringLiteral("剩余时间 0:00:01"));
        QVERIFY(board->countdownTimer->isActive());
        board->tick();
        QCOMPARE(board->countdownLabel->text(), QStringLiteral("时间到！"));
        QVERIFY(!board->countdownTimer->isActive());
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
        QVERIFY(board->optionButtons[4]->isVisibleTo(board));
        clickRow(board, 4);
        QCOMPARE(rowColour(board, 4), bgrColour(exam.state.YXcolor));
        QTest::mouseClick(board->markBox, Qt::LeftButton);
        QCOMPARE(given[1], QString());
        board->nextButton->click();
        QCOMPARE(given[1], QStringLiteral("5"));

        // Multiple: ticked as C, A, D.
        for (int k : {2, 0, 3})
            clickRow(board, k);
        board->nextButton->click();
        QCOMPARE(given[2], QStringLiteral("134"));

        // Judge left alone: the E chosen two questions ago is not carried over.
        QCOMPARE(board->optionRows[0]->text(), QStringLiteral("A、正确"));
        QVERIFY(board->optionRows[2]->isHidden());
        board->nextButton->click();
        QCOMPARE(given[3], QString());

        // Indefinite choice: tick boxes with the option texts.
        QVERIFY(board->headerLabel->text().startsWith(QStringLiteral("不定项选择 (试题号4，已做0次，做对0次)")));
        QVERIFY(board->optionBoxes[0]->isVisibleTo(board) && !board->optionButtons[0]->isVisibleTo(board));
        QCOMPARE(board->optionRows[1]->text(), QStringLiteral("B、b"));
        clickRow(board, 1);
        clickRow(board, 0);
        board->nextButton->click();
        QCOMPARE(given[4], QStringLiteral("12"));

        // Case: self-assessed, lower on the board; 下一题 on the last stays there.
        QCOMPARE(board->optionRows[1]->text(), QStringLiteral("B、不会"));
        QVERIFY(rowPlace(board, 0).y() > twipsToPixels(5610)); // below where row C of a choice stands
        clickRow(board, 1);
        board->nextButton->click();
        QCOMPARE(given[5], QStringLiteral("2"));
        QCOMPARE(exam.state.currentPos, 5);

        // Back on the multiple choice: shown as chosen; clearing every box stores an empty answer.
        board->previousButton->click();
        board->previousButton->click();
        board->previousButton->click();
        QCOMPARE(exam.state.currentPos, 2);
        for (int k : {0, 2, 3}) {
            QVERIFY(board->optionBoxes[k]->isChecked());
            QCOMPARE(rowColour(board, k), bgrColour(exam.state.YXcolor));
            QTest::mouseClick(board->optionBoxes[k], Qt::LeftButton);
        }
        QCOMPARE(rowColour(board, 0), bgrColour(exam.state.TBcolor));
        board->firstButton->click();
        QCOMPARE(given[2], QString());
        // The mark went straight into the bank.
        QCOMPARE(exam.counters("bz"), (QList<int>{1, 0, 0, 0, 0}));
        QVERIFY(board->markBox->isChecked());
    }

    void aTypeTheBoardDoesNotKnowShowsNoChoices() {
        Exam exam({{1, 1, QStringLiteral("3")}, {2, 4, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        clickRow(board, 2);
        board->nextButton->click();
        QVERIFY(board->headerLabel->text().startsWith(QStringLiteral("其他题型 (试题号2")));
        for (int k = 0; k < 5; ++k)
            QVERIFY(board->optionRows[k]->isHidden() && board->optionButtons[k]->isHidden());
        QTest::keyClick(board, Qt::Key_C);
        board->previousButton->click();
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
        QTest::keyClick(board->nextButton, Qt::Key_Right);
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("2"));
        QCOMPARE(exam.state.currentPos, 2);
        QTest::keyClick(board, Qt::Key_C);
        QTest::keyClick(board->nextButton, Qt::Key_A);
        QTest::keyClick(board->nextButton, Qt::Key_End);
        QCOMPARE(exam.state.givenAnswers[2], QStringLiteral("13"));
        QCOMPARE(exam.state.currentPos, 3);
        QTest::keyClick(board, Qt::Key_E); // no third option on a judge question
        QTest::keyClick(board->previousButton, Qt::Key_Home);
        QCOMPARE(exam.state.givenAnswers[3], QString());
        QCOMPARE(exam.state.currentPos, 1);
    }

    void autoTurnWaitsLongerForTicks() {
        Exam exam({{1, 3, QStringLiteral("1")}, {2, 2, QStringLiteral("12")}, {3, 1, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        QTest::mouseClick(board->autoTurnBox, Qt::LeftButton);
        clickRow(board, 0);
        QVERIFY(board->pageTurnTimer->isActive());
        QCOMPARE(board->pageTurnTimer->interval(), 500);
        board->turnPage();
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("1"));
        clickRow(board, 1);
        QCOMPARE(board->pageTurnTimer->interval(), 2000);
        // Ticking the box itself never turns the page.
        board->pageTurnTimer->stop();
        QTest::mouseClick(board->optionBoxes[0], Qt::LeftButton);
        QVERIFY(!board->pageTurnTimer->isActive());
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
        QVERIFY(board->picturePane->isHidden());
        QCOMPARE(board->studioLabel->text(), QStringLiteral("工作室"));
        const int shortPane = board->picturePane->height();
        board->nextButton->click();
        QVERIFY(board->picturePane->isVisibleTo(board));
        QCOMPARE(board->picturePane->document(), png);
        QVERIFY(board->picturePane->height() > 2 * shortPane);
        // A larger window keeps the case question's placement, stretched.
        board->resize(board->width() * 2, board->height());
        QCOMPARE(rowPlace(board, 0).x(), 2 * twipsToPixels(600));
        QVERIFY(rowPlace(board, 0).y() > twipsToPixels(5610));
        emit board->textSizeBox->activated(static_cast<int>(board->textSizeBox->findText(QStringLiteral("24"))));
        QTest::mouseClick(board->boldBox, Qt::LeftButton);
        for (QLabel* text : {static_cast<QLabel*>(board->questionLabel), static_cast<QLabel*>(board->optionRows[4])}) {
            QCOMPARE(text->font().pointSizeF(), 24.0);
            QVERIFY(text->font().bold());
        }
        QCOMPARE(board->headerLabel->font().pointSizeF(), 12.0);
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
        QVERIFY(board->questionLabel->text().endsWith(QStringLiteral("要求：根据上述资料，回答下列问题。")));
        // The whole text is laid out below the area's top and can be scrolled to, not cut off.
        QCOMPARE(board->questionLabel->parentWidget(), board->questionArea->viewport());
        QVERIFY(board->questionLabel->heightForWidth(board->questionArea->viewport()->width()) >
                board->questionArea->viewport()->height());
        QVERIFY(board->questionArea->verticalScrollBar()->maximum() > 0);
    }

    void calculatorMissingIsReported() {
        Exam exam({{1, 1, QStringLiteral("1")}});
        ExamBoard* board = exam.start();
        exam.fakes.calculator.installed = false;
        QTest::mouseClick(board->calculatorPicture, Qt::LeftButton);
        QCOMPARE(exam.fakes.calculator.started, 1);
        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QCOMPARE(exam.fakes.messages.shown[0].title, QStringLiteral("工作室"));
    }

    void aPartlyRightAnswerHasItsOwnSignAndPoints() {
        // Two multiple questions at 2 points, 0.5 per right option of an incomplete answer.
        Exam exam({{1, 2, QStringLiteral("134")}, {2, 2, QStringLiteral("24")}});
        exam.state.pointsMulti = 2;
        exam.state.partialCredit = 0.5;
        ExamBoard* board = exam.start();
        const QList<QList<int>> choices = {{0, 2}, {1, 2}}; // AC of ACD; BC of BD holds a wrong option
        answerInTurn(board, choices);
        exam.ticks(board, 3);
        board->handInButton->click();
        QCOMPARE(exam.state.givenAnswers[1], QStringLiteral("13"));
        QCOMPARE(exam.state.score, 1.0);
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(sheet);
        QCOMPARE(items(sheet), (QStringList{QStringLiteral("1半"), QStringLiteral("2×")}));
        QCOMPARE(sheet->rightCountLabel->text(), QStringLiteral("0"));
        QCOMPARE(sheet->scoreLabel->text(), QStringLiteral("1"));
        QCOMPARE(exam.counters("rightnum"), (QList<int>{1, 1})); // a partly right answer is not a right one
    }

    void handInScoresOnceAndTheSheetCorrects() {
        // 2 single and 1 multiple at 2 points, 2 judge at 1 point less 0.5 per wrong one, 1 indefinite at 2.
        Exam exam({{1, 1, QStringLiteral("2")},
                   {2, 1, QStringLiteral("3")},
                   {3, 2, QStringLiteral("134")},
                   {4, 3, QStringLiteral("1")},
                   {5, 3, QStringLiteral("2")},
                   {6, 5, QStringLiteral("24")}});
        exam.state.pointsSingle = 2;
        exam.state.pointsMulti = 2;
        exam.state.pointsJudge = 1;
        exam.state.pointsIndef = 2;
        exam.state.judgePenalty = 0.5f;
        ExamBoard* board = exam.start();
        const QList<QList<int>> choices = {{1}, {0}, {2, 0, 3}, {1}, {1}, {3, 1}};
        answerInTurn(board, choices);
        exam.ticks(board, 3);
        board->handInButton->click();

        // B, A(wrong), ACD, B(wrong judge), B, BD: 2 + 2 + (1 - 0.5) + 2.
        QCOMPARE(exam.state.score, 6.5f);
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:00:03"));
        QCOMPARE(exam.counters("selnum"), (QList<int>{2, 2, 2, 2, 2, 2}));
        QCOMPARE(exam.counters("rightnum"), (QList<int>{2, 1, 2, 1, 2, 2}));
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(sheet && board->isHidden());
        QCOMPARE(items(sheet), (QStringList{QStringLiteral("1√"), QStringLiteral("2×"), QStringLiteral("3√"),
                                            QStringLiteral("4×"), QStringLiteral("5√"), QStringLiteral("6√")}));
        QCOMPARE(sheet->rightCountLabel->text(), QStringLiteral("4"));
        QCOMPARE(sheet->scoreLabel->text(), QStringLiteral("6.5"));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("模拟试卷全真模拟--评分  工作室"));

        // Time-up while the learner reads the sheet opens no second sheet.
        board->remainingSeconds = 1;
        board->tick();
        QCOMPARE(windows<ResultSheet>().size(), 1);

        // Back to question 2, now with the answers to see, and corrected.
        clickQuestion(sheet, 1);
        QVERIFY(board->isVisible());
        QCOMPARE(exam.state.currentPos, 2);
        QVERIFY(board->showAnswersBox->isVisibleTo(board));
        QTest::mouseClick(board->showAnswersBox, Qt::LeftButton);
        QVERIFY(board->answerLabel->text().startsWith(QStringLiteral("  【正确答案：C】 ")));
        QCOMPARE(rowColour(board, 2), bgrColour(exam.state.DDcolor));
        clickRow(board, 2);
        // Closing the window now goes back to the sheet, like 交卷.
        board->close();
        QCOMPARE(exam.state.givenAnswers[2], QStringLiteral("3"));
        QCOMPARE(windows<ExamBoard>().size(), 1);
        sheet = only<ResultSheet>();
        QCOMPARE(items(sheet)[1], QStringLiteral("2√"));
        QCOMPARE(sheet->rightCountLabel->text(), QStringLiteral("5"));
        QCOMPARE(sheet->scoreLabel->text(), QStringLiteral("6.5"));
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:00:03"));
        QCOMPARE(exam.counters("selnum"), (QList<int>{2, 2, 2, 2, 2, 2}));
        QCOMPARE(exam.counters("rightnum"), (QList<int>{2, 1, 2, 1, 2, 2}));

        // Not all right: asked first; Cancel stays, OK scores the corrected answers.
        exam.fakes.messages.answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
        sheet->endButton->click();
        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QCOMPARE(exam.fakes.messages.shown[0].text,
                 QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。"));
        QCOMPARE(exam.fakes.messages.shown[0].buttons, MessageButtons::OkCancel);
        QVERIFY(sheet->isVisible());
        QVERIFY(exam.scoreRows().isEmpty());
        sheet->endButton->click();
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
        exam.state.pointsSingle = 3;
        exam.state.pointsJudge = 4;
        exam.state.rebranded = true;
        ExamBoard* board = exam.start();
        clickRow(board, 1);
        board->nextButton->click();
        clickRow(board, 0);
        board->tick();
        board->handInButton->click();
        ResultSheet* sheet = only<ResultSheet>();
        QVERIFY(sheet->shopLink->isHidden() && sheet->updateLink->isHidden() && sheet->contactLink->isHidden());
        sheet->endButton->click();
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

        // The sheet itself has no way out but its two.
        sheet->close();
        QVERIFY(sheet->isVisible());

        // A question opens a fresh board there, which hands in without scoring again.
        clickQuestion(sheet, 2);
        board = only<ExamBoard>();
        QVERIFY(board && board->isVisible());
        QCOMPARE(exam.state.currentPos, 3);
        QVERIFY(!board->handInPressed);
        QVERIFY(!board->handInButton->isEnabled());
        QVERIFY(board->showAnswersBox->isHidden());
        QCOMPARE(board->remainingSeconds, 30 * 60);
        clickRow(board, 2);
        board->close();
        sheet = only<ResultSheet>();
        QCOMPARE(sheet->rightCountLabel->text(), QStringLiteral("2"));
        QCOMPARE(exam.state.score, 33.0f);
        QCOMPARE(exam.state.timeUsedText, QStringLiteral("0:01:05"));
        QCOMPARE(exam.counters("selnum"), (QList<int>{2, 1, 1}));
    }

    // Time-up while a box of the board waits: the hand-in waits for the box.
    void timeUpWaitsForAnOpenBox() {
        Exam exam({{1, 1, QStringLiteral("1")}}, 1);
        ExamBoard* board = exam.start();
        exam.ticks(board, 59);
        exam.fakes.calculator.installed = false;
        exam.fakes.messages.whileOpen = [&] {
            board->tick();
            QVERIFY(!exam.state.examSubmitted);
            QVERIFY(board->isVisible());
        };
        board->startCalculator();
        QCOMPARE(exam.fakes.messages.shown.size(), 1);
        QVERIFY(!exam.state.examSubmitted);
        board->tick();
        QVERIFY(exam.state.examSubmitted);
        QVERIFY(only<ResultSheet>()->isVisible());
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
        emit board->textSizeBox->activated(static_cast<int>(board->textSizeBox->findText(points)));
        const QLabel* a = board->optionRows[0];
        QVERIFY(a->text().contains(QStringLiteral("\n  贷：")));
        QVERIFY(a->height() >= a->heightForWidth(a->width()));
        QVERIFY(a->height() >= 4 * a->fontMetrics().lineSpacing());
        for (int k = 1; k < 4; ++k)
            QVERIFY(board->optionRows[k]->y() >= board->optionRows[k - 1]->geometry().bottom());
    }
};

QTEST_MAIN(TestExamBoard)
#include "test_exam_board.moc"
