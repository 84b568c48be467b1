#include "study_stats_window.h"

#include "core/settings.h"
#include "core/stores.h"
#include "screens/exam/study_charts.h"
#include "screens/selection/builders.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include <future>

namespace quillon {

namespace {

constexpr quint32 kBack = 0x00F4F0E8;
constexpr quint32 kButtonBack = 0x00C0C0FF;

const QString kNoExams = QStringLiteral("还没有考试记录，先做一套全真模拟吧");
const QString kNoAnswers = QStringLiteral("还没有答题记录，先去做一组章节练习吧");
const QString kNoWeakPoints = QStringLiteral("还没有答满3次的考点，多练几题再来看吧");
const QString kNoneWeak = QStringLiteral("答满3次的%1个考点正确率都已达到%2%，暂时没有薄弱考点");
const QString kNoRecentDays = QStringLiteral("最近30天还没有交卷记录，做完一组练习再来看吧");
const QString kReading = QStringLiteral("正在读取学习记录……");
const QString kNoBanks = QStringLiteral("本科目还没有题库，无法统计。请重新安装本软件。");

// The bank shown first: the one chosen in this run when it is the subject's,
// else the first bank organised by chapters, else the first.
qsizetype startingBank(const QList<BankEntry>& banks, const QString& chosenTable) {
    for (qsizetype i = 0; i < banks.size(); ++i)
        if (!chosenTable.isEmpty() && banks[i].table == chosenTable)
            return i;
    for (qsizetype i = 0; i < banks.size(); ++i)
        if (!banks[i].byPapers)
            return i;
    return 0;
}

// Shows the chart, or in its place the sentence that says what to do.
void showChartOrHint(QChartView* view, QChart* chart, Label* empty, const QString& hint) {
    // The view owns the chart it is given but lets go of the one it had.
    QChart* before = view->chart();
    view->setChart(chart);
    delete before;
    view->setVisible(hint.isEmpty());
    empty->setText(hint);
    empty->setVisible(!hint.isEmpty());
}

// The chosen bank and the session's settings as they were were before 练这些 changed them.
struct BankFields {
    QString questionKey, explanationKey, bankTable, examSubject, bankShortName, paperTitle, practiceMode, chapterLabel;
    bool isMockExam = false;
    int plannedCount = 0;
    explicit BankFields(const SessionState& s)
        : questionKey(s.questionKey), explanationKey(s.explanationKey), bankTable(s.bankTable),
          examSubject(s.examSubject), bankShortName(s.bankShortName), paperTitle(s.paperTitle),
          practiceMode(s.practiceMode), chapterLabel(s.chapterLabel), isMockExam(s.isMockExam),
          plannedCount(s.plannedCount) {}
    void restore(SessionState& s) const {
        s.questionKey = questionKey;
        s.explanationKey = explanationKey;
        s.bankTable = bankTable;
        s.examSubject = examSubject;
        s.bankShortName = bankShortName;
        s.paperTitle = paperTitle;
        s.practiceMode = practiceMode;
        s.chapterLabel = chapterLabel;
        s.isMockExam = isMockExam;
        s.plannedCount = plannedCount;
    }
};

} // namespace

StudyStatsWindow::StudyStatsWindow(AppContext& ctx, QWidget* owner) : QWidget(owner), ctx_(ctx) {
    SessionState& s = ctx_.state;
    setFixedTitleOnlyWindow(this);
    setWindowModality(Qt::WindowModal);
    FormBuilder ui(this);
    ui.setClientSize(16800, 10200);
    ui.setBackground(kBack);
    const Look heading{.font = QStringLiteral("黑体"),
                       .points = 15,
                       .bold = true,
                       .fore = kDarkBlue,
                       .align = Qt::AlignLeft | Qt::AlignVCenter};
    const Look plain{.font = QStringLiteral("宋体"), .points = 10.5, .align = Qt::AlignRight | Qt::AlignVCenter};
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kButtonBack};
    titleLabel = ui.label(QStringLiteral("titleLabel"), {240, 120, 10800, 480}, heading);
    bankLabel = ui.label(QStringLiteral("bankLabel"), {11280, 150, 1080, 420}, plain, QStringLiteral("题库："));
    bankBox = ui.comboBox(QStringLiteral("bankBox"), {12360, 150, 4200, 420}, plain, {}, {}, false);
    trendView = chartPanel(ui, QStringLiteral("trendView"), {240, 720, 10800, 4560}, trendEmpty);
    weakList = ui.listView(QStringLiteral("weakList"), {11280, 720, 5280, 3960});
    weakEmpty = ui.label(QStringLiteral("weakEmpty"), {11400, 2400, 5040, 900},
                         {.font = QStringLiteral("宋体"), .points = 10.5, .fore = kDarkBlue});
    practiseWeakButton =
        ui.button(QStringLiteral("practiseWeakButton"), {11280, 4800, 2520, 480}, command, QStringLiteral("练这些"));
    closeButton = ui.button(QStringLiteral("closeButton"), {14040, 4800, 2520, 480}, command, QStringLiteral("关闭"));
    chapterView = chartPanel(ui, QStringLiteral("chapterView"), {240, 5520, 6480, 4200}, chapterEmpty);
    typeView = chartPanel(ui, QStringLiteral("typeView"), {6840, 5520, 4200, 4200}, typeEmpty);
    dailyView = chartPanel(ui, QStringLiteral("dailyView"), {11160, 5520, 5400, 4200}, dailyEmpty);
    noteLabel = ui.label(QStringLiteral("noteLabel"), {240, 9780, 16320, 330},
                         {.font = QStringLiteral("宋体"), .points = 9, .fore = kDarkBlue, .align = Qt::AlignLeft},
                         QStringLiteral("说明：每日答题数按每次练习、测试或考试交卷时的已答题数统计；"
                                        "正确率 = 答对次数 ÷ 作答次数；已做比例 = 至少做过一次的题数 ÷ 题数。"));
    weakEmpty->setWordWrap(true);
    weakList->setColumnCount(4);
    weakList->setHeaderLabels(
        {QStringLiteral("考点"), QStringLiteral("正确率"), QStringLiteral("作答"), QStringLiteral("题数")});
    weakList->setColumnWidth(0, twipsToPixels(2880));
    for (int c = 1; c < 4; ++c)
        weakList->setColumnWidth(c, twipsToPixels(660));
    for (QPushButton* b : {practiseWeakButton, closeButton})
        b->setAutoDefault(true); // Enter presses the button that has the focus
    setTabOrder(bankBox, trendView);
    setTabOrder(trendView, weakList);
    setTabOrder(weakList, practiseWeakButton);
    setTabOrder(practiseWeakButton, closeButton);
    setTabOrder(closeButton, chapterView);
    setTabOrder(chapterView, typeView);
    setTabOrder(typeView, dailyView);
    centreOnScreen(this);

