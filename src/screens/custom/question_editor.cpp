#include "question_editor.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "screens/selection/builders.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QUrl>

namespace quillon {

namespace {

constexpr quint32 kBase = 0x00404080;
constexpr quint32 kLabelBack = 0x00004080;
constexpr quint32 kGreen = 0x0080FF80;
constexpr quint32 kYellow = 0x0000FFFF;
constexpr quint32 kQuestionBack = 0x00C0FFFF;
constexpr quint32 kOptionBack = 0x00FFC0FF;

// The columns read and written by position: the question text, then A to E.
constexpr int kQuestionColumn = 1;
constexpr int kFirstOptionColumn = 2;

const QString kLetters[5] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("E")};

bool isType(int tx, QuestionType type) { return tx == static_cast<int>(type); }

// Single choice and judge questions take one answer; the others several.
bool takesSeveralAnswers(int tx) {
    return tx > 0 && !isType(tx, QuestionType::Single) && !isType(tx, QuestionType::Judge);
}

// Judge and case questions carry only options A and B; the others four or five.
int requiredOptions(int tx) { return isType(tx, QuestionType::Judge) || isType(tx, QuestionType::Case) ? 2 : 4; }

} // namespace

QString searchPageAddress(const QString& base, const QString& text) {
    QString site = base.trimmed();
    while (site.endsWith(u'/'))
        site.chop(1);
    return site + QStringLiteral("/s?wd=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QuestionEditor::QuestionEditor(AppContext& ctx, QWidget* owner) : ctx_(ctx), board_(owner) {
    setFixedTitleOnlyWindow(this);
    setWindowTitle(QStringLiteral("题目修改，添加解析     ") + ctx_.state.studioTitle);
    FormBuilder ui(this);
    ui.setClientSize(10425, 8265);
    ui.setBackground(kBase);

    const Look green{.points = 14.25, .bold = true, .fore = kGreen, .back = kLabelBack, .align = Qt::AlignLeft};
    const Look yellow{.points = 14.25, .bold = true, .fore = kYellow, .back = kLabelBack, .align = Qt::AlignLeft};
    const Look command{.points = 12, .back = kGreen};
    positionLabel = ui.label(QStringLiteral("positionLabel"), {240, 240, 495, 375}, green);
    questionText = ui.multiLineTextBox(QStringLiteral("questionText"), {840, 120, 9195, 1335},
                                       {.points = 12, .back = kQuestionBack});
    questionText->setReadOnly(true);
    questionText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int textTops[5] = {1551, 2303, 3055, 3807, 4560};
    const int optionTops[5] = {1680, 2400, 3120, 3840, 4800};
    const int tickTops[5] = {1680, 2370, 3060, 3840, 4800};
    for (size_t i = 0; i < 5; ++i) {
        const QString n = QString::number(i);
        optionTexts[i] = ui.multiLineTextBox(QStringLiteral("optionTexts[%1]").arg(n), {840, textTops[i], 9195, 650},
                                             {.points = 12, .back = kOptionBack});
        optionButtons[i] = ui.optionButton(QStringLiteral("optionButtons[%1]").arg(n), {360, optionTops[i], 495, 300},
                                           {.points = 14.25, .fore = 0x00C0E0FF, .back = kLabelBack}, kLetters[i]);
        tickBoxes[i] = ui.tickBox(QStringLiteral("tickBoxes[%1]").arg(n), {360, tickTops[i], 495, 375},
                                  {.points = 14.25, .fore = kYellow, .back = kLabelBack}, kLetters[i]);
    }
    answerCaption = ui.label(QStringLiteral("answerCaption"), {360, 5520, 720, 375}, green, QStringLiteral("答案"));
    answerLabel = ui.label(QStringLiteral("answerLabel"), {1200, 5520, 1095, 375}, yellow);
    chapterCaption = ui.label(QStringLiteral("chapterCaption"), {2280, 5520, 720, 375}, green, QStringLiteral("章号"));
    chapterField =
        ui.textBox(QStringLiteral("chapterField"), {3000, 5400, 795, 405}, {.points = 12, .back = kOptionBack});
    // Chapter numbers only: digits typed or pasted, nothing else.
    chapterField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), chapterField));
    questionInfoLabel = ui.label(QStringLiteral("questionInfoLabel"), {4320, 5520, 1575, 375}, green);
    typeLabel = ui.label(QStringLiteral("typeLabel"), {6000, 5520, 615, 375}, yellow);
    searchButton =
        ui.button(QStringLiteral("searchButton"), {8400, 5400, 1815, 495}, command, QStringLiteral("百度一下解析"));
    explanationCaption =
        ui.label(QStringLiteral("explanationCaption"), {360, 6240, 720, 375}, green, QStringLiteral("解析"));
    explanationText = ui.multiLineTextBox(QStringLiteral("explanationText"), {1080, 6000, 9195, 1335},
                                          {.points = 12, .back = kQuestionBack});
    explanationText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    saveButton =
        ui.button(QStringLiteral("saveButton"), {5520, 7440, 1815, 615}, command, QStringLiteral("保存后返回"));
    returnButton =
        ui.button(QStringLiteral("returnButton"), {7800, 7440, 1815, 615}, command, QStringLiteral("不保存返回"));
    centreOnScreen(this);
    // The answer controls reach a little under the option texts; their letters stay on top.
    for (size_t i = 0; i < 5; ++i) {
        optionButtons[i]->raise();
        tickBoxes[i]->raise();
    }

    for (size_t i = 0; i < 5; ++i) {
        connect(tickBoxes[i], &QCheckBox::toggled, this, &QuestionEditor::rebuildAnswerCode);
        const int index = static_cast<int>(i);
        connect(optionButtons[i], &QRadioButton::clicked, this, [this, index] { chooseOption(index); });
    }
    connect(searchButton, &QPushButton::clicked, this, &QuestionEditor::searchWeb);
    connect(saveButton, &QPushButton::clicked, this, &QuestionEditor::saveAndReturn);
    connect(returnButton, &QPushButton::clicked, this, &QuestionEditor::returnWithoutSaving);

    loadQuestion();
}

