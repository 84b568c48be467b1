#include "practice_board_base.h"

#include "core/question_types.h"
#include "core/store.h"
#include "core/stores.h"
#include "screens/common/calculator_window.h"
#include "screens/common/pictures.h"
#include "screens/selection/builders.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

namespace quillon {

namespace {

constexpr quint32 kButtonGreen = 0x0080FF80;
constexpr quint32 kDarkGreen = 0x00008000;
// The √ and × at their designed size, and small in a case's header row.
constexpr double kMarkPoints = 42;
constexpr double kCaseMarkPoints = 18;

// Countdown lengths the seconds boxes accept.
constexpr int kShortestCountdownMs = 1000;
constexpr int kLongestCountdownMs = 60000;
// How soon a countdown that waited for a box looks again.
constexpr int kWaitForBoxMs = 250;

} // namespace

PracticeBoardBase::PracticeBoardBase(AppContext& ctx, const PracticeBoardDesign& d, bool wide)
    : ctx_(ctx), practice_(ctx.state), wide_(wide) {
    const SessionState& s = ctx_.state;
    buildControls(d);
    setWindowTitle(s.paperTitle + QStringLiteral("——共") + QString::number(s.questionCount) + QStringLiteral("题  ") +
                   s.studioTitle + QStringLiteral("  机号：") + s.machineName);
    setWindowIcon(pictures::appIcon());
    applyColours();
    centreOnScreen(this);
    connectControls();
}

void PracticeBoardBase::buildControls(const PracticeBoardDesign& d) {
    FormBuilder ui(this);
    ui.setResizableClientSize(d.clientTwips.width(), d.clientTwips.height());
    canvas = new BoardCanvas(this, d.canvas, d.clientTwips);

    const Look text{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look small{.font = QStringLiteral("宋体"), .points = 10.5};
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kButtonGreen};
    const Look link{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look mark{.font = QStringLiteral("黑体"), .points = kMarkPoints, .bold = true};

    headerLabel = ui.label(QStringLiteral("headerLabel"), d.header, text);
    rateLabel =
        ui.label(QStringLiteral("rateLabel"), d.rate,
                 {.font = QStringLiteral("黑体"), .points = d.ratePoints, .bold = true, .align = Qt::AlignLeft});
    clockLabel = ui.label(QStringLiteral("clockLabel"), d.clock, text);
    markBox = ui.tickBox(QStringLiteral("markBox"), d.mark, small, QStringLiteral("标记本题"));
    view = new QuestionView(this, *canvas, d.view);
    rightMark = ui.label(QStringLiteral("rightMark"), d.rightMark, {mark}, QStringLiteral("√"));
    rightMark->setForeColour(kDarkGreen);
    wrongMark = ui.label(QStringLiteral("wrongMark"), d.wrongMark, {mark}, QStringLiteral("×"));
    wrongMark->setForeColour(kRed);
    for (Label* m : {rightMark, wrongMark}) {
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        m->hide();
    }
    designedMarks_ = {d.rightMark, d.wrongMark};

    buildCountdowns(ui, d, small);
    previousButton = ui.button(QStringLiteral("previousButton"), d.previous, command, QStringLiteral("上一题"));
    nextButton = ui.button(QStringLiteral("nextButton"), d.next, command, QStringLiteral("下一题"));
    confirmButton = ui.button(QStringLiteral("confirmButton"), d.confirm, command, QStringLiteral("确定"));
    handInButton = ui.button(QStringLiteral("handInButton"), d.handIn, command, QStringLiteral("交卷"));
    previousButton->setToolTip(QStringLiteral("上一题（← 键）"));
    nextButton->setToolTip(QStringLiteral("下一题（→ 键）"));
    confirmButton->setToolTip(QStringLiteral("确定所选答案（Enter 键）"));
    boldBox = ui.tickBox(QStringLiteral("boldBox"), d.bold, small, QStringLiteral("文字加粗"));
    textSizeBox = ui.comboBox(QStringLiteral("textSizeBox"), d.textSize, {.font = QStringLiteral("宋体"), .points = 12},
                              d.textSizes, QStringLiteral("12"), false);
    soundBox = ui.tickBox(QStringLiteral("soundBox"), d.sound, small, d.soundCaption);
    colourLink = ui.label(QStringLiteral("colourLink"), d.colourLink, link, d.colourCaption);
    editorLink = ui.label(QStringLiteral("editorLink"), d.editorLink, link, d.editorCaption);
    colourLink->setCursor(pictures::linkCursor());
    editorLink->setCursor(pictures::linkCursor());
    calculatorPicture = ui.picture(QStringLiteral("calculatorPicture"), d.calculator,
                                   pictures::calculator(d.calculator.pixels().size()));
    calculatorPicture->setScaledContents(true);
    calculatorPicture->setToolTip(QStringLiteral("计算器"));
    // Every listed control follows the window.
    for (QWidget* w : std::initializer_list<QWidget*>{
             calculatorPicture, clockLabel, headerLabel, editorLink, rateLabel, rightMark, wrongMark, colourLink,
             pageTurnBox, autoConfirmBox, soundBox, boldBox, previousButton, nextButton, confirmButton, handInButton})
        canvas->add(w);
    canvas->add(markBox, BoardCanvas::Fit::KeepHeight);
    for (QComboBox* box : {pageTurnSeconds, autoConfirmSeconds, textSizeBox})
        canvas->add(box, BoardCanvas::Fit::KeepSize);
    canvas->attachTextControls(textSizeBox, boldBox);
}

// 自动翻页 and 多选判断 with their seconds boxes, and the board's timers.
void PracticeBoardBase::buildCountdowns(FormBuilder& ui, const PracticeBoardDesign& d, const Look& small) {
    pageTurnBox = ui.tickBox(QStringLiteral("pageTurnBox"), d.pageTurnBox, small, QStringLiteral("自动翻页       秒"));
    pageTurnSeconds = ui.comboBox(QStringLiteral("pageTurnSeconds"), d.pageTurnSeconds, small,
                                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                                  QStringLiteral("1"), true);
    autoConfirmBox =
        ui.tickBox(QStringLiteral("autoConfirmBox"), d.autoConfirmBox, small, QStringLiteral("多选判断       秒"));
    autoConfirmSeconds =
        ui.comboBox(QStringLiteral("autoConfirmSeconds"), d.autoConfirmSeconds, small,
                    {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, QStringLiteral("3"), true);
    // The seconds box sits in the gap of its tick box's caption. The caption's
    // spaces are drawn as half-width (en) spaces, as wide as the old Chinese
    // system font drew them, so that "秒" stays clear of the box.
    for (QCheckBox* box : {pageTurnBox, autoConfirmBox})
        box->setText(box->text().replace(u' ', QChar(0x2002)));
    clockTimer = ui.timer(QStringLiteral("clockTimer"), 1000);
    pageTurnTimer = ui.timer(QStringLiteral("pageTurnTimer"), pageTurnMs_, false);
    autoConfirmTimer = ui.timer(QStringLiteral("autoConfirmTimer"), autoConfirmMs_, false);
    pageTurnTimer->setSingleShot(true);
    autoConfirmTimer->setSingleShot(true);
}

void PracticeBoardBase::connectControls() {
    for (int i = 0; i < 5; ++i) {
        connect(view->optionButtons[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { chooseOption(i); });
        connect(view->optionBoxes[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i] { clickOptionBox(i); });
        connect(view->optionRows[static_cast<size_t>(i)], &Label::clicked, this, [this, i] { clickOptionRow(i); });
    }
    connect(confirmButton, &QPushButton::clicked, this, &PracticeBoardBase::confirm);
    connect(previousButton, &QPushButton::clicked, this, &PracticeBoardBase::previous);
    connect(nextButton, &QPushButton::clicked, this, &PracticeBoardBase::next);
    connect(handInButton, &QPushButton::clicked, this, &PracticeBoardBase::handIn);
    connect(markBox, &QCheckBox::clicked, this, &PracticeBoardBase::markQuestion);
    connect(colourLink, &Label::clicked, this, &PracticeBoardBase::openColourScheme);
    connect(editorLink, &Label::clicked, this, &PracticeBoardBase::openQuestionEditor);
    connect(calculatorPicture, &Label::clicked, this, &PracticeBoardBase::startCalculator);
    connect(clockTimer, &QTimer::timeout, this, &PracticeBoardBase::tickClock);
    connect(pageTurnTimer, &QTimer::timeout, this, &PracticeBoardBase::pageTurnRunsOut);
    connect(autoConfirmTimer, &QTimer::timeout, this, &PracticeBoardBase::autoConfirmRunsOut);
    // Typing a length sets it at once and starts a running countdown over.
    connect(pageTurnSeconds->lineEdit(), &QLineEdit::textEdited, this, [this] {
        lengthOf(pageTurnSeconds, pageTurnMs_);
        if (pageTurnTimer->isActive())
            pageTurnTimer->start(pageTurnMs_);
    });
    connect(autoConfirmSeconds->lineEdit(), &QLineEdit::textEdited, this, [this] {
        lengthOf(autoConfirmSeconds, autoConfirmMs_);
        if (autoConfirmTimer->isActive())
            autoConfirmTimer->start(autoConfirmMs_);
    });
}

// Keyboard answering, once every control of the board (the wide board's too) is there.
void PracticeBoardBase::installKeys() {
    installAnswerKeys(this, {.choose =
                                 [this](int i) {
                                     if (view->optionRows[static_cast<size_t>(i)]->isVisible())
                                         clickOptionRow(i);
                                 },
                             .confirm =
                                 [this] {
                                     if (confirmButton->isVisible())
                                         confirm();
                                 },
                             .previous = [this] { previous(); },
                             .next = [this] { next(); }});
}

PracticeBoardBase::~PracticeBoardBase() = default;

void PracticeBoardBase::applyColours() {
    const SessionState& s = ctx_.state;
    setBackColour(this, static_cast<quint32>(s.colours.FMcolor));
    for (QWidget* w : std::initializer_list<QWidget*>{pageTurnBox, autoConfirmBox, markBox, soundBox, boldBox})
        setBackColour(w, static_cast<quint32>(s.colours.FMcolor));
    view->applyColours(s);
    for (QWidget* w : std::initializer_list<QWidget*>{pageTurnBox, autoConfirmBox, markBox, soundBox, boldBox,
                                                      clockLabel, headerLabel, editorLink, colourLink})
        setTextColour(w, static_cast<quint32>(s.colours.ColorDz));
    setTextColour(rateLabel, static_cast<quint32>(s.colours.ColorSz));
}

// A case fills the board below its header row with material and ask: there
// the √ and × stand small in the header row's free stretch between the rate
// and the clock, covering no text. Any other question has them at their
// designed place and size, over the question panel's empty right part.
void PracticeBoardBase::placeAnswerMarks(std::optional<double> caseHeaderTop) {
    const double ux = canvas->unitsPerTwipX(), uy = canvas->unitsPerTwipY();
    const std::array<Label*, 2> marks{rightMark, wrongMark};
    for (size_t i = 0; i < marks.size(); ++i) {
        QFont f = marks[i]->font();
        if (caseHeaderTop) {
            const QRectF rate = canvas->placeOf(rateLabel);
            canvas->place(marks[i], {rate.right() + 120 * ux, *caseHeaderTop - 30 * uy, 600 * ux, 420 * uy});
            f.setPointSizeF(kCaseMarkPoints);
        } else {
            const TwipRect& r = designedMarks_[i];
            canvas->place(marks[i], {r.left * ux, r.top * uy, r.width * ux, r.height * uy});
            f.setPointSizeF(kMarkPoints);
        }
        marks[i]->setFont(f);
    }
}

void PracticeBoardBase::showCurrentQuestion() {
    try {
        showQuestion();
    } catch (const StoreError&) {
        reportStoreError();
    }
}

AnswerStyle PracticeBoardBase::currentStyle() const {
    const QuestionTypeInfo* type = questionType(currentType());
    // A code no bank should hold is answered as a single choice.
    return type ? type->answeredBy : AnswerStyle::OneOption;
}

void PracticeBoardBase::drawView() {
    rightMark->hide();
    wrongMark->hide();
    view->setExplanation({});
    if (!hasRow()) {
        headerLabel->clear();
        view->questionLabel->clear();
        view->hideOptions();
        confirmButton->hide();
        return;
    }
    const AnswerStyle style = currentStyle();
    headerLabel->setText(practice_.header());
    markBox->setChecked(ctx_.state.sessionRs->value(QStringLiteral("bz")).toBool());
    showQuestionText(practice_.questionText());
    view->showOptions(style, optionCaptions(style, *ctx_.state.sessionRs));
    confirmButton->setVisible(style == AnswerStyle::Ticks);
    ctx_.state.currentPos = ctx_.state.sessionRs->absolutePosition();
    showGivenAnswer(style);
}

// The answer given in this pass, redrawn with its marks.
void PracticeBoardBase::showGivenAnswer(AnswerStyle style) {
    const QString given = practice_.givenAnswer();
    if (given.isEmpty())
        return;
    if (style != AnswerStyle::Ticks) {
        // Selecting the stored option again redraws its marks as a repeated answer.
        const int i = given.at(0).digitValue() - 1;
        if (i < 0 || i > 4)
            return;
        view->optionButtons[static_cast<size_t>(i)]->setChecked(true);
        takeAnswer(given, false);
        return;
    }
    for (QChar c : given) {
        const int i = c.digitValue() - 1;
        if (i >= 0 && i <= 4)
            view->optionBoxes[static_cast<size_t>(i)]->setChecked(true);
    }
    showMarks(given);
    view->setExplanation(practice_.explanation());
}

// Each chosen row right or wrong, and the big mark.
void PracticeBoardBase::showMarks(const QString& given) {
    const QString code = practice_.correctAnswer();
    for (int k = 0; k < 5; ++k)
        view->setRowColour(k, RowColour::Plain);
    for (QChar c : given) {
        const int i = c.digitValue() - 1;
        if (i >= 0 && i <= 4)
            view->setRowColour(i, code.contains(c) ? RowColour::Right : RowColour::Wrong);
    }
    const bool right = given == code;
    rightMark->setVisible(right);
    wrongMark->setVisible(!right);
}

void PracticeBoardBase::chooseOption(int i) {
    if (hasRow() && i >= 0 && i <= 4)
        takeAnswer(QString::number(i + 1), false);
}

// Marks an answer, counts a first one, and shows the rate and the explanation.
void PracticeBoardBase::takeAnswer(const QString& code, bool soundAlways) {
    const PracticeSession::Mark mark = practice_.answer(code);
    showMarks(code);
    if (mark.first || soundAlways)
        playSound(mark.right);
    reportUnstored(mark);
    updateRate();
    view->setExplanation(practice_.explanation());
}

void PracticeBoardBase::reportUnstored(const PracticeSession::Mark& mark) {
    if (!mark.stored)
        reportStoreError();
}

void PracticeBoardBase::reportStoreError() {
    // Said once per practice: the learner may go on, the history is not kept.
    if (storeErrorShown_)
        return;
    storeErrorShown_ = true;
    ctx_.platform.messages.show(
        this, ctx_.state.studioTitle,
        QStringLiteral("无法写入题库文件（文件可能是只读的或已被移走），本次的做题记录不能保存。"
                       "练习可以继续。"),
        MessageButtons::Ok, MessageIcon::Warning);
}

void PracticeBoardBase::updateRate() {
    if (!practice_.anyAnswered())
        return;
    practiceRate_ = practice_.rate();
    rateLabel->setText(QStringLiteral("首正率：") + QString::number(practiceRate_) + QStringLiteral("%"));
}

void PracticeBoardBase::playSound(bool right) {
    if (!soundBox->isChecked())
        return;
    ctx_.platform.sounds.play(ctx_.state.programFolder +
                              (right ? QStringLiteral("/data/mc2.wav") : QStringLiteral("/data/mc1.wav")));
}

void PracticeBoardBase::clickOptionRow(int i) {
    if (!hasRow() || i < 0 || i > 4)
        return;
    if (currentStyle() == AnswerStyle::Ticks) {
        QCheckBox* box = view->optionBoxes[static_cast<size_t>(i)];
        box->setChecked(!box->isChecked());
        clickOptionBox(i);
        if (autoConfirmBox->isChecked())
            startAutoConfirm();
        return;
    }
    view->optionButtons[static_cast<size_t>(i)]->setChecked(true);
    chooseOption(i);
    if (pageTurnBox->isChecked())
        startPageTurn();
    else
        nextButton->setFocus();
}

void PracticeBoardBase::clickOptionBox(int i) {
    view->setRowColour(i,
                       view->optionBoxes[static_cast<size_t>(i)]->isChecked() ? RowColour::Ticked : RowColour::Plain);
}

void PracticeBoardBase::confirm() {
    autoConfirmTimer->stop();
    if (!hasRow())
        return;
    takeAnswer(view->chosenCode(AnswerStyle::Ticks), true);
    if (pageTurnBox->isChecked())
        startPageTurn();
    else
        nextButton->setFocus();
}

int PracticeBoardBase::lengthOf(QComboBox* box, int& lastValid) const {
    bool ok = false;
    const double seconds = box->currentText().trimmed().toDouble(&ok);
    if (ok && std::isfinite(seconds)) {
        const long long ms = std::llround(seconds * 1000);
        if (ms >= kShortestCountdownMs && ms <= kLongestCountdownMs)
            lastValid = static_cast<int>(ms);
    }
    return lastValid;
}

void PracticeBoardBase::startPageTurn() { pageTurnTimer->start(lengthOf(pageTurnSeconds, pageTurnMs_)); }

void PracticeBoardBase::startAutoConfirm() { autoConfirmTimer->start(lengthOf(autoConfirmSeconds, autoConfirmMs_)); }

// A page turn that runs out while a box waits is dropped: the learner has
// turned to the box (交卷, a report) and answers it first.
void PracticeBoardBase::pageTurnRunsOut() {
    pageTurnTimer->stop();
    if (isVisible() && !finishing_ && !boxOpen())
        next();
}

// The ticked answer is confirmed once the box is answered.
void PracticeBoardBase::autoConfirmRunsOut() {
    if (boxOpen()) {
        autoConfirmTimer->start(kWaitForBoxMs);
        return;
    }
    autoConfirmTimer->stop();
    if (isVisible() && !finishing_)
        confirm();
}

void PracticeBoardBase::hideEvent(QHideEvent* event) {
    // A countdown never acts on a board hidden behind the editor or the colour screen.
    pageTurnTimer->stop();
    autoConfirmTimer->stop();
    QWidget::hideEvent(event);
}

void PracticeBoardBase::previous() {
    pageTurnTimer->stop();
    autoConfirmTimer->stop();
    Recordset* rs = ctx_.state.sessionRs.get();
    if (!rs || !rs->isOpen())
        return;
    try {
        if (!rs->bof())
            rs->movePrevious();
        if (rs->bof() && rs->recordCount() > 0)
            rs->moveFirst();
        showQuestion();
    } catch (const StoreError&) {
        reportStoreError();
    }
}

void PracticeBoardBase::next() {
    pageTurnTimer->stop();
    autoConfirmTimer->stop();
    Recordset* rs = ctx_.state.sessionRs.get();
    if (!rs || !rs->isOpen())
        return;
    try {
        if (!rs->eof())
            rs->moveNext();
        if (!rs->eof()) {
            showQuestion();
            return;
        }
    } catch (const StoreError&) {
        reportStoreError();
        return;
    }
    if (rs->recordCount() > 0)
        endOfList();
}

void PracticeBoardBase::endOfList() {
    SessionState& s = ctx_.state;
    if (practice_.allRight()) {
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("恭喜你，已全部正确！"));
        finishNow();
        return;
    }
    if (ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("是否错题重做？"), MessageButtons::YesNo,
                                    MessageIcon::Information) == MessageAnswer::Yes)
        redo();
    else
        finishNow();
}

void PracticeBoardBase::handIn() {
    if (finishing_)
        return;
    if (confirmHandIn())
        finishNow();
}

// 交卷 and the close box alike: all right ends with a word of praise; else
// the learner is asked, and 否 keeps the practice going.
bool PracticeBoardBase::confirmHandIn() {
    const SessionState& s = ctx_.state;
    if (practice_.allRight()) {
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("恭喜你，已全部正确！"));
        return true;
    }
    return ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("还没有全部做完或做对，确认交卷？"),
                                       MessageButtons::YesNo, MessageIcon::Information) == MessageAnswer::Yes;
}

