#include "exam_board.h"

#include "answer_sheet.h"
#include "core/codec.h"
#include "core/question_types.h"
#include "core/scoring.h"
#include "core/store.h"
#include "screens/boards/board_canvas.h"
#include "screens/boards/picture_pane.h"
#include "screens/common/calculator_window.h"
#include "screens/common/pictures.h"
#include "screens/common/question_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The board's canvas: control places are given in these units, equal to
// twips at the designed size.
constexpr int kCanvasWidth = 12645;
constexpr int kCanvasHeight = 10215;

// Where the option rows begin when a question's text is material-heavy.
constexpr double kTallOptionTop = 5787.072;

// Where the header line stands under each placement.
constexpr double kShortHeaderTop = 2312.709;
constexpr double kTallHeaderTop = 5305.647;

const QStringList kTextSizes = {QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                                QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24")};

QString fieldText(const Recordset& rs, const char* name) {
    const QVariant v = rs.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString();
}

// A whole-number history counter less one, as the header shows it.
QString timesDone(const Recordset& rs, const char* name) {
    return QString::number(static_cast<qint64>(std::llround(rs.value(QLatin1String(name)).toDouble())) - 1);
}

// The option indexes (0 = A) named by the digits of an answer code.
QList<int> optionsOf(const QString& code) {
    QList<int> out;
    for (const QChar c : code) {
        const int k = c.digitValue() - 1;
        if (k >= 0 && k < 5)
            out << k;
    }
    return out;
}

bool answeredByTicks(int tx) {
    const QuestionTypeInfo* type = questionType(tx);
    return type && type->answeredBy == AnswerStyle::Ticks;
}

// One click answers a single choice or a judge question; ticks and self-assessment take longer.
bool answeredAtOnce(int tx) {
    const QuestionTypeInfo* type = questionType(tx);
    return type && (type->answeredBy == AnswerStyle::OneOption || type->answeredBy == AnswerStyle::TwoWay);
}

} // namespace

QString clockText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

ExamBoard::ExamBoard(AppContext& ctx) : ctx_(ctx) {
    SessionState& s = ctx_.state;
    buildControls();
    connectControls();
    centreOnScreen(this);

    // Start-up.
    handInPressed_ = false;
    studioLabel->setText(s.studioTitle);
    // The subject first: both subjects name their banks and papers alike.
    setWindowTitle((s.subjectName.isEmpty() ? QString() : s.subjectName + QStringLiteral("  ")) + s.paperTitle +
                   QStringLiteral("——共") + QString::number(s.questionCount) + QStringLiteral("题  ") + s.studioTitle +
                   QStringLiteral("  机号：") + s.machineName);
    totalSeconds_ = remainingSeconds_ = std::max(s.examMinutes, 0) * 60;
    applyColours();
    if (s.examSubmitted) {
        // A fresh board for review of an exam handed in from the close box:
        // its time has ended, 交卷 goes back to the result sheet.
        countdownLabel->setText(QStringLiteral("已交卷"));
        handInButton->setEnabled(true);
    } else {
        countdownTimer->start();
        handInButton->setEnabled(false);
        showAnswersBox->hide();
    }
    picturePane->hide();
    loadAnswerSheet();
    showQuestion();
}

