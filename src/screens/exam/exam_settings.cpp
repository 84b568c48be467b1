#include "exam_settings.h"

#include "core/case_supply.h"
#include "core/store.h"
#include "core/stores.h"
#include "exam_numbers.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillon {

// Both exams total 100 points.
const ExamPreset kPracticalPreset{
    105, 0, {20, 10, 10, 15, 0}, {2, 2, 1, 2, 0}, 0, 0.5, 5, "已恢复成实务默认1，保存后更新！"};
const ExamPreset kLawPreset{
    75, 0, {23, 10, 10, 12, 0}, {2, 2, 1, 2, 0}, 0, 0.5, 5, "已恢复成经济法默认2，保存后更新！"};

namespace {

constexpr quint32 kBackground = 0x00FFC0FF;
constexpr int kLabelTops[kTypeCount] = {360, 750, 1140, 1530, 1920};
constexpr int kBoxTops[kTypeCount] = {360, 720, 1080, 1440, 1920};
constexpr const char* kInitialCounts[kTypeCount] = {"24", "15", "10", "0", "18"};
constexpr const char* kInitialPoints[kTypeCount] = {"1", "2", "1", "1", "2"};
constexpr double kPenalties[3] = {0.0, 1.0, 0.5};
// The most questions of each type a mock exam may ask for (the case count has no limit).
constexpr double kCountLimits[4] = {100, 60, 100, 40};

bool isDigitOrBackspace(QChar c) { return (c >= u'0' && c <= u'9') || c == u'\b'; }

void moveTopTo(QWidget* w, const QWidget* place) { w->move(w->x(), place->y()); }

// Rounded to a whole number, halves to even.
int wholeNumber(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

double ExamSettings::boxValue(const QLineEdit* box) {
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = leading.match(box->text());
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

ExamSettings::ExamSettings(AppContext& ctx) : ctx_(ctx) {
    setFixedTitleOnlyWindow(this);
    setWindowTitle(QStringLiteral("全真模拟考试设置"));
    FormBuilder ui(this);
    ui.setClientSize(6240, 7170);
    ui.setBackground(kBackground);

    const Look caption{.font = QStringLiteral("宋体"), .points = 10.5};
    const Look text{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look box{.font = QStringLiteral("宋体"), .points = 12};
    const Look command{.font = QStringLiteral("宋体"), .points = 10.5};
    auto textBox = [&](FormBuilder& in, const QString& name, int left, int top, const char* initial) {
        TextBox* b = in.textBox(name, {left, top, 495, 360}, box, QString::fromLatin1(initial));
        b->setMaxLength(3);
        return b;
    };

    hintLabel = ui.label(QStringLiteral("hintLabel"), {480, 240, 5280, 255},
                         {.font = QStringLiteral("宋体"), .points = 10.5, .fore = kBlue},
                         QStringLiteral("根据考试或模拟实际需要进行调整。"));

    timeFrame = ui.frame(QStringLiteral("timeFrame"), {240, 720, 5775, 1215}, caption, QStringLiteral("设置时间"));
    FormBuilder inTime(timeFrame);
    timeLabel = inTime.label(QStringLiteral("timeLabel"), {360, 360, 5295, 360}, text,
                             QStringLiteral("考试时间共      分钟，      分钟后允许交卷"));
    timeLabel->setHalfWidthBlanks(true);
    examMinutesBox = textBox(inTime, QStringLiteral("examMinutesBox"), 1680, 360, "120");
    submitAfterBox = textBox(inTime, QStringLiteral("submitAfterBox"), 3120, 360, "0");
    warnLabel = inTime.label(QStringLiteral("warnLabel"), {360, 780, 5295, 360}, text,
                             QStringLiteral("剩余      分钟时提醒（0 为不提醒）"));
    warnLabel->setHalfWidthBlanks(true);
    warnMinutesBox = textBox(inTime, QStringLiteral("warnMinutesBox"), 960, 780, "5");

    typeFrame = ui.frame(QStringLiteral("typeFrame"), {240, 2040, 5775, 4335}, caption, QStringLiteral("设置题型"));
    FormBuilder inTypes(typeFrame);
    for (size_t i = 0; i < kTypeCount; ++i) {
        rowLabels[i] = inTypes.label(QStringLiteral("rowLabels[%1]").arg(i), {360, kLabelTops[i], 5295, 300}, text);
        rowLabels[i]->setHalfWidthBlanks(true);
        rowLabels[i]->setShrinkingTail(true);
        countBoxes[i] = textBox(inTypes, QStringLiteral("countBoxes[%1]").arg(i), 1680, kBoxTops[i], kInitialCounts[i]);
        pointsBoxes[i] =
            textBox(inTypes, QStringLiteral("pointsBoxes[%1]").arg(i), 3360, kBoxTops[i], kInitialPoints[i]);
    }
    penaltyLabel =
        inTypes.label(QStringLiteral("penaltyLabel"), {240, 2520, 1935, 300}, text, QStringLiteral("判断题做错倒扣"));
    const int optionLefts[3] = {2280, 3360, 4680};
    const QString optionCaptions[3] = {QStringLiteral("0分"), QStringLiteral("1分"), QStringLiteral("0.5分")};
    for (size_t i = 0; i < 3; ++i)
        penaltyOptions[i] = inTypes.optionButton(QStringLiteral("penaltyOptions[%1]").arg(i),
                                                 {optionLefts[i], 2520, 1035, 300}, text, optionCaptions[i]);
    penaltyOptions[2]->setChecked(true);
    partialLabel = inTypes.label(QStringLiteral("partialLabel"), {240, 2940, 2520, 300}, text,
                                 QStringLiteral("少选每个正确选项得分"));
    partialCreditBox =
        inTypes.textBox(QStringLiteral("partialCreditBox"), {2760, 2880, 495, 360}, box, QStringLiteral("0.5"));
    partialCreditBox->setMaxLength(4);
    partialUnitLabel = inTypes.label(QStringLiteral("partialUnitLabel"), {3360, 2940, 2295, 300}, text,
                                     QStringLiteral("分（0 为不启用）"));
    totalLabel = inTypes.label(QStringLiteral("totalLabel"), {240, 3360, 5295, 300},
                               {.font = QStringLiteral("宋体"), .points = 12, .fore = kRed});
    caseLabel = inTypes.label(QStringLiteral("caseLabel"), {240, 3720, 5415, 540},
                              {.font = QStringLiteral("宋体"), .points = 9, .fore = kBlue, .align = Qt::AlignLeft});
    caseLabel->setWordWrap(true);

    practicalDefaultsButton =
        ui.button(QStringLiteral("practicalDefaultsButton"), {660, 6480, 1095, 495}, command, QStringLiteral("实务"));
    lawDefaultsButton =
        ui.button(QStringLiteral("lawDefaultsButton"), {1920, 6480, 1095, 495}, command, QStringLiteral("经济法"));
    saveButton = ui.button(QStringLiteral("saveButton"), {3300, 6480, 1095, 495}, command, QStringLiteral("保存"));
    backButton = ui.button(QStringLiteral("backButton"), {4620, 6480, 1095, 495}, command, QStringLiteral("返回"));
    centreOnScreen(this);
    connectControls();
    load();
}

// Times and counts take digits only; points also take one decimal point,
// and a second one typed beeps. The validators hold the boxes to that
// however the text comes in (pasted, dropped, from an input method).
void ExamSettings::connectControls() {
    for (TextBox* b : {examMinutesBox, submitAfterBox, warnMinutesBox}) {
        b->keyFilter = isDigitOrBackspace;
        acceptWholeNumbers(b);
    }
    for (size_t i = 0; i < kTypeCount; ++i) {
        countBoxes[i]->keyFilter = isDigitOrBackspace;
        acceptWholeNumbers(countBoxes[i]);
        acceptPoints(pointsBoxes[i]);
        const int type = static_cast<int>(i);
        connect(countBoxes[i], &QLineEdit::textChanged, this, [this, type] { countChanged(type); });
        connect(pointsBoxes[i], &QLineEdit::textChanged, this, &ExamSettings::refreshExamTotals);
    }
    acceptPoints(partialCreditBox);
    for (size_t i = 0; i < 3; ++i) {
        const double penalty = kPenalties[i];
        connect(penaltyOptions[i], &QRadioButton::toggled, this, [this, penalty](bool on) {
            if (on)
                pendingPenalty_ = penalty;
        });
    }
    connect(practicalDefaultsButton, &QPushButton::clicked, this, [this] { applyPreset(kPracticalPreset); });
    connect(lawDefaultsButton, &QPushButton::clicked, this, [this] { applyPreset(kLawPreset); });
    connect(saveButton, &QPushButton::clicked, this, &ExamSettings::save);
    connect(backButton, &QPushButton::clicked, this, &ExamSettings::goBack);
}

// Fills the boxes from the session record and hides the rows of types the bank lacks.
void ExamSettings::load() {
    const SessionState& s = ctx_.state;
    // The settings are the current subject's; the other subject's preset is not offered.
    if (!s.subjectName.isEmpty()) {
        setWindowTitle(QStringLiteral("全真模拟考试设置－") + s.subjectName);
        hintLabel->setText(s.subjectName + QStringLiteral("：根据考试或模拟实际需要进行调整。"));
    }
    practicalDefaultsButton->setEnabled(s.subjectCode != u"jj");
    lawDefaultsButton->setEnabled(s.subjectCode != u"sw");
    // A type the bank lacks has no row; the rows below move up into its place.
    if (s.rule(QuestionType::Judge).available == 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{rowLabels[2], countBoxes[2], pointsBoxes[2], penaltyLabel,
                                                          penaltyOptions[0], penaltyOptions[1], penaltyOptions[2]})
            w->hide();
        moveTopTo(rowLabels[3], rowLabels[2]);
        moveTopTo(countBoxes[3], countBoxes[2]);
        moveTopTo(pointsBoxes[3], pointsBoxes[2]);
    }
    if (s.rule(QuestionType::Indefinite).available == 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{rowLabels[3], countBoxes[3], pointsBoxes[3]})
            w->hide();
        moveTopTo(rowLabels[4], rowLabels[3]);
        moveTopTo(countBoxes[4], countBoxes[3]);
        moveTopTo(pointsBoxes[4], pointsBoxes[3]);
    }
    if (s.rule(QuestionType::Case).available == 0)
        for (QWidget* w : std::initializer_list<QWidget*>{rowLabels[4], countBoxes[4], pointsBoxes[4]})
            w->hide();

    showCaseSupply();

    // Each box fires its change handling, so counts above what the bank holds are cut down at once.
    // A negative count or points value (which an earlier release let a paste store) shows as 0.
    examMinutesBox->setText(QString::number(s.examMinutes));
    submitAfterBox->setText(QString::number(s.submitAfterMinutes));
    warnMinutesBox->setText(QString::number(std::max(s.warnMinutes, 0)));
    const auto& types = s.typeRules;
    for (size_t i = 0; i < types.size(); ++i)
        setCount(static_cast<int>(i), types[i].count);
    for (size_t i = 0; i < types.size(); ++i)
        pointsBoxes[i]->setText(types[i].points < 0 ? QStringLiteral("0") : shortestDecimal(types[i].points));
    refreshExamTotals();
    for (size_t i = 0; i < 3; ++i)
        if (s.judgePenalty == kPenalties[i])
            choosePenalty(static_cast<int>(i));
    partialCreditBox->setText(shortestDecimal(std::max(s.partialCredit, 0.0)));
}

// Reads what whole cases let the indefinite section hold and says it under
// the totals; a bank without cases, or one not open, has nothing to say.
void ExamSettings::showCaseSupply() {
    supply_ = chosenBankSupply(ctx_.state);
    const bool cases = supply_ && supply_->cases + supply_->otherSize > 0;
    caseLabel->setText(cases ? QStringLiteral("不定项选择按整个案例抽取：") + caseOfferText(*supply_) + u'。'
                             : QString());
    caseLabel->setVisible(cases);
}

// A points box takes digits and one decimal point; a second one typed beeps.
// The validator holds it to that however the text comes in.
void ExamSettings::acceptPoints(TextBox* box) {
    acceptDecimals(box);
    box->keyFilter = [this, box](QChar c) {
        if (c == u'.') {
            if (!box->text().contains(u'.'))
                return true;
            ctx_.platform.sounds.beep();
            return false;
        }
        return isDigitOrBackspace(c);
    };
}

// A count above what the bank holds of its type is cut down to that number; one below 0 is raised to 0.
void ExamSettings::countChanged(int type) {
    const int available = ctx_.state.typeRules[static_cast<size_t>(type)].available;
    TextBox* box = countBoxes[static_cast<size_t>(type)];
    if (boxValue(box) > available)
        box->setText(QString::number(std::max(available, 0)));
    else if (boxValue(box) < 0)
        box->setText(QStringLiteral("0"));
    refreshExamTotals();
}

// Fills a count box and applies the limit even when the text stays the same
// (a box that already shows the number reports no change).
void ExamSettings::setCount(int type, int count) {
    TextBox* box = countBoxes[static_cast<size_t>(type)];
    const QString text = QString::number(count);
    if (box->text() == text)
        countChanged(type);
    else
        box->setText(text);
}

// Rebuilds each row's label with its points and the totals line.
void ExamSettings::refreshExamTotals() {
    double count = 0;
    double points = 0;
    for (size_t i = 0; i < kTypeCount; ++i) {
        const double product = boxValue(countBoxes[i]) * boxValue(pointsBoxes[i]);
        count += boxValue(countBoxes[i]);
        points += product;
        rowLabels[i]->setText(caption(kQuestionTypes[i].rowName) + QStringLiteral("共      题，每题      分，共 ") +
                              shortestDecimal(product) + QStringLiteral(" 分"));
    }
    totalCount_ = wholeNumber(count);
    totalPoints_ = roundedScore(points);
    totalLabel->setText(QStringLiteral("共 ") + QString::number(totalCount_) + QStringLiteral(" 题，合计 ") +
                        shortestDecimal(totalPoints_) + QStringLiteral(" 分"));
}

void ExamSettings::choosePenalty(int option) {
    penaltyOptions[static_cast<size_t>(option)]->setChecked(true);
    pendingPenalty_ = kPenalties[option];
}

// Fills the boxes with a ready-made structure; nothing is stored until 保存.
void ExamSettings::applyPreset(const ExamPreset& preset) {
    examMinutesBox->setText(QString::number(preset.examMinutes));
    submitAfterBox->setText(QString::number(preset.submitAfterMinutes));
    warnMinutesBox->setText(QString::number(preset.warnMinutes));
    for (size_t i = 0; i < kTypeCount; ++i)
        setCount(static_cast<int>(i), preset.counts[i]);
    for (size_t i = 0; i < kTypeCount; ++i)
        pointsBoxes[i]->setText(shortestDecimal(preset.points[i]));
    choosePenalty(preset.penaltyOption);
    partialCreditBox->setText(shortestDecimal(preset.partialCredit));
    ctx_.platform.messages.show(this, ctx_.state.studioTitle, QString::fromUtf8(preset.message));
}

// Why the boxes cannot be saved as they are; empty when they can. Each box is
// checked against its validator once more: a value from the store never went
// through it.
QString ExamSettings::refusalOfBoxes() const {
    const double minutes = boxValue(examMinutesBox);
    const double submitAfter = boxValue(submitAfterBox);
    if (!holdsAcceptedText(examMinutesBox) || !holdsAcceptedText(submitAfterBox) || minutes < 3 ||
        submitAfter > minutes)
        return QStringLiteral("考试时间设置不正确，请重新调整！");
    // The warning comes while the exam runs: before its last minute of time, never at its start.
    const double warn = boxValue(warnMinutesBox);
    if (!holdsAcceptedText(warnMinutesBox) || (warn != 0 && warn >= minutes))
        return QStringLiteral("剩余时间提醒应小于考试时间（0 为不提醒），请重新调整！");
    for (size_t i = 0; i < kTypeCount; ++i)
        if (!holdsAcceptedText(countBoxes[i]) || !holdsAcceptedText(pointsBoxes[i]))
            return QStringLiteral("题量或分值设置不正确，请重新调整！");
    for (size_t i = 0; i < 4; ++i)
        if (boxValue(countBoxes[i]) > kCountLimits[i])
            return QStringLiteral("题量设置超过题库限制，请重新调整！");
    const double most = std::min(boxValue(pointsBoxes[1]), boxValue(pointsBoxes[3]));
    if (!holdsAcceptedText(partialCreditBox) || boxValue(partialCreditBox) > most)
        return QStringLiteral("少选得分应在 0 到 ") + shortestDecimal(most) +
               QStringLiteral(" 分之间（不超过多项选择和不定选择的每题分值），请重新调整！");
    int total = 0;
    for (const TextBox* box : countBoxes)
        total += wholeNumber(boxValue(box));
    if (total == 0)
        return QStringLiteral("题目数量不能为零！");
    return refusalOfCases();
}

// A case comes whole into a mock exam: an indefinite count that whole cases
// (and loose questions) cannot make is refused, naming the counts they can.
QString ExamSettings::refusalOfCases() const {
    const size_t slot = static_cast<size_t>(questionType(QuestionType::Indefinite).slot);
    const int wanted = wholeNumber(boxValue(countBoxes[slot]));
    if (!supply_ || supply_->cases + supply_->otherSize == 0 || wanted == 0 || supply_->canMake(wanted))
        return {};
    const int below = supply_->largestUpTo(wanted);
    const int above = supply_->smallestFrom(wanted);
    QString counts = QString::number(below);
    if (above > 0)
        counts += QStringLiteral("或") + QString::number(above);
    return QStringLiteral("不定项选择按整个案例抽取，%1题无法由整个案例组成（%2）。请改为%3题。")
        .arg(wanted)
        .arg(caseOfferText(*supply_))
        .arg(counts);
}

// Checks the boxes and stores them in the settings row and the session record.
// The row is written by one statement: either every value lands or none does.
void ExamSettings::save() {
    SessionState& s = ctx_.state;
    if (const QString refusal = refusalOfBoxes(); !refusal.isEmpty()) {
        ctx_.platform.messages.show(this, s.studioTitle, refusal);
        return;
    }
    const double minutes = boxValue(examMinutesBox);
    const double submitAfter = boxValue(submitAfterBox);
    std::array<int, kTypeCount> counts{};
    std::array<double, kTypeCount> points{};
    for (size_t i = 0; i < kTypeCount; ++i) {
        counts[i] = wholeNumber(boxValue(countBoxes[i]));
        points[i] = boxValue(pointsBoxes[i]);
    }
    const int newMinutes = wholeNumber(minutes);
    const int newSubmitAfter = wholeNumber(submitAfter);
    const double penalty = pendingPenalty_;

    static const char* const kIntFields[8] = {"Tt",      "Tj",      "MNdaixt", "MNduoxt",
                                              "MNpaixt", "MNbudxt", "MNalixt", "warnminutes"};
    static const char* const kFloatFields[7] = {"dfdaixt", "dfduoxt", "dfpaixt",      "dfbudxt",
                                                "dfalixt", "QF",      "partialcredit"};
    const int newWarn = wholeNumber(boxValue(warnMinutesBox));
    const int intValues[8] = {newMinutes, newSubmitAfter, counts[0], counts[1],
                              counts[2],  counts[3],      counts[4], newWarn};
    const double partial = boxValue(partialCreditBox);
    const double floatValues[7] = {points[0], points[1], points[2], points[3], points[4], penalty, partial};
    try {
        OpenScoreDb(s);
        OpenSubjectSettingsRow(s);
        Recordset& row = *s.settingsRs;
        // Every field is looked up before any is assigned, so a store missing one writes nothing.
        for (const char* name : kIntFields)
            if (row.fieldIndex(QLatin1String(name)) < 0)
                throw StoreError(QStringLiteral("成绩数据文件的设置记录缺少字段“%1”。").arg(QLatin1String(name)));
        for (const char* name : kFloatFields)
            if (row.fieldIndex(QLatin1String(name)) < 0)
                throw StoreError(QStringLiteral("成绩数据文件的设置记录缺少字段“%1”。").arg(QLatin1String(name)));
        for (size_t i = 0; i < 8; ++i)
            row.setValue(QLatin1String(kIntFields[i]), intValues[i]);
        for (size_t i = 0; i < 7; ++i)
            row.setValue(QLatin1String(kFloatFields[i]), floatValues[i]);
        row.update();
        CloseSettingsRow(s);
        CloseScoreDb(s);
    } catch (const StoreError& e) {
        s.settingsRs.reset();
        s.scoreDb.reset();
        ctx_.platform.messages.show(this, s.studioTitle,
                                    QStringLiteral("考试设置没有保存，窗口中的数值仍然保留，可以稍后再点“保存”。\n") +
                                        e.message(),
                                    MessageButtons::Ok, MessageIcon::Stop);
        return;
    }

    s.examMinutes = newMinutes;
    s.submitAfterMinutes = newSubmitAfter;
    for (size_t i = 0; i < s.typeRules.size(); ++i) {
        s.typeRules[i].count = counts[i];
        s.typeRules[i].points = points[i];
    }
    s.judgePenalty = penalty;
    s.partialCredit = partial;
    s.warnMinutes = newWarn;
    ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("已保存修改并更新参数！"));
}

void ExamSettings::closeEvent(QCloseEvent* event) { returnOnTitleBarClose(ctx_, event, Screen::ExamInstructions); }

// Back to the instructions, which show the values saved last.
void ExamSettings::goBack() {
    if (showOrReport(ctx_, Screen::ExamInstructions))
        close();
}

} // namespace quillon
