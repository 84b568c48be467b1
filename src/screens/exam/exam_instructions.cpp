#include "exam_instructions.h"

#include "core/store.h"
#include "exam_numbers.h"
#include "screens/selection/builders.h"

#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

namespace quillon {

namespace {

constexpr quint32 kBackground = 0x00C0FFC0;
constexpr int kLineTops[kTypeCount] = {2400, 2640, 2880, 3120, 3360};
// "单项选择共 24 题，每题 1.5 分，共 36 分"
QString typeLine(const QString& name, int count, double points) {
    return name + QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 题，每题 ") +
           shortestDecimal(points) + QStringLiteral(" 分，共 ") + shortestDecimal(count * points) +
           QStringLiteral(" 分");
}

} // namespace

ExamInstructions::ExamInstructions(AppContext& ctx) : ctx_(ctx) {
    setFixedTitleOnlyWindow(this);
    setWindowTitle(QStringLiteral("考生须知"));
    FormBuilder ui(this);
    ui.setClientSize(6240, 7020);
    ui.setBackground(kBackground);

    const Look heading{
        .font = QStringLiteral("宋体"), .points = 12, .italic = true, .fore = kBlue, .align = Qt::AlignLeft};
    const Look line{.font = QStringLiteral("宋体"), .points = 10.5, .align = Qt::AlignLeft};
    Look total = line;
    total.fore = kDarkBlue;
    Look warning = line;
    warning.fore = kRed;
    const Look command{.font = QStringLiteral("宋体"), .points = 10.5};

    titleLabel = ui.label(QStringLiteral("titleLabel"), {713, 120, 4815, 495},
                          {.font = QStringLiteral("黑体"), .points = 15.75, .bold = true}, QStringLiteral("考生须知"));
    subjectHeading =
        ui.label(QStringLiteral("subjectHeading"), {480, 720, 2415, 300}, heading, QStringLiteral("一、考试科目"));
    subjectLabel = ui.label(QStringLiteral("subjectLabel"), {1440, 1080, 4560, 255}, line);
    timeHeading =
        ui.label(QStringLiteral("timeHeading"), {480, 1380, 2415, 300}, heading, QStringLiteral("二、考试时间"));
    timeLabel = ui.label(QStringLiteral("timeLabel"), {1440, 1680, 4560, 255}, line);
    contentHeading =
        ui.label(QStringLiteral("contentHeading"), {480, 2040, 2415, 300}, heading, QStringLiteral("三、考试内容"));
    for (int i = 0; i < 5; ++i)
        typeLines[static_cast<size_t>(i)] =
            ui.label(QStringLiteral("typeLines[%1]").arg(i), {1440, kLineTops[i], 4560, 240}, line);
    totalLine = ui.label(QStringLiteral("totalLine"), {1440, 3600, 4560, 240}, total);
    penaltyLine = ui.label(QStringLiteral("penaltyLine"), {1440, 3840, 4560, 240}, warning);
    partialLine = ui.label(QStringLiteral("partialLine"), {1440, 4080, 4560, 240}, total);
    Look small = total;
    small.points = 9;
    caseLine = ui.label(QStringLiteral("caseLine"), {1440, 4320, 4560, 480}, small);
    caseLine->setWordWrap(true);
    noticeHeading =
        ui.label(QStringLiteral("noticeHeading"), {480, 5040, 2415, 300}, heading, QStringLiteral("四、注意事项"));
    // The notice takes three lines. The Chinese faces that stand in for 宋体 have more leading than it,
    // so its lines are set a little closer and it reaches down to the buttons.
    noticeLabel =
        ui.label(QStringLiteral("noticeLabel"), {600, 5400, 5415, 840}, warning,
                 QStringLiteral("<p style=\"line-height: 85%\">%1</p>")
                     .arg(QStringLiteral("考生在考试中应严格按照考试系统要求操作，不得擅自进行冷、热启动、复位、"
                                         "刷新网页及其他与考试无关的任何操作。凡未按要求操作的，一切后果自负。")));
    noticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    changeSettingsButton =
        ui.button(QStringLiteral("changeSettingsButton"), {1253, 6240, 1335, 615}, command, QStringLiteral("更改设置"));
    startButton =
        ui.button(QStringLiteral("startButton"), {3653, 6240, 1335, 615}, command, QStringLiteral("开始考试"));
    centreOnScreen(this);
    connect(changeSettingsButton, &QPushButton::clicked, this, &ExamInstructions::changeSettings);
    connect(startButton, &QPushButton::clicked, this, &ExamInstructions::startExam);

    load();
}

// Shows the subject, the time and the make-up of the paper from the session record.
void ExamInstructions::load() {
    SessionState& s = ctx_.state;
    supply_ = chosenBankSupply(s);
    // The exam is built from, and scored by, counts no larger than the bank can supply.
    // A negative count (which an earlier release let a paste store) asks for no questions.
    for (TypeRule& t : s.typeRules)
        t.count = std::max(std::min(t.count, t.available), 0);
    // Cases come whole: the indefinite section holds what whole cases make of its count.
    TypeRule& indefinite = s.rule(QuestionType::Indefinite);
    const int wantedIndefinite = indefinite.count;
    if (supply_)
        indefinite.count = supply_->largestUpTo(indefinite.count);
    const auto& types = s.typeRules;
    // The subject, then the bank the paper is drawn from: both subjects name their banks alike.
    subjectLabel->setText(s.subjectName.isEmpty() || s.subjectName == s.paperTitle
                              ? s.paperTitle
                              : s.subjectName + QStringLiteral("（") + s.paperTitle + QStringLiteral("）"));
    timeLabel->setText(QStringLiteral("考试时间为 ") + QString::number(s.examMinutes) + QStringLiteral(" 分钟，开考 ") +
                       QString::number(s.submitAfterMinutes) + QStringLiteral(" 分钟后可以交卷"));
    int count = 0;
    double points = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        const TypeRule& t = types[i];
        count += t.count;
        points += t.count * t.points;
        typeLines[i]->setText(typeLine(caption(kQuestionTypes[i].rowName), t.count, t.points));
    }
    // Single and multiple choice always have their lines; a type the paper
    // lacks gives its place to the lines below it.
    for (size_t i = 2; i < types.size(); ++i) {
        if (types[i].count != 0 && types[i].available != 0)
            continue;
        typeLines[i]->hide();
        if (i + 1 < types.size())
            typeLines[i + 1]->move(typeLines[i + 1]->x(), typeLines[i]->y());
    }
    totalLine->setText(QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 题，合计 ") +
                       shortestDecimal(points) + QStringLiteral(" 分"));
    // A candidate is told of the deduction for wrong judge answers whenever it applies.
    penaltyLine->setText(QStringLiteral("判断题做错倒扣 ") + shortestDecimal(s.judgePenalty) +
                         QStringLiteral("分，本类试题最低零分"));
    penaltyLine->setVisible(typeLines[2]->isVisibleTo(this) && s.judgePenalty != 0);
    // Incomplete multiple and indefinite answers earn the per-option value, as the real exam gives.
    partialLine->setText(QStringLiteral("少选得相应分值：每个正确选项 ") + shortestDecimal(s.partialCredit) +
                         QStringLiteral(" 分"));
    partialLine->setVisible(s.partialCredit > 0);
    if (!penaltyLine->isVisibleTo(this))
        partialLine->move(partialLine->x(), penaltyLine->y());
    showCases(wantedIndefinite);
}

