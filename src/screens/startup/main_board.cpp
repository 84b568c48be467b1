#include "main_board.h"

#include "core/settings.h"
#include "core/startup.h"
#include "core/store.h"
#include "screens/common/pictures.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace quillon {

const char* const kUpdatePageAddress = "https://quillon.example/update";

namespace {

constexpr quint32 kButtonBack = 0x00C0C0FF;

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

MainBoard::MainBoard(AppContext& ctx) : ctx_(ctx) {
    SessionState& s = ctx_.state;
    setFixedTitleOnlyWindow(this);
    FormBuilder ui(this);
    ui.setClientSize(10155, 7605);
    ui.setBackground(pictures::mainBackground(size()));

    const Look link{.font = QStringLiteral("黑体"), .points = 15, .fore = kMagenta, .align = Qt::AlignLeft};
    const Look command{.font = QStringLiteral("宋体"), .points = 12, .back = kButtonBack};
    titleLabel = ui.label(QStringLiteral("titleLabel"), {720, 840, 8655, 495},
                          {.font = QStringLiteral("宋体"), .points = 26.25, .bold = true, .fore = kRed});
    subjectLabel = ui.label(QStringLiteral("subjectLabel"), {2430, 1680, 5295, 495},
                            {.font = QStringLiteral("宋体"), .points = 24, .bold = true, .fore = kBlue});
    subjectCaption =
        ui.label(QStringLiteral("subjectCaption"), {2430, 2250, 1335, 375},
                 {.font = QStringLiteral("宋体"), .points = 12, .bold = true, .fore = kBlue, .align = Qt::AlignLeft},
                 QStringLiteral("考试科目："));
    subjectCombo = ui.comboBox(QStringLiteral("subjectCombo"), {3765, 2205, 2535, 420},
                               {.font = QStringLiteral("宋体"), .points = 12}, {}, {}, false);
    qrCodePicture = ui.picture(
        QStringLiteral("qrCodePicture"), {3000, 2760, 1815, 1845},
        pictures::qrCode(QString::fromLatin1(kUpdatePageAddress), TwipRect{0, 0, 1815, 1845}.pixels().size()));
    updateLink = ui.label(QStringLiteral("updateLink"), {5280, 2760, 2415, 375}, link, QStringLiteral("◆软件更新"));
    contactLink = ui.label(QStringLiteral("contactLink"), {5280, 3240, 2415, 375}, link, QStringLiteral("◆与我联系"));
    spaceLink = ui.label(QStringLiteral("spaceLink"), {5280, 3720, 2415, 375}, link, QStringLiteral("◆我的空间"));
    shopLink = ui.label(QStringLiteral("shopLink"), {5280, 4200, 2415, 375}, link, QStringLiteral("◆我的淘宝"));
    statsButton =
        ui.button(QStringLiteral("statsButton"), {8160, 3540, 1455, 735}, command, QStringLiteral("学习统计"));
    historyButton =
        ui.button(QStringLiteral("historyButton"), {8160, 4440, 1455, 735}, command, QStringLiteral("查看成绩"));
    nextButton = ui.button(QStringLiteral("nextButton"), {8160, 5340, 1455, 735}, command, QStringLiteral("下一步"));
    quitButton = ui.button(QStringLiteral("quitButton"), {8160, 6240, 1455, 735}, command, QStringLiteral("退出"));
    studioLabel = ui.label(QStringLiteral("studioLabel"), {120, 5880, 7695, 375},
                           {.font = QStringLiteral("宋体"), .points = 15.75, .bold = true, .fore = kRed});
    authorLabel = ui.label(QStringLiteral("authorLabel"), {120, 6600, 7695, 735},
                           {.font = QStringLiteral("宋体"), .points = 14.25, .fore = kBlue});
    blinkTimer = ui.timer(QStringLiteral("blinkTimer"), 500);
    for (Label* l : {updateLink, contactLink, spaceLink, shopLink})
        l->setCursor(pictures::linkCursor());
    centreOnScreen(this);

    // Each load of the main board.
    if (s.rebranded)
        for (QWidget* w : std::initializer_list<QWidget*>{updateLink, contactLink, spaceLink, shopLink, qrCodePicture})
            w->hide();
    setWindowTitle(s.studioTitle + QStringLiteral("-欢迎您！"));
    s.machineName = MachineName(ctx_.platform.machine);
    titleLabel->setText(s.productParts[0] + s.productParts[1] + QStringLiteral("Quillon学习软件"));
    shrinkToFit(titleLabel);
    studioLabel->setText(s.studioTitle);
    authorLabel->setText(s.authorLine);
    subjectLabel->setText(s.subjectName);
    for (const SubjectEntry& subject : s.subjects) {
        subjectCombo->addItem(subject.name, subject.code);
        if (subject.code == s.subjectCode)
            subjectCombo->setCurrentIndex(subjectCombo->count() - 1);
    }
    if (s.subjects.isEmpty())
        subjectCombo->addItem(s.subjectName, s.subjectCode);
    subjectCombo->setEnabled(subjectCombo->count() > 1);

    connect(subjectCombo, &QComboBox::activated, this, &MainBoard::chooseSubject);
    connect(nextButton, &QPushButton::clicked, this, &MainBoard::openBankChoice);
    connect(quitButton, &QPushButton::clicked, this, &MainBoard::quit);
    connect(historyButton, &QPushButton::clicked, this, &MainBoard::openHistory);
    connect(statsButton, &QPushButton::clicked, this, &MainBoard::openStudyStats);
    connect(updateLink, &Label::clicked, this, &MainBoard::openUpdatePage);
    connect(contactLink, &Label::clicked, this, &MainBoard::openContactPage);
    connect(spaceLink, &Label::clicked, this, &MainBoard::openSpacePage);
    connect(shopLink, &Label::clicked, this, &MainBoard::openShop);
    connect(blinkTimer, &QTimer::timeout, this, &MainBoard::blink);
}

// 考试科目: the subject chosen is remembered in the score store; titles, banks
// and exam settings follow it. When it cannot be stored, the subject stays.
void MainBoard::chooseSubject(int index) {
    SessionState& s = ctx_.state;
    const QString code = subjectCombo->itemData(index).toString();
    if (code == s.subjectCode)
        return;
    try {
        SelectSubject(s, code);
    } catch (const StoreError& e) {
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("无法切换考试科目。\n") + e.message(),
                                    MessageButtons::Ok, MessageIcon::Stop);
        subjectCombo->setCurrentIndex(subjectCombo->findData(s.subjectCode));
        return;
    }
    subjectLabel->setText(s.subjectName);
}

