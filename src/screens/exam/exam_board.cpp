#include "exam_board.h"

#include "core/codec.h"
#include "core/scoring.h"
#include "core/store.h"
#include "screens/boards/board_canvas.h"
#include "screens/boards/picture_pane.h"
#include "screens/common/pictures.h"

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

constexpr int kRowTops[5] = {4320, 4965, 5610, 6255, 6915};
// The choice buttons stand a little lower than their rows, centred on the text.
constexpr int kButtonDrop = 120;

const QStringList kTextSizes = {QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                                QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24")};

// Types as the bank stores them.
constexpr int kSingle = 1;
constexpr int kMulti = 2;
constexpr int kJudge = 3;
constexpr int kIndefinite = 5;
constexpr int kCase = 6;

// Multiple and indefinite choices are answered with tick boxes, the other
// types with one option button.
bool answeredByTicks(int tx) { return tx == kMulti || tx == kIndefinite; }

// Fills a control with a colour; tick boxes and option buttons fill with the
// window colour too, not their button colour.
void setBack(QWidget* w, quint32 bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgrColour(bgr));
    w->setPalette(pal);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

void setFore(QWidget* w, quint32 bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, bgrColour(bgr));
    pal.setColor(QPalette::ButtonText, bgrColour(bgr));
    w->setPalette(pal);
}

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

} // namespace

QString clockText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

ExamBoard::ExamBoard(AppContext& ctx) : ctx_(ctx) {
    SessionState& s = ctx_.state;
    FormBuilder ui(this);
    ui.setResizableClientSize(kCanvasWidth, kCanvasHeight);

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
    markBox = ui.tickBox(QStringLiteral("markBox"), {11280, 2280, 1215, 375}, tick, QStringLiteral("标记本题"));
    questionPanel = ui.label(QStringLiteral("questionPanel"), {240, 2640, 12135, 1575}, text);
    // A long question (a case) scrolls within its place.
    questionArea = ui.textScrollArea(QStringLiteral("questionArea"), {360, 2760, 12015, 1455});
    questionLabel = ui.label(QStringLiteral("questionLabel"), {360, 2760, 12015, 1455}, text);
    questionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    questionLabel->setTextFormat(Qt::PlainText);
    questionArea->setWidget(questionLabel);
    optionGroup_ = new QButtonGroup(this);
    for (int k = 0; k < 5; ++k) {
        const TwipRect button{220, kRowTops[k] + kButtonDrop, 255, 255};
        optionButtons[k] = ui.optionButton(QStringLiteral("optionButtons[%1]").arg(k), button, tick);
        optionBoxes[k] = ui.tickBox(QStringLiteral("optionBoxes[%1]").arg(k), button, tick, QString());
        optionRows[k] = ui.label(QStringLiteral("optionRows[%1]").arg(k), {600, kRowTops[k], 11775, 555}, text);
        optionRows[k]->setTextFormat(Qt::PlainText);
        // The rows are the learner's target; the keyboard answers without focus on them.
        optionButtons[k]->setFocusPolicy(Qt::NoFocus);
        optionBoxes[k]->setFocusPolicy(Qt::NoFocus);
        optionGroup_->addButton(optionButtons[k], k);
    }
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
    answerArea = ui.textScrollArea(QStringLiteral("answerArea"), {135, 8280, 12375, 1935});
    answerLabel = ui.label(QStringLiteral("answerLabel"), {135, 8280, 12375, 1935}, text);
    answerLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    answerLabel->setTextFormat(Qt::PlainText);
    answerArea->setWidget(answerLabel);
    countdownTimer = ui.timer(QStringLiteral("countdownTimer"), 1000, false);
    pageTurnTimer = ui.timer(QStringLiteral("pageTurnTimer"), 500, false);
    pageTurnTimer->setSingleShot(true);
    questionPanel->lower();
    picturePane->raise();

    // Every control stretches with the window; the text size and weight are the learner's.
    canvas_ = new BoardCanvas(this, QSizeF(kCanvasWidth, kCanvasHeight), QSize(kCanvasWidth, kCanvasHeight));
    for (QWidget* w :
         std::initializer_list<QWidget*>{picturePane, calculatorPicture, questionPanel, questionArea, countdownLabel,
                                         headerLabel, studioLabel, answerArea, autoTurnBox, showAnswersBox, boldBox,
                                         previousButton, nextButton, handInButton, lastButton, firstButton})
        canvas_->add(w);
    canvas_->add(markBox, BoardCanvas::Fit::KeepHeight);
    canvas_->add(textSizeBox, BoardCanvas::Fit::KeepSize);
    for (int k = 0; k < 5; ++k) {
        canvas_->add(optionRows[k]);
        canvas_->add(optionButtons[k]);
        canvas_->add(optionBoxes[k]);
    }
    canvas_->governTexts(
        {questionLabel, answerLabel, optionRows[0], optionRows[1], optionRows[2], optionRows[3], optionRows[4]});
    canvas_->attachTextControls(textSizeBox, boldBox);

    for (int k = 0; k < 5; ++k) {
        connect(optionRows[k], &Label::clicked, this, [this, k] { chooseOption(k); });
        connect(optionButtons[k], &QRadioButton::clicked, this, [this, k] { optionSelected(k); });
        connect(optionBoxes[k], &QCheckBox::clicked, this, [this, k](bool ticked) { optionTicked(k, ticked); });
    }
    for (QWidget* w : std::initializer_list<QWidget*>{firstButton, previousButton, nextButton, lastButton, handInButton,
                                                      markBox, showAnswersBox, autoTurnBox, boldBox})
        w->installEventFilter(this);
    connect(markBox, &QCheckBox::clicked, this, &ExamBoard::markChanged);
    connect(showAnswersBox, &QCheckBox::clicked, this, &ExamBoard::showAnswersChanged);
    connect(firstButton, &QPushButton::clicked, this, &ExamBoard::first);
    connect(previousButton, &QPushButton::clicked, this, &ExamBoard::previous);
    connect(nextButton, &QPushButton::clicked, this, &ExamBoard::next);
    connect(lastButton, &QPushButton::clicked, this, &ExamBoard::last);
    connect(handInButton, &QPushButton::clicked, this, &ExamBoard::handIn);
    connect(calculatorPicture, &Label::clicked, this, &ExamBoard::startCalculator);
    connect(countdownTimer, &QTimer::timeout, this, &ExamBoard::tick);
    connect(pageTurnTimer, &QTimer::timeout, this, &ExamBoard::turnPage);
    centreOnScreen(this);

    // Start-up.
    handInPressed = false;
    studioLabel->setText(s.studioTitle);
    setWindowTitle(s.paperTitle + QStringLiteral("——共") + QString::number(s.questionCount) + QStringLiteral("题  ") +
                   s.studioTitle + QStringLiteral("  机号：") + s.machineName);
    totalSeconds = remainingSeconds = std::max(s.examMinutes, 0) * 60;
    countdownTimer->start();
    applyColours();
    handInButton->setEnabled(false);
    showAnswersBox->hide();
    picturePane->hide();
    showQuestion();
}