void ExamBoard::buildControls() {
    SessionState& s = ctx_.state;
    FormBuilder ui(this);
    ui.setResizableClientSize(kCanvasWidth, kCanvasHeight);
    // Every control stretches with the window; the text size and weight are the learner's.
    canvas_ = new BoardCanvas(this, QSizeF(kCanvasWidth, kCanvasHeight), QSize(kCanvasWidth, kCanvasHeight));

    const Look text{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look tick{.font = QStringLiteral("宋体"), .points = 10.5};
    const Look command{.font = QStringLiteral("宋体"), .points = 12};

    picturePane = new PicturePane(ctx_.platform.messages, s.programFolder, this);
    picturePane->setObjectName(QStringLiteral("picturePane"));
    picturePane->setGeometry(TwipRect{270, 120, 12015, 2055}.pixels());
    studioLabel = ui.label(QStringLiteral("studioLabel"), {540, 480, 11415, 975},
                           {.font = QStringLiteral("宋体"), .points = 42, .fore = kRed});
    headerLabel = ui.label(QStringLiteral("headerLabel"), {120, 2280, 5295, 375}, text);
    countdownLabel = ui.label(QStringLiteral("countdownLabel"), {8280, 2280, 2175, 375}, text);
    timeWarningLabel = ui.label(QStringLiteral("timeWarningLabel"), {5460, 2280, 2655, 375},
                                {.font = QStringLiteral("宋体"), .points = 12, .fore = kRed, .align = Qt::AlignRight});
    timeWarningLabel->hide();
    markBox = ui.tickBox(QStringLiteral("markBox"), {11280, 2280, 1215, 375}, tick, QStringLiteral("标记本题"));
    // A long question (a case) scrolls within its place; so do options that outgrow theirs.
    view_ = new QuestionView(this, *canvas_,
                             {.frame = {240, 2640, 12135, 1575},
                              .question = {360, 2760, 12015, 1455},
                              .optionLeft = 220,
                              .optionTops = {4320, 4965, 5610, 6255, 6915},
                              .rowLeft = 600,
                              .rowWidth = 11775,
                              .optionBottom = 7560,
                              .explanation = {135, 8280, 12375, 1935}});
    showAnswersBox =
        ui.tickBox(QStringLiteral("showAnswersBox"), {720, 7680, 1095, 375}, tick, QStringLiteral("显答案"));
    autoTurnBox = ui.tickBox(QStringLiteral("autoTurnBox"), {1920, 7680, 1095, 375}, tick, QStringLiteral("自翻页"));
    firstButton = ui.button(QStringLiteral("firstButton"), {3120, 7560, 1095, 615}, command, QStringLiteral("第一题"));
    previousButton =
        ui.button(QStringLiteral("previousButton"), {4320, 7575, 1095, 615}, command, QStringLiteral("上一题"));
    nextButton = ui.button(QStringLiteral("nextButton"), {5520, 7560, 1095, 615}, command, QStringLiteral("下一题"));
    lastButton = ui.button(QStringLiteral("lastButton"), {6720, 7560, 1095, 615}, command, QStringLiteral("最末题"));
    handInButton = ui.button(QStringLiteral("handInButton"), {7920, 7560, 1095, 615}, command, QStringLiteral("交卷"));
    boldBox = ui.tickBox(QStringLiteral("boldBox"), {9360, 7680, 1155, 375}, tick, QStringLiteral("文字加粗"));
    textSizeBox = ui.comboBox(QStringLiteral("textSizeBox"), {10560, 7680, 735, 360}, command, kTextSizes,
                              QStringLiteral("12"), false);
    calculatorPicture = ui.picture(QStringLiteral("calculatorPicture"), {11640, 7560, 720, 600},
                                   pictures::calculator(TwipRect{0, 0, 720, 600}.pixels().size()));
    calculatorPicture->setToolTip(QStringLiteral("计算器"));
    calculatorPicture->setCursor(Qt::PointingHandCursor);
    countdownTimer = ui.timer(QStringLiteral("countdownTimer"), 1000, false);
    pageTurnTimer = ui.timer(QStringLiteral("pageTurnTimer"), 500, false);
    pageTurnTimer->setSingleShot(true);
    // The sheet takes the band below the buttons; the explanation shows there instead while 显答案 is ticked.
    answerSheet = new AnswerSheet(this);
    answerSheet->setObjectName(QStringLiteral("answerSheet"));
    answerSheet->setGeometry(TwipRect{135, 8280, 12375, 1935}.pixels());
    answerSheet->raise();
    view_->questionFrame->lower();
    picturePane->raise();

    for (QWidget* w : std::initializer_list<QWidget*>{
             picturePane, calculatorPicture, countdownLabel, timeWarningLabel, headerLabel, studioLabel, autoTurnBox,
             showAnswersBox, boldBox, previousButton, nextButton, handInButton, lastButton, firstButton, answerSheet})
        canvas_->add(w);
    canvas_->add(markBox, BoardCanvas::Fit::KeepHeight);
    canvas_->add(textSizeBox, BoardCanvas::Fit::KeepSize);
    canvas_->attachTextControls(textSizeBox, boldBox);
}

void ExamBoard::connectControls() {
    for (int k = 0; k < 5; ++k) {
        connect(view_->optionRows[k], &Label::clicked, this, [this, k] { chooseOption(k); });
        connect(view_->optionButtons[k], &QRadioButton::clicked, this, [this, k] { optionSelected(k); });
        connect(view_->optionBoxes[k], &QCheckBox::clicked, this, [this, k](bool ticked) { optionTicked(k, ticked); });
    }
    connect(markBox, &QCheckBox::clicked, this, &ExamBoard::markChanged);
    connect(showAnswersBox, &QCheckBox::clicked, this, &ExamBoard::showAnswersChanged);
    connect(firstButton, &QPushButton::clicked, this, &ExamBoard::first);
    connect(previousButton, &QPushButton::clicked, this, &ExamBoard::previous);
    connect(nextButton, &QPushButton::clicked, this, &ExamBoard::next);
    connect(lastButton, &QPushButton::clicked, this, &ExamBoard::last);
    connect(handInButton, &QPushButton::clicked, this, &ExamBoard::askToHandIn);
    connect(answerSheet, &AnswerSheet::chosen, this, &ExamBoard::jumpTo);
    connect(calculatorPicture, &Label::clicked, this, &ExamBoard::startCalculator);
    connect(countdownTimer, &QTimer::timeout, this, &ExamBoard::tick);
    connect(pageTurnTimer, &QTimer::timeout, this, &ExamBoard::turnPage);
    installAnswerKeys(this, {.choose = [this](int k) { chooseOption(k); },
                             .previous = [this] { previous(); },
                             .next = [this] { next(); },
                             .first = [this] { first(); },
                             .last = [this] { last(); }});
}

void ExamBoard::applyColours() {
    const SessionState& s = ctx_.state;
    setBackColour(this, static_cast<quint32>(s.colours.FMcolor));
    for (QCheckBox* box : {autoTurnBox, showAnswersBox, markBox, boldBox}) {
        setBackColour(box, static_cast<quint32>(s.colours.FMcolor));
        setTextColour(box, static_cast<quint32>(s.colours.ColorDz));
    }
    view_->applyColours(s);
    setTextColour(countdownLabel, timeWarned_ ? kRed : static_cast<quint32>(s.colours.ColorDz));
    setTextColour(headerLabel, static_cast<quint32>(s.colours.ColorDz));
    answerSheet->applyColours(s);
}

// Short and tall keep the question text in its panel; a case's material
// takes the place of the studio title (below a picture, when it has one) with
// the header row above it, and the ask and options below.
void ExamBoard::applyPlacement(Placement placement) {
    const bool tall = placement == Placement::Tall;
    const bool caseOnTop = placement == Placement::Case && picturePane->isHidden();
    const double headerTop = tall ? kTallHeaderTop : caseOnTop ? kCaseHeaderTop : kShortHeaderTop;
    canvas_->setHeight(picturePane, tall ? 5000 : 2075.468);
    canvas_->setTop(countdownLabel, headerTop);
    canvas_->setTop(timeWarningLabel, headerTop);
    canvas_->setTop(headerLabel, headerTop);
    canvas_->setTop(markBox, tall ? headerTop : headerTop - 10);
    studioLabel->setVisible(!caseOnTop);
    if (placement == Placement::Case)
        return; // the view places the material, the ask and the options
    view_->leaveCase();
    view_->setOptionTop(tall ? kTallOptionTop : view_->designedOptionTop());
}

void ExamBoard::showPicture() { ShowQuestionPicture(*ctx_.state.sessionRs, *picturePane); }

void ExamBoard::showQuestion() { render(true); }

void ExamBoard::showAnswers() {
    if (shownPos_ > 0)
        ctx_.state.sessionRs->setAbsolutePosition(shownPos_);
    render(false);
}

void ExamBoard::render(bool withPicture) {
    SessionState& s = ctx_.state;
    if (!s.sessionRs || !s.sessionRs->isOpen() || s.sessionRs->eof() || s.sessionRs->bof())
        return;
    const Recordset& rs = *s.sessionRs;
    const int tx = rs.value(QStringLiteral("tx")).toInt();
    const QuestionTypeInfo* type = questionType(tx);
    const int position = rs.absolutePosition();
    const QString suffix = QStringLiteral(" (试题号") + fieldText(rs, "id") + QStringLiteral("，已做") +
                           timesDone(rs, "selnum") + QStringLiteral("次，") + QStringLiteral("做对") +
                           timesDone(rs, "rightnum") + QStringLiteral("次)");
    markBox->setChecked(rs.value(QStringLiteral("bz")).toInt() != 0);
    if (withPicture)
        showPicture();
    s.currentPos = position;
    shownPos_ = position;
    shownTx_ = tx;
    answerSheet->setCurrent(position);
    // A type the board does not know: its text without choices, so that
    // nothing of the question before stays on screen or is recorded for it.
    headerLabel->setText((type ? caption(type->examTitle) : QStringLiteral("其他题型")) + suffix);
    const QString number = QString::number(position) + QStringLiteral("、");
    const CaseText parts = caseTextOf(rs, DecodeText(fieldText(rs, "tm"), s.questionKey));
    if (!parts.material.isEmpty()) {
        applyPlacement(Placement::Case);
        view_->showCase({parts.material, number + parts.ask},
                        picturePane->isHidden() ? kCaseMaterialTop : kCaseMaterialBelowPicture);
    } else {
        applyPlacement(type && type->tallText ? Placement::Tall : Placement::Short);
        view_->setQuestionText(number + parts.ask);
    }
    if (type)
        view_->showOptions(type->answeredBy, optionCaptions(type->answeredBy, rs));
    else
        view_->hideOptions();
    showChoices(rs, position);
}

// The learner's answer so far and, once the learner may see it, the right one.
void ExamBoard::showChoices(const Recordset& rs, int position) {
    SessionState& s = ctx_.state;
    if (s.givenAnswers.contains(position)) {
        for (int k : optionsOf(s.givenAnswers[position])) {
            if (view_->optionRows[k]->isHidden())
                continue;
            view_->setRowColour(k, QuestionView::RowColour::Ticked);
            if (answeredByTicks(shownTx_))
                view_->optionBoxes[k]->setChecked(true);
            else
                view_->optionButtons[k]->setChecked(true);
        }
    }
    if (showAnswersBox->isChecked() && s.correctAnswers.contains(position)) {
        for (int k : optionsOf(s.correctAnswers[position]))
            view_->setRowColour(k, QuestionView::RowColour::Right);
        const QString explanation = fieldText(rs, "jx");
        view_->setExplanation(ExplanationText(
            s, explanation.isEmpty() ? QString() : DecodeText(explanation, s.explanationKey), fieldText(rs, "zsd")));
    }
}

void ExamBoard::recordAnswer() {
    SessionState& s = ctx_.state;
    if (!s.givenAnswers.contains(shownPos_))
        return;
    s.currentPos = shownPos_;
    s.givenAnswers[shownPos_] = shownChoice();
    answerSheet->setAnswered(shownPos_, !s.givenAnswers[shownPos_].isEmpty());
}

QString ExamBoard::shownChoice() const {
    return view_->chosenCode(answeredByTicks(shownTx_) ? AnswerStyle::Ticks : AnswerStyle::OneOption);
}

// The sheet follows the choice on screen at once; the answer itself is recorded
// when the learner leaves the question or hands in.
void ExamBoard::choiceChanged() {
    if (shownPos_ > 0)
        answerSheet->setAnswered(shownPos_, !shownChoice().isEmpty());
}

// The type and mark of every question, read once as the board opens; the
// recordset is left on the row it was on (the first when it was on none).
void ExamBoard::loadAnswerSheet() {
    SessionState& s = ctx_.state;
    QList<int> types;
    QList<bool> marks;
    if (s.sessionRs && s.sessionRs->isOpen() && s.sessionRs->recordCount() > 0) {
        Recordset& rs = *s.sessionRs;
        const bool onRow = !rs.eof() && !rs.bof();
        const int was = onRow ? rs.absolutePosition() : 1;
        for (int pos = 1; pos <= rs.recordCount(); ++pos) {
            rs.setAbsolutePosition(pos);
            types << rs.value(QStringLiteral("tx")).toInt();
            marks << (rs.value(QStringLiteral("bz")).toInt() != 0);
        }
        rs.setAbsolutePosition(was);
    }
    answerSheet->setQuestions(types, marks);
    for (int pos = 1; pos <= types.size(); ++pos)
        answerSheet->setAnswered(pos, s.givenAnswers.contains(pos) && !s.givenAnswers[pos].isEmpty());
}

void ExamBoard::chooseOption(int k) {
    if (k < 0 || k >= 5 || view_->optionRows[k]->isHidden() || shownPos_ == 0)
        return;
    if (answeredByTicks(shownTx_)) {
        view_->optionBoxes[k]->setChecked(!view_->optionBoxes[k]->isChecked());
        optionTicked(k, view_->optionBoxes[k]->isChecked());
    } else {
        view_->optionButtons[k]->setChecked(true);
        optionSelected(k);
    }
    if (autoTurnBox->isChecked())
        pageTurnTimer->start(answeredAtOnce(shownTx_) ? 500 : 2000);
    else
        nextButton->setFocus();
}

void ExamBoard::optionSelected(int k) {
    for (int j = 0; j < 5; ++j)
        view_->setRowColour(j, QuestionView::RowColour::Plain);
    view_->setRowColour(k, QuestionView::RowColour::Ticked);
    choiceChanged();
}

void ExamBoard::optionTicked(int k, bool ticked) {
    view_->setRowColour(k, ticked ? QuestionView::RowColour::Ticked : QuestionView::RowColour::Plain);
    choiceChanged();
}

// A page turn that runs out while a box waits is dropped: the learner answers the box first.
void ExamBoard::turnPage() {
    pageTurnTimer->stop();
    if (!ctx_.platform.messages.anyOpen())
        next();
}

void ExamBoard::goTo(int position) {
    SessionState& s = ctx_.state;
    pageTurnTimer->stop();
    recordAnswer();
    if (!s.sessionRs || !s.sessionRs->isOpen())
        return;
    const int count = s.sessionRs->recordCount();
    if (count == 0)
        return;
    s.sessionRs->setAbsolutePosition(std::clamp(position, 1, count));
    showQuestion();
}

void ExamBoard::jumpTo(int position) { goTo(position); }
void ExamBoard::first() { goTo(1); }
void ExamBoard::previous() { goTo(shownPos_ - 1); }
void ExamBoard::next() { goTo(shownPos_ + 1); }
void ExamBoard::last() { goTo(ctx_.state.sessionRs ? ctx_.state.sessionRs->recordCount() : 0); }

void ExamBoard::markChanged(bool marked) {
    SessionState& s = ctx_.state;
    if (shownPos_ == 0 || !s.sessionRs)
        return;
    try {
        s.sessionRs->setAbsolutePosition(shownPos_);
        s.sessionRs->setValue(QStringLiteral("bz"), marked ? 1 : 0);
        s.sessionRs->update();
        answerSheet->setMarked(shownPos_, marked);
    } catch (const StoreError& e) {
        markBox->setChecked(!marked);
        report(e.message());
    }
}

void ExamBoard::showAnswersChanged(bool shown) {
    recordAnswer();
    answerSheet->setVisible(!shown);
    if (shown)
        showAnswers();
    else
        view_->explanationLabel->clear();
}

void ExamBoard::startCalculator() { CalculatorWindow::openOver(this); }

void ExamBoard::tick() {
    if (ctx_.state.examSubmitted)
        return; // the exam's time ended with the hand-in
    if (remainingSeconds_ < 2) {
        // Time is up; the hand-in waits until a box the board opened is answered.
        if (ctx_.platform.messages.anyOpen())
            return;
        // This tick ends the exam's last second: the whole time was used.
        remainingSeconds_ = 0;
        countdownLabel->setText(QStringLiteral("时间到！"));
        countdownTimer->stop();
        handIn();
        return;
    }
    --remainingSeconds_;
    countdownLabel->setText(QStringLiteral("剩余时间 ") + clockText(remainingSeconds_));
    if (ctx_.state.submitAfterMinutes * 60 < totalSeconds_ - remainingSeconds_)
        handInButton->setEnabled(true);
    const int warnMinutes = ctx_.state.warnMinutes;
    if (warnMinutes > 0 && remainingSeconds_ <= warnMinutes * 60)
        warnOfTime();
}

// The countdown turns red and a line tells the minutes left, begun ones
// counted whole; no box, and the focus stays where the learner left it.
void ExamBoard::warnOfTime() {
    if (!timeWarned_) {
        timeWarned_ = true;
        setTextColour(countdownLabel, kRed);
        timeWarningLabel->show();
    }
    const int minutesLeft = (remainingSeconds_ + 59) / 60;
    timeWarningLabel->setText(QStringLiteral("距考试结束还有%1分钟").arg(minutesLeft));
}

void ExamBoard::computeTimeUsed() { ctx_.state.timeUsedText = clockText(totalSeconds_ - remainingSeconds_); }

void ExamBoard::askToHandIn() {
    if (confirmHandIn(false))
        handIn();
}

// The first hand-in with questions unanswered asks "您还有N题未作答，确定交卷吗？"; 否
// goes to the first unanswered one from 交卷 and stays put from the close box.
// The close box asks also when every question is answered, since a click on
// it is easily made by mistake and a hand-in cannot be undone.
bool ExamBoard::confirmHandIn(bool fromCloseBox) {
    SessionState& s = ctx_.state;
    if (s.examSubmitted)
        return true;
    recordAnswer();
    int unanswered = 0;
    int firstUnanswered = 0;
    for (int pos = 1; pos <= s.givenAnswers.size(); ++pos) {
        if (!s.givenAnswers[pos].isEmpty())
            continue;
        ++unanswered;
        if (firstUnanswered == 0)
            firstUnanswered = pos;
    }
    if (unanswered == 0 && !fromCloseBox)
        return true;
    const QString question = unanswered > 0 ? QStringLiteral("您还有%1题未作答，确定交卷吗？").arg(unanswered)
                                            : QStringLiteral("确定交卷吗？");
    if (ctx_.platform.messages.show(this, s.studioTitle, question, MessageButtons::YesNo, MessageIcon::Question) ==
        MessageAnswer::Yes)
        return true;
    if (!fromCloseBox)
        goTo(firstUnanswered);
    return false;
}

void ExamBoard::handIn() { handInFrom(false); }

void ExamBoard::handInFrom(bool closing) {
    SessionState& s = ctx_.state;
    showAnswersBox->show();
    pageTurnTimer->stop();
    handInPressed_ = true;
    recordAnswer();
    // The exam's time ends with the first hand-in: the countdown stops there
    // and the time used is what had passed by then.
    const bool timeUp = remainingSeconds_ == 0;
    countdownTimer->stop();
    timeWarningLabel->hide();
    if (!s.examSubmitted) {
        s.examSubmitted = true;
        computeTimeUsed();
        countdownLabel->setText(timeUp ? QStringLiteral("时间到！") : QStringLiteral("已交卷"));
        s.score = s.isMockExam ? ExamScore(s) : FirstCorrectRate(s);
        try {
            if (s.sessionRs)
                UpdateHistoryCounters(s);
        } catch (const StoreError&) {
            report(QStringLiteral("无法写入题库文件（文件可能是只读的或已被移走），本次考试的做题记录没有保存。"
                                  "成绩仍可查看，结束考试时照常保存。"));
        }
    }
    hide();
    if (sheet_ && sheet_->isVisible()) {
        // Time-up while the learner is on the sheet: it is already there.
        sheet_->raise();
        return;
    }
    // A board that closes does not come back: the sheet then opens a fresh one.
    sheet_ = showOrReport(ctx_, Screen::ResultSheet, closing ? nullptr : this);
    if (!sheet_ && !closing)
        show();
}

void ExamBoard::finish() {
    finishing_ = true;
    countdownTimer->stop();
    pageTurnTimer->stop();
    close();
}

void ExamBoard::report(const QString& message) {
    ctx_.platform.messages.show(this, ctx_.state.studioTitle, message, MessageButtons::Ok, MessageIcon::Warning);
}

void ExamBoard::closeEvent(QCloseEvent* event) {
    if (finishing_) {
        event->accept();
        return;
    }
    if (!handInPressed_) {
        // Closing the window before handing in is a hand-in too, so it asks
        // first, as 交卷 does; 否 keeps the exam open where it was.
        if (!confirmHandIn(true)) {
            event->ignore();
            return;
        }
        handInFrom(true);
        event->accept();
        return;
    }
    // After the first hand-in the exam ends only on the result sheet:
    // closing the window goes back there, as 交卷 does.
    event->ignore();
    handIn();
}

} // namespace quillon