// 下一步: store the codec key and go on to the bank choice.
void MainBoard::openBankChoice() {
    try {
        ctx_.state.questionKey = textKey();
    } catch (const StoreError& e) {
        ctx_.platform.messages.show(this, ctx_.state.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    ctx_.state.explanationKey = ctx_.state.questionKey;
    if (showOrReport(ctx_, Screen::BankChoice))
        close();
}

// 退出
void MainBoard::quit() { ctx_.platform.process.exit(0); }

// 查看成绩: the history opens over the main board, which stays as it is.
void MainBoard::openHistory() {
    try {
        ctx_.navigator.show(Screen::ScoreHistory, this);
    } catch (...) {
        ctx_.platform.messages.show(this, ctx_.state.studioTitle,
                                    QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！"));
    }
}

// 学习统计: the statistics open over the main board, like the history.
void MainBoard::openStudyStats() { showOrReport(ctx_, Screen::StudyStats, this); }

void MainBoard::openPage(const QString& address) {
    if (!ctx_.platform.web.open(address))
        ctx_.platform.messages.show(this, ctx_.state.studioTitle,
                                    QStringLiteral("无法打开网页：") +
                                        (address.isEmpty() ? QStringLiteral("（空地址）") : address));
}

void MainBoard::openUpdatePage() { openPage(QString::fromLatin1(kUpdatePageAddress)); }
void MainBoard::openContactPage() { openPage(ctx_.state.contactUrl); }
void MainBoard::openSpacePage() { openPage(ctx_.state.spaceUrl); }
void MainBoard::openShop() { openPage(ctx_.state.shopUrl); }

// The links blink in pairs: 软件更新 and 我的空间 against 与我联系 and 我的淘宝.
void MainBoard::blink() {
    const bool b = updateLink->font().bold();
    setBold(updateLink, !b);
    setBold(spaceLink, !b);
    setBold(contactLink, b);
    setBold(shopLink, b);
}

} // namespace quillon
