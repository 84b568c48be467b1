#include "practice_board.h"

#include "core/store.h"
#include "screens/boards/picture_pane.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>

namespace quillon {

namespace {

PracticeBoardDesign wideDesign() {
    return {.canvas = QSizeF(12720, 10408),
            .clientTwips = QSize(12720, 10305),
            .header = {240, 2280, 5295, 375},
            .rate = {5640, 2280, 2175, 375},
            .clock = {9000, 2280, 2175, 375},
            .mark = {11400, 2280, 1215, 375},
            .frame = {240, 2640, 12255, 1695},
            .question = {360, 2760, 12075, 1575},
            .rightMark = {6240, 3120, 1095, 975},
            .wrongMark = {5880, 3120, 975, 975},
            .optionLeft = 200,
            .optionTops = {4440, 5070, 5700, 6330, 6960},
            .rowLeft = 585,
            .rowWidth = 11880,
            .pageTurnBox = {120, 7574, 2415, 375},
            .pageTurnSeconds = {1320, 7560, 550, 330},
            .autoConfirmBox = {120, 7920, 2415, 375},
            .autoConfirmSeconds = {1320, 7920, 550, 330},
            .previous = {2520, 7680, 1095, 615},
            .next = {3840, 7680, 1095, 615},
            .confirm = {5160, 7680, 1095, 615},
            .handIn = {6480, 7680, 1095, 615},
            .bold = {8040, 7574, 1335, 345},
            .textSize = {9240, 7560, 735, 360},
            .sound = {8040, 7920, 1095, 375},
            .colourLink = {10320, 7680, 1095, 255},
            .editorLink = {10320, 8040, 1095, 255},
            .calculator = {11640, 7680, 720, 600},
            .explanation = {120, 8400, 12555, 1935},
            .ratePoints = 14.25,
            .soundCaption = QStringLiteral("提示音"),
            .colourCaption = QStringLiteral("自定颜色"),
            .editorCaption = QStringLiteral("自写解析"),
            .textSizes = {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                          QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24")}};
}

} // namespace

PracticeBoard::PracticeBoard(AppContext& ctx) : PracticeBoardBase(ctx, wideDesign(), true) {
    FormBuilder ui(this);
    studioLabel = ui.label(QStringLiteral("studioLabel"), {1050, 240, 10575, 975},
                           {.font = QStringLiteral("宋体"), .points = 42, .fore = kRed}, ctx.state.studioTitle);
    picturePane = new PicturePane(ctx.platform.messages, ctx.state.programFolder, this);
    picturePane->setObjectName(QStringLiteral("picturePane"));
    picturePane->setGeometry(TwipRect{293, 120, 12135, 2055}.pixels());
    canvas->add(picturePane);
    canvas->add(studioLabel);
    studioLabel->lower();
    picturePane->hide();
    showCurrentQuestion();
}

void PracticeBoard::ShowWideQuestion() {
    Recordset* rs = ctx_.state.sessionRs.get();
    const bool hasRow = rs && rs->isOpen() && !rs->bof() && !rs->eof();
    if (hasRow)
        ShowQuestionPicture(*rs, *picturePane);
    else
        picturePane->hide();
    if (currentType() == 6)
        setTallLayout();
    else
        setShortLayout();
    drawView();
}

// The places of the picture pane, the header row and rows A and B, in canvas units.
void PracticeBoard::setShortLayout() {
    canvas->place(picturePane, {293, 121.178, 12135, 2075.468});
    canvas->place(questionFrame, {240, 2640 * 10408.0 / 10305, 12255, 1695 * 10408.0 / 10305});
    canvas->place(questionArea, {360, 2760 * 10408.0 / 10305, 12075, 1575 * 10408.0 / 10305});
    for (Label* l : {clockLabel, headerLabel, rateLabel})
        canvas->setTop(l, 2312.709);
    canvas->setTop(markBox, 2302.709);
    canvas->setTop(optionRows[0], 4484.378);
    canvas->setTop(optionRows[1], 5120.675);
    canvas->setTop(optionButtons[0], 4605.418);
    canvas->setTop(optionButtons[1], 5256.843);
}

void PracticeBoard::setTallLayout() {
    canvas->place(picturePane, {293, 121.178, 12135, 5000});
    // The tall pane would cover the question text: when it shows a picture,
    // the question goes to the top and the picture below it.
    if (!picturePane->isHidden()) {
        canvas->place(questionFrame, {240, 121.178, 12255, 1711.6});
        canvas->place(questionArea, {360, 242.356, 12075, 1590.4});
        canvas->place(picturePane, {293, 1860, 12135, 3261.178});
    }
    for (Label* l : {clockLabel, headerLabel, rateLabel})
        canvas->setTop(l, 5305.647);
    canvas->setTop(markBox, 5305.647);
    canvas->setTop(optionRows[0], 5787.072);
    canvas->setTop(optionRows[1], 6438.496);
    canvas->setTop(optionButtons[0], 5887.072);
    canvas->setTop(optionButtons[1], 6538.496);
}

} // namespace quillon
