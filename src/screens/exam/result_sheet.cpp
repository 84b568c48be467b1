#include "result_sheet.h"

#include "core/scoring.h"
#include "core/stores.h"
#include "screens/common/pictures.h"
#include "screens/exam/exam_board.h"
#include "screens/startup/main_board.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace quillon {

namespace {

constexpr quint32 kBack = 0x00C0FFC0;
constexpr quint32 kListBack = 0x00C0E0FF; // #FFE0C0

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

ResultSheet::ResultSheet(AppContext& ctx, QWidget* board) : ctx_(ctx), board_(qobject_cast<ExamBoard*>(board)) {
    SessionState& s = ctx_.state;
    setFixedTitleOnlyWindow(this);
    FormBuilder ui(this);
    ui.setClientSize(10890, 5550);
    ui.setBackground(kBack);

    const Look line{.font = QStringLiteral("宋体"), .points = 14.25, .align = Qt::AlignLeft};
    const Look red{.font = QStringLiteral("宋体"), .points = 15, .bold = true, .fore = kRed, .align = Qt::AlignLeft};
    const Look link{.font = QStringLiteral("宋体"), .points = 12, .fore = kBlue, .align = Qt::AlignLeft};
    captionLabels[0] = ui.label(QStringLiteral("captionLabels[0]"), {960, 480, 360, 375}, line, QStringLiteral("共"));
    questionCountLabel = ui.label(QStringLiteral("questionCountLabel"), {1320, 480, 600, 375}, line);
    captionLabels[1] = ui.label(QStringLiteral("captionLabels[1]"), {1920, 480, 480, 375}, line, QStringLiteral("题"));
    captionLabels[2] =
        ui.label(QStringLiteral("captionLabels[2]"), {2400, 480, 1680, 375}, line, QStringLiteral("您目前做对"));
    rightCountLabel = ui.label(QStringLiteral("rightCountLabel"), {4080, 480, 720, 375}, red);
    captionLabels[3] = ui.label(QStringLiteral("captionLabels[3]"), {4800, 480, 720, 375}, line, QStringLiteral("题"));
    captionLabels[4] =
        ui.label(QStringLiteral("captionLabels[4]"), {5520, 480, 2160, 375}, line, QStringLiteral("您的最初得分是"));
    scoreLabel = ui.label(QStringLiteral("scoreLabel"), {7680, 480, 960, 375}, red);
    QFont italic = scoreLabel->font();
    italic.setPointSizeF(14.25);
    italic.setItalic(true);
    scoreLabel->setFont(italic);
    captionLabels[5] = ui.label(QStringLiteral("captionLabels[5]"), {8640, 480, 480, 375}, line, QStringLiteral("分"));
    questionList = ui.listBox(QStringLiteral("questionList"), {315, 960, 10200, 3060},
                              {.font = QStringLiteral("宋体"), .points = 15, .back = kListBack}, 15);
    studioLabel = ui.label(QStringLiteral("studioLabel"), {120, 4320, 7695, 615},
                           {.font = QStringLiteral("黑体"), .points = 21.75, .bold = true, .fore = kDarkBlue});
    endButton = ui.button(QStringLiteral("endButton"), {8280, 4320, 2055, 975},
                          {.font = QStringLiteral("宋体"), .points = 14.25, .bold = true}, QStringLiteral("结束考试"));
    updateLink = ui.label(QStringLiteral("updateLink"), {1800, 5160, 1455, 300}, link, QStringLiteral("软件更新"));
    shopLink = ui.label(QStringLiteral("shopLink"), {3540, 5160, 1455, 300}, link, QStringLiteral("我的淘宝"));
    contactLink = ui.label(QStringLiteral("contactLink"), {5280, 5160, 1455, 300}, link, QStringLiteral("QQ留言"));
    blinkTimer = ui.timer(QStringLiteral("blinkTimer"), 500);
    for (Label* l : {updateLink, shopLink, contactLink}) {
        l->setCursor(pictures::linkCursor());
        l->installEventFilter(this);
    }
    centreOnScreen(this);

    connect(questionList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openQuestion(questionList->row(item)); });
    connect(questionList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openQuestion(questionList->row(item)); });
    connect(endButton, &QPushButton::clicked, this, &ResultSheet::endExam);
    connect(updateLink, &Label::clicked, this, &ResultSheet::openUpdatePage);
    connect(shopLink, &Label::clicked, this, &ResultSheet::openShop);
    connect(contactLink, &Label::clicked, this, &ResultSheet::openContactPage);
    connect(blinkTimer, &QTimer::timeout, this, &ResultSheet::blink);

    // Opening the sheet.
    if (s.rebranded)
        for (Label* l : {updateLink, shopLink, contactLink})
            l->hide();
    setWindowTitle(s.paperTitle + QStringLiteral("--评分  ") + s.studioTitle);
    fill();
}

