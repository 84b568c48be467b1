#include "read_through_board.h"

#include "core/question_types.h"
#include "core/store.h"
#include "screens/boards/board_canvas.h"
#include "screens/common/pictures.h"
#include "screens/common/question_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace quillon {

namespace {

constexpr quint32 kButtonGreen = 0x0080FF80;

QuestionViewDesign viewDesign() {
    return {.frame = {98, 480, 10695, 1695},
            .question = {240, 600, 10515, 1575},
            .optionLeft = 150,
            .optionTops = {2280, 2910, 3540, 4170, 4800},
            .rowLeft = 555,
            .rowWidth = 10200,
            .optionBottom = 5400,
            .explanation = {75, 6120, 10815, 1935}};
}

} // namespace

ReadThroughBoard::ReadThroughBoard(AppContext& ctx) : ctx_(ctx), practice_(ctx.state) {
    const SessionState& s = ctx_.state;
    buildControls();
    setWindowTitle(QStringLiteral("背题——") + s.paperTitle + QStringLiteral("——共") + QString::number(s.questionCount) +
                   QStringLiteral("题  ") + s.studioTitle);
    setWindowIcon(pictures::appIcon());
    applyColours();
    centreOnScreen(this);
    installAnswerKeys(this, {.choose = [](int) {},
                             .previous = [this] { previous(); },
                             .next = [this] { next(); },
                             .first = [this] { first(); },
                             .last = [this] { last(); }});
    showQuestion();
}

