// The wrong-answer book and the read-through on the pickers: the live count
// of the book, its practice holding exactly the book's questions of the
// chosen chapter, the empty book refused, and a read-through that shows the
// answers and writes nothing but the learner's marks.
#include "fakeplatform.h"
#include "testsupport.h"
#include "windows.h"

#include "core/store.h"
#include "screens/boards/read_through_board.h"
#include "screens/common/question_view.h"
#include "screens/selection/chapter_picker.h"
#include "screens/selection/paper_picker.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

// Records every screen asked for; opens the read-through board for real.
class ReadThroughNavigator final : public Navigator {
public:
    AppContext* ctx = nullptr;
    QList<Screen> asked;
    QPointer<ReadThroughBoard> board;
    QWidget* show(Screen screen, QWidget*) override {
        asked << screen;
        if (screen != Screen::ReadThroughBoard)
            return screen == Screen::ChapterPicker ? &placeholder : nullptr;
        board = new ReadThroughBoard(*ctx);
        board->setAttribute(Qt::WA_DeleteOnClose);
        board->show();
        return board;
    }
    QWidget placeholder;
};

// Chapter 1: single 1–3, judge 4, indefinite 5 and a case 6; chapter 2: single 7.
// In the book: 2, 4 and 5 of chapter 1, and 7 of chapter 2.
struct Fixture {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    ReadThroughNavigator navigator;
    AppContext ctx{state, fakes.platform, navigator};

    Fixture() {
        navigator.ctx = &ctx;
        program.attach(state);
        program.createScoreStore();
        auto bank = program.createBankStore(QStringLiteral("q"));
        insertQuestions(*bank, QStringLiteral("q"),
                        {{.id = 1, .tx = 1},
                         {.id = 2, .tx = 1, .selnum = 2, .rightnum = 1},
                         {.id = 3, .tx = 1, .selnum = 3, .rightnum = 2},
                         {.id = 4, .tx = 3, .selnum = 2, .rightnum = 1, .da = QStringLiteral("2")},
                         {.id = 5, .tx = 5, .selnum = 2, .rightnum = 1, .da = QStringLiteral("13")},
                         {.id = 6, .tx = 6, .da = QStringLiteral("2")},
                         {.id = 7, .tx = 1, .selnum = 2, .rightnum = 1, .zh = 2}});
        // Question 3 was wrong once and has since left the book.
        bank->execute(QStringLiteral("update q set wrongbook=1 where id in (2, 4, 5, 7)"));
        bank->execute(
            QStringLiteral("insert into zhang (id, tbn, zjh) values (1, 'qk', '第一章'), (2, 'qk', '第二章')"));
        state.bankTable = QStringLiteral("q");
        state.examSubject = QStringLiteral("qk");
        state.bankShortName = QStringLiteral("基础");
        state.paperTitle = QStringLiteral("基础");
        state.studioTitle = QStringLiteral("工作室");
    }
    std::unique_ptr<ChapterPicker> openPicker() {
        auto picker = std::make_unique<ChapterPicker>(ctx);
        picker->show();
        return picker;
    }
    QList<int> sessionIds() {
        QList<int> out;
        for (state.sessionRs->moveFirst(); !state.sessionRs->eof(); state.sessionRs->moveNext())
            out << state.sessionRs->value(QStringLiteral("id")).toInt();
        state.sessionRs->moveFirst();
        return out;
    }
    QByteArray storeHashes() const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& path : {program.bankPath(), program.scorePath()}) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return {};
            hash.addData(f.readAll());
        }
        return hash.result();
    }
    QStringList messages() const {
        QStringList out;
        for (const ShownMessage& m : fakes.messages.shown)
            out << m.text;
        return out;
    }
};

} // namespace

