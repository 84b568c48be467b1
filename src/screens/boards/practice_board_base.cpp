#include "practice_board_base.h"

#include "core/codec.h"
#include "core/scoring.h"
#include "core/store.h"
#include "core/stores.h"
#include "screens/common/pictures.h"
#include "screens/selection/builders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr quint32 kButtonGreen = 0x0080FF80;
constexpr quint32 kDarkGreen = 0x00008000;

// Countdown lengths the seconds boxes accept.
constexpr int kShortestCountdownMs = 1000;
constexpr int kLongestCountdownMs = 60000;

const QString kOptionLetters = QStringLiteral("ABCDE");

quint32 bgr(qint32 colour) { return static_cast<quint32>(colour); }

void setBack(QWidget* w, qint32 colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgrColour(bgr(colour)));
    pal.setColor(QPalette::Button, bgrColour(bgr(colour)));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setFore(QWidget* w, qint32 colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, bgrColour(bgr(colour)));
    w->setPalette(pal);
}

QString fieldText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString counterText(const QVariant& v) { return QString::number(std::llround(v.toDouble() - 1)); }

// Multiple and indefinite questions are answered with tick boxes and a confirm.
bool isTickBoxType(int tx) { return tx == 2 || tx == 5; }

} // namespace

QString elapsedTimeText(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int practiceRateOf(int firstRight, int firstTries) {
    if (firstTries <= 0)
        return 0;
    return percentOf(firstRight, firstTries);
}

PracticeBoardBase::PracticeBoardBase(AppContext& ctx, const PracticeBoardDesign& d, bool wide)
    : ctx_(ctx), wide_(wide) {
    SessionState& s = ctx_.state;
    FormBuilder ui(this);
    ui.setResizableClientSize(d.clientTwips.width(), d.clientTwips.height());
    canvas = new BoardCanvas(this, d.canvas, d.clientTwips);

    const Look text{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look small{.font = QStringLiteral("宋体"), .points = 10.5};
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kButtonGreen};
    const Look link{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look mark{.font = QStringLiteral("黑体"), .points = 42, .bold = true};

    headerLabel = ui.label(QStringLiteral("headerLabel"), d.header, text);
    rateLabel =
        ui.label(QStringLiteral("rateLabel"), d.rate,
                 {.font = QStringLiteral("黑体"), .points = d.ratePoints, .bold = true, .align = Qt::AlignLeft});
    clockLabel = ui.label(QStringLiteral("clockLabel"), d.clock, text);
    markBox = ui.tickBox(QStringLiteral("markBox"), d.mark, small, QStringLiteral("标记本题"));
    questionFrame = ui.label(QStringLiteral("questionFrame"), d.frame, text);
    questionArea = ui.textScrollArea(QStringLiteral("questionArea"), d.question);
    questionLabel = ui.label(QStringLiteral("questionLabel"), d.question, text);
    questionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    questionArea->setWidget(questionLabel);
    for (int i = 0; i < 5; ++i) {
        const TwipRect button{d.optionLeft, d.optionTops[static_cast<size_t>(i)], 255, 255};
        optionButtons[static_cast<size_t>(i)] =
            ui.optionButton(QStringLiteral("optionButtons[%1]").arg(i), button, small);
        optionBoxes[static_cast<size_t>(i)] =
            ui.tickBox(QStringLiteral("optionBoxes[%1]").arg(i), button, small, QString());
        optionRows[static_cast<size_t>(i)] =
            ui.label(QStringLiteral("optionRows[%1]").arg(i),
                     {d.rowLeft, d.optionTops[static_cast<size_t>(i)], d.rowWidth, 555}, text);
        optionRows[static_cast<size_t>(i)]->setToolTip(
            QStringLiteral("单击或按 %1 键（或 %2 键）选择此项").arg(kOptionLetters[i]).arg(i + 1));
    }
    rightMark = ui.label(QStringLiteral("rightMark"), d.rightMark, {mark}, QStringLiteral("√"));
    rightMark->setForeColour(kDarkGreen);
    wrongMark = ui.label(QStringLiteral("wrongMark"), d.wrongMark, {mark}, QStringLiteral("×"));
    wrongMark->setForeColour(kRed);
    rightMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    wrongMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    rightMark->hide();
    wrongMark->hide();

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
    explanationArea = ui.textScrollArea(QStringLiteral("explanationArea"), d.explanation);
    explanationLabel = ui.label(QStringLiteral("explanationLabel"), d.explanation, text);
    explanationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    explanationArea->setWidget(explanationLabel);
    clockTimer = ui.timer(QStringLiteral("clockTimer"), 1000);
    pageTurnTimer = ui.timer(QStringLiteral("pageTurnTimer"), pageTurnMs_, false);
    autoConfirmTimer = ui.timer(QStringLiteral("autoConfirmTimer"), autoConfirmMs_, false);
    pageTurnTimer->setSingleShot(true);
    autoConfirmTimer->setSingleShot(true);

    optionGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i)
        optionGroup_->addButton(optionButtons[static_cast<size_t>(i)], i);

    // Every listed control follows the window.
    for (QWidget* w : std::initializer_list<QWidget*>{
             calculatorPicture, questionFrame, questionArea, clockLabel, headerLabel, editorLink, rateLabel, rightMark,
             wrongMark, colourLink, explanationArea, pageTurnBox, autoConfirmBox, soundBox, boldBox, previousButton,
             nextButton, confirmButton, handInButton})
        canvas->add(w);
    for (int i = 0; i < 5; ++i) {
        canvas->add(optionRows[static_cast<size_t>(i)]);
        canvas->add(optionButtons[static_cast<size_t>(i)]);
        canvas->add(optionBoxes[static_cast<size_t>(i)]);
    }
    canvas->add(markBox, BoardCanvas::Fit::KeepHeight);
    for (QComboBox* box : {pageTurnSeconds, autoConfirmSeconds, textSizeBox})
        canvas->add(box, BoardCanvas::Fit::KeepSize);
    canvas->governTexts(
        {questionLabel, explanationLabel, optionRows[0], optionRows[1], optionRows[2], optionRows[3], optionRows[4]});
    canvas->attachTextControls(textSizeBox, boldBox);

    setWindowTitle(s.paperTitle + QStringLiteral("——共") + QString::number(s.questionCount) + QStringLiteral("题  ") +
                   s.studioTitle + QStringLiteral("  机号：") + s.machineName);
    setWindowIcon(pictures::appIcon());
    applyColours();
    centreOnScreen(this);

    for (int i = 0; i < 5; ++i) {
        connect(optionButtons[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { chooseOption(i); });
        connect(optionBoxes[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i] { clickOptionBox(i); });
        connect(optionRows[static_cast<size_t>(i)], &Label::clicked, this, [this, i] { clickOptionRow(i); });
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

    // Keyboard answering. Text boxes keep the keys they edit with.
    for (int i = 0; i < 5; ++i) {
        for (const QKeySequence& key : {QKeySequence(Qt::Key_A + i), QKeySequence(Qt::Key_1 + i)}) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, [this, i] {
                if (optionRows[static_cast<size_t>(i)]->isVisible())
                    clickOptionRow(i);
            });
        }
    }
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (confirmButton->isVisible())
                confirm();
        });
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Left), this), &QShortcut::activated, this, &PracticeBoardBase::previous);
    connect(new QShortcut(QKeySequence(Qt::Key_Right), this), &QShortcut::activated, this, &PracticeBoardBase::next);
}