    connect(practiseWeakButton, &QPushButton::clicked, this, &StudyStatsWindow::practiseWeakPoints);
    connect(closeButton, &QPushButton::clicked, this, &StudyStatsWindow::closeStats);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &StudyStatsWindow::closeStats);

    setWindowTitle(QStringLiteral("学习统计"));
    titleLabel->setText(QStringLiteral("学习统计——") + s.subjectName);
    connect(bankBox, &QComboBox::activated, this, &StudyStatsWindow::showBank);
    closeButton->setFocus();
    startReading(-1);
}

StudyStatsWindow::~StudyStatsWindow() {
    // The reading hands its figures to this window; it ends before the window does.
    if (reader_.joinable())
        reader_.join();
}

QChartView* StudyStatsWindow::chartPanel(FormBuilder& ui, const QString& name, TwipRect place, Label*& empty) {
    QFrame* panel =
        ui.panel(name + QStringLiteral("Panel"), place, {.back = static_cast<quint32>(ctx_.state.colours.FMcolor)});
    auto* view = new QChartView(panel);
    view->setObjectName(name);
    view->setGeometry(0, 0, panel->width(), panel->height());
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::StrongFocus);
    // The chart that has the focus shows it with a frame in the hint colour.
    view->setStyleSheet(QStringLiteral("QChartView { border: 2px solid transparent; }"
                                       " QChartView:focus { border: 2px solid %1; }")
                            .arg(bgrColour(static_cast<quint32>(ctx_.state.colours.ColorDz)).name()));
    FormBuilder inside(panel);
    empty = inside.label(name + QStringLiteral("Empty"), {300, place.height / 2 - 450, place.width - 600, 900},
                         {.font = QStringLiteral("黑体"), .points = 12, .fore = kDarkBlue});
    empty->setWordWrap(true);
    empty->raise();
    return view;
}