class TestWrongBookScreens : public QObject {
    Q_OBJECT
private slots:
    // The count follows the chosen chapter and the ticked types, not the history filter.
    void theBookCountIsLive() {
        Fixture f;
        auto picker = f.openPicker();
        QCOMPARE(picker->bookTotal(), 4); // 2, 4, 5 (case box unticked) and 7
        picker->chooseEntry(1);
        QCOMPARE(picker->bookTotal(), 3);
        QVERIFY(control<Label>(picker.get(), "bookCountLabel")->text().contains(QStringLiteral("（3）")));
        control<QCheckBox>(picker.get(), "typeBoxes", 3)->click(); // indefinite off
        QCOMPARE(picker->bookTotal(), 2);
        QVERIFY(control<Label>(picker.get(), "bookCountLabel")->text().contains(QStringLiteral("（2）")));
        picker->chooseFilter(2); // never answered: the book is its own filter
        QCOMPARE(picker->bookTotal(), 2);
        picker->chooseEntry(2);
        QCOMPARE(picker->bookTotal(), 1);
    }

    void theBookPracticeHoldsExactlyTheBooksQuestions() {
        Fixture f;
        auto picker = f.openPicker();
        picker->chooseEntry(1);
        picker->chooseFilter(2); // ignored by the book practice
        control<QPushButton>(picker.get(), "bookPracticeButton")->click();
        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::PracticeBoard}); // an indefinite question is in it
        QCOMPARE(f.state.practiceMode, QStringLiteral("错题本练习"));
        QCOMPARE(f.state.chapterLabel, QStringLiteral("第一章"));
        QCOMPARE(f.state.plannedCount, 3);
        QCOMPARE(f.sessionIds(), (QList<int>{2, 4, 5}));
    }

    void anEmptyBookStartsNothing() {
        Fixture f;
        auto picker = f.openPicker();
        picker->chooseEntry(1);
        for (int box : {0, 2, 3}) // only the case box (question 6, not in the book) stays ticked
            control<QCheckBox>(picker.get(), "typeBoxes", box)->click();
        control<QCheckBox>(picker.get(), "typeBoxes", 4)->click();
        QCOMPARE(picker->bookTotal(), 0);
        control<QPushButton>(picker.get(), "bookPracticeButton")->click();
        QCOMPARE(f.messages(), QStringList{QStringLiteral("所选范围内错题本是空的。")});
        QVERIFY(f.navigator.asked.isEmpty());
        QVERIFY(picker->isVisible());
        QCOMPARE(f.state.practiceMode, QString());
    }

    // The read-through shows each chosen question with its answer and
    // explanation, moves with the buttons and keys, keeps marks and writes
    // nothing else: both stores keep their bytes while no mark changes.
    void aReadThroughWritesNothingButMarks() {
        Fixture f;
        const QByteArray before = f.storeHashes();
        auto picker = f.openPicker();
        picker->chooseEntry(1);
        control<QCheckBox>(picker.get(), "typeBoxes", 4)->click(); // the case too
        control<QPushButton>(picker.get(), "readThroughButton")->click();
        QVERIFY(f.navigator.board);
        ReadThroughBoard* board = f.navigator.board;
        QCOMPARE(f.sessionIds(), (QList<int>{1, 2, 3, 4, 5, 6}));
        QVERIFY(control<Label>(board, "explanationLabel")->text().contains(QStringLiteral("【正确答案：A】")));
        QTest::keyClick(board, Qt::Key_End);
        QCOMPARE(f.state.currentPos, 6);
        QTest::keyClick(board, Qt::Key_Left);
        QCOMPARE(f.state.currentPos, 5); // indefinite, answer A and C
        QCOMPARE(control<QuestionView>(board, "view")->rowColour(0), QuestionView::RowColour::Right);
        QCOMPARE(control<QuestionView>(board, "view")->rowColour(1), QuestionView::RowColour::Plain);
        QCOMPARE(control<QuestionView>(board, "view")->rowColour(2), QuestionView::RowColour::Right);
        QVERIFY(control<QCheckBox>(board, "optionBoxes", 2)->isChecked());
        QVERIFY(control<Label>(board, "explanationLabel")->text().contains(QStringLiteral("【正确答案：AC】")));
        QTest::keyClick(board, Qt::Key_A); // answering keys do nothing here
        QTest::keyClick(board, Qt::Key_Return);
        control<QPushButton>(board, "previousButton")->click();
        QCOMPARE(f.state.currentPos, 4);
        control<QPushButton>(board, "nextButton")->click();
        control<QPushButton>(board, "nextButton")->click();
        QCOMPARE(f.state.currentPos, 6);
        QVERIFY(!control<QPushButton>(board, "nextButton")->isEnabled());
        control<QPushButton>(board, "endButton")->click();
        QCOMPARE(f.navigator.asked, (QList<Screen>{Screen::ReadThroughBoard, Screen::ChapterPicker}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.navigator.board);
        f.state.sessionRs.reset();
        f.state.bankDb.reset();
        QCOMPARE(f.storeHashes(), before);

        // A mark is kept, and nothing else is written with it.
        picker = f.openPicker();
        control<QPushButton>(picker.get(), "readThroughButton")->click();
        QVERIFY(f.navigator.board);
        control<QPushButton>(f.navigator.board, "nextButton")->click();
        control<QCheckBox>(f.navigator.board, "markBox")->click();
        QCOMPARE(f.program.storedValue(2, "bz").toInt(), 1);
        QCOMPARE(f.program.storedValue(2, "selnum").toInt(), 2);
        QCOMPARE(f.program.storedValue(2, "wrongbook").toInt(), 1);
        QCOMPARE(ids(*f.state.bankDb, QStringLiteral("select id from q where havesel<>0")), QList<int>{});
        delete f.navigator.board.data();
    }

    // 结束背题 comes back to the picker with the learner's chapter, filter and
    // types; the sessions ordered after it are named after the bank and their
    // own chapter alone, however many read-throughs came before.
    void aReadThroughReturnsToTheLearnersChoice() {
        Fixture f;
        auto picker = f.openPicker();
        picker->chooseEntry(1);
        picker->chooseFilter(4);                                   // 一次及以上做错
        control<QCheckBox>(picker.get(), "typeBoxes", 2)->click(); // judge off
        const int chosenTotal = picker->selectedTotal();
        QList<int> firstSession;
        for (int round = 0; round < 2; ++round) {
            control<QPushButton>(picker.get(), "readThroughButton")->click();
            QVERIFY(f.navigator.board);
            if (round == 0)
                firstSession = f.sessionIds();
            QCOMPARE(f.sessionIds(), firstSession); // the same choice, the same questions
            QVERIFY(!f.sessionIds().contains(7));   // chapter 1 only
            QCOMPARE(f.navigator.board->windowTitle().count(QStringLiteral("第一章")), 1);
            control<QPushButton>(f.navigator.board, "endButton")->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            picker = f.openPicker(); // what the navigator opens for ChapterPicker
            QCOMPARE(picker->chosenEntry(), 1);
            QCOMPARE(picker->chosenFilter(), 4);
            QVERIFY(!control<QCheckBox>(picker.get(), "typeBoxes", 2)->isChecked());
            QVERIFY(control<QCheckBox>(picker.get(), "typeBoxes", 0)->isChecked());
            QCOMPARE(picker->selectedTotal(), chosenTotal);
        }
        QCOMPARE(f.state.paperTitle, QStringLiteral("基础"));
        picker->chooseEntry(0);
        control<QPushButton>(picker.get(), "readThroughButton")->click();
        QVERIFY(f.navigator.board);
        QCOMPARE(f.state.paperTitle, QStringLiteral("基础全部试题（7）"));
        delete f.navigator.board.data();
    }
};

QTEST_MAIN(TestWrongBookScreens)
#include "test_wrong_book_screens.moc"