// Fills the window from the current row of the session.
void QuestionEditor::loadQuestion() {
    const SessionState& s = ctx_.state;
    const Recordset* rs = s.sessionRs.get();
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof() || rs->fieldCount() <= kFirstOptionColumn + 4)
        throw StoreError(QStringLiteral("没有可以修改的试题。"));

    const QString tx = rs->value(QStringLiteral("tx")).toString();
    const QString zh = rs->value(QStringLiteral("zh")).toString();
    questionType_ = tx.toInt();
    const bool several = takesSeveralAnswers(questionType_);
    for (size_t i = 0; i < 5; ++i) {
        tickBoxes[i]->setVisible(several);
        optionButtons[i]->setVisible(!several);
    }
    positionLabel->setText(QString::number(rs->absolutePosition()));
    questionText->setPlainText(DecodeText(rs->value(kQuestionColumn).toString(), s.questionKey));
    for (int i = 0; i < 5; ++i)
        optionTexts[static_cast<size_t>(i)]->setPlainText(rs->value(kFirstOptionColumn + i).toString());
    chapterField->setText(zh);
    questionInfoLabel->setText(zh + u'.' + tx + u'.' + rs->value(QStringLiteral("th")).toString());
    typeLabel->setText(tx);
    const QString jx = rs->value(QStringLiteral("jx")).toString();
    explanationText->setPlainText(jx.isEmpty() ? QString() : DecodeText(jx, s.explanationKey));

    // The stored answer, as far as its digits stand for options A to E.
    QList<int> options;
    for (QChar c : rs->value(QStringLiteral("da")).toString())
        if (c >= u'1' && c <= u'5' && !options.contains(c.unicode() - u'1'))
            options << c.unicode() - u'1';
    if (several) {
        for (int i : options)
            tickBoxes[static_cast<size_t>(i)]->setChecked(true);
        rebuildAnswerCode();
    } else if (options.size() == 1) {
        // A one-answer question with several answers stored shows none: the
        // learner chooses the right one before saving.
        optionButtons[static_cast<size_t>(options.first())]->setChecked(true);
        chooseOption(options.first());
    }
}

