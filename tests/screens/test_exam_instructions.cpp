// The mock-exam instructions: what they tell of the exam for a bank, the exam
// 开始考试 builds, going back, and the way through the settings screen.
#include "exam_settings_fixture.h"
#include "windows.h"

#include "screens/exam/exam_instructions.h"
#include "screens/exam/exam_settings.h"
#include "screens/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quillon;
using namespace quillon::test;

class TestExamInstructions : public QObject {
    Q_OBJECT
private slots:
    // Negative values that an earlier release let a paste store ask for no
    // questions and give no points; an exam of no questions does not start.
    void negativeStoredValuesCountAsZero() {
        Fixture f;
        f.state.rule(QuestionType::Single).count = -9;
        f.state.rule(QuestionType::Multiple).points = -2;
        f.state.rule(QuestionType::Multiple).count = f.state.rule(QuestionType::Judge).count =
            f.state.rule(QuestionType::Indefinite).count = 0;
        {
            ExamSettings settings(f.ctx);
            QCOMPARE(control<QLineEdit>(&settings, "countBoxes", 0)->text(), QStringLiteral("0"));
            QCOMPARE(control<QLineEdit>(&settings, "pointsBoxes", 1)->text(), QStringLiteral("0"));
        }
        ExamInstructions screen(f.ctx);
        screen.show();
        QCOMPARE(control<Label>(&screen, "typeLines", 0)->text(),
                 QStringLiteral("单项选择共 0 题，每题 2 分，共 0 分"));
        QCOMPARE(control<Label>(&screen, "totalLine")->text(), QStringLiteral("共 0 题，合计 0 分"));
        screen.startExam();
        QCOMPARE(f.lastMessage(), QStringLiteral("题目数量不能为零！"));
        QVERIFY(f.navigator.asked.isEmpty());
        QVERIFY(screen.isVisible());
        QCOMPARE(f.state.paperTitle, QString());
    }

    // A stored indefinite count whole cases cannot make: the instructions show
    // the paper as it will be drawn, and how many different cases there are.
    void theInstructionsShowWhatWillBeDrawn() {
        Fixture f;
        f.caseBank(4, 4, 0, 0);
        f.state.rule(QuestionType::Indefinite).count = 13;
        ExamInstructions screen(f.ctx);
        screen.show();
        QCOMPARE(control<Label>(&screen, "typeLines", 3)->text(),
                 caption(questionType(QuestionType::Indefinite).rowName) +
                     QStringLiteral("共 12 题，每题 2 分，共 24 分"));
        QCOMPARE(control<Label>(&screen, "totalLine")->text(), QStringLiteral("共 55 题，合计 100 分"));
        QCOMPARE(control<Label>(&screen, "caseLine")->text(),
                 QStringLiteral("不定项选择抽3个案例，每个4题（设置的13题无法由整个案例组成）；题库可抽取4个不同的案例"
                                "（每个4题）。"));
        QVERIFY(control<Label>(&screen, "caseLine")->isVisible());
        QCOMPARE(f.state.rule(QuestionType::Indefinite).count, 12);
    }

    // Closed from the title bar, the instructions go back to the chapter picker
    // and the settings to the instructions; where that screen cannot open, the
    // window stays.
    void closingFromTheTitleBarGoesBack_data() {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("backFails");
        QTest::newRow("instructions") << false << false;
        QTest::newRow("settings") << true << false;
        QTest::newRow("picker cannot open") << false << true;
    }
    void closingFromTheTitleBarGoesBack() {
        QFETCH(bool, settings);
        QFETCH(bool, backFails);
        Fixture f;
        const Screen back = settings ? Screen::ExamInstructions : Screen::ChapterPicker;
        QWidget backScreen;
        f.navigator.answers[back] = &backScreen;
        if (backFails)
            f.navigator.failing = back;
        const std::unique_ptr<QWidget> screen(settings ? static_cast<QWidget*>(new ExamSettings(f.ctx))
                                                       : new ExamInstructions(f.ctx));
        screen->show();
        closeFromTitleBar(screen.get());
        QCOMPARE(f.navigator.asked, QList<Screen>{back});
        QCOMPARE(screen->isVisible(), backFails);
        QCOMPARE(f.fakes.messages.shown.size(), backFails ? 1 : 0);
    }