void PracticeBoardBase::finishNow() {
    if (finishing_)
        return;
    finishing_ = true;
    finishPractice();
}

// A new pass over the questions not yet answered right at a first try. The
// navigator opens a fresh board for it, which takes over this one's clock,
// rate, settings and window; this one then closes without finishing.
void PracticeBoardBase::redo() {
    SessionState& s = ctx_.state;
    pageTurnTimer->stop();
    autoConfirmTimer->stop();
    QWidget* board = nullptr;
    try {
        if (s.sessionRs)
            s.sessionRs->close();
        board = ReloadPractice(ctx_);
    } catch (const StoreError& e) {
        ctx_.platform.messages.show(this, s.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
    }
    auto* next = dynamic_cast<PracticeBoardBase*>(board);
    if (!next || next == this) {
        // No pass could be opened: the practice ends here, with its score row.
        finishNow();
        return;
    }
    next->continueFrom(*this);
    finishing_ = true;
    close();
}

void PracticeBoardBase::continueFrom(const PracticeBoardBase& old) {
    elapsedSeconds_ = old.elapsedSeconds_;
    clockLabel->setText(old.clockLabel->text());
    practiceRate_ = old.practiceRate_;
    rateLabel->setText(old.rateLabel->text());
    storeErrorShown_ = old.storeErrorShown_;
    pageTurnBox->setChecked(old.pageTurnBox->isChecked());
    autoConfirmBox->setChecked(old.autoConfirmBox->isChecked());
    pageTurnSeconds->setEditText(old.pageTurnSeconds->currentText());
    autoConfirmSeconds->setEditText(old.autoConfirmSeconds->currentText());
    pageTurnMs_ = old.pageTurnMs_;
    autoConfirmMs_ = old.autoConfirmMs_;
    soundBox->setChecked(old.soundBox->isChecked());
    textSizeBox->setCurrentIndex(old.textSizeBox->currentIndex());
    canvas->setTextPoints(old.canvas->textPoints());
    boldBox->setChecked(old.boldBox->isChecked());
    if (old.isMaximized()) {
        showMaximized();
    } else {
        setGeometry(old.geometry());
    }
}

void PracticeBoardBase::finishPractice() {
    SessionState& s = ctx_.state;
    if (finished_)
        return; // one score row per practice, however the end is reached
    finished_ = true;
    finishing_ = true;
    clockTimer->stop();
    pageTurnTimer->stop();
    autoConfirmTimer->stop();
    if (!practice_.finish(elapsedSeconds_, ctx_.platform.clock.now()))
        ctx_.platform.messages.show(this, s.studioTitle,
                                    QStringLiteral("无法写入成绩文件（文件可能是只读的或已被移走），"
                                                   "本次练习的成绩没有保存。"),
                                    MessageButtons::Ok, MessageIcon::Warning);
    // The board goes once this event is over, never under a box it parents.
    close();
    showOrReport(ctx_, Screen::MainBoard);
}

void PracticeBoardBase::closeEvent(QCloseEvent* event) {
    if (!finishing_ && !confirmHandIn()) {
        event->ignore();
        return;
    }
    if (!finishing_) {
        finishing_ = true;
        finishPractice();
    }
    QWidget::closeEvent(event);
}

void PracticeBoardBase::tickClock() {
    ++elapsedSeconds_;
    clockLabel->setText(QStringLiteral("已用时间 ") + elapsedTimeText(elapsedSeconds_));
}

void PracticeBoardBase::markQuestion(bool marked) {
    if (!practice_.mark(marked))
        reportStoreError();
}

void PracticeBoardBase::openLinkedScreen(Screen screen) {
    SessionState& s = ctx_.state;
    s.wideBoard = wide_;
    hide();
    QWidget* shown = nullptr;
    try {
        shown = ctx_.navigator.show(screen, this);
    } catch (const StoreError& e) {
        show();
        ctx_.platform.messages.show(this, s.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    if (!shown) {
        show();
        ctx_.platform.messages.show(this, s.studioTitle,
                                    QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！"));
    }
}

void PracticeBoardBase::openColourScheme() { openLinkedScreen(Screen::ColourScheme); }

void PracticeBoardBase::openQuestionEditor() {
    if (hasRow())
        openLinkedScreen(Screen::QuestionEditor);
}

void PracticeBoardBase::startCalculator() { CalculatorWindow::openOver(this); }

} // namespace quillon