void StudyStatsWindow::startReading(int index) {
    const SessionState& s = ctx_.state;
    if (reader_.joinable())
        reader_.join();
    shown_ = false;
    showReading(true);
    reader_ = std::thread([this, programFolder = s.programFolder, dataFolder = s.dataFolder, subject = s.subjectCode,
                           chosen = s.bankTable, known = banks_, now = ctx_.platform.clock.now(), index] {
        Reading r;
        try {
            SessionState bankSide;
            SessionState scoreSide;
            bankSide.programFolder = scoreSide.programFolder = programFolder;
            bankSide.dataFolder = scoreSide.dataFolder = dataFolder;
            // Both stores at once: each open derives its key and checks its file.
            auto scoreOpened = std::async(std::launch::async, [&scoreSide] { OpenScoreDb(scoreSide); });
            try {
                OpenBankDb(bankSide);
            } catch (...) {
                scoreOpened.wait();
                throw;
            }
            scoreOpened.get();
            StudyStats stats(*bankSide.bankDb, subject);
            r.banks = known.isEmpty() ? stats.banks() : known;
            if (r.banks.isEmpty())
                throw StoreError(kNoBanks);
            r.shown = index >= 0 && index < r.banks.size() ? index : static_cast<int>(startingBank(r.banks, chosen));
            r.data = stats.read(r.banks[r.shown], *scoreSide.scoreDb, now);
        } catch (const StoreError& e) {
            r.failure = e.message();
        } catch (...) {
            r.failure = QStringLiteral("读取学习记录时出错，请关闭后重试。");
        }
        QMetaObject::invokeMethod(
            this, [this, r] { takeReading(r); }, Qt::QueuedConnection);
    });
}

void StudyStatsWindow::takeReading(const Reading& r) {
    if (reader_.joinable())
        reader_.join();
    if (!r.failure.isEmpty()) {
        shown_ = true;
        ctx_.platform.messages.show(this, ctx_.state.studioTitle, r.failure, MessageButtons::Ok, MessageIcon::Stop);
        emit figuresRead();
        // Without a bank read the window has nothing to show; with one, it keeps it.
        if (banks_.isEmpty())
            close();
        else
            showReading(false);
        return;
    }
    const bool first = banks_.isEmpty();
    if (first) {
        banks_ = r.banks;
        for (const BankEntry& b : banks_)
            bankBox->addItem(b.caption);
    }
    bankBox->setCurrentIndex(r.shown);
    data_ = r.data;
    showReading(false);
    paintFigures();
    if (first && practiseWeakButton->isEnabled())
        practiseWeakButton->setFocus();
    shown_ = true;
    emit figuresRead();
}

// While the figures are read every panel says so and nothing can be started.
void StudyStatsWindow::showReading(bool reading) {
    bankBox->setEnabled(!reading);
    if (!reading)
        return;
    practiseWeakButton->setEnabled(false);
    weakList->clear();
    for (auto [view, empty] : {std::pair{trendView, trendEmpty}, std::pair{chapterView, chapterEmpty},
                               std::pair{typeView, typeEmpty}, std::pair{dailyView, dailyEmpty}}) {
        view->hide();
        empty->setText(kReading);
        empty->show();
    }
    weakEmpty->setText(kReading);
    weakEmpty->show();
}

void StudyStatsWindow::showBank(int index) {
    if (index < 0 || index >= banks_.size())
        return;
    startReading(index);
}