PracticeBoardBase::~PracticeBoardBase() = default;

void PracticeBoardBase::applyColours() {
    const SessionState& s = ctx_.state;
    setBack(this, s.FMcolor);
    for (QWidget* w : std::initializer_list<QWidget*>{pageTurnBox, autoConfirmBox, markBox, soundBox, boldBox})
        setBack(w, s.FMcolor);
    for (int i = 0; i < 5; ++i) {
        setBack(optionBoxes[static_cast<size_t>(i)], s.FMcolor);
        setBack(optionButtons[static_cast<size_t>(i)], s.FMcolor);
        setFore(optionRows[static_cast<size_t>(i)], s.ColorXz);
        setRowColour(i, rowColours_[static_cast<size_t>(i)]);
    }
    setBack(questionLabel, s.TMcolor);
    setBack(questionFrame, s.TMcolor);
    setFore(questionLabel, s.ColorTz);
    setFore(explanationLabel, s.ColorJz);
    for (QWidget* w : std::initializer_list<QWidget*>{pageTurnBox, autoConfirmBox, markBox, soundBox, boldBox,
                                                      clockLabel, headerLabel, editorLink, colourLink})
        setFore(w, s.ColorDz);
    setFore(rateLabel, s.ColorSz);
}

void PracticeBoardBase::setRowColour(int i, RowColour colour) {
    const SessionState& s = ctx_.state;
    rowColours_[static_cast<size_t>(i)] = colour;
    qint32 c = s.TBcolor;
    switch (colour) {
    case RowColour::Plain:
        c = s.TBcolor;
        break;
    case RowColour::Ticked:
        c = s.YXcolor;
        break;
    case RowColour::Right:
        c = s.DDcolor;
        break;
    case RowColour::Wrong:
        c = s.DCcolor;
        break;
    }
    setBack(optionRows[static_cast<size_t>(i)], c);
}