void ReadThroughBoard::buildControls() {
    FormBuilder ui(this);
    ui.setResizableClientSize(10965, 8070);
    canvas = new BoardCanvas(this, QSizeF(10965, 8150), QSize(10965, 8070));
    const Look text{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look small{.font = QStringLiteral("宋体"), .points = 10.5};
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kButtonGreen};
    headerLabel = ui.label(QStringLiteral("headerLabel"), {120, 120, 6375, 375}, text);
    positionLabel = ui.label(QStringLiteral("positionLabel"), {6600, 120, 2955, 375}, text);
    markBox = ui.tickBox(QStringLiteral("markBox"), {9720, 119, 1215, 375}, small, QStringLiteral("标记本题"));
    view = new QuestionView(this, *canvas, viewDesign());
    // The options show the answer; they take no clicks (a wheel still scrolls them).
    view->optionPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    firstButton = ui.button(QStringLiteral("firstButton"), {600, 5460, 1095, 615}, command, QStringLiteral("第一题"));
    previousButton =
        ui.button(QStringLiteral("previousButton"), {1845, 5460, 1095, 615}, command, QStringLiteral("上一题"));
    nextButton = ui.button(QStringLiteral("nextButton"), {3090, 5460, 1095, 615}, command, QStringLiteral("下一题"));
    lastButton = ui.button(QStringLiteral("lastButton"), {4335, 5460, 1095, 615}, command, QStringLiteral("最后一题"));
    endButton = ui.button(QStringLiteral("endButton"), {5760, 5460, 1335, 615}, command, QStringLiteral("结束背题"));
    previousButton->setToolTip(QStringLiteral("上一题（← 键）"));
    nextButton->setToolTip(QStringLiteral("下一题（→ 键）"));
    boldBox = ui.tickBox(QStringLiteral("boldBox"), {7800, 5580, 1335, 366}, small, QStringLiteral("文字加粗"));
    textSizeBox = ui.comboBox(QStringLiteral("textSizeBox"), {9000, 5580, 735, 360},
                              {.font = QStringLiteral("宋体"), .points = 12},
                              {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                               QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22")},
                              QStringLiteral("12"), false);
    for (QWidget* w : std::initializer_list<QWidget*>{headerLabel, positionLabel, firstButton, previousButton,
                                                      nextButton, lastButton, endButton, boldBox})
        canvas->add(w);
    canvas->add(markBox, BoardCanvas::Fit::KeepHeight);
    canvas->add(textSizeBox, BoardCanvas::Fit::KeepSize);
    canvas->attachTextControls(textSizeBox, boldBox);

    connect(firstButton, &QPushButton::clicked, this, &ReadThroughBoard::first);
    connect(previousButton, &QPushButton::clicked, this, &ReadThroughBoard::previous);
    connect(nextButton, &QPushButton::clicked, this, &ReadThroughBoard::next);
    connect(lastButton, &QPushButton::clicked, this, &ReadThroughBoard::last);
    connect(endButton, &QPushButton::clicked, this, &ReadThroughBoard::finish);
    connect(markBox, &QCheckBox::clicked, this, &ReadThroughBoard::markQuestion);
}

void ReadThroughBoard::applyColours() {
    const SessionState& s = ctx_.state;
    setBackColour(this, static_cast<quint32>(s.colours.FMcolor));
    for (QWidget* w : std::initializer_list<QWidget*>{markBox, boldBox})
        setBackColour(w, static_cast<quint32>(s.colours.FMcolor));
    view->applyColours(s);
    for (QWidget* w : std::initializer_list<QWidget*>{markBox, boldBox, headerLabel, positionLabel})
        setTextColour(w, static_cast<quint32>(s.colours.ColorDz));
}

void ReadThroughBoard::showQuestion() {
    SessionState& s = ctx_.state;
    if (!practice_.hasRow()) {
        headerLabel->clear();
        positionLabel->clear();
        view->setQuestionText({});
        view->setExplanation({});
        view->hideOptions();
        return;
    }
    const Recordset& rs = *s.sessionRs;
    s.currentPos = rs.absolutePosition();
    const QuestionTypeInfo* type = questionType(practice_.currentType());
    // A code no bank should hold is shown as a single choice, as the boards answer it.
    const AnswerStyle style = type ? type->answeredBy : AnswerStyle::OneOption;
    headerLabel->setText(practice_.header());
    positionLabel->setText(QStringLiteral("第 %1 / %2 题").arg(s.currentPos).arg(rs.recordCount()));
    markBox->setChecked(rs.value(QStringLiteral("bz")).toBool());
    view->setQuestionText(practice_.questionText());
    view->showOptions(style, optionCaptions(style, rs));
    for (QChar c : practice_.correctAnswer()) {
        const size_t i = static_cast<size_t>(c.digitValue() - 1);
        if (i >= view->optionRows.size())
            continue;
        view->setRowColour(static_cast<int>(i), QuestionView::RowColour::Right);
        if (style == AnswerStyle::Ticks)
            view->optionBoxes[i]->setChecked(true);
        else
            view->optionButtons[i]->setChecked(true);
    }
    view->setExplanation(practice_.explanation());
    previousButton->setEnabled(s.currentPos > 1);
    firstButton->setEnabled(s.currentPos > 1);
    nextButton->setEnabled(s.currentPos < rs.recordCount());
    lastButton->setEnabled(s.currentPos < rs.recordCount());
}

void ReadThroughBoard::goTo(int position) {
    Recordset* rs = ctx_.state.sessionRs.get();
    if (!rs || !rs->isOpen() || position < 1 || position > rs->recordCount())
        return;
    try {
        rs->setAbsolutePosition(position);
        showQuestion();
    } catch (const StoreError&) {
        reportStoreError();
    }
}

void ReadThroughBoard::first() { goTo(1); }
void ReadThroughBoard::previous() { goTo(ctx_.state.currentPos - 1); }
void ReadThroughBoard::next() { goTo(ctx_.state.currentPos + 1); }
void ReadThroughBoard::last() {
    if (ctx_.state.sessionRs && ctx_.state.sessionRs->isOpen())
        goTo(ctx_.state.sessionRs->recordCount());
}

void ReadThroughBoard::markQuestion(bool marked) {
    if (!practice_.mark(marked))
        reportStoreError();
}

void ReadThroughBoard::reportStoreError() {
    // Said once: reading on needs no writes.
    if (storeErrorShown_)
        return;
    storeErrorShown_ = true;
    ctx_.platform.messages.show(this, ctx_.state.studioTitle,
                                QStringLiteral("无法写入题库文件（文件可能是只读的或已被移走），试题的标记没有保存。"
                                               "背题可以继续。"),
                                MessageButtons::Ok, MessageIcon::Warning);
}

Screen ReadThroughBoard::backScreen() const {
    return ctx_.state.selection.list == ListKind::Papers ? Screen::PaperPicker : Screen::ChapterPicker;
}

void ReadThroughBoard::finish() {
    if (showOrReport(ctx_, backScreen()))
        close();
}

// Closed from the title bar: back to the picker as 结束背题 goes; the picker opens the bank afresh.
void ReadThroughBoard::closeEvent(QCloseEvent* event) { returnOnTitleBarClose(ctx_, event, backScreen()); }

} // namespace quillon
