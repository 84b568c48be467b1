#include "colour_scheme.h"

#include "core/store.h"
#include "core/stores.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace quillon {

namespace {

constexpr quint32 kButtonBack = 0x0080FF80;
constexpr quint32 kWhite = 0x00FFFFFF;

// Where the colour of one part is held.
qint32& colourOf(BoardColours& colours, BoardColour role) {
    return colours.*kBoardColourColumns[static_cast<size_t>(role)].member;
}

void paintBack(QLabel* label, qint32 colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, bgrColour(static_cast<quint32>(colour)));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

void paintText(Label* label, qint32 colour) { label->setForeColour(static_cast<quint32>(colour)); }

} // namespace

const BoardColours kDarkScheme = {16761087, 65280,   255,      16777152, 16761024, 3092271,
                                  5197647,  5197647, 16777215, 65280,    8454143};
const BoardColours kLightScheme = {15724527, 65280,   16744703, 16777152, 12384766, 16777215,
                                   5197647,  5197647, 8388672,  16711680, 4227327};

ColourScheme::ColourScheme(AppContext& ctx, QWidget* owner) : ctx_(ctx), board_(owner) {
    setFixedTitleOnlyWindow(this);
    setWindowTitle(QStringLiteral("自定义颜色"));
    FormBuilder ui(this);
    ui.setClientSize(8250, 6195);

    const Look transparent{.points = 12, .bold = true};
    const Look filled{.points = 12, .fore = 0, .back = kWhite, .align = Qt::AlignLeft};
    const Look command{.points = 12, .back = kButtonBack};
    hintTextSample =
        ui.label(QStringLiteral("hintTextSample"), {240, 120, 1935, 495}, transparent, QStringLiteral("提示文字颜色"));
    rateTextSample = ui.label(QStringLiteral("rateTextSample"), {2880, 120, 2295, 495}, transparent,
                              QStringLiteral("首正率 文字颜色"));
    questionBackSample = ui.label(QStringLiteral("questionBackSample"), {240, 720, 5175, 1035}, filled,
                                  QStringLiteral("1、题目背景颜色"));
    questionTextSample = ui.label(QStringLiteral("questionTextSample"), {5640, 720, 2055, 1035}, filled,
                                  QStringLiteral("1、题目文字颜色"));
    unchosenBackSample = ui.label(QStringLiteral("unchosenBackSample"), {810, 1920, 4575, 555}, filled,
                                  QStringLiteral("A、末选背景颜色"));
    optionTextSample = ui.label(QStringLiteral("optionTextSample"), {5640, 1920, 2055, 555}, filled,
                                QStringLiteral("A、选项文字颜色"));
    rightBackSample =
        ui.label(QStringLiteral("rightBackSample"), {810, 2520, 4575, 555}, filled, QStringLiteral("B、答对背景颜色"));
    wrongBackSample =
        ui.label(QStringLiteral("wrongBackSample"), {810, 3120, 4575, 555}, filled, QStringLiteral("C、答错背景颜色"));
    chosenBackSample =
        ui.label(QStringLiteral("chosenBackSample"), {810, 3720, 4575, 555}, filled, QStringLiteral("D、选中背景颜色"));
    explanationTextSample = ui.label(QStringLiteral("explanationTextSample"), {840, 4440, 2055, 615}, transparent,
                                     QStringLiteral("解析 文字颜色"));
    baseSample = ui.label(QStringLiteral("baseSample"), {4320, 4560, 975, 375},
                          {.points = 12, .bold = true, .fore = kWhite}, QStringLiteral("底色->"));
    darkSchemeButton =
        ui.button(QStringLiteral("darkSchemeButton"), {600, 5280, 2055, 615}, command, QStringLiteral("默认1黑底"));
    lightSchemeButton =
        ui.button(QStringLiteral("lightSchemeButton"), {2925, 5280, 2055, 615}, command, QStringLiteral("默认2白底"));
    saveButton = ui.button(QStringLiteral("saveButton"), {5235, 5280, 1095, 615}, command, QStringLiteral("保存"));
    returnButton = ui.button(QStringLiteral("returnButton"), {6600, 5280, 1095, 615}, command, QStringLiteral("返回"));
    centreOnScreen(this);

    const std::pair<Label*, BoardColour> samples[] = {{hintTextSample, BoardColour::HintText},
                                                      {rateTextSample, BoardColour::RateText},
                                                      {questionBackSample, BoardColour::QuestionBack},
                                                      {questionTextSample, BoardColour::QuestionText},
                                                      {unchosenBackSample, BoardColour::UnchosenBack},
                                                      {optionTextSample, BoardColour::OptionText},
                                                      {rightBackSample, BoardColour::RightBack},
                                                      {wrongBackSample, BoardColour::WrongBack},
                                                      {chosenBackSample, BoardColour::ChosenBack},
                                                      {explanationTextSample, BoardColour::ExplanationText},
                                                      {baseSample, BoardColour::Base}};
    for (const auto& [label, role] : samples) {
        const BoardColour r = role;
        connect(label, &Label::clicked, this, [this, r] { chooseColour(r); });
    }
    connect(darkSchemeButton, &QPushButton::clicked, this, &ColourScheme::applyDarkScheme);
    connect(lightSchemeButton, &QPushButton::clicked, this, &ColourScheme::applyLightScheme);
    connect(saveButton, &QPushButton::clicked, this, &ColourScheme::save);
    connect(returnButton, &QPushButton::clicked, this, &ColourScheme::returnToBoard);

    applyScheme(ctx_.state.colours);
}

