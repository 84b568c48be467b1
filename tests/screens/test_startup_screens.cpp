#include "bank_build.h"
#include "core/codec.h"
#include "core/scoring.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/store.h"
#include "core/stores.h"
#include "fakeplatform.h"
#include "platform/translations.h"
#include "screens/exam/exam_settings.h"
#include "screens/exam/score_history.h"
#include "screens/navigator.h"
#include "screens/selection/chapter_picker.h"
#include "screens/selection/paper_picker.h"
#include "screens/startup/bank_choice.h"
#include "screens/startup/main_board.h"
#include "screens/startup/splash_screen.h"
#include "testsupport.h"
#include "windows.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace quillon;
using namespace quillon::test;

namespace {

// A program folder with the stores built from the fixture sources (经济法基础,
// and with twoSubjects 初级会计实务 after it), a fake platform and a navigator
// over them.
struct Program {
    TempProgram folder;
    SessionState state;
    FakePlatform fakes;
    ScreenNavigator navigator{state, fakes.platform};

    explicit Program(bool twoSubjects = false) {
        folder.attach(state);
        const QString fixtures = qEnvironmentVariable("QUILLON_FIXTURES");
        QStringList sources{fixtures + QStringLiteral("/bank")};
        if (twoSubjects)
            sources << fixtures + QStringLiteral("/bank-sw");
        const auto problems = buildStores(sources, folder.dataDir(), false);
        if (!problems.isEmpty())
            qFatal("fixture stores: %s",
                   qPrintable(problems.first().where + QStringLiteral(": ") + problems.first().reason));
    }
    ~Program() { closeAll(); }

    void setVendorField(const char* field, const QString& text) {
        auto db = Connection::open(folder.scorePath(), databasePassword());
        db->execute(QStringLiteral("update regid set %1=?").arg(QLatin1String(field)),
                    {EncodeVendorText(text, QLatin1String(kVendorAlphabet))});
    }

    // Lets the time pass in which a window just opened ignores clicks.
    void settle() { letDoubleClickTimePass(fakes.clock); }

    MainBoard* openMainBoard() {
        navigator.show(Screen::MainBoard);
        settle();
        const auto boards = shown<MainBoard>();
        return boards.size() == 1 ? boards.first() : nullptr;
    }
};

} // namespace

