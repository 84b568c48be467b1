#include "paper_picker.h"

#include "core/store.h"
#include "screens/selection/builders.h"

#include <QPushButton>

namespace quillon {

namespace {
constexpr quint32 kCommandBack = 0x0080FF80;
} // namespace

PaperPicker::PaperPicker(AppContext& ctx)
    : QuestionPicker(ctx, {.clientHeight = 7605,
                           .totalLeft = 2280,
                           .entryLeft = 360,
                           .listBottom = 6240,
                           .typeLeft = 5520,
                           .typeTop = 3960,
                           .backTop = 6960,
                           .list = ListKind::Papers,
                           .shownTotalText = QStringLiteral("左侧所选总题数"),
                           .caseTickedAtStart = true,
                           .publishCounts = false,
                           .bookCount = {5520, 5820, 3735, 300},
                           .bookPractice = {360, 6360, 1275, 735},
                           .readThrough = {1755, 6360, 1275, 735}}) {
    FormBuilder ui(this);
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kCommandBack};
    paperExamButton =
        ui.button(QStringLiteral("paperExamButton"), {3120, 6360, 2055, 735}, command, QStringLiteral("全真模式"));
    practiceButton =
        ui.button(QStringLiteral("practiceButton"), {5760, 6360, 2055, 735}, command, QStringLiteral("练习模式"));
    mottoLabel = ui.label(QStringLiteral("mottoLabel"), {1260, 7200, 6855, 495},
                          {.font = QStringLiteral("宋体"), .points = 15.75, .bold = true, .fore = kPurple},
                          QStringLiteral("宝剑不磨要生锈；人不学习要落后。"));
    // Its place reaches below the window's edge: the line fits in what the window shows of it.
    fitAboveWindowEdge(mottoLabel);
    connect(paperExamButton, &QPushButton::clicked, this, &PaperPicker::paperExam);
    connect(practiceButton, &QPushButton::clicked, this, &PaperPicker::practice);
}

void PaperPicker::paperExam() {
    const int paper = chosenEntry();
    if (paper == 0) {
        say(QStringLiteral("请选择一套试卷"));
        return;
    }
    // A paper exam takes the whole paper, whatever the type boxes and the
    // history filter would leave: only a paper without questions is refused.
    // The builder sets the counts from the paper itself.
    int questions = 0;
    try {
        questions = bank().entryTotal(ListKind::Papers, paper);
    } catch (const StoreError& e) {
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    TypeCounts whole{};
    whole[0] = questions;
    orderSessionOf(whole, QStringLiteral("全真模式"), true, ctx_.state.studioTitle,
                   QStringLiteral("这套试卷中没有试题。"), [this, paper] { return BuildPaperExam(ctx_.state, paper); });
}

void PaperPicker::practice() {
    orderSession(QStringLiteral("练习模式"), false, ctx_.state.studioTitle,
                 [this] { return BuildPractice(ctx_.state); });
}

} // namespace quillon