void ExamBoard::applyColours() {
    const SessionState& s = ctx_.state;
    setBack(this, static_cast<quint32>(s.FMcolor));
    for (QWidget* w : {static_cast<QWidget*>(questionLabel), static_cast<QWidget*>(questionPanel)})
        setBack(w, static_cast<quint32>(s.TMcolor));
    for (QCheckBox* box : {autoTurnBox, showAnswersBox, markBox, boldBox}) {
        setBack(box, static_cast<quint32>(s.FMcolor));
        setFore(box, static_cast<quint32>(s.ColorDz));
    }
    for (int k = 0; k < 5; ++k) {
        setBack(optionBoxes[k], static_cast<quint32>(s.FMcolor));
        setBack(optionButtons[k], static_cast<quint32>(s.FMcolor));
        setFore(optionRows[k], static_cast<quint32>(s.ColorXz));
    }
    setFore(countdownLabel, static_cast<quint32>(s.ColorDz));
    setFore(headerLabel, static_cast<quint32>(s.ColorDz));
    setFore(questionLabel, static_cast<quint32>(s.ColorTz));
    setFore(answerLabel, static_cast<quint32>(s.ColorJz));
}

void ExamBoard::setRowColour(int k, quint32 bgr) {
    setBack(optionRows[k], bgr);
    optionRows[k]->repaint();
}

void ExamBoard::applyPlacement(Placement placement) {
    const bool tall = placement == Placement::Tall;
    canvas_->setHeight(picturePane, tall ? 5000 : 2075.468);
    canvas_->setTop(countdownLabel, tall ? 5305.647 : 2312.709);
    canvas_->setTop(headerLabel, tall ? 5305.647 : 2312.709);
    canvas_->setTop(markBox, tall ? 5305.647 : 2302.709);
    canvas_->setTop(optionRows[0], tall ? 5787.072 : 4320);
    canvas_->setTop(optionRows[1], tall ? 6438.496 : 4965);
    canvas_->setTop(optionButtons[0], tall ? 5887.072 : 4440);
    canvas_->setTop(optionButtons[1], tall ? 6538.496 : 5085);
}