class TestStartupScreens : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeAll(); }

    void splashContinuesOnlyOnce_data() {
        QTest::addColumn<bool>("clickFirst");
        QTest::newRow("timer, then click") << false;
        QTest::newRow("click, then timer") << true;
    }
    void splashContinuesOnlyOnce() {
        QFETCH(bool, clickFirst);
        Program p;
        auto* splash = qobject_cast<SplashScreen*>(p.navigator.show(Screen::SplashScreen));
        QVERIFY(splash);
        QCOMPARE(p.state.motto, QStringLiteral("不经一番寒彻骨，那得梅花扑鼻香!"));
        QCOMPARE(control<QTimer>(splash, "closeTimer")->interval(), 5000);
        p.settle();
        if (clickFirst)
            QTest::mouseClick(control<Label>(splash, "enterPicture"), Qt::LeftButton);
        else
            splash->timeUp();
        splash->enter();
        splash->timeUp();
        QCOMPARE(shown<MainBoard>().size(), 1);
        QVERIFY(shown<SplashScreen>().isEmpty());
    }

    void mainBoardShowsTheSettingsOfTheStore() {
        Program p;
        p.fakes.machine.name = std::nullopt; // a refused name query
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QCOMPARE(p.state.subjectCode, QStringLiteral("jj"));
        QCOMPARE(p.state.examMinutes, 75);
        QCOMPARE(p.state.submitAfterMinutes, 10);
        QCOMPARE(p.state.colours.DDcolor, 0x563412); // "#123456" stored as 0x00BBGGRR
        QCOMPARE(p.state.machineName, QStringLiteral("(未知)"));
        QCOMPARE(board->windowTitle(), QStringLiteral("Lumora考试软件工作室-欢迎您！"));
        QCOMPARE(control<Label>(board, "titleLabel")->text(), QStringLiteral("2027年初级会计职称Quillon学习软件"));
        QCOMPARE(control<Label>(board, "subjectLabel")->text(), QStringLiteral("经济法基础"));
        // A pair of one subject offers that subject alone.
        QCOMPARE(control<QComboBox>(board, "subjectCombo")->count(), 1);
        QCOMPARE(control<QComboBox>(board, "subjectCombo")->currentText(), QStringLiteral("经济法基础"));
        QVERIFY(!control<QComboBox>(board, "subjectCombo")->isEnabled());
        QCOMPARE(control<Label>(board, "authorLabel")->text(), QStringLiteral("作者：测试组"));
        for (QWidget* w :
             std::initializer_list<QWidget*>{control<Label>(board, "updateLink"), control<Label>(board, "contactLink"),
                                             control<Label>(board, "spaceLink"), control<Label>(board, "shopLink"),
                                             control<Label>(board, "qrCodePicture")})
            QVERIFY(w->isVisible());
        QCOMPARE(control<QPushButton>(board, "nextButton")->geometry(),
                 QRect(544, 356, 97, 49)); // 8160, 5340; 1455 x 735 twips
    }

    void rebrandedStudioHidesTheMakersLinks_data() {
        QTest::addColumn<QString>("studio");
        QTest::addColumn<QString>("title");
        QTest::newRow("twenty characters")
            << QStringLiteral("星辰考试软件工作室XC星辰初级会计考试系统") << QStringLiteral("星辰初级会计考试系统");
        QTest::newRow("exactly eleven") << QStringLiteral("星辰考试软件工作室XC") << QString();
    }
    void rebrandedStudioHidesTheMakersLinks() {
        QFETCH(QString, studio);
        QFETCH(QString, title);
        Program p;
        p.setVendorField("MyTel", studio);
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QVERIFY(p.state.rebranded);
        QCOMPARE(p.state.studioTitle, title);
        for (QWidget* w :
             std::initializer_list<QWidget*>{control<Label>(board, "updateLink"), control<Label>(board, "contactLink"),
                                             control<Label>(board, "spaceLink"), control<Label>(board, "shopLink"),
                                             control<Label>(board, "qrCodePicture")})
            QVERIFY(w->isHidden());
        QVERIFY(control<QTimer>(board, "blinkTimer")->isActive()); // keeps blinking the hidden links
        QCOMPARE(control<Label>(board, "studioLabel")->text(), title);
    }

    void linksBlinkInPairs() {
        Program p;
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QCOMPARE(control<QTimer>(board, "blinkTimer")->interval(), 500);
        const QList<Label*> firstPair{control<Label>(board, "updateLink"), control<Label>(board, "spaceLink")},
            secondPair{control<Label>(board, "contactLink"), control<Label>(board, "shopLink")};
        for (int tick = 1; tick <= 3; ++tick) {
            board->blink();
            const bool odd = tick % 2 == 1;
            for (Label* l : firstPair)
                QCOMPARE(l->font().bold(), odd);
            for (Label* l : secondPair)
                QCOMPARE(l->font().bold(), !odd);
        }
    }

    void linksOpenTheirPagesAndRefuseOthers() {
        Program p;
        p.setVendorField("MyQQ", QStringLiteral("file:///etc/passwd"));
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QTest::mouseClick(control<Label>(board, "contactLink"), Qt::LeftButton);
        board->openShop();
        board->openUpdatePage();
        QCOMPARE(p.fakes.web.opened, QStringList({QStringLiteral("https://contact.example.invalid/"),
                                                  QStringLiteral("https://shop.example.invalid/"),
                                                  QString::fromLatin1(kUpdatePageAddress)}));
        QVERIFY(p.fakes.messages.shown.isEmpty());
        board->openSpacePage(); // not a web page: refused, and the learner is told
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(p.fakes.messages.shown.first().text.contains(QStringLiteral("file:///etc/passwd")));
    }

    void webAddressesThatMayBeOpened_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.com/路径?q=会计" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("bare host") << "www.example.com" << true;
        QTest::newRow("local file") << "file:///home/x/a.sh" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }
    void webAddressesThatMayBeOpened() {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(isOpenableWebAddress(address), allowed);
    }

    // The second click of a double-click on 下一步 lands on the bank choice that
    // the first one opened; it must not choose a bank there.
    void aWindowJustOpenedIgnoresClicks() {
        Program p;
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QTest::mouseClick(control<QPushButton>(board, "nextButton"), Qt::LeftButton);
        const auto choices = shown<BankChoice>();
        QCOMPARE(choices.size(), 1);
        BankChoice* choice = choices.first();
        const int doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        p.fakes.clock.pass(doubleClickTime - 1);
        QTest::mouseDClick(control<Label>(choice, "bankLinks", 0), Qt::LeftButton);
        QTest::mouseClick(control<Label>(choice, "bankLinks", 0), Qt::LeftButton);
        QVERIFY(choice->isVisible());
        QVERIFY(shown<ChapterPicker>().isEmpty());
        // Once the double-click time has passed, clicks work again.
        p.fakes.clock.pass(1);
        QTest::mouseClick(control<Label>(choice, "bankLinks", 0), Qt::LeftButton);
        QCOMPARE(shown<ChapterPicker>().size(), 1);
        QVERIFY(shown<BankChoice>().isEmpty());
    }

    // The context menu of a text box and the standard dialogs speak Chinese.
    void qtsOwnTextsAreChinese() {
        QVERIFY(installToolkitTranslations(*QCoreApplication::instance()));
        QLineEdit box;
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (const QAction* a : menu->actions())
            texts << a->text();
        QVERIFY2(texts.filter(QStringLiteral("粘贴")).size() == 1, qPrintable(texts.join(u'|')));
        QVERIFY2(texts.filter(QStringLiteral("Paste")).isEmpty(), qPrintable(texts.join(u'|')));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void nextListsTheBanksAndExitEnds() {
        Program p;
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QTest::mouseClick(control<QPushButton>(board, "nextButton"), Qt::LeftButton);
        QVERIFY(p.state.questionKey == textKey() && p.state.explanationKey == p.state.questionKey);
        QVERIFY(shown<MainBoard>().isEmpty());
        const auto choices = shown<BankChoice>();
        QCOMPARE(choices.size(), 1);
        BankChoice* choice = choices.first();
        QCOMPARE(choice->windowTitle(), QStringLiteral("Lumora考试软件工作室--请您选择学习题库！"));
        QCOMPARE(control<Label>(choice, "titleLabel")->text(), QStringLiteral("2027年初级会计职称经济法基础学习题库"));
        QCOMPARE(control<Label>(choice, "mottoLabel")->text(), p.state.motto);
        QCOMPARE(control<Label>(choice, "bankLinks", 0)->text(), QStringLiteral("基础练习"));
        QCOMPARE(control<Label>(choice, "bankLinks", 1)->text(), QStringLiteral("全真模拟试卷"));
        QCOMPARE(control<Label>(choice, "bankLinks", 1)->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        QCOMPARE(control<Label>(choice, "bankLinks", 1)->geometry().topLeft(), QPoint(368, 120)); // 5520, 1800 twips
        for (int i = 2; i < 12; ++i)
            QVERIFY(control<Label>(choice, "bankLinks", i)->isHidden());

        // Back to the main board, then quit.
        p.settle();
        QTest::mouseClick(control<Label>(choice, "backPicture"), Qt::LeftButton);
        QVERIFY(shown<BankChoice>().isEmpty());
        QCOMPARE(shown<MainBoard>().size(), 1);
        shown<MainBoard>().first()->quit();
        QCOMPARE(p.fakes.process.exits, QList<int>({0}));
    }

    void choosingABankRecordsIt_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("chapter bank") << 0 << "jjjc"
                                      << "jjjc" << QStringLiteral("基础练习");
        QTest::newRow("paper bank") << 1 << "jjmn"
                                    << "jjmnlist" << QStringLiteral("模拟试卷");
    }
    void choosingABankRecordsIt() {
        QFETCH(int, slot);
        QFETCH(QString, table);
        QFETCH(QString, list);
        QFETCH(QString, shortName);
        Program p;
        QVERIFY(p.openMainBoard());
        auto* choice = qobject_cast<BankChoice*>(p.navigator.show(Screen::BankChoice));
        QVERIFY(choice);
        p.settle();
        QTest::mouseClick(control<Label>(choice, "bankLinks", slot), Qt::LeftButton);
        QCOMPARE(p.state.bankTable, table);
        QCOMPARE(p.state.examSubject, list);
        QCOMPARE(p.state.bankShortName, shortName);
        QCOMPARE(p.state.paperTitle, shortName);
        // The bank's own picker replaces the choice.
        QVERIFY(!choice->isVisible());
        QCOMPARE(shown<ChapterPicker>().size(), slot == 0 ? 1 : 0);
        QCOMPARE(shown<PaperPicker>().size(), slot == 1 ? 1 : 0);
        QVERIFY(p.state.bankDb);
    }

    void aBankListNamingAnUnsafeTableIsRefused() {
        Program p;
        QVERIFY(p.openMainBoard());
        {
            auto db = Connection::open(p.folder.bankPath(), databasePassword());
            db->execute(QStringLiteral("update zhangjj set tkname='jjjc where 1=1' where id=1"));
        }
        auto* choice = qobject_cast<BankChoice*>(p.navigator.show(Screen::BankChoice));
        QVERIFY(choice);
        choice->chooseBank(0);
        QVERIFY(p.state.bankTable.isEmpty());
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(p.fakes.messages.shown.first().text.contains(QStringLiteral("jjjc where 1=1")));
    }

    void theSubjectChosenIsFollowedAndRemembered() {
        Program p(true);
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QCOMPARE(control<QComboBox>(board, "subjectCombo")->count(), 2);
        QVERIFY(control<QComboBox>(board, "subjectCombo")->isEnabled());
        QCOMPARE(control<QComboBox>(board, "subjectCombo")->currentText(), QStringLiteral("经济法基础"));
        QCOMPARE(control<QComboBox>(board, "subjectCombo")->itemText(1), QStringLiteral("初级会计实务"));

        // A store that cannot be written keeps the subject and says so.
        openStoresReadOnlyForTesting(true);
        control<QComboBox>(board, "subjectCombo")->setCurrentIndex(1);
        board->chooseSubject(1);
        openStoresReadOnlyForTesting(false);
        QCOMPARE(p.state.subjectCode, QStringLiteral("jj"));
        QCOMPARE(control<QComboBox>(board, "subjectCombo")->currentText(), QStringLiteral("经济法基础"));
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(p.fakes.messages.shown.first().text.contains(QStringLiteral("无法切换考试科目")));

        // Chosen by keyboard: the title, the exam times and the banks follow.
        control<QComboBox>(board, "subjectCombo")->setFocus();
        QTest::keyClick(control<QComboBox>(board, "subjectCombo"), Qt::Key_Down);
        QCOMPARE(p.state.subjectCode, QStringLiteral("sw"));
        QCOMPARE(control<Label>(board, "subjectLabel")->text(), QStringLiteral("初级会计实务"));
        QCOMPARE(p.state.examMinutes, 105);
        auto* choice = qobject_cast<BankChoice*>(p.navigator.show(Screen::BankChoice));
        QVERIFY(choice);
        QCOMPARE(control<Label>(choice, "titleLabel")->text(),
                 QStringLiteral("2027年初级会计职称初级会计实务学习题库"));
        QVERIFY(control<Label>(choice, "bankLinks", 0)->isVisible() &&
                !control<Label>(choice, "bankLinks", 1)->isVisible());
        choice->chooseBank(0);
        QCOMPARE(p.state.bankTable, QStringLiteral("swjc"));

        // The next start opens on the subject chosen last.
        SessionState next;
        p.folder.attach(next);
        LoadStartupSettings(next);
        QCOMPARE(next.subjectCode, QStringLiteral("sw"));
        QCOMPARE(next.subjectName, QStringLiteral("初级会计实务"));
        QCOMPARE(next.examMinutes, 105);
        QCOMPARE(next.subjects.size(), 2);
    }

    // Each subject keeps its own exam settings: the settings screen edits the current subject's row
    // and offers its preset; a subject without a row is said and nothing is written.
    void eachSubjectKeepsItsOwnExamSettings() {
        Program p(true);
        QVERIFY(p.openMainBoard());
        SelectSubject(p.state, QStringLiteral("sw"));
        p.state.rule(QuestionType::Single).available = p.state.rule(QuestionType::Multiple).available =
            p.state.rule(QuestionType::Judge).available = p.state.rule(QuestionType::Indefinite).available = 100;
        p.state.rule(QuestionType::Single).count = 20;
        auto storedMinutes = [&p] {
            auto db = Connection::open(p.folder.scorePath(), databasePassword());
            return db
                ->query(QStringLiteral("select group_concat(kmdm || '=' || Tt, ',')"
                                       " from (select kmdm, Tt from regid order by rowid)"))
                ->value(0)
                .toString();
        };
        auto* screen = qobject_cast<ExamSettings*>(p.navigator.show(Screen::ExamSettings));
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("全真模拟考试设置－初级会计实务"));
        QCOMPARE(control<QLineEdit>(screen, "examMinutesBox")->text(), QStringLiteral("105"));
        QVERIFY(control<QPushButton>(screen, "practicalDefaultsButton")->isEnabled() &&
                !control<QPushButton>(screen, "lawDefaultsButton")->isEnabled());
        control<QLineEdit>(screen, "examMinutesBox")->setText(QStringLiteral("100"));
        screen->save();
        QCOMPARE(p.fakes.messages.shown.last().text, QStringLiteral("已保存修改并更新参数！"));
        QCOMPARE(storedMinutes(), QStringLiteral("jj=75,sw=100"));

        p.state.subjectCode = QStringLiteral("zz");
        control<QLineEdit>(screen, "examMinutesBox")->setText(QStringLiteral("50"));
        screen->save();
        QVERIFY2(p.fakes.messages.shown.last().text.contains(QStringLiteral("没有保存")),
                 qPrintable(p.fakes.messages.shown.last().text));
        QCOMPARE(storedMinutes(), QStringLiteral("jj=75,sw=100"));
    }

    void scoreHistoryListsRowsNewestFirst() {
        Program p(true);
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QTest::mouseClick(control<QPushButton>(board, "historyButton"), Qt::LeftButton);
        auto histories = shown<ScoreHistory>();
        QCOMPARE(histories.size(), 1);
        QCOMPARE(control<QTreeWidget>(histories.first(), "historyList")->topLevelItemCount(), 0);
        QCOMPARE(control<QTreeWidget>(histories.first(), "historyList")->columnCount(), 10);
        QCOMPARE(control<QTreeWidget>(histories.first(), "historyList")->headerItem()->text(0), QStringLiteral("科目"));
        // The bank's column is headed 题库, not a second 考试科目 beside 科目.
        QCOMPARE(control<QTreeWidget>(histories.first(), "historyList")->headerItem()->text(2), QStringLiteral("题库"));
        QCOMPARE(control<QTreeWidget>(histories.first(), "historyList")->headerItem()->text(9),
                 QStringLiteral("交卷时间"));
        histories.first()->closeHistory();
        QVERIFY(board->isVisible());

        SessionState row;
        p.folder.attach(row);
        row.subjectCode = QStringLiteral("sw");
        row.practiceMode = QStringLiteral("全真模拟");
        row.bankShortName = QStringLiteral("基础练习");
        row.chapterLabel = QStringLiteral("全部试题");
        row.score = 87.5f;
        row.plannedCount = 55;
        row.answeredCount = 54;
        row.timeUsedText = QStringLiteral("1:02:03");
        QVERIFY(SaveScoreRow(row, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))));
        row.score = 60;
        row.subjectCode = QStringLiteral("jj");
        QVERIFY(SaveScoreRow(row, QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1))));

        board->openHistory();
        histories = shown<ScoreHistory>();
        QCOMPARE(histories.size(), 1);
        QTreeWidget* list = control<QTreeWidget>(histories.first(), "historyList");
        QCOMPARE(list->topLevelItemCount(), 2);
        // Each row tells its subject: both subjects name their banks alike.
        const QStringList newest{QStringLiteral("经济法基础"), QStringLiteral("全真模拟"),
                                 QStringLiteral("基础练习"),   QStringLiteral("全部试题"),
                                 QStringLiteral("60"),         QStringLiteral("0"),
                                 QStringLiteral("55"),         QStringLiteral("0"),
                                 QStringLiteral("1:02:03"),    QStringLiteral("2027/1/1 0:00:01")};
        for (int c = 0; c < 10; ++c)
            QCOMPARE(list->topLevelItem(0)->text(c), newest[c]);
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("初级会计实务"));
        QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("87.5"));
        QCOMPARE(list->topLevelItem(1)->text(7), QStringLiteral("54"));
        QCOMPARE(list->topLevelItem(0)->textAlignment(4) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        QCOMPARE(list->topLevelItem(0)->textAlignment(9) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
        QCOMPARE(list->columnWidth(3), 120); // 1800 twips
        // Rows written by earlier releases hold single-precision residues; they show as the learner's score.
        QCOMPARE(historyText(QVariant(static_cast<double>(6.9f))), QStringLiteral("6.9"));
    }

    void aHistoryThatCannotOpenIsReported() {
        Program p;
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QVERIFY(QFile::remove(p.folder.scorePath()));
        board->openHistory();
        QVERIFY(shown<ScoreHistory>().isEmpty());
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QCOMPARE(p.fakes.messages.shown.first().text, QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！"));
        QCOMPARE(p.fakes.messages.shown.first().title, p.state.studioTitle);
        QVERIFY(board->isVisible());
    }

    void aStoreThatCannotOpenAtStartEndsTheProgram_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << "missing";
        QTest::newRow("wrong password") << "password";
    }
    void aStoreThatCannotOpenAtStartEndsTheProgram() {
        QFETCH(QString, damage);
        Program p;
        if (damage == QLatin1String("missing"))
            QVERIFY(QFile::remove(p.folder.scorePath()));
        else
            qputenv("QUILLON_DB_PASSWORD", "another-password");
        auto* splash = qobject_cast<SplashScreen*>(p.navigator.show(Screen::SplashScreen));
        splash->timeUp();
        qunsetenv("QUILLON_DB_PASSWORD");
        QVERIFY(shown<MainBoard>().isEmpty());
        QCOMPARE(p.fakes.process.exits, QList<int>({1}));
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(p.fakes.messages.shown.first().text.contains(QStringLiteral("score.dat")));
    }

    void aBankStoreThatCannotOpenKeepsTheMainBoard() {
        Program p;
        MainBoard* board = p.openMainBoard();
        QVERIFY(board);
        QFile bank(p.folder.bankPath());
        QVERIFY(bank.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bank.write(QByteArray(4096, '\x5a'));
        bank.close();
        board->openBankChoice();
        QVERIFY(shown<BankChoice>().isEmpty());
        QVERIFY(board->isVisible());
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(p.fakes.messages.shown.first().text.contains(QStringLiteral("test.dat")));
    }
};

QTEST_MAIN(TestStartupScreens)
#include "test_startup_screens.moc"
