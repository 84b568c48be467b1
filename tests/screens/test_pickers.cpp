// The chapter and paper pickers: live counts under chapters, papers and
// history filters, the commands and their refusals, mark maintenance and the
// paper exam.
#include "fakeplatform.h"
#include "ink.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "core/scoring.h"
#include "core/store.h"
#include "screens/selection/chapter_picker.h"
#include "screens/selection/paper_picker.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <map>

using namespace quillon;
using namespace quillon::test;

namespace {

struct Fixture : ScreenFixture {
    Fixture(const QList<QuestionSpec>& rows,
            const QStringList& list = {QStringLiteral("第一章"), QStringLiteral("第二章")}) {
        program.attach(state);
        program.createScoreStore();
        auto bank = program.createBankStore(QStringLiteral("q"));
        insertQuestions(*bank, QStringLiteral("q"), rows);
        // Another bank's list, and this list stored out of id order.
        bank->execute(QStringLiteral("insert into zhang (id, tbn, zjh) values (1, 'other', '别的章')"));
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
            bank->execute(QStringLiteral("insert into zhang (id, tbn, zjh) values (?, 'qk', ?)"), {i + 1, list[i]});
        state.bankTable = QStringLiteral("q");
        state.examSubject = QStringLiteral("qk");
        state.bankShortName = QStringLiteral("基础");
        state.paperTitle = QStringLiteral("基础");
        state.studioTitle = QStringLiteral("工作室");
    }
    template <class P> std::unique_ptr<P> open() {
        auto picker = std::make_unique<P>(ctx);
        picker->show();
        return picker;
    }
    QList<int> bankIds(const QString& where) {
        return ids(*state.bankDb, QStringLiteral("select id from q ") + where + QStringLiteral(" order by id"));
    }
    QList<int> sessionIds() { return test::sessionIds(state, IdOrder::Sorted); }
    QStringList messages() const {
        QStringList out;
        for (const ShownMessage& m : fakes.messages.shown)
            out << m.text;
        return out;
    }
};

TypeCounts counts(int a, int b, int c, int d, int e) { return {a, b, c, d, e}; }

// Rows of chapter 1 whose histories tell the filters apart, and one row of chapter 2.
QList<QuestionSpec> historyRows() {
    return {
        {.id = 1, .tx = 1},                                      // never answered
        {.id = 2, .tx = 1, .selnum = 2, .rightnum = 2},          // right once: exactly half, not yet mastered
        {.id = 3, .tx = 1, .selnum = 4, .rightnum = 4},          // right three times
        {.id = 4, .tx = 1, .selnum = 2, .rightnum = 1},          // wrong once
        {.id = 5, .tx = 1, .selnum = 3, .rightnum = 1},          // wrong twice
        {.id = 6, .tx = 1, .selnum = 5, .rightnum = 2},          // wrong three times, right once
        {.id = 7, .tx = 1, .selnum = 3, .rightnum = 2, .bz = 1}, // 1/3 right: not mastered
        {.id = 8, .tx = 2, .selnum = 3, .rightnum = 3, .bz = 1}, // 2/3 right: mastered (0 in integer division)
        {.id = 9, .tx = 2},
        {.id = 10, .tx = 3, .selnum = 2, .rightnum = 2},
        {.id = 11, .tx = 5, .zh = 2},
    };
}

bool shownIn(QWidget* w, QWidget* window) { return w->isVisibleTo(window); }

// A command a picker refuses: the setup that makes it refuse, what it asks
// of the navigator, and the one message it shows, if any.
struct RefusalCase {
    using Setup = std::function<void(Fixture&, QuestionPicker&)>;
    const char* name;
    bool paper;
    Setup setup;
    std::function<void(QuestionPicker&)> command;
    QList<Screen> asked;
    QString title; // of the one message shown, if any
    QString text;
};

// Runs one refusal and checks that the picker, the session record and the bank are as they were.
void checkRefusal(const RefusalCase& c) {
    const QByteArray where = c.name;
    QList<QuestionSpec> rows = historyRows();
    for (QuestionSpec& r : rows)
        r.th = r.zh;
    Fixture f(rows);
    std::unique_ptr<QuestionPicker> picker;
    if (c.paper)
        picker = f.open<PaperPicker>();
    else
        picker = f.open<ChapterPicker>();
    picker->chooseEntry(1);
    picker->chooseFilter(1);
    c.setup(f, *picker);
    const QString label = control<Label>(picker.get(), "selectedTotalLabel")->text();
    const TypeCounts available = picker->available();
    const int entry = picker->chosenEntry();
    const SessionState& s = f.state;
    const QString title = s.paperTitle, chapter = s.chapterLabel, mode = s.practiceMode;
    const Selection selection = s.selection;
    const TypeCounts avail = s.available();

    c.command(*picker);

    QVERIFY2(picker->isVisible(), where);
    QVERIFY2(f.navigator.asked == c.asked, where);
    if (c.text.isEmpty()) {
        QVERIFY2(f.fakes.messages.shown.isEmpty(), where);
    } else {
        QVERIFY2(f.fakes.messages.shown.size() == 1, where);
        QVERIFY2(f.fakes.messages.shown[0].text.contains(c.text), where);
        QVERIFY2(f.fakes.messages.shown[0].title == c.title, where);
    }
    QVERIFY2(s.rule(QuestionType::Single).count == 23 && s.rule(QuestionType::Indefinite).count == 12 &&
                 s.rule(QuestionType::Case).count == 0,
             where);
    QVERIFY2(s.plannedCount == 0 && !s.isMockExam, where);
    QVERIFY2(s.paperTitle == title && s.practiceMode == mode && s.chapterLabel == chapter, where);
    QVERIFY2(s.selection == selection, where);
    const TypeCounts availAfter = s.available();
    QVERIFY2(availAfter == avail, where);
    QVERIFY2(picker->available() == available && picker->chosenEntry() == entry, where);
    QVERIFY2(control<Label>(picker.get(), "selectedTotalLabel")->text() == label, where);
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void countsUnderEachFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<TypeCounts>("expected");
        QTest::newRow("0 all") << 0 << counts(7, 2, 1, 0, 0);
        QTest::newRow("1 answered") << 1 << counts(6, 1, 1, 0, 0);
        QTest::newRow("2 never answered") << 2 << counts(1, 1, 0, 0, 0);
        QTest::newRow("3 never wrong") << 3 << counts(2, 1, 1, 0, 0);
        QTest::newRow("4 wrong once or more") << 4 << counts(4, 0, 0, 0, 0);
        QTest::newRow("5 wrong twice or more") << 5 << counts(2, 0, 0, 0, 0);
        QTest::newRow("6 wrong three times or more") << 6 << counts(1, 0, 0, 0, 0);
        // 2/3 right is above half only when divided in floating point; exactly half is kept.
        QTest::newRow("7 not mastered") << 7 << counts(6, 1, 1, 0, 0);
        QTest::newRow("8 marked") << 8 << counts(1, 1, 0, 0, 0);
    }
    void countsUnderEachFilter() {
        QFETCH(int, filter);
        QFETCH(TypeCounts, expected);
        Fixture f(historyRows());
        auto picker = f.open<ChapterPicker>();
        picker->chooseEntry(1);
        control<Label>(picker.get(), "filterLabels", filter)->clicked();
        QCOMPARE(picker->available(), expected);
        QVERIFY(control<QRadioButton>(picker.get(), "filterButtons", filter)->isChecked());
        QCOMPARE(f.state.selection.history, static_cast<HistoryFilter>(filter));
        QCOMPARE(f.state.selection.entry, 1);
        const TypeCounts published = f.state.available();
        QCOMPARE(published, expected);
        QCOMPARE(control<QCheckBox>(picker.get(), "typeBoxes", 0)->text(),
                 QStringLiteral("单项选择题（%1）").arg(expected[0]));
        // The case box is unticked at the start.
        const int ticked = expected[0] + expected[1] + expected[2] + expected[3];
        QCOMPARE(control<Label>(picker.get(), "selectedTotalLabel")->text(),
                 QStringLiteral("当前您挑选的试题数为：（%1）").arg(ticked));
        // The shown chapter total does not follow the filter.
        QCOMPARE(control<Label>(picker.get(), "filterLabels", 0)->text(), QStringLiteral("所选章节总题数（10）"));
    }