bool PracticeBoardBase::hasRow() const {
    const Recordset* rs = ctx_.state.sessionRs.get();
    return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

int PracticeBoardBase::currentType() const {
    return hasRow() ? ctx_.state.sessionRs->value(QStringLiteral("tx")).toInt() : 0;
}

void PracticeBoardBase::showCurrentQuestion() {
    try {
        showQuestion();
    } catch (const StoreError& e) {
        reportStoreError(e);
    }
}

void PracticeBoardBase::drawView() {
    SessionState& s = ctx_.state;
    if (!hasRow()) {
        commonFirstSteps();
        headerLabel->clear();
        questionLabel->clear();
        for (Label* row : optionRows)
            row->clear();
        confirmButton->hide();
        return;
    }
    Recordset& rs = *s.sessionRs;
    const QString suffix = QStringLiteral(" (试题号") + fieldText(rs.value(QStringLiteral("id"))) +
                           QStringLiteral("，已做") + counterText(rs.value(QStringLiteral("selnum"))) +
                           QStringLiteral("次，") + QStringLiteral("做对") +
                           counterText(rs.value(QStringLiteral("rightnum"))) + QStringLiteral("次)");
    markBox->setChecked(rs.value(QStringLiteral("bz")).toBool());
    switch (rs.value(QStringLiteral("tx")).toInt()) {
    case 2:
        headerLabel->setText(QStringLiteral("多项选择") + suffix);
        showPracticeMulti();
        confirmButton->show();
        break;
    case 3:
        headerLabel->setText(QStringLiteral("判断题") + suffix);
        showPracticeTwoWay(QStringLiteral("A、正确"), QStringLiteral("B、错误"));
        confirmButton->hide();
        break;
    case 5:
        headerLabel->setText(QStringLiteral("案例分析") + suffix);
        showPracticeMulti();
        confirmButton->show();
        break;
    case 6:
        headerLabel->setText(QStringLiteral("计算分析") + suffix);
        showPracticeTwoWay(QStringLiteral("A、会做"), QStringLiteral("B、不会"));
        confirmButton->hide();
        break;
    default:
        headerLabel->setText(QStringLiteral("单项选择") + suffix);
        showPracticeSingle();
        confirmButton->hide();
        break;
    }
}

void PracticeBoardBase::commonFirstSteps() {
    rightMark->hide();
    wrongMark->hide();
    explanationLabel->clear();
}

void PracticeBoardBase::showQuestionText() {
    Recordset& rs = *ctx_.state.sessionRs;
    questionLabel->setText(QString::number(rs.absolutePosition()) + QStringLiteral("、") +
                           DecodeText(fieldText(rs.value(QStringLiteral("tm"))), ctx_.state.questionKey));
}

void PracticeBoardBase::showOptionCaptions(bool boxes) {
    Recordset& rs = *ctx_.state.sessionRs;
    for (int i = 0; i < 4; ++i)
        optionRows[static_cast<size_t>(i)]->setText(kOptionLetters[i] + QStringLiteral("、") +
                                                    fieldText(rs.value(QString(kOptionLetters[i]))));
    const QString e = fieldText(rs.value(QStringLiteral("E")));
    optionRows[4]->setText(QStringLiteral("E、") + e);
    const bool showE = !e.isEmpty();
    optionRows[4]->setVisible(showE);
    (boxes ? static_cast<QWidget*>(optionBoxes[4]) : optionButtons[4])->setVisible(showE);
    (boxes ? static_cast<QWidget*>(optionButtons[4]) : optionBoxes[4])->hide();
}

void PracticeBoardBase::deselectOptions() {
    optionGroup_->setExclusive(false);
    for (QRadioButton* b : optionButtons)
        b->setChecked(false);
    optionGroup_->setExclusive(true);
}

void PracticeBoardBase::showPracticeSingle() {
    commonFirstSteps();
    for (int i = 0; i < 4; ++i)
        optionButtons[static_cast<size_t>(i)]->show();
    optionRows[2]->show();
    optionRows[3]->show();
    for (QCheckBox* b : optionBoxes)
        b->hide();
    for (int i = 0; i < 5; ++i)
        setRowColour(i, RowColour::Plain);
    deselectOptions();
    showQuestionText();
    showOptionCaptions(false);
    SessionState& s = ctx_.state;
    s.currentPos = s.sessionRs->absolutePosition();
    const QString given = s.givenAnswers[s.currentPos];
    if (!given.isEmpty())
        selectStoredOption(given.at(0).digitValue() - 1);
}

void PracticeBoardBase::showPracticeMulti() {
    commonFirstSteps();
    for (QRadioButton* b : optionButtons)
        b->hide();
    optionRows[2]->show();
    optionRows[3]->show();
    for (int i = 0; i < 4; ++i)
        optionBoxes[static_cast<size_t>(i)]->show();
    for (int i = 0; i < 5; ++i) {
        setRowColour(i, RowColour::Plain);
        optionBoxes[static_cast<size_t>(i)]->setChecked(false);
    }
    showQuestionText();
    showOptionCaptions(true);
    SessionState& s = ctx_.state;
    s.currentPos = s.sessionRs->absolutePosition();
    const QString given = s.givenAnswers[s.currentPos];
    if (given.isEmpty())
        return;
    const QString& code = s.correctAnswers[s.currentPos];
    (given == code ? rightMark : wrongMark)->show();
    for (QChar c : given) {
        const int i = c.digitValue() - 1;
        if (i < 0 || i > 4)
            continue;
        optionBoxes[static_cast<size_t>(i)]->setChecked(true);
        setRowColour(i, code.contains(c) ? RowColour::Right : RowColour::Wrong);
    }
    explanationLabel->setText(explanationText());
}

void PracticeBoardBase::showPracticeTwoWay(const QString& first, const QString& second) {
    commonFirstSteps();
    optionButtons[0]->show();
    optionButtons[1]->show();
    for (int i = 2; i < 5; ++i) {
        optionButtons[static_cast<size_t>(i)]->hide();
        optionRows[static_cast<size_t>(i)]->hide();
    }
    for (QCheckBox* b : optionBoxes)
        b->hide();
    setRowColour(0, RowColour::Plain);
    setRowColour(1, RowColour::Plain);
    deselectOptions();
    showQuestionText();
    optionRows[0]->setText(first);
    optionRows[1]->setText(second);
    SessionState& s = ctx_.state;
    s.currentPos = s.sessionRs->absolutePosition();
    const QString given = s.givenAnswers[s.currentPos];
    if (given.isEmpty())
        return;
    const int i = given.at(0).digitValue() - 1;
    selectStoredOption(i);
    explanationLabel->setText(explanationText());
    const bool right = given == s.correctAnswers[s.currentPos];
    if (i >= 0 && i < 5)
        setRowColour(i, right ? RowColour::Right : RowColour::Wrong);
    rightMark->setVisible(right);
    wrongMark->setVisible(!right);
}

// Selecting the stored option again redraws its marks as a repeated answer.
void PracticeBoardBase::selectStoredOption(int i) {
    if (i < 0 || i > 4)
        return;
    optionButtons[static_cast<size_t>(i)]->setChecked(true);
    checkChosenOption(i);
}

QString PracticeBoardBase::explanationText() const {
    const SessionState& s = ctx_.state;
    const Recordset& rs = *s.sessionRs;
    const QString jx = fieldText(rs.value(QStringLiteral("jx")));
    if (jx.isEmpty())
        return AnswerLetters(s);
    return AnswerLetters(s) + DecodeText(jx, s.explanationKey) + fieldText(rs.value(QStringLiteral("zsd")));
}

void PracticeBoardBase::chooseOption(int i) {
    if (!hasRow())
        return;
    try {
        checkChosenOption(i);
    } catch (const StoreError& e) {
        reportStoreError(e);
    }
}

void PracticeBoardBase::checkChosenOption(int i) {
    SessionState& s = ctx_.state;
    for (int k = 0; k < 5; ++k)
        setRowColour(k, RowColour::Plain);
    s.currentPos = s.sessionRs->absolutePosition();
    s.alreadyAnswered = !s.givenAnswers[s.currentPos].isEmpty();
    s.givenAnswers[s.currentPos] = QString::number(i + 1);
    const bool right = s.givenAnswers[s.currentPos] == s.correctAnswers[s.currentPos];
    setRowColour(i, right ? RowColour::Right : RowColour::Wrong);
    rightMark->setVisible(right);
    wrongMark->setVisible(!right);
    if (!s.alreadyAnswered) {
        playSound(right);
        countAnswer(right);
    }
    updateRate();
    explanationLabel->setText(explanationText());
}

// A first answer in this pass: the counts and the bank row's history, which
// is stored at once (one write), before the learner can do anything else.
void PracticeBoardBase::countAnswer(bool right) {
    SessionState& s = ctx_.state;
    Recordset& rs = *s.sessionRs;
    ++s.firstTryCount;
    ++s.answeredCount;
    if (right) {
        ++s.firstRightCount;
        rs.setValue(QStringLiteral("havesel"), 0);
        rs.setValue(QStringLiteral("rightnum"), rs.value(QStringLiteral("rightnum")).toDouble() + 1);
    }
    rs.setValue(QStringLiteral("selnum"), rs.value(QStringLiteral("selnum")).toDouble() + 1);
    storeRow();
}

void PracticeBoardBase::storeRow() {
    try {
        ctx_.state.sessionRs->update();
    } catch (const StoreError& e) {
        reportStoreError(e);
    }
}

void PracticeBoardBase::reportStoreError(const StoreError&) {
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
    const SessionState& s = ctx_.state;
    if (s.firstTryCount < 1)
        return;
    practiceRate_ = practiceRateOf(s.firstRightCount, s.firstTryCount);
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
    if (isTickBoxType(currentType())) {
        QCheckBox* box = optionBoxes[static_cast<size_t>(i)];
        box->setChecked(!box->isChecked());
        setRowColour(i, box->isChecked() ? RowColour::Ticked : RowColour::Plain);
        if (autoConfirmBox->isChecked())
            startAutoConfirm();
        return;
    }
    optionButtons[static_cast<size_t>(i)]->setChecked(true);
    chooseOption(i);
    if (pageTurnBox->isChecked())
        startPageTurn();
    else
        nextButton->setFocus();
}

void PracticeBoardBase::clickOptionBox(int i) {
    setRowColour(i, optionBoxes[static_cast<size_t>(i)]->isChecked() ? RowColour::Ticked : RowColour::Plain);
}

void PracticeBoardBase::confirm() {
    autoConfirmTimer->stop();
    if (!hasRow())
        return;
    SessionState& s = ctx_.state;
    s.currentPos = s.sessionRs->absolutePosition();
    const QString& code = s.correctAnswers[s.currentPos];
    QString answer;
    for (int k = 0; k < 5; ++k) {
        if (!optionBoxes[static_cast<size_t>(k)]->isChecked())
            continue;
        const QString digit = QString::number(k + 1);
        answer += digit;
        setRowColour(k, code.contains(digit) ? RowColour::Right : RowColour::Wrong);
    }
    s.alreadyAnswered = !s.givenAnswers[s.currentPos].isEmpty();
    s.givenAnswers[s.currentPos] = answer;
    const bool right = answer == code;
    rightMark->setVisible(right);
    wrongMark->setVisible(!right);
    playSound(right);
    if (!s.alreadyAnswered) {
        try {
            countAnswer(right);
        } catch (const StoreError& e) {
            reportStoreError(e);
        }
    }
    updateRate();
    explanationLabel->setText(explanationText());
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

void PracticeBoardBase::pageTurnRunsOut() {
    pageTurnTimer->stop();
    if (isVisible())
        next();
}

void PracticeBoardBase::autoConfirmRunsOut() {
    autoConfirmTimer->stop();
    if (isVisible())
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
    } catch (const StoreError& e) {
        reportStoreError(e);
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
    } catch (const StoreError& e) {
        reportStoreError(e);
        return;
    }
    if (rs->recordCount() > 0)
        endOfList();
}

void PracticeBoardBase::endOfList() {
    SessionState& s = ctx_.state;
    if (s.firstRightCount >= s.questionCount) {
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
    SessionState& s = ctx_.state;
    if (s.firstRightCount >= s.questionCount) {
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("恭喜你，已全部正确！"));
        finishNow();
        return;
    }
    if (ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("还没有全部做完或做对，确认交卷？"),
                                    MessageButtons::YesNo, MessageIcon::Information) == MessageAnswer::Yes)
        finishNow();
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
    elapsedSeconds = old.elapsedSeconds;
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
    s.score = practiceRate_;
    s.correctedScore = 0;
    s.timeUsedText = elapsedTimeText(elapsedSeconds);
    SaveScoreRow(s, ctx_.platform.clock.now());
    s.score = 0;
    s.correctedScore = 0;
    try {
        if (s.sessionRs)
            s.sessionRs->close();
    } catch (const StoreError&) {
        // The last row's history could not be written; the practice ends all the same.
    }
    s.sessionRs.reset();
    CloseBankDb(s);
    close();
    showOrReport(ctx_, Screen::MainBoard);
}

void PracticeBoardBase::closeEvent(QCloseEvent* event) {
    if (!finishing_) {
        finishing_ = true;
        finishPractice();
    }
    QWidget::closeEvent(event);
}

void PracticeBoardBase::tickClock() {
    ++elapsedSeconds;
    clockLabel->setText(QStringLiteral("已用时间 ") + elapsedTimeText(elapsedSeconds));
}

void PracticeBoardBase::markQuestion(bool marked) {
    if (!hasRow())
        return;
    try {
        ctx_.state.sessionRs->setValue(QStringLiteral("bz"), marked);
    } catch (const StoreError& e) {
        reportStoreError(e);
        return;
    }
    storeRow();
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

void PracticeBoardBase::startCalculator() {
    if (!ctx_.platform.calculator.start())
        ctx_.platform.messages.show(this, ctx_.state.studioTitle,
                                    QStringLiteral("没有找到可用的计算器程序，请先在系统中安装一个计算器。"));
}

} // namespace quillon