void ExamBoard::showPicture() { ShowQuestionPicture(*ctx_.state.sessionRs, *picturePane); }

void ExamBoard::clearChoices() {
    optionGroup_->setExclusive(false);
    for (int k = 0; k < 5; ++k) {
        optionButtons[k]->setChecked(false);
        optionBoxes[k]->setChecked(false);
        setBack(optionRows[k], static_cast<quint32>(ctx_.state.TBcolor));
    }
    optionGroup_->setExclusive(true);
}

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
    const int position = rs.absolutePosition();
    const QString suffix = QStringLiteral(" (试题号") + fieldText(rs, "id") + QStringLiteral("，已做") +
                           timesDone(rs, "selnum") + QStringLiteral("次，") + QStringLiteral("做对") +
                           timesDone(rs, "rightnum") + QStringLiteral("次)");
    markBox->setChecked(rs.value(QStringLiteral("bz")).toInt() != 0);
    if (withPicture)
        showPicture();

    QString typeName;
    switch (tx) {
    case kSingle:
        typeName = QStringLiteral("单项选择");
        break;
    case kMulti:
        typeName = QStringLiteral("多项选择");
        break;
    case kJudge:
        typeName = QStringLiteral("判断题");
        break;
    case kIndefinite:
        typeName = QStringLiteral("不定项选择");
        break;
    case kCase:
        typeName = QStringLiteral("综合题");
        break;
    default:
        // A type the board does not know: its text without choices, so that
        // nothing of the question before stays on screen or is recorded for it.
        typeName = QStringLiteral("其他题型");
        break;
    }
    s.currentPos = position;
    shownPos_ = position;
    shownTx_ = tx;
    headerLabel->setText(typeName + suffix);
    applyPlacement(tx == kCase ? Placement::Tall : Placement::Short);
    questionLabel->setText(QString::number(position) + QStringLiteral("、") +
                           DecodeText(fieldText(rs, "tm"), s.questionKey));

    clearChoices();
    const bool hasE = !fieldText(rs, "E").isEmpty();
    const bool choices = tx == kSingle || tx == kMulti || tx == kIndefinite;
    const bool twoWay = tx == kJudge || tx == kCase;
    for (int k = 0; k < 5; ++k) {
        const bool rowShown = choices ? (k < 4 || hasE) : twoWay && k < 2;
        optionRows[k]->setVisible(rowShown);
        optionButtons[k]->setVisible(rowShown && !answeredByTicks(tx));
        optionBoxes[k]->setVisible(rowShown && answeredByTicks(tx));
    }
    static const char* const kLetters[] = {"A", "B", "C", "D", "E"};
    if (choices) {
        for (int k = 0; k < 5; ++k)
            optionRows[k]->setText(QLatin1String(kLetters[k]) + QStringLiteral("、") + fieldText(rs, kLetters[k]));
    } else if (tx == kJudge) {
        optionRows[0]->setText(QStringLiteral("A、正确"));
        optionRows[1]->setText(QStringLiteral("B、错误"));
    } else if (tx == kCase) {
        optionRows[0]->setText(QStringLiteral("A、会做"));
        optionRows[1]->setText(QStringLiteral("B、不会"));
    }

    // The learner's answer so far.
    if (s.givenAnswers.contains(position)) {
        for (int k : optionsOf(s.givenAnswers[position])) {
            if (optionRows[k]->isHidden())
                continue;
            setBack(optionRows[k], static_cast<quint32>(s.YXcolor));
            if (answeredByTicks(tx))
                optionBoxes[k]->setChecked(true);
            else
                optionButtons[k]->setChecked(true);
        }
    }
    // The right answer, once the learner may see it.
    if (showAnswersBox->isChecked() && s.correctAnswers.contains(position)) {
        for (int k : optionsOf(s.correctAnswers[position]))
            setRowColour(k, static_cast<quint32>(s.DDcolor));
        const QString explanation = fieldText(rs, "jx");
        answerLabel->setText(explanation.isEmpty()
                                 ? AnswerLetters(s)
                                 : AnswerLetters(s) + DecodeText(explanation, s.explanationKey) + fieldText(rs, "zsd"));
    }
}