    void instructionsForABankWithoutJudgeOrIndefinite() {
        Fixture f;
        f.available(200, 4, 0, 0, 7);
        f.state.paperTitle = QStringLiteral("经济法基础");
        f.state.rule(QuestionType::Case).count = 9;
        f.state.rule(QuestionType::Case).points = 1.5;
        f.state.submitAfterMinutes = 10;
        ExamInstructions screen(f.ctx);
        QCOMPARE(screen.windowTitle(), QStringLiteral("考生须知"));
        QCOMPARE(control<Label>(&screen, "subjectLabel")->text(), QStringLiteral("经济法基础"));
        QCOMPARE(control<Label>(&screen, "timeLabel")->text(),
                 QStringLiteral("考试时间为 75 分钟，开考 10 分钟后可以交卷"));
        QCOMPARE(control<Label>(&screen, "typeLines", 0)->text(),
                 QStringLiteral("单项选择共 23 题，每题 2 分，共 46 分"));
        QCOMPARE(control<Label>(&screen, "typeLines", 1)->text(),
                 QStringLiteral("多项选择共 4 题，每题 2 分，共 8 分"));
        QVERIFY(control<Label>(&screen, "typeLines", 2)->isHidden());
        QVERIFY(control<Label>(&screen, "typeLines", 3)->isHidden());
        QVERIFY(!control<Label>(&screen, "typeLines", 4)->isHidden());
        QCOMPARE(control<Label>(&screen, "typeLines", 4)->text(),
                 QStringLiteral("计算分析共 7 题，每题 1.5 分，共 10.5 分"));
        QCOMPARE(control<Label>(&screen, "typeLines", 4)->y(), twipsToPixels(2880)); // in the judge line's place
        QCOMPARE(control<Label>(&screen, "totalLine")->text(), QStringLiteral("共 34 题，合计 64.5 分"));
        // The exam is built from the lowered counts.
        QCOMPARE((QList<int>{f.state.rule(QuestionType::Single).count, f.state.rule(QuestionType::Multiple).count,
                             f.state.rule(QuestionType::Judge).count, f.state.rule(QuestionType::Indefinite).count,
                             f.state.rule(QuestionType::Case).count}),
                 (QList<int>{23, 4, 0, 0, 7}));
    }

    void instructionsTellOfTheJudgePenalty() {
        Fixture f;
        f.state.judgePenalty = 0.5;
        ExamInstructions screen(f.ctx);
        QVERIFY(!control<Label>(&screen, "typeLines", 3)->isHidden());
        QCOMPARE(control<Label>(&screen, "typeLines", 4)->isHidden(), true); // no case questions asked for
        QVERIFY(!control<Label>(&screen, "penaltyLine")->isHidden());
        QCOMPARE(control<Label>(&screen, "penaltyLine")->text(),
                 QStringLiteral("判断题做错倒扣 0.5分，本类试题最低零分"));
        QVERIFY(control<Label>(&screen, "partialLine")->isHidden()); // all or nothing: nothing to tell
    }

    void instructionsTellOfPartialCredit() {
        Fixture f;
        f.state.partialCredit = 0.5;
        ExamInstructions screen(f.ctx);
        QVERIFY(!control<Label>(&screen, "partialLine")->isHidden());
        QCOMPARE(control<Label>(&screen, "partialLine")->text(), QStringLiteral("少选得相应分值：每个正确选项 0.5 分"));
        QCOMPARE(control<Label>(&screen, "partialLine")->y(),
                 control<Label>(&screen, "penaltyLine")->y()); // no penalty line: it takes that place
    }