void ResultSheet::fill() {
    SessionState& s = ctx_.state;
    rightCount = 0;
    questionList->clear();
    for (int i = 1; i <= s.questionCount; ++i) {
        // Unanswered questions count as wrong, like any other mismatch.
        const bool right = s.givenAnswers.contains(i) && s.correctAnswers.contains(i) &&
                           isRightAnswer(s.givenAnswers[i], s.correctAnswers[i]);
        // 半: a partly right answer that earned partial credit, neither right nor wrong.
        const QString sign = right                        ? QStringLiteral("√")
                             : earnsPartialCreditAt(s, i) ? QStringLiteral("半")
                                                          : QStringLiteral("×");
        questionList->addItem(QString::number(i) + sign);
        if (right)
            ++rightCount;
    }
    // A column is at least as wide as its widest item and a gap, so that a mark
    // never runs into the next number ("24半 29半", not "24半29半").
    const QFontMetrics fm(questionList->font());
    int widest = 0;
    for (int i = 0; i < questionList->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(questionList->item(i)->text()));
    const int column = widest + fm.horizontalAdvance(QStringLiteral("半"));
    if (questionList->gridSize().width() < column)
        questionList->setGridSize(QSize(column, questionList->gridSize().height()));
    questionCountLabel->setText(QString::number(s.questionCount));
    rightCountLabel->setText(QString::number(rightCount));
    scoreLabel->setText(scoreText(s.score));
    studioLabel->setText(s.studioTitle);
    if (s.sessionRs && s.sessionRs->isOpen() && s.sessionRs->recordCount() > 0)
        s.sessionRs->moveFirst();
}

void ResultSheet::openQuestion(int index) {
    SessionState& s = ctx_.state;
    if (leaving_ || !s.sessionRs || index < 0 || index >= s.sessionRs->recordCount())
        return;
    s.sessionRs->setAbsolutePosition(index + 1);
    if (board_) {
        board_->show();
        board_->raise();
        board_->activateWindow();
        board_->showQuestion();
    } else if (!showOrReport(ctx_, Screen::ExamBoard)) {
        // The board opens on the row just chosen; without it the sheet stays.
        return;
    }
    leaving_ = true;
    close();
}

void ResultSheet::endExam() {
    if (leaving_ || !confirmEnd())
        return;
    endNow();
    close();
}

// With answers still wrong, asks before the exam ends; on OK, or with every
// answer right, sets the corrected score. False when the learner stays.
bool ResultSheet::confirmEnd() {
    SessionState& s = ctx_.state;
    if (rightCount < s.questionCount) {
        const MessageAnswer answer = ctx_.platform.messages.show(
            this, s.studioTitle, QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。"),
            MessageButtons::OkCancel, MessageIcon::Information);
        if (answer != MessageAnswer::Ok)
            return false;
        s.correctedScore = s.isMockExam ? ExamScore(s) : FirstCorrectRate(s);
    } else {
        s.correctedScore = 100;
    }
    return true;
}

void ResultSheet::endNow() {
    leaveExam();
    leaving_ = true;
    if (board_)
        board_->finish();
}

// Ends the exam: the session and the bank store close, the score row is
// written and the main board comes back.
void ResultSheet::leaveExam() {
    SessionState& s = ctx_.state;
    if (s.sessionRs) {
        s.sessionRs->close();
        s.sessionRs.reset();
    }
    try {
        CloseBankDb(s);
    } catch (const StoreError&) {
        // The session's counters are stored already; a failing close loses nothing.
    }
    if (!SaveScoreRow(s, ctx_.platform.clock.now()))
        ctx_.platform.messages.show(this, s.studioTitle,
                                    QStringLiteral("本次成绩未能写入成绩记录，请检查程序的 data 文件夹是否可写。"),
                                    MessageButtons::Ok, MessageIcon::Warning);
    showOrReport(ctx_, Screen::MainBoard);
    s.examSubmitted = false;
    s.score = 0;
}

void ResultSheet::openPage(const QString& address) {
    if (!ctx_.platform.web.open(address))
        ctx_.platform.messages.show(this, ctx_.state.studioTitle,
                                    QStringLiteral("无法打开网页：") +
                                        (address.isEmpty() ? QStringLiteral("（空地址）") : address));
}

void ResultSheet::openUpdatePage() { openPage(QString::fromLatin1(kUpdatePageAddress)); }
void ResultSheet::openShop() { openPage(ctx_.state.shopUrl); }
void ResultSheet::openContactPage() { openPage(ctx_.state.contactUrl); }

// 我的淘宝 blinks against the other two links.
void ResultSheet::blink() {
    const bool b = shopLink->font().bold();
    setBold(shopLink, !b);
    setBold(updateLink, b);
    setBold(contactLink, b);
}

void ResultSheet::pointAtLink(Label* link) {
    link->setForeColour(kMagenta);
    setBold(link, true);
}

void ResultSheet::pointAtSheet() {
    for (Label* l : {updateLink, shopLink, contactLink}) {
        l->setForeColour(kBlue);
        setBold(l, false);
    }
}

bool ResultSheet::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<Label*>(watched);
    if (link && event->type() == QEvent::Enter)
        pointAtLink(link);
    else if (link && event->type() == QEvent::Leave)
        pointAtSheet();
    return QWidget::eventFilter(watched, event);
}

// The sheet shows no close box, but a desktop may still close it (Alt+F4):
// that ends the exam as 结束考试 does, asking first when answers are still wrong.
void ResultSheet::closeEvent(QCloseEvent* event) {
    if (!leaving_) {
        if (!confirmEnd()) {
            event->ignore();
            return;
        }
        endNow();
    }
    event->accept();
}

} // namespace quillon
