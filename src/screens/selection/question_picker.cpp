#include "question_picker.h"

#include "core/scoring.h"
#include "core/store.h"
#include "core/stores.h"
#include "screens/common/pictures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <algorithm>

namespace quillon {

namespace {

constexpr quint32 kGreen = 0x0000FF00;
constexpr quint32 kOptionBack = 0x008080FF;
constexpr quint32 kFilterFrameBack = 0x0062E3AC;
constexpr quint32 kBookButtonBack = 0x0080FF80;

constexpr int kClientWidth = 9375;
constexpr int kListTop = 720;
constexpr int kEntryHeight = 255;
constexpr int kEntryStep = kEntryHeight + 70;
constexpr int kEntryLabelOffset = 360;
constexpr int kEntryLabelWidth = 4335;
// The list's area ends left of the filters, leaving room for its scroll bar.
constexpr int kListRight = 5400;

constexpr int kFilterButtonTops[9] = {0, 336, 672, 1008, 1344, 1680, 2040, 2400, 2760};
constexpr int kFilterLabelTops[9] = {840, 1182, 1524, 1866, 2208, 2550, 2892, 3240, 3600};

const char* const kFilterCaptions[9] = {"所选章节总题数", "原来已做过题目", "从来没做过题目",
                                        "从来没做错题目", "一次及以上做错", "二次及以上做错",
                                        "三次及以上做错", "目前还没有掌握", "选择已标记试题"};

QString inBrackets(qint64 n) { return QStringLiteral("（") + QString::number(n) + QStringLiteral("）"); }

} // namespace

QuestionPicker::SavedSelection::SavedSelection(const SessionState& s)
    : isMockExam(s.isMockExam), practiceMode(s.practiceMode), paperTitle(s.paperTitle), chapterLabel(s.chapterLabel),
      selection(s.selection), plannedCount(s.plannedCount), counts(s.counts()), avail(s.available()) {}

void QuestionPicker::SavedSelection::restore(SessionState& s) const {
    s.isMockExam = isMockExam;
    s.practiceMode = practiceMode;
    s.paperTitle = paperTitle;
    s.chapterLabel = chapterLabel;
    s.selection = selection;
    s.plannedCount = plannedCount;
    s.setCounts(counts);
    s.setAvailable(avail);
}

QuestionPicker::QuestionPicker(AppContext& ctx, const Layout& layout) : ctx_(ctx), layout_(layout) {
    setFixedTitleOnlyWindow(this);
    setWindowTitle(QStringLiteral("智能选题——挑选试题"));
    FormBuilder ui(this);
    ui.setClientSize(kClientWidth, layout_.clientHeight);
    ui.setBackground(kGreen);

    selectedTotalLabel = ui.label(QStringLiteral("selectedTotalLabel"), {layout_.totalLeft, 240, 4815, 375},
                                  {.font = QStringLiteral("黑体"), .points = 14.25, .bold = true, .fore = kRed});

    entryList = ui.scrollArea(QStringLiteral("entryList"), {layout_.entryLeft, kListTop, kListRight - layout_.entryLeft,
                                                            layout_.listBottom - kListTop});

    filterFrame = ui.panel(QStringLiteral("filterFrame"), {5520, 840, 255, 3015}, {.back = kFilterFrameBack});
    FormBuilder inFrame(filterFrame);
    for (int i = 0; i < 9; ++i) {
        filterButtons[static_cast<size_t>(i)] =
            inFrame.optionButton(QStringLiteral("filterButtons[%1]").arg(i), {0, kFilterButtonTops[i], 255, 265},
                                 {.font = QStringLiteral("宋体"), .points = 12, .back = kOptionBack});
        filterLabels[static_cast<size_t>(i)] =
            ui.label(QStringLiteral("filterLabels[%1]").arg(i), {5880, kFilterLabelTops[i], i == 0 ? 3255 : 2295, 255},
                     {.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft},
                     QString::fromUtf8(kFilterCaptions[i]));
        connect(filterButtons[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { chooseFilter(i); });
        connect(filterLabels[static_cast<size_t>(i)], &Label::clicked, this, [this, i] { chooseFilter(i); });
    }

    for (int i = 0; i < 5; ++i) {
        QCheckBox* box = ui.tickBox(
            QStringLiteral("typeBoxes[%1]").arg(i), {layout_.typeLeft, layout_.typeTop + 360 * i, 3015, 375},
            {.font = QStringLiteral("宋体"), .points = 12, .back = kGreen}, caption(kQuestionTypes[i].pickerName));
        box->setChecked(i < 4 || layout_.caseTickedAtStart);
        typeBoxes[static_cast<size_t>(i)] = box;
        connect(box, &QCheckBox::clicked, this, [this, i] { typeBoxClicked(i); });
    }

    const Look bookLook{.font = QStringLiteral("宋体"), .points = 10.5, .back = kBookButtonBack};
    bookCountLabel = ui.label(QStringLiteral("bookCountLabel"), layout_.bookCount,
                              {.font = QStringLiteral("宋体"), .points = 12, .fore = kRed, .align = Qt::AlignLeft});
    bookPracticeButton =
        ui.button(QStringLiteral("bookPracticeButton"), layout_.bookPractice, bookLook, QStringLiteral("错题本练习"));
    readThroughButton =
        ui.button(QStringLiteral("readThroughButton"), layout_.readThrough, bookLook, QStringLiteral("背题模式"));
    bookPracticeButton->setToolTip(
        QStringLiteral("练习所选章节、题型中错题本里的试题；连续两次练习首次就答对的题目离开错题本"));
    readThroughButton->setToolTip(QStringLiteral("逐题查看所选试题的答案和解析，不计做题次数，不记成绩"));
    connect(bookPracticeButton, &QPushButton::clicked, this, &QuestionPicker::wrongBookPractice);
    connect(readThroughButton, &QPushButton::clicked, this, &QuestionPicker::readThrough);

    backPicture = ui.picture(QStringLiteral("backPicture"), {8640, layout_.backTop, 480, 480}, pictures::backArrow());
    backPicture->setCursor(pictures::linkCursor());
    connect(backPicture, &Label::clicked, this, &QuestionPicker::goBack);
    centreOnScreen(this);

    load();
}

void QuestionPicker::load() {
    SessionState& s = ctx_.state;
    // Sessions name themselves after the bank and the chapter or paper; a
    // session ordered from here before (a read-through that came back) must
    // not leave its name in front of the next one's.
    if (!s.bankShortName.isEmpty())
        s.paperTitle = s.bankShortName;
    bankTitle_ = s.paperTitle;
    pickedTitle_ = s.paperTitle;
    s.firstRightCount = 0;
    s.firstTryCount = 0;
    s.selection = Selection{.list = layout_.list};
    OpenBankDb(s);
    table_ = checkedIdentifier(s.bankTable);
    QuestionBank chosen = bank();
    bankTotal_ = chosen.total();
    doneTotal_ = chosen.answeredTotal();
    masteredTotal_ = chosen.masteredTotal();

    // Entry 0 stands for the whole bank; one entry per chapter or paper follows
    // downwards, in the list's order.
    QWidget* content = entryList->widget();
    FormBuilder inList(content);
    const Look optionLook{.font = QStringLiteral("宋体"), .points = 14.25, .back = kOptionBack};
    const Look labelLook{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    auto addEntry = [&](int t, const QString& caption) {
        const int top = t * kEntryStep;
        QRadioButton* button = inList.optionButton(QStringLiteral("entryButtons[%1]").arg(t),
                                                   {0, top, kEntryHeight, kEntryHeight}, optionLook);
        Label* label = inList.label(QStringLiteral("entryLabels[%1]").arg(t),
                                    {kEntryLabelOffset, top, kEntryLabelWidth, kEntryHeight}, labelLook, caption);
        shrinkToFit(label);
        label->setCursor(pictures::linkCursor());
        connect(button, &QRadioButton::clicked, this, [this, t] { chooseEntry(t); });
        connect(label, &Label::clicked, this, [this, t] { chooseEntry(t); });
        entryButtons << button;
        entryLabels << label;
        content->resize(TwipRect{0, 0, kEntryLabelOffset + kEntryLabelWidth, top + kEntryHeight}.pixels().size());
    };
    addEntry(0, QStringLiteral("全部试题"));
    const QStringList captions = readListCaptions(*s.bankDb, s.examSubject);
    for (int t = 1; t <= captions.size(); ++t)
        addEntry(t, captions[t - 1]);

    // Entry 0 is chosen while its caption is still the bare "全部试题", which
    // becomes the chapter label of a session ordered right away.
    applyEntry(0);
    filterButtons[0]->setChecked(true);

    // A type the bank does not have is not offered; the case box then takes
    // the place of a missing indefinite box. A hidden box keeps its tick.
    if (available_[3] == 0) {
        typeBoxes[3]->hide();
        typeBoxes[4]->move(typeBoxes[3]->pos());
    }
    if (available_[4] == 0)
        typeBoxes[4]->hide();

    updateCaption();
    entryLabels[0]->setText(QStringLiteral("全部试题") + inBrackets(bankTotal_));
    // What the ticked boxes hold from the start, as a session would take it
    // (the case box of the chapter picker starts unticked).
    refreshSelectedTotal();
    restoreChoice();
    readExamSettings();
}

// Back on the bank a session was ordered from: the chapter or paper, the
// history filter and the type boxes the learner had chosen.
void QuestionPicker::restoreChoice() {
    const std::optional<SessionState::PickerChoice>& c = ctx_.state.pickerChoice;
    if (!c || c->bankTable != table_ || c->selection.list != layout_.list)
        return;
    if (c->selection.entry > 0 && c->selection.entry < entryButtons.size())
        applyEntry(c->selection.entry);
    if (c->selection.history != HistoryFilter::All)
        applyFilter(static_cast<int>(c->selection.history));
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        typeBoxes[i]->setChecked(c->ticked[i]);
    refreshSelectedTotal();
    showBookTotal();
}

void QuestionPicker::rememberChoice() {
    SessionState& s = ctx_.state;
    SessionState::PickerChoice c{.bankTable = table_, .selection = s.selection, .ticked = {}};
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        c.ticked[i] = typeBoxes[i]->isChecked();
    s.pickerChoice = c;
}

void QuestionPicker::readExamSettings() {
    SessionState& s = ctx_.state;
    OpenScoreDb(s);
    try {
        OpenSubjectSettingsRow(s);
        const Recordset& rs = *s.settingsRs;
        auto whole = [&](const char* name) { return rs.value(QString::fromLatin1(name)).toInt(); };
        auto points = [&](const char* name) { return roundedScore(rs.value(QString::fromLatin1(name)).toDouble()); };
        const int minutes = whole("Tt");
        const int submitAfter = whole("Tj");
        std::array<TypeRule, kTypeCount> rules = s.typeRules;
        for (const QuestionTypeInfo& t : kQuestionTypes) {
            rules[static_cast<size_t>(t.slot)].count = whole(t.countColumn);
            rules[static_cast<size_t>(t.slot)].points = points(t.pointsColumn);
        }
        const double penalty = points("QF");
        // A store without the column predates partial credit; the upgrade adds it, so this is a guard only.
        const double partial = rs.fieldIndex(QStringLiteral("partialcredit")) >= 0 ? points("partialcredit") : 0.5;
        const int warn = rs.fieldIndex(QStringLiteral("warnminutes")) >= 0 ? whole("warnminutes") : 5;
        const int caseSize = rs.fieldIndex(QStringLiteral("casesize")) >= 0 ? std::max(whole("casesize"), 0) : 0;
        CloseSettingsRow(s);
        CloseScoreDb(s);

        s.examMinutes = minutes;
        s.submitAfterMinutes = submitAfter;
        s.typeRules = rules;
        s.judgePenalty = penalty;
        s.partialCredit = partial;
        s.warnMinutes = warn;
        s.caseSize = caseSize;
    } catch (const StoreError&) {
        CloseScoreDb(s);
        throw;
    }
}

void QuestionPicker::updateCaption() {
    const SessionState& s = ctx_.state;
    setWindowTitle(QStringLiteral("智能筛选试题--") + s.bankShortName + QStringLiteral(" 共") +
                   QString::number(bankTotal_) + QStringLiteral("题 已做过") + QString::number(doneTotal_) +
                   QStringLiteral("题 已掌握") + QString::number(masteredTotal_) + QStringLiteral("题 ") +
                   s.studioTitle);
}

void QuestionPicker::publishAvailable(const TypeCounts& c) { ctx_.state.setAvailable(c); }

void QuestionPicker::showCounts(const TypeCounts& counts) {
    available_ = counts;
    if (layout_.publishCounts)
        publishAvailable(counts);
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        typeBoxes[i]->setText(caption(kQuestionTypes[i].pickerName) + inBrackets(counts[i]));
}

void QuestionPicker::refreshSelectedTotal() {
    selectedTotal_ = 0;
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        if (typeBoxes[i]->isChecked())
            selectedTotal_ += available_[i];
    selectedTotalLabel->setText(QStringLiteral("当前您挑选的试题数为：") + inBrackets(selectedTotal_));
}

void QuestionPicker::applyEntry(int entry) {
    SessionState& s = ctx_.state;
    // Everything is counted before anything changes, so a failed count leaves the previous choice whole.
    Selection chosen = s.selection;
    chosen.entry = entry;
    const int shownTotal = entry == 0 ? bankTotal_ : bank().entryTotal(layout_.list, entry);
    const TypeCounts counts = bank().available(chosen);
    const TypeCounts book = bank().inBook(chosen);

    entry_ = entry;
    inBook_ = book;
    s.selection = chosen;
    entryButtons[entry]->setChecked(true);
    filterLabels[0]->setText(layout_.shownTotalText + inBrackets(shownTotal));
    const QString caption = entryLabels[entry]->text();
    pickedTitle_ = bankTitle_ + caption;
    s.chapterLabel = caption;
    showCounts(counts);
    refreshSelectedTotal();
    showBookTotal();
}

void QuestionPicker::applyFilter(int filter) {
    SessionState& s = ctx_.state;
    Selection chosen = s.selection;
    chosen.history = static_cast<HistoryFilter>(filter);
    const TypeCounts counts = bank().available(chosen);
    filter_ = filter;
    s.selection = chosen;
    filterButtons[static_cast<size_t>(filter)]->setChecked(true);
    showCounts(counts);
    refreshSelectedTotal();
}

void QuestionPicker::chooseEntry(int entry) {
    if (entry < 0 || entry >= entryButtons.size())
        return;
    try {
        applyEntry(entry);
    } catch (const StoreError& e) {
        entryButtons[entry_]->setChecked(true);
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
    }
}

void QuestionPicker::chooseFilter(int filter) {
    if (filter < 0 || filter >= kHistoryFilterCount)
        return;
    try {
        applyFilter(filter);
    } catch (const StoreError& e) {
        filterButtons[static_cast<size_t>(filter_)]->setChecked(true);
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
    }
}

void QuestionPicker::typeBoxClicked(int box) {
    const size_t i = static_cast<size_t>(box);
    selectedTotal_ += typeBoxes[i]->isChecked() ? available_[i] : -available_[i];
    selectedTotalLabel->setText(QStringLiteral("当前您挑选的试题数为：") + inBrackets(selectedTotal_));
    showBookTotal();
}

int QuestionPicker::bookTotal() const {
    int total = 0;
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        if (typeBoxes[i]->isChecked())
            total += inBook_[i];
    return total;
}

void QuestionPicker::showBookTotal() {
    bookCountLabel->setText(QStringLiteral("错题本中所选试题：") + inBrackets(bookTotal()));
}

void QuestionPicker::recountAll() {
    SessionState& s = ctx_.state;
    QuestionBank chosen = bank();
    bankTotal_ = chosen.total();
    doneTotal_ = chosen.answeredTotal();
    masteredTotal_ = chosen.masteredTotal();
    const int shownTotal = entry_ == 0 ? bankTotal_ : chosen.entryTotal(layout_.list, entry_);
    const TypeCounts counts = chosen.available(s.selection);
    inBook_ = chosen.inBook(s.selection);
    updateCaption();
    entryLabels[0]->setText(QStringLiteral("全部试题") + inBrackets(bankTotal_));
    filterLabels[0]->setText(layout_.shownTotalText + inBrackets(shownTotal));
    showCounts(counts);
    refreshSelectedTotal();
    showBookTotal();
}

TypeCounts QuestionPicker::tickedCounts() const {
    TypeCounts counts{};
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        counts[i] = typeBoxes[i]->isChecked() ? available_[i] : 0;
    return counts;
}

bool QuestionPicker::orderSession(const QString& mode, bool mockExam, const QString& refusalTitle,
                                  const std::function<SessionBuild()>& build) {
    return orderSessionOf(tickedCounts(), mode, mockExam, refusalTitle, QStringLiteral("题目数量不能为零！"), build);
}

bool QuestionPicker::orderSessionOf(const TypeCounts& counts, const QString& mode, bool mockExam,
                                    const QString& refusalTitle, const QString& emptyText,
                                    const std::function<SessionBuild()>& build) {
    SessionState& s = ctx_.state;
    int sum = 0;
    for (int c : counts)
        sum += c;
    // Refused before anything changes: the exam settings' counts stay those of the settings row.
    if (sum <= 0) {
        ctx_.platform.messages.show(this, refusalTitle, emptyText);
        return false;
    }
    const SavedSelection saved(s);
    rememberChoice();
    s.isMockExam = mockExam;
    s.practiceMode = mode;
    s.paperTitle = pickedTitle_;
    s.setCounts(counts);
    s.plannedCount = sum;
    try {
        openSession(ctx_, build());
    } catch (const StoreError& e) {
        saved.restore(s);
        say(e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return false;
    }
    close();
    return true;
}

void QuestionPicker::wrongBookPractice() {
    TypeCounts counts{};
    for (size_t i = 0; i < typeBoxes.size(); ++i)
        counts[i] = typeBoxes[i]->isChecked() ? inBook_[i] : 0;
    orderSessionOf(counts, QStringLiteral("错题本练习"), false, ctx_.state.studioTitle,
                   QStringLiteral("所选范围内错题本是空的。"), [this] { return BuildWrongBookPractice(ctx_.state); });
}

void QuestionPicker::readThrough() {
    orderSession(QStringLiteral("背题模式"), false, ctx_.state.studioTitle,
                 [this] { return BuildReadThrough(ctx_.state); });
}

MessageAnswer QuestionPicker::say(const QString& text, MessageButtons buttons, MessageIcon icon) {
    return ctx_.platform.messages.show(this, ctx_.state.studioTitle, text, buttons, icon);
}

void QuestionPicker::closeEvent(QCloseEvent* event) { returnOnTitleBarClose(ctx_, event, Screen::MainBoard); }

// The back picture returns to the bank choice.
void QuestionPicker::goBack() {
    if (showOrReport(ctx_, Screen::BankChoice))
        close();
}

} // namespace quillon