void StudyStatsWindow::paintFigures() {
    const ChartColours colours = chartColours(ctx_.state);
    const bool practised = !data_.trend.isEmpty() && !data_.trend.last().points.isEmpty();
    QChart* trend = trendChart(data_.trend, colours);
    // Practice rates alone still make a trend; the hint then stands in its title.
    if (!data_.hasExams() && practised)
        trend->setTitle(trend->title() + QStringLiteral("（") + kNoExams + QStringLiteral("）"));
    showChartOrHint(trendView, trend, trendEmpty, data_.hasExams() || practised ? QString() : kNoExams);
    const QString answersHint = data_.hasAnswers() ? QString() : kNoAnswers;
    const QString entryTitle = data_.bank.byPapers ? QStringLiteral("各试卷正确率") : QStringLiteral("各章正确率");
    showChartOrHint(chapterView, tallyChart(entryTitle, data_.byEntry, colours), chapterEmpty, answersHint);
    showChartOrHint(typeView, tallyChart(QStringLiteral("各题型正确率"), data_.byType, colours), typeEmpty,
                    answersHint);
    const bool recent =
        std::any_of(data_.days.begin(), data_.days.end(), [](const DayCount& d) { return d.answered > 0; });
    showChartOrHint(dailyView, dailyChart(data_.days, colours), dailyEmpty, recent ? QString() : kNoRecentDays);
    fillWeakList();
}

void StudyStatsWindow::fillWeakList() {
    weakList->clear();
    for (const WeakPoint& p : data_.weakest) {
        auto* item = new QTreeWidgetItem(weakList);
        item->setText(0, p.label);
        item->setToolTip(0, p.label);
        item->setText(1, QStringLiteral("%1%").arg(p.accuracy()));
        item->setText(2, QString::number(p.answers));
        item->setText(3, QString::number(p.questions));
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (weakList->topLevelItemCount() > 0)
        weakList->setCurrentItem(weakList->topLevelItem(0));
    if (!data_.hasAnswers())
        weakEmpty->setText(kNoAnswers);
    else if (data_.judgedPoints == 0)
        weakEmpty->setText(kNoWeakPoints);
    else
        weakEmpty->setText(kNoneWeak.arg(data_.judgedPoints).arg(kMasteryPercent));
    weakEmpty->setVisible(data_.weakest.isEmpty());
    practiseWeakButton->setEnabled(!data_.weakest.isEmpty());
}

void StudyStatsWindow::practiseWeakPoints() {
    SessionState& s = ctx_.state;
    if (data_.weakest.isEmpty())
        return;
    QStringList points;
    for (const WeakPoint& p : data_.weakest)
        points << p.label;
    const BankFields before(s);
    try {
        // The bank store may still be open from the bank choice; opening it costs a key derivation.
        if (!s.bankDb)
            OpenBankDb(s);
        const std::vector<qint64> rows = StudyStats(*s.bankDb, s.subjectCode).questionsOf(data_.bank.table, points);
        // Opened from the main board, the practice has not passed the bank
        // choice, which sets the key the boards decode question texts with.
        s.questionKey = textKey();
        s.explanationKey = s.questionKey;
        s.bankTable = checkedIdentifier(data_.bank.table);
        s.examSubject = data_.bank.listKey;
        s.bankShortName = data_.bank.shortName;
        s.paperTitle = data_.bank.shortName;
        s.isMockExam = false;
        s.practiceMode = mode::weakPointPractice;
        s.chapterLabel = QStringLiteral("薄弱考点%1个").arg(points.size());
        s.plannedCount = static_cast<int>(rows.size());
        openSession(ctx_, BuildPracticeOfQuestions(s, rows));
    } catch (const StoreError& e) {
        before.restore(s);
        ctx_.platform.messages.show(this, s.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    // The practice takes over from the main board, which it shows again when it ends.
    QWidget* board = parentWidget();
    close();
    if (board)
        board->close();
}

void StudyStatsWindow::closeStats() { close(); }

} // namespace quillon
