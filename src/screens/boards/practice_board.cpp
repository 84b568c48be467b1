#include "practice_board.h"

#include "core/codec.h"
#include "core/question_types.h"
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
            .rightMark = {6240, 3120, 1095, 975},
            .wrongMark = {5880, 3120, 975, 975},
            .view = {.frame = {240, 2640, 12255, 1695},
                     .question = {360, 2760, 12075, 1575},
                     .optionLeft = 200,
                     .optionTops = {4440, 5070, 5700, 6330, 6960},
                     .rowLeft = 585,
                     .rowWidth = 11880,
                     .optionBottom = 7560,
                     .explanation = {120, 8400, 12555, 1935}},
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
    installKeys();
    showCurrentQuestion();
}

void PracticeBoard::ShowWideQuestion() {
    Recordset* rs = ctx_.state.sessionRs.get();
    const bool hasRow = rs && rs->isOpen() && !rs->bof() && !rs->eof();
    if (hasRow)
        ShowQuestionPicture(*rs, *picturePane);
    else
        picturePane->hide();
    case_ = hasRow ? caseTextOf(*rs, DecodeText(rs->value(QStringLiteral("tm")).toString(), ctx_.state.questionKey))
                   : CaseText{};
    if (!case_.material.isEmpty())
        setCaseLayout();
    else if (questionType(currentType()) && questionType(currentType())->tallText)
        setTallLayout();
    else
        setShortLayout();
    drawView();
}

// A case's material stands in its own pane and the ask below it; "12、" goes
// before the ask. Any other text shows whole.
void PracticeBoard::showQuestionText(const QString& text) {
    if (case_.material.isEmpty()) {
        PracticeBoardBase::showQuestionText(text);
        return;
    }
    const Recordset& rs = *ctx_.state.sessionRs;
    const bool onTop = picturePane->isHidden();
    view->showCase({case_.material, QString::number(rs.absolutePosition()) + QStringLiteral("、") + case_.ask},
                   onTop ? kCaseMaterialTop : kCaseMaterialBelowPicture);
}

void PracticeBoard::placeHeaderRow(double top) {
    for (Label* l : {clockLabel, headerLabel, rateLabel})
        canvas->setTop(l, top);
    canvas->setTop(markBox, top - 10);
}

// The header row at the top and the material in place of the studio title;
// below the header row's usual place when a picture fills the top.
void PracticeBoard::setCaseLayout() {
    canvas->place(picturePane, {293, 121.178, 12135, 2075.468});
    const bool onTop = picturePane->isHidden();
    studioLabel->setVisible(!onTop);
    placeHeaderRow(onTop ? kCaseHeaderTop : 2312.709);
    placeAnswerMarks(onTop ? kCaseHeaderTop : 2312.709);
}

// The question text at its usual place, below the picture pane (or the studio title).
void PracticeBoard::placeQuestionBelowPane() {
    const double unit = canvas->unitsPerTwipY();
    canvas->place(view->questionFrame, {240, 2640 * unit, 12255, 1695 * unit});
    canvas->place(view->questionArea, {360, 2760 * unit, 12075, 1575 * unit});
}

// The places of the picture pane, the header row and the options, in canvas units.
void PracticeBoard::setShortLayout() {
    view->leaveCase();
    placeAnswerMarks(std::nullopt);
    studioLabel->show();
    canvas->place(picturePane, {293, 121.178, 12135, 2075.468});
    placeQuestionBelowPane();
    placeHeaderRow(2312.709);
    view->setOptionTop(view->designedOptionTop());
}

void PracticeBoard::setTallLayout() {
    view->leaveCase();
    placeAnswerMarks(std::nullopt);
    studioLabel->show();
    canvas->place(picturePane, {293, 121.178, 12135, 5000});
    // The tall pane would cover the question text: when it shows a picture,
    // the question goes to the top and the picture below it. Without one the
    // studio title shows and the question keeps its usual place.
    if (!picturePane->isHidden()) {
        canvas->place(view->questionFrame, {240, 121.178, 12255, 1711.6});
        canvas->place(view->questionArea, {360, 242.356, 12075, 1590.4});
        canvas->place(picturePane, {293, 1860, 12135, 3261.178});
    } else {
        placeQuestionBelowPane();
    }
    placeHeaderRow(5305.647);
    canvas->setTop(markBox, 5305.647);
    view->setOptionTop(5787.072);
}

} // namespace quillon