    // At the start the line counts what the ticked boxes hold, as a session
    // ordered at once takes it: the unticked case box's questions are left out.
    void theSelectedTotalFollowsTheBoxesFromTheStart() {
        QList<QuestionSpec> rows = historyRows();
        rows << QuestionSpec{.id = 12, .tx = 6};
        Fixture f(rows);
        auto picker = f.open<ChapterPicker>();
        QVERIFY(!control<QCheckBox>(picker.get(), "typeBoxes", 4)->isChecked());
        QCOMPARE(control<Label>(picker.get(), "entryLabels", 0)->text(), QStringLiteral("全部试题（12）"));
        QCOMPARE(control<Label>(picker.get(), "selectedTotalLabel")->text(),
                 QStringLiteral("当前您挑选的试题数为：（11）"));
    }

    void loadShowsTheBankAndReadsTheExamSettings() {
        Fixture f(historyRows());
        f.state.rule(QuestionType::Single).count = 99;
        auto picker = f.open<ChapterPicker>();
        // Mastered: only rows 3 and 8 are right in more than half of selnum.
        QCOMPARE(picker->windowTitle(), QStringLiteral("智能筛选试题--基础 共11题 已做过8题 已掌握2题 工作室"));
        QCOMPARE(picker->entryCount(), 3);
        QCOMPARE(control<Label>(picker.get(), "entryLabels", 0)->text(), QStringLiteral("全部试题（11）"));
        QCOMPARE(control<Label>(picker.get(), "entryLabels", 1)->text(), QStringLiteral("第一章"));
        QCOMPARE(control<Label>(picker.get(), "entryLabels", 2)->text(), QStringLiteral("第二章"));
        QCOMPARE(control<Label>(picker.get(), "filterLabels", 0)->text(), QStringLiteral("所选章节总题数（11）"));
        QCOMPARE(control<Label>(picker.get(), "selectedTotalLabel")->text(),
                 QStringLiteral("当前您挑选的试题数为：（11）"));
        QCOMPARE(f.state.chapterLabel, QStringLiteral("全部试题"));
        QCOMPARE(f.state.examMinutes, 75);
        QCOMPARE(f.state.rule(QuestionType::Single).count, 23);
        QCOMPARE(f.state.rule(QuestionType::Indefinite).count, 12);
        QCOMPARE(f.state.rule(QuestionType::Judge).points, 1.0f);
        QVERIFY(!f.state.scoreDb);
        // Unticking single choice shows the running total of the ticked boxes.
        control<QCheckBox>(picker.get(), "typeBoxes", 0)->click();
        QCOMPARE(control<Label>(picker.get(), "selectedTotalLabel")->text(),
                 QStringLiteral("当前您挑选的试题数为：（4）"));
        control<QCheckBox>(picker.get(), "typeBoxes", 4)->click();
        QCOMPARE(control<Label>(picker.get(), "selectedTotalLabel")->text(),
                 QStringLiteral("当前您挑选的试题数为：（4）"));
        control<QCheckBox>(picker.get(), "typeBoxes", 1)->click();
        QCOMPARE(control<Label>(picker.get(), "selectedTotalLabel")->text(),
                 QStringLiteral("当前您挑选的试题数为：（2）"));
    }