// Under the totals: how the indefinite section is drawn and how many
// different cases the bank offers; nothing for a bank without cases.
void ExamInstructions::showCases(int wantedIndefinite) {
    const SessionState& s = ctx_.state;
    const bool cases = supply_ && supply_->cases + supply_->otherSize > 0 && s.rule(QuestionType::Indefinite).count > 0;
    caseLine->setVisible(cases);
    if (!cases)
        return;
    const int drawn = s.rule(QuestionType::Indefinite).count;
    QString text =
        supply_->caseSize > 0 && supply_->loose == 0
            ? QStringLiteral("不定项选择抽%1个案例，每个%2题").arg(drawn / supply_->caseSize).arg(supply_->caseSize)
            : QStringLiteral("不定项选择按整个案例抽取");
    if (drawn != wantedIndefinite)
        text += QStringLiteral("（设置的%1题无法由整个案例组成）").arg(wantedIndefinite);
    caseLine->setText(text + QStringLiteral("；") + caseOfferText(*supply_) + u'。');
    const Label* above = partialLine->isVisibleTo(this)   ? partialLine
                         : penaltyLine->isVisibleTo(this) ? penaltyLine
                                                          : totalLine;
    caseLine->move(caseLine->x(), above->y() + above->height());
}

void ExamInstructions::closeEvent(QCloseEvent* event) { returnOnTitleBarClose(ctx_, event, Screen::ChapterPicker); }

// Opens the settings screen in place of this one.
void ExamInstructions::changeSettings() {
    if (showOrReport(ctx_, Screen::ExamSettings, nullptr))
        close();
}

// Draws the mock exam and hands over to the exam board.
void ExamInstructions::startExam() {
    SessionState& s = ctx_.state;
    int planned = 0;
    for (const TypeRule& t : s.typeRules)
        planned += t.count;
    if (planned <= 0) {
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("题目数量不能为零！"));
        return;
    }
    const QString title = s.paperTitle;
    s.paperTitle = title + QStringLiteral("全真模拟");
    s.plannedCount = planned;
    QWidget* board = nullptr;
    try {
        board = StartMockExam(ctx_);
    } catch (const StoreError& e) {
        s.paperTitle = title;
        ctx_.platform.messages.show(this, s.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    if (!board) {
        // No exam board to hand over to: stay, so that the learner is not left without a window.
        s.paperTitle = title;
        return;
    }
    close();
}

} // namespace quillon