    void startBuildsTheMockExam() {
        Fixture f;
        QList<QuestionSpec> rows;
        for (int id = 1; id <= 12; ++id)
            rows << QuestionSpec{.id = id, .tx = id <= 8 ? 1 : 3};
        f.program.createBankStore(QStringLiteral("q"));
        OpenBankDb(f.state);
        insertQuestions(*f.state.bankDb, QStringLiteral("q"), rows);
        f.state.bankTable = QStringLiteral("q");
        f.state.paperTitle = QStringLiteral("经济法基础");
        f.available(8, 0, 4, 0, 0);
        f.state.rule(QuestionType::Single).count = 5;
        f.fakes.random.values = {0.0, 0.0, 0.0, 0.0, 0.0, 0.9, 0.9, 0.9, 0.9};

        ExamInstructions screen(f.ctx);
        screen.show();
        QTest::mouseClick(control<QPushButton>(&screen, "startButton"), Qt::LeftButton);
        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::ExamBoard});
        QCOMPARE(sessionIds(f.state, IdOrder::Sorted), (QList<int>{1, 2, 3, 4, 5, 9, 10, 11, 12}));
        QCOMPARE(f.state.questionCount, 9);
        QCOMPARE(f.state.plannedCount, 9);
        // Without an exam board to go to, the screen stays and the title is as before.
        QVERIFY(screen.isVisible());
        QCOMPARE(f.state.paperTitle, QStringLiteral("经济法基础"));

        QWidget board;
        f.navigator.answers[Screen::ExamBoard] = &board;
        QTest::mouseClick(control<QPushButton>(&screen, "startButton"), Qt::LeftButton);
        QCOMPARE(f.state.paperTitle, QStringLiteral("经济法基础全真模拟"));
        QVERIFY(!screen.isVisible());
    }

    void startReportsAStoreFailure() {
        Fixture f;
        f.program.createBankStore(QStringLiteral("q"));
        OpenBankDb(f.state);
        f.state.bankTable = QStringLiteral("gone");
        f.state.paperTitle = QStringLiteral("实务");
        ExamInstructions screen(f.ctx);
        screen.show();
        screen.startExam();
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QCOMPARE(f.fakes.messages.shown.last().title, QStringLiteral("工作室"));
        QVERIFY(f.navigator.asked.isEmpty());
        QVERIFY(screen.isVisible());
        QCOMPARE(f.state.paperTitle, QStringLiteral("实务"));
    }

    // The learner's path: 更改设置, a preset, 保存, 返回 — the instructions show the saved exam.
    void settingsRoundTripThroughTheScreens() {
        Fixture f;
        ScreenNavigator navigator(f.state, f.fakes.platform);
        f.available(100, 100, 100, 100, 0);
        auto* instructions = qobject_cast<ExamInstructions*>(navigator.show(Screen::ExamInstructions));
        QVERIFY(instructions);
        QPointer<ExamInstructions> first(instructions);
        letDoubleClickTimePass(f.fakes.clock);
        QTest::mouseClick(control<QPushButton>(instructions, "changeSettingsButton"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        ExamSettings* settings = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ExamSettings*>(w); s && s->isVisible())
                settings = s;
        QVERIFY(settings);
        letDoubleClickTimePass(f.fakes.clock);
        QTest::mouseClick(control<QPushButton>(settings, "practicalDefaultsButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(settings, "saveButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(settings, "backButton"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ExamInstructions* again = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ExamInstructions*>(w); s && s->isVisible())
                again = s;
        QVERIFY(again);
        QCOMPARE(control<Label>(again, "timeLabel")->text(),
                 QStringLiteral("考试时间为 105 分钟，开考 0 分钟后可以交卷"));
        QCOMPARE(control<Label>(again, "typeLines", 3)->text(),
                 QStringLiteral("不定选择共 15 题，每题 2 分，共 30 分"));
        QCOMPARE(control<Label>(again, "totalLine")->text(), QStringLiteral("共 55 题，合计 100 分"));
        QCOMPARE(storedSettings(f.program).first(), QVariant(105.0));
        again->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestExamInstructions)
#include "test_exam_instructions.moc"