void QuestionEditor::rebuildAnswerCode() {
    QString code;
    for (size_t i = 0; i < 5; ++i)
        if (tickBoxes[i]->isChecked())
            code += QString::number(i + 1);
    answerLabel->setText(code);
}

void QuestionEditor::chooseOption(int index) { answerLabel->setText(QString::number(index + 1)); }

// The first entry that keeps the question from being saved, as a message;
// empty when it can be saved.
QString QuestionEditor::checkEntries() const {
    bool complete = !questionText->toPlainText().isEmpty();
    const int required = requiredOptions(questionType_);
    for (int i = 0; i < required; ++i)
        complete = complete && !optionTexts[static_cast<size_t>(i)]->toPlainText().isEmpty();
    if (!complete)
        return required == 2 ? QStringLiteral("题目和AB选项请填写完整！")
                             : QStringLiteral("题目和ABCD选项请填写完整！");
    if (answerLabel->text().isEmpty())
        return QStringLiteral("请选择正确答案！");
    if (chapterField->text().isEmpty())
        return QStringLiteral("请填写章号！");
    return {};
}

void QuestionEditor::saveAndReturn() {
    if (const QString problem = checkEntries(); !problem.isEmpty()) {
        ctx_.platform.messages.show(this, ctx_.state.studioTitle, problem);
        return;
    }
    if (!writeRow())
        return;
    saved_ = true;
    close();
}

// Writes the window into the current row in one update: the question and
// explanation encoded, the options as typed, chapter and answer, and the
// answer history reset to never answered. Other columns keep their values.
bool QuestionEditor::writeRow() {
    SessionState& s = ctx_.state;
    const QString question = questionText->toPlainText();
    const QString explanation = explanationText->toPlainText();
    const QString tm = EncodeText(question, s.questionKey);
    const QString jx = EncodeText(explanation, s.explanationKey);
    // The codec keeps only characters of the Chinese code page; anything else
    // would silently empty the text.
    if (tm.isEmpty() || (jx.isEmpty() && !explanation.isEmpty())) {
        ctx_.platform.messages.show(this, s.studioTitle,
                                    QStringLiteral("题目或解析中有无法保存的字符（如表情符号），请删去后再保存。"));
        return false;
    }
    Recordset& rs = *s.sessionRs;
    try {
        rs.setValue(kQuestionColumn, tm);
        for (int i = 0; i < 5; ++i)
            rs.setValue(kFirstOptionColumn + i, optionTexts[static_cast<size_t>(i)]->toPlainText());
        rs.setValue(QStringLiteral("zh"), chapterField->text().toLongLong());
        rs.setValue(QStringLiteral("da"), answerLabel->text());
        rs.setValue(QStringLiteral("jx"), jx);
        rs.setValue(QStringLiteral("rightnum"), 1);
        rs.setValue(QStringLiteral("selnum"), 1);
        rs.update();
    } catch (const StoreError& e) {
        try {
            rs.resync();
        } catch (const StoreError&) {
            // The row stays as the session last read it.
        }
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("试题未能保存：") + e.message(),
                                    MessageButtons::Ok, MessageIcon::Stop);
        return false;
    }
    try {
        LoadAnswerKey(s);
    } catch (const StoreError& e) {
        ctx_.platform.messages.show(this, s.studioTitle, e.message(), MessageButtons::Ok, MessageIcon::Stop);
    }
    return true;
}

void QuestionEditor::returnWithoutSaving() { close(); }

void QuestionEditor::searchWeb() {
    const QString address = searchPageAddress(searchAddress(), questionText->toPlainText());
    if (!ctx_.platform.web.open(address))
        ctx_.platform.messages.show(this, ctx_.state.studioTitle, QStringLiteral("无法打开网页：") + address);
}

// However the window goes, the hidden board comes back; after a save it shows
// the edited question again.
void QuestionEditor::closeEvent(QCloseEvent* event) {
    if (!handedBack_) {
        handedBack_ = true;
        if (saved_)
            if (auto* board = dynamic_cast<ReturningBoard*>(board_.data()))
                board->showCurrentQuestion();
        if (board_)
            board_->show();
    }
    event->accept();
}

} // namespace quillon