// Paints the samples of one colour: the parts of the mock-up that a board
// draws in it.
void ColourScheme::set(BoardColour role, qint32 colour) {
    colourOf(colours_, role) = colour;
    switch (role) {
    case BoardColour::UnchosenBack:
        paintBack(unchosenBackSample, colour);
        paintBack(optionTextSample, colour);
        break;
    case BoardColour::RightBack:
        paintBack(rightBackSample, colour);
        break;
    case BoardColour::WrongBack:
        paintBack(wrongBackSample, colour);
        break;
    case BoardColour::ChosenBack:
        paintBack(chosenBackSample, colour);
        break;
    case BoardColour::QuestionBack:
        paintBack(questionBackSample, colour);
        paintBack(questionTextSample, colour);
        break;
    case BoardColour::Base: {
        FormBuilder(this).setBackground(static_cast<quint32>(colour));
        break;
    }
    case BoardColour::QuestionText:
        paintText(questionTextSample, colour);
        paintText(questionBackSample, colour);
        break;
    case BoardColour::OptionText:
        paintText(optionTextSample, colour);
        break;
    case BoardColour::ExplanationText:
        paintText(explanationTextSample, colour);
        break;
    case BoardColour::HintText:
        paintText(hintTextSample, colour);
        break;
    case BoardColour::RateText:
        paintText(rateTextSample, colour);
        break;
    }
}

void ColourScheme::applyScheme(const BoardColours& scheme) {
    for (size_t i = 0; i < kBoardColourColumns.size(); ++i)
        set(static_cast<BoardColour>(i), scheme.*kBoardColourColumns[i].member);
}

void ColourScheme::chooseColour(BoardColour role) {
    // The chooser starts at the sample's colour; cancelling it keeps that colour.
    const std::optional<quint32> picked =
        ctx_.platform.colours.choose(this, static_cast<quint32>(colourOf(colours_, role)), QStringLiteral("颜色"));
    if (!picked)
        return;
    const qint32 colour = static_cast<qint32>(*picked & 0x00FFFFFF);
    set(role, colour);
    // A chosen option-text colour shows on every option sample.
    if (role == BoardColour::OptionText)
        for (Label* l : {unchosenBackSample, rightBackSample, wrongBackSample, chosenBackSample})
            paintText(l, colour);
}

// 默认1黑底
void ColourScheme::applyDarkScheme() { applyScheme(kDarkScheme); }
// 默认2白底
void ColourScheme::applyLightScheme() { applyScheme(kLightScheme); }

// 保存: one update of the first settings row; the session record takes the
// colours only once they are stored.
void ColourScheme::save() {
    SessionState& s = ctx_.state;
    try {
        OpenScoreDb(s);
        OpenSettingsRow(s);
        writeBoardColours(*s.settingsRs, colours_);
        s.settingsRs->update();
        CloseSettingsRow(s);
        CloseScoreDb(s);
    } catch (const StoreError& e) {
        s.settingsRs.reset();
        s.scoreDb.reset();
        ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("颜色未能保存：") + e.message(),
                                    MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    s.colours = colours_;
    ctx_.platform.messages.show(this, s.studioTitle, QStringLiteral("颜色更改已保存！"));
}

// 返回
void ColourScheme::returnToBoard() { close(); }

// Clicks on the window's own base, outside every sample, choose the base colour.
void ColourScheme::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !childAt(event->position().toPoint()))
        chooseColour(BoardColour::Base);
}

// However the window goes, the hidden board comes back in the colours of the
// session record: saved choices show at once, unsaved ones are dropped.
void ColourScheme::closeEvent(QCloseEvent* event) {
    if (!handedBack_) {
        handedBack_ = true;
        if (auto* board = dynamic_cast<ReturningBoard*>(board_.data()))
            board->applyColours();
        if (board_)
            board_->show();
    }
    event->accept();
}

} // namespace quillon
