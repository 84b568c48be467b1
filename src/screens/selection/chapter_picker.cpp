#include "chapter_picker.h"

#include "core/store.h"
#include "screens/common/pictures.h"
#include "screens/selection/builders.h"

#include <QPushButton>

namespace quillon {

namespace {
constexpr quint32 kCommandBack = 0x0080FF80;
} // namespace

ChapterPicker::ChapterPicker(AppContext& ctx)
    : QuestionPicker(ctx, {.clientHeight = 8265,
                           .totalLeft = 2160,
                           .entryLeft = 240,
                           .listBottom = 6840,
                           .typeLeft = 5640,
                           .typeTop = 4080,
                           .backTop = 7680,
                           .list = ListKind::Chapters,
                           .shownTotalText = QStringLiteral("所选章节总题数"),
                           .caseTickedAtStart = false,
                           .publishCounts = true,
                           .bookCount = {5640, 5940, 3615, 300},
                           .bookPractice = {5640, 6300, 1695, 555},
                           .readThrough = {7440, 6300, 1695, 555}}) {
    FormBuilder ui(this);
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kCommandBack};
    mockExamButton =
        ui.button(QStringLiteral("mockExamButton"), {1560, 6960, 2055, 735}, command, QStringLiteral("全真模拟"));
    chapterTestButton =
        ui.button(QStringLiteral("chapterTestButton"), {3840, 6960, 2055, 735}, command, QStringLiteral("章节测试"));
    chapterPracticeButton = ui.button(QStringLiteral("chapterPracticeButton"), {6120, 6960, 2055, 735}, command,
                                      QStringLiteral("章节练习"));
    const Look link{.font = QStringLiteral("黑体"), .points = 14.25, .bold = true, .fore = kRed};
    clearMarksLink =
        ui.label(QStringLiteral("clearMarksLink"), {2160, 7920, 2895, 375}, link, QStringLiteral("清除试题上的标记"));
    deleteMarkedLink =
        ui.label(QStringLiteral("deleteMarkedLink"), {5280, 7920, 2895, 375}, link, QStringLiteral("删除标记过的试题"));
    // Their places reach below the window's edge: each line fits in what the window shows of it.
    for (Label* l : {clearMarksLink, deleteMarkedLink}) {
        fitAboveWindowEdge(l);
        l->setCursor(pictures::linkCursor());
    }
    connect(mockExamButton, &QPushButton::clicked, this, &ChapterPicker::mockExam);
    connect(chapterTestButton, &QPushButton::clicked, this, &ChapterPicker::chapterTest);
    connect(chapterPracticeButton, &QPushButton::clicked, this, &ChapterPicker::chapterPractice);
    connect(clearMarksLink, &Label::clicked, this, &ChapterPicker::clearMarks);
    connect(deleteMarkedLink, &Label::clicked, this, &ChapterPicker::deleteMarked);
}

void ChapterPicker::chapterPractice() {
    orderSession(QStringLiteral("章节练习"), false, ctx_.state.studioTitle,
                 [this] { return BuildPractice(ctx_.state); });
}

void ChapterPicker::chapterTest() {
    orderSession(QStringLiteral("章节测试"), false, ctx_.state.studioTitle,
                 [this] { return BuildChapterTest(ctx_.state, ctx_.platform); });
}

void ChapterPicker::mockExam() {
    SessionState& s = ctx_.state;
    const SavedSelection saved(s);
    try {
        // The mock exam draws from the whole bank: its available counts know no chapter or filter.
        const TypeCounts whole = bank().available(Selection{});
        s.isMockExam = true;
        s.practiceMode = QStringLiteral("全真模拟");
        s.chapterLabel = QStringLiteral("全部试题");
        s.selection = Selection{};
        publishAvailable(whole);
        if (ctx_.navigator.show(Screen::ExamInstructions)) {
            close();
            return;
        }
    } catch (const StoreError& e) {
        saved.restore(s);
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    // No instructions screen to go to: the picker stays as it was.
    saved.restore(s);
}

void ChapterPicker::clearMarks() {
    try {
        const int marked = bank().markedCount(QuestionBank::Marks::All);
        say(QStringLiteral("所选题库标记的总题数（%1）").arg(marked));
        if (marked == 0)
            return;
        if (say(QStringLiteral("所选题库中标记的试题将被去掉所做标记，\n只是去掉标记，标记的试题并不会被删除。"),
                MessageButtons::OkCancel, MessageIcon::Stop) != MessageAnswer::Ok)
            return;
        bank().clearMarks();
        say(QStringLiteral("已经全部去掉本题库中试题的标注"));
        recountAll();
    } catch (const StoreError& e) {
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
    }
}

void ChapterPicker::deleteMarked() {
    try {
        // Only single, multiple and judge questions (and the unused type 4) are
        // deleted; marked indefinite and case questions stay, with their marks.
        const int marked = bank().markedCount(QuestionBank::Marks::Deletable);
        say(QStringLiteral("所选题库标记的总题数（%1）").arg(marked));
        if (marked == 0)
            return;
        if (say(QStringLiteral("所选题库中标记的试题将彻底被删除，\n删除后试题将不能恢复，请慎重！"),
                MessageButtons::OkCancel, MessageIcon::Stop) != MessageAnswer::Ok)
            return;
        bank().deleteMarked();
        say(QStringLiteral("已经彻底删除本题库中标记的试题"));
        recountAll();
    } catch (const StoreError& e) {
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
    }
}

} // namespace quillon