void ExamBoard::recordAnswer() {
    SessionState& s = ctx_.state;
    if (!s.givenAnswers.contains(shownPos_))
        return;
    QString answer;
    for (int k = 0; k < 5; ++k) {
        const bool chosen = answeredByTicks(shownTx_) ? optionBoxes[k]->isChecked() : optionButtons[k]->isChecked();
        if (chosen)
            answer += QString::number(k + 1);
    }
    s.currentPos = shownPos_;
    s.givenAnswers[shownPos_] = answer;
}

void ExamBoard::chooseOption(int k) {
    if (k < 0 || k >= 5 || optionRows[k]->isHidden() || shownPos_ == 0)
        return;
    if (answeredByTicks(shownTx_)) {
        optionBoxes[k]->setChecked(!optionBoxes[k]->isChecked());
        optionTicked(k, optionBoxes[k]->isChecked());
    } else {
        optionButtons[k]->setChecked(true);
        optionSelected(k);
    }
    if (autoTurnBox->isChecked())
        pageTurnTimer->start(shownTx_ == kSingle || shownTx_ == kJudge ? 500 : 2000);
    else
        nextButton->setFocus();
}

void ExamBoard::optionSelected(int k) {
    for (int j = 0; j < 5; ++j)
        setBack(optionRows[j], static_cast<quint32>(ctx_.state.TBcolor));
    setBack(optionRows[k], static_cast<quint32>(ctx_.state.YXcolor));
}

void ExamBoard::optionTicked(int k, bool ticked) {
    setBack(optionRows[k], static_cast<quint32>(ticked ? ctx_.state.YXcolor : ctx_.state.TBcolor));
}

void ExamBoard::turnPage() {
    pageTurnTimer->stop();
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
    } catch (const StoreError& e) {
        markBox->setChecked(!marked);
        report(e.message());
    }
}

void ExamBoard::showAnswersChanged(bool shown) {
    recordAnswer();
    if (shown)
        showAnswers();
    else
        answerLabel->clear();
}

void ExamBoard::startCalculator() {
    if (!ctx_.platform.calculator.start())
        report(QStringLiteral("没有找到可用的计算器程序，请先在系统中安装一个计算器。"));
}

void ExamBoard::tick() {
    if (remainingSeconds < 2) {
        countdownLabel->setText(QStringLiteral("时间到！"));
        countdownTimer->stop();
        handIn();
        return;
    }
    --remainingSeconds;
    countdownLabel->setText(QStringLiteral("剩余时间 ") + clockText(remainingSeconds));
    if (ctx_.state.submitAfterMinutes * 60 < totalSeconds - remainingSeconds)
        handInButton->setEnabled(true);
}

void ExamBoard::computeTimeUsed() { ctx_.state.timeUsedText = clockText(totalSeconds - remainingSeconds); }

void ExamBoard::handIn() { handInFrom(false); }

void ExamBoard::handInFrom(bool closing) {
    SessionState& s = ctx_.state;
    showAnswersBox->show();
    pageTurnTimer->stop();
    handInPressed = true;
    recordAnswer();
    if (!s.examSubmitted) {
        s.examSubmitted = true;
        computeTimeUsed();
        s.score = s.isMockExam ? ExamScore(s) : FirstCorrectRate(s);
        try {
            if (s.sessionRs)
                UpdateHistoryCounters(s);
        } catch (const StoreError& e) {
            report(e.message());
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
    if (!handInPressed) {
        // Closing the window before handing in hands in.
        handInFrom(true);
        event->accept();
        return;
    }
    // After the first hand-in the exam ends only on the result sheet:
    // closing the window goes back there, as 交卷 does.
    event->ignore();
    handIn();
}

// A–E and 1–5 act as a click on that option row; ← → previous and next; Home and End the first and last question.
bool ExamBoard::answerKey(const QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key >= Qt::Key_A && key <= Qt::Key_E)
        chooseOption(key - Qt::Key_A);
    else if (key >= Qt::Key_1 && key <= Qt::Key_5)
        chooseOption(key - Qt::Key_1);
    else if (key == Qt::Key_Left)
        previous();
    else if (key == Qt::Key_Right)
        next();
    else if (key == Qt::Key_Home)
        first();
    else if (key == Qt::Key_End)
        last();
    else
        return false;
    return true;
}

void ExamBoard::keyPressEvent(QKeyEvent* event) {
    if (!answerKey(event))
        QWidget::keyPressEvent(event);
}

// Buttons and tick boxes would take the arrow keys to move the focus: the
// board answers them first.
bool ExamBoard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && answerKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace quillon
