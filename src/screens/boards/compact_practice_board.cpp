#include "compact_practice_board.h"

#include "core/store.h"
#include "screens/boards/picture_pane.h"
#include "screens/common/pictures.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

PracticeBoardDesign compactDesign() {
    return {.canvas = QSizeF(10965, 8150),
            .clientTwips = QSize(10965, 8070),
            .header = {120, 120, 4695, 375},
            .rate = {4800, 120, 2535, 375},
            .clock = {7320, 119, 2175, 375},
            .mark = {9720, 119, 1215, 375},
            .rightMark = {5280, 1320, 735, 735},
            .wrongMark = {5160, 1320, 735, 735},
            .view = {.frame = {98, 480, 10695, 1695},
                     .question = {240, 600, 10515, 1575},
                     .optionLeft = 150,
                     .optionTops = {2280, 2910, 3540, 4170, 4800},
                     .rowLeft = 555,
                     .rowWidth = 10200,
                     .optionBottom = 5400,
                     .explanation = {75, 6480, 10815, 1575}},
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
            .ratePoints = 15,
            .soundCaption = QStringLiteral("答题提示音"),
            .colourCaption = QStringLiteral("答题板自定义颜色"),
            .editorCaption = QStringLiteral("我来写解析或改错"),
            .textSizes = {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                          QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22")}};
}

} // namespace

CompactPracticeBoard::CompactPracticeBoard(AppContext& ctx) : PracticeBoardBase(ctx, compactDesign(), false) {
    FormBuilder ui(this);
    pictureButton =
        ui.button(QStringLiteral("pictureButton"), {8160, 6060, 1335, 390},
                  {.font = QStringLiteral("宋体"), .points = 10.5, .back = 0x0080FF80}, QStringLiteral("查看图示"));
    pictureButton->setToolTip(QStringLiteral("本题附有图示，单击在窗口中查看"));
    pictureButton->hide();
    canvas->add(pictureButton);
    connect(pictureButton, &QPushButton::clicked, this, &CompactPracticeBoard::showPicture);
    installKeys();
    showCurrentQuestion();
}

bool CompactPracticeBoard::rowHasPicture() const {
    return practice_.hasRow() && !ctx_.state.sessionRs->value(QStringLiteral("pic")).isNull();
}

void CompactPracticeBoard::ShowCompactQuestion() {
    drawView();
    const bool picture = rowHasPicture();
    pictureButton->setVisible(picture);
    // An open picture window follows the question, and closes without a picture.
    if (pictureWindow_ && pictureWindow_->isVisible()) {
        if (picture)
            showPicture();
        else
            pictureWindow_->hide();
    }
}

// The picture in a window of the board's own: it closes with the board and
// keeps the copy guard of the wide board's pane.
void CompactPracticeBoard::showPicture() {
    if (!rowHasPicture())
        return;
    if (!pictureWindow_) {
        pictureWindow_ = new QWidget(this, Qt::Window);
        pictureWindow_->setObjectName(QStringLiteral("pictureWindow"));
        pictureWindow_->setWindowIcon(pictures::appIcon());
        picturePane_ = new PicturePane(ctx_.platform.messages, ctx_.state.programFolder, pictureWindow_);
        picturePane_->setObjectName(QStringLiteral("picturePane"));
        auto* layout = new QVBoxLayout(pictureWindow_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picturePane_);
        pictureWindow_->resize(TwipRect{0, 0, 10965, 4500}.pixels().size());
    }
    pictureWindow_->setWindowTitle(QStringLiteral("图示——") + headerLabel->text());
    ShowQuestionPicture(*ctx_.state.sessionRs, *picturePane_);
    pictureWindow_->show();
    pictureWindow_->raise();
}

void CompactPracticeBoard::hideEvent(QHideEvent* event) {
    if (pictureWindow_)
        pictureWindow_->hide();
    PracticeBoardBase::hideEvent(event);
}

} // namespace quillon