    void choosingAChapterNarrowsTheCountsAndNamesTheSession() {
        Fixture f(historyRows());
        auto picker = f.open<ChapterPicker>();
        control<Label>(picker.get(), "entryLabels", 2)->clicked();
        QCOMPARE(f.state.selection.entry, 2);
        QCOMPARE(f.state.selection.list, ListKind::Chapters);
        QCOMPARE(picker->available(), counts(0, 0, 0, 1, 0));
        QCOMPARE(control<Label>(picker.get(), "filterLabels", 0)->text(), QStringLiteral("所选章节总题数（1）"));
        QCOMPARE(f.state.chapterLabel, QStringLiteral("第二章"));
        QVERIFY(control<QRadioButton>(picker.get(), "entryButtons", 2)->isChecked());
        picker->chooseEntry(0);
        QCOMPARE(f.state.selection.entry, 0);
        QCOMPARE(f.state.chapterLabel, QStringLiteral("全部试题（11）"));
        QCOMPARE(picker->available(), counts(7, 2, 1, 1, 0));
    }

    void boxesOfMissingTypesAreHidden_data() {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<bool>("indefShown");
        QTest::addColumn<bool>("caseShown");
        QTest::addColumn<int>("caseTop");
        QTest::newRow("both") << QList<int>{1, 5, 6} << true << true << 5520;
        QTest::newRow("no indefinite") << QList<int>{1, 6} << false << true << 5160;
        QTest::newRow("no case") << QList<int>{1, 5} << true << false << 5520;
    }
    void boxesOfMissingTypesAreHidden() {
        QFETCH(QList<int>, types);
        QFETCH(bool, indefShown);
        QFETCH(bool, caseShown);
        QFETCH(int, caseTop);
        QList<QuestionSpec> rows;
        for (int tx : types)
            rows << QuestionSpec{.id = tx, .tx = tx};
        Fixture f(rows);
        auto picker = f.open<ChapterPicker>();
        QCOMPARE(shownIn(control<QCheckBox>(picker.get(), "typeBoxes", 3), picker.get()), indefShown);
        QCOMPARE(shownIn(control<QCheckBox>(picker.get(), "typeBoxes", 4), picker.get()), caseShown);
        QCOMPARE(control<QCheckBox>(picker.get(), "typeBoxes", 4)->y(), twipsToPixels(caseTop));
        // A hidden box keeps its tick.
        QVERIFY(control<QCheckBox>(picker.get(), "typeBoxes", 3)->isChecked());
    }

