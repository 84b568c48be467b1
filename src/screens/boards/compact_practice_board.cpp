#include "compact_practice_board.h"

namespace quillon {

namespace {

PracticeBoardDesign compactDesign() {
    return {.canvas = QSizeF(10965, 8150),
            .clientTwips = QSize(10965, 8070),
            .header = {120, 120, 4695, 375},
            .rate = {4800, 120, 2535, 375},
            .clock = {7320, 119, 2175, 375},
            .mark = {9720, 119, 1215, 375},
            .frame = {98, 480, 10695, 1695},
            .question = {240, 600, 10515, 1575},
            .rightMark = {5280, 1320, 735, 735},
            .wrongMark = {5160, 1320, 735, 735},
            .optionLeft = 150,
            .optionTops = {2280, 2910, 3540, 4170, 4800},
            .rowLeft = 555,
            .rowWidth = 10200,
            .pageTurnBox = {600, 5400, 2175, 375},
            .pageTurnSeconds = {1800, 5400, 550, 330},
            .autoConfirmBox = {600, 5760, 2175, 375},
            .autoConfirmSeconds = {1800, 5760, 550, 330},
            .previous = {2760, 5400, 1095, 615},
            .next = {4005, 5400, 1095, 615},
            .confirm = {5235, 5400, 1095, 615},
            .handIn = {6480, 5400, 1095, 615},
            .bold = {7800, 5520, 1335, 366},
            .textSize = {9000, 5520, 735, 360},
            .sound = {600, 6120, 1695, 345},
            .colourLink = {3480, 6120, 2055, 375},
            .editorLink = {5880, 6120, 2055, 375},
            .calculator = {9960, 5400, 720, 600},
            .explanation = {75, 6480, 10815, 1575},
            .ratePoints = 15,
            .soundCaption = QStringLiteral("答题提示音"),
            .colourCaption = QStringLiteral("答题板自定义颜色"),
            .editorCaption = QStringLiteral("我来写解析或改错"),
            .textSizes = {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                          QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22")}};
}

} // namespace

CompactPracticeBoard::CompactPracticeBoard(AppContext& ctx) : PracticeBoardBase(ctx, compactDesign(), false) {
    showCurrentQuestion();
}

void CompactPracticeBoard::ShowCompactQuestion() { drawView(); }

} // namespace quillon