    void commandsOrderTheTickedTypes() {
        Fixture f(historyRows());
        auto picker = f.open<ChapterPicker>();
        picker->chooseEntry(1);
        picker->chooseFilter(2);
        control<QPushButton>(picker.get(), "chapterPracticeButton")->click();
        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::CompactPracticeBoard});
        QVERIFY(!picker->isVisible());
        QCOMPARE(f.state.practiceMode, QStringLiteral("章节练习"));
        QCOMPARE(f.state.isMockExam, false);
        QCOMPARE(f.state.paperTitle, QStringLiteral("基础第一章"));
        QCOMPARE(f.state.chapterLabel, QStringLiteral("第一章"));
        QCOMPARE(f.state.rule(QuestionType::Single).count, 1);
        QCOMPARE(f.state.rule(QuestionType::Multiple).count, 1);
        QCOMPARE(f.state.plannedCount, 2);
        QCOMPARE(f.state.questionCount, 2);
        QCOMPARE(f.sessionIds(), (QList<int>{1, 9}));

        Fixture g(historyRows());
        auto test = g.open<ChapterPicker>();
        test->chooseFilter(8);
        control<QPushButton>(test.get(), "chapterTestButton")->click();
        QCOMPARE(g.navigator.asked, QList<Screen>{Screen::ExamBoard});
        QCOMPARE(g.state.practiceMode, QStringLiteral("章节测试"));
        QCOMPARE(g.state.paperTitle, QStringLiteral("基础全部试题"));
        QCOMPARE(g.sessionIds(), (QList<int>{7, 8}));
    }

    void mockExamOpensTheInstructionsOverTheWholeBank() {
        Fixture f(historyRows());
        QWidget instructions;
        f.navigator.answers[Screen::ExamInstructions] = &instructions;
        auto picker = f.open<ChapterPicker>();
        picker->chooseEntry(2);
        picker->chooseFilter(1);
        control<QPushButton>(picker.get(), "mockExamButton")->click();
        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::ExamInstructions});
        QVERIFY(!picker->isVisible());
        QCOMPARE(f.state.isMockExam, true);
        QCOMPARE(f.state.practiceMode, QStringLiteral("全真模拟"));
        QCOMPARE(f.state.chapterLabel, QStringLiteral("全部试题"));
        QVERIFY(f.state.selection == Selection{});
        QCOMPARE(f.state.rule(QuestionType::Single).available, 7);
        QCOMPARE(f.state.rule(QuestionType::Indefinite).available, 1);
        // The counts stay those of the settings row, the title the bank's short name.
        QCOMPARE(f.state.rule(QuestionType::Single).count, 23);
        QCOMPARE(f.state.paperTitle, QStringLiteral("基础"));
    }

    // Every refusal and every failed build leaves the picker open, its
    // screen and the session record as they were.
    void refusalsLeaveThePickerUnchanged() {
        using Setup = RefusalCase::Setup;
        using Case = RefusalCase;
        const QString studio = QStringLiteral("工作室");
        const QString zero = QStringLiteral("题目数量不能为零！");
        const QString failed = QStringLiteral("数据库操作失败");
        const Setup nothing = [](Fixture&, QuestionPicker&) {};
        const Setup untickAll = [](Fixture&, QuestionPicker& p) {
            for (int i = 0; i < kTypeCount; ++i)
                if (QCheckBox* box = control<QCheckBox>(&p, "typeBoxes", i); box->isChecked())
                    box->click();
        };
        const Setup loseBank = [](Fixture& f, QuestionPicker&) {
            f.state.bankDb->execute(QStringLiteral("alter table q rename to q_gone"));
        };
        const Setup instructionsFail = [](Fixture& f, QuestionPicker&) {
            f.navigator.failing = Screen::ExamInstructions;
        };
        const Setup boardFails = [](Fixture& f, QuestionPicker&) { f.navigator.failing = Screen::ExamBoard; };
        const Setup allPapers = [](Fixture&, QuestionPicker& p) { p.chooseEntry(0); };
        auto practice = [](QuestionPicker& p) { static_cast<ChapterPicker&>(p).chapterPractice(); };
        auto test = [](QuestionPicker& p) { static_cast<ChapterPicker&>(p).chapterTest(); };
        auto mock = [](QuestionPicker& p) { static_cast<ChapterPicker&>(p).mockExam(); };
        auto paperExam = [](QuestionPicker& p) { static_cast<PaperPicker&>(p).paperExam(); };
        auto paperPractice = [](QuestionPicker& p) { static_cast<PaperPicker&>(p).practice(); };
        const QList<Case> cases = {
            {"practice with nothing ticked", false, untickAll, practice, {}, studio, zero},
            {"test with nothing ticked", false, untickAll, test, {}, studio, zero},
            {"practice whose build fails", false, loseBank, practice, {}, studio, failed},
            {"test whose build fails", false, loseBank, test, {}, studio, failed},
            {"mock exam without an instructions screen", false, nothing, mock, {Screen::ExamInstructions}, {}, {}},
            {"mock exam whose instructions fail",
             false,
             instructionsFail,
             mock,
             {Screen::ExamInstructions},
             studio,
             QStringLiteral("打不开")},
            {"paper exam over all papers", true, allPapers, paperExam, {}, studio, QStringLiteral("请选择一套试卷")},
            {"paper exam whose board fails",
             true,
             boardFails,
             paperExam,
             {Screen::ExamBoard},
             studio,
             QStringLiteral("打不开")},
            {"paper practice with nothing ticked", true, untickAll, paperPractice, {}, studio, zero},
            {"paper practice whose build fails", true, loseBank, paperPractice, {}, studio, failed},
        };
        for (const Case& c : cases) {
            checkRefusal(c);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void deletingMarkedQuestionsKeepsIndefiniteAndCaseQuestions() {
        Fixture f({{.id = 1, .tx = 1, .bz = 1},
                   {.id = 2, .tx = 2, .bz = 1},
                   {.id = 3, .tx = 3, .bz = 1},
                   {.id = 4, .tx = 5, .bz = 1},
                   {.id = 5, .tx = 6, .bz = 1},
                   {.id = 6, .tx = 1}});
        auto picker = f.open<ChapterPicker>();
        // Cancelled: nothing goes.
        f.fakes.messages.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
        control<Label>(picker.get(), "deleteMarkedLink")->clicked();
        QCOMPARE(f.bankIds({}), (QList<int>{1, 2, 3, 4, 5, 6}));
        f.fakes.messages.shown.clear();

        control<Label>(picker.get(), "deleteMarkedLink")->clicked();
        QCOMPARE(f.messages(),
                 (QStringList{QStringLiteral("所选题库标记的总题数（3）"),
                              QStringLiteral("所选题库中标记的试题将彻底被删除，\n删除后试题将不能恢复，请慎重！"),
                              QStringLiteral("已经彻底删除本题库中标记的试题")}));
        QCOMPARE(f.fakes.messages.shown[1].buttons, MessageButtons::OkCancel);
        QCOMPARE(f.fakes.messages.shown[1].icon, MessageIcon::Stop);
        QCOMPARE(f.bankIds({}), (QList<int>{4, 5, 6}));
        QCOMPARE(f.bankIds(QStringLiteral("where bz=1")), (QList<int>{4, 5}));
        // The screen shows what is left.
        QCOMPARE(picker->available(), counts(1, 0, 0, 1, 1));
        QCOMPARE(control<Label>(picker.get(), "entryLabels", 0)->text(), QStringLiteral("全部试题（3）"));

        // Only indefinite and case questions are marked now: nothing to delete.
        f.fakes.messages.shown.clear();
        picker->deleteMarked();
        QCOMPARE(f.messages(), QStringList{QStringLiteral("所选题库标记的总题数（0）")});
        QCOMPARE(f.bankIds({}), (QList<int>{4, 5, 6}));

        // Clearing takes the marks off every type.
        f.fakes.messages.shown.clear();
        control<Label>(picker.get(), "clearMarksLink")->clicked();
        QCOMPARE(f.messages(),
                 (QStringList{
                     QStringLiteral("所选题库标记的总题数（2）"),
                     QStringLiteral("所选题库中标记的试题将被去掉所做标记，\n只是去掉标记，标记的试题并不会被删除。"),
                     QStringLiteral("已经全部去掉本题库中试题的标注")}));
        QCOMPARE(f.bankIds(QStringLiteral("where bz=1")), QList<int>{});
        QCOMPARE(f.bankIds({}), (QList<int>{4, 5, 6}));
    }

    void paperExamHoldsEveryRowOfThePaper() {
        Fixture f({{.id = 1, .tx = 3, .da = QStringLiteral("2"), .th = 2},
                   {.id = 2, .tx = 1, .da = QStringLiteral("3"), .th = 2},
                   {.id = 3, .tx = 4, .th = 2},
                   {.id = 4, .tx = 1, .selnum = 2, .rightnum = 2, .th = 2},
                   {.id = 5, .tx = 6, .th = 2},
                   {.id = 6, .tx = 1, .th = 1},
                   {.id = 7, .tx = 5, .th = 1}},
                  {QStringLiteral("试卷一"), QStringLiteral("试卷二")});
        auto picker = f.open<PaperPicker>();
        // All five boxes start ticked here.
        QVERIFY(control<QCheckBox>(picker.get(), "typeBoxes", 4)->isChecked());
        picker->chooseEntry(2);
        QCOMPARE(control<Label>(picker.get(), "filterLabels", 0)->text(), QStringLiteral("左侧所选总题数（5）"));
        QCOMPARE(picker->selectedTotal(), 4);
        picker->chooseFilter(2);
        // Every box unticked: the boxes and the filter leave nothing, the paper is still whole.
        for (int i = 0; i < kTypeCount; ++i)
            control<QCheckBox>(picker.get(), "typeBoxes", i)->click();
        QCOMPARE(picker->selectedTotal(), 0);
        control<QPushButton>(picker.get(), "paperExamButton")->click();
        QVERIFY(f.fakes.messages.shown.isEmpty());

        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::ExamBoard});
        QCOMPARE(f.navigator.positionAtShow, QList<int>{1});
        QVERIFY(!picker->isVisible());
        QList<int> session;
        QStringList key;
        for (f.state.sessionRs->moveFirst(); !f.state.sessionRs->eof(); f.state.sessionRs->moveNext())
            session << f.state.sessionRs->value(QStringLiteral("id")).toInt();
        for (int pos = 1; pos <= f.state.correctAnswers.size(); ++pos)
            key << f.state.correctAnswers[pos];
        // Every row of paper 2, the unticked types and the answered single choice included.
        QCOMPARE(session, (QList<int>{2, 4, 1, 3, 5}));
        QCOMPARE(key, (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                                   QStringLiteral("1")}));
        QCOMPARE(f.state.questionCount, 5);
        QCOMPARE(f.state.plannedCount, 5);
        QCOMPARE(f.state.givenAnswers.size(), 5);
        // The paper's own rows set the counts, whatever the boxes and the filter:
        // an all-right paper scores the paper's full points.
        QCOMPARE(f.state.rule(QuestionType::Single).count, 2);
        QCOMPARE(f.state.rule(QuestionType::Judge).count, 1);
        QCOMPARE(f.state.rule(QuestionType::Case).count, 1);
        QCOMPARE(f.state.questionTypes, (QList<int>{1, 1, 3, 4, 6}));
        f.state.rule(QuestionType::Single).points = 2;
        f.state.rule(QuestionType::Judge).points = 1.5;
        f.state.rule(QuestionType::Case).points = 10;
        f.state.judgePenalty = 1;
        for (int pos = 1; pos <= 5; ++pos)
            f.state.givenAnswers[pos] = f.state.correctAnswers[pos];
        QCOMPARE(ExamScore(f.state), 2 + 2 + 1.5 + 10);
        QCOMPARE(f.state.isMockExam, true);
        QCOMPARE(f.state.practiceMode, QStringLiteral("全真模式"));
        QCOMPARE(f.state.paperTitle, QStringLiteral("基础试卷二"));
    }

    void paperPracticeTakesTheFilteredQuestionsOfThePaper() {
        Fixture f({{.id = 1, .tx = 1, .th = 2},
                   {.id = 2, .tx = 1, .selnum = 2, .rightnum = 1, .th = 2},
                   {.id = 3, .tx = 6, .th = 2},
                   {.id = 4, .tx = 1, .th = 1}},
                  {QStringLiteral("试卷一"), QStringLiteral("试卷二")});
        auto picker = f.open<PaperPicker>();
        picker->chooseEntry(2);
        picker->chooseFilter(2);
        control<QPushButton>(picker.get(), "practiceButton")->click();
        QCOMPARE(f.navigator.asked, QList<Screen>{Screen::PracticeBoard});
        QCOMPARE(f.state.practiceMode, QStringLiteral("练习模式"));
        QCOMPARE(f.sessionIds(), (QList<int>{1, 3}));
        QCOMPARE(f.state.plannedCount, 2);
        QCOMPARE(f.state.chapterLabel, QStringLiteral("试卷二"));
    }

    // Closed from the title bar, a picker goes back to the main board instead of
    // ending the program; where the main board cannot open, the picker stays.
    // A close asked for by a command goes nowhere by itself.
    void closingFromTheTitleBarGoesBack_data() {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<bool>("fromTitleBar");
        QTest::addColumn<bool>("mainBoardFails");
        QTest::newRow("chapter picker") << false << true << false;
        QTest::newRow("paper picker") << true << true << false;
        QTest::newRow("main board cannot open") << false << true << true;
        QTest::newRow("closed by a command") << true << false << false;
    }
    void closingFromTheTitleBarGoesBack() {
        QFETCH(bool, paper);
        QFETCH(bool, fromTitleBar);
        QFETCH(bool, mainBoardFails);
        Fixture f(historyRows());
        QWidget board;
        f.navigator.answers[Screen::MainBoard] = &board;
        if (mainBoardFails)
            f.navigator.failing = Screen::MainBoard;
        std::unique_ptr<QuestionPicker> picker;
        if (paper)
            picker = f.open<PaperPicker>();
        else
            picker = f.open<ChapterPicker>();
        if (fromTitleBar)
            closeFromTitleBar(picker.get());
        else
            picker->close();
        QCOMPARE(f.navigator.asked, fromTitleBar ? QList<Screen>{Screen::MainBoard} : QList<Screen>{});
        QCOMPARE(picker->isVisible(), mainBoardFails);
        QCOMPARE(f.messages(), mainBoardFails ? QStringList{QStringLiteral("打不开")} : QStringList{});
    }

    // The lines at the foot of both pickers keep their places and show whole:
    // nothing of them is cut at an edge of the window.
    void linesAtTheFootShowWhole() {
        Fixture f(historyRows());
        auto chapter = f.open<ChapterPicker>();
        auto paper = f.open<PaperPicker>();
        const std::pair<QWidget*, Label*> lines[] = {
            {chapter.get(), control<Label>(chapter.get(), "clearMarksLink")},
            {chapter.get(), control<Label>(chapter.get(), "deleteMarkedLink")},
            {paper.get(), control<Label>(paper.get(), "mottoLabel")},
        };
        for (const auto& [window, line] : lines) {
            QVERIFY(window->rect().contains(line->geometry()));
            for (Qt::Edge edge : {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge})
                QVERIFY2(!inkAtEdge(window, line, edge), qPrintable(line->objectName()));
        }
        QCOMPARE(control<Label>(chapter.get(), "clearMarksLink")->pos(), QPoint(144, 528)); // 2160, 7920 twips
        QCOMPARE(control<Label>(paper.get(), "mottoLabel")->pos(), QPoint(84, 480));        // 1260, 7200 twips
    }

    void aLongChapterListScrollsInsideItsArea() {
        QStringList chapters;
        for (int i = 1; i <= 40; ++i)
            chapters << QStringLiteral("第%1章 很长的章节名称用来检验列表").arg(i);
        Fixture f({{.id = 1, .tx = 1, .zh = 40}}, chapters);
        auto picker = f.open<ChapterPicker>();
        QCOMPARE(picker->entryCount(), 41);
        const QRect area = control<QScrollArea>(picker.get(), "entryList")->geometry();
        QVERIFY(picker->rect().contains(area));
        QVERIFY(area.bottom() < control<QPushButton>(picker.get(), "mockExamButton")->y());
        QVERIFY(area.right() < control<QFrame>(picker.get(), "filterFrame")->x());
        QVERIFY(control<QScrollArea>(picker.get(), "entryList")->verticalScrollBar()->maximum() > 0);
        // The last chapter can be brought into view and chosen.
        Label* last = control<Label>(picker.get(), "entryLabels", picker->entryCount() - 1);
        control<QScrollArea>(picker.get(), "entryList")->ensureWidgetVisible(last);
        const QRect shown(last->mapTo(picker.get(), QPoint(0, 0)), last->size());
        QVERIFY(area.contains(shown));
        last->clicked();
        QCOMPARE(f.state.selection.entry, 40);
        QCOMPARE(picker->available(), counts(1, 0, 0, 0, 0));
    }
};

QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
