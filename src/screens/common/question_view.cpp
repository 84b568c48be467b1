#include "question_view.h"

#include "core/session.h"
#include "core/store.h"
#include "screens/boards/board_canvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr int kRowHeight = 555;  // a row's designed height, in twips
constexpr int kButtonSide = 255; // an option button or tick box, in twips
constexpr int kLongRun = 16;     // letters and digits in a row before a break may go between them
const QChar kBreakHere(0x200B);  // zero-width space
const QString kLetters = QStringLiteral("ABCDE");
constexpr int kCasePad = 60;                // between a case panel's edge and its text, in twips
constexpr int kCaseGap = 60;                // between the material, the ask and the options, in twips
constexpr double kCaseMaterialShare = 0.5;  // of the panel's width, the case's material
constexpr double kCaseMaterialLeast = 0.34; // when the ask and the options need more room

QString fieldText(const Recordset& rs, const QString& name) {
    const QVariant v = rs.value(name);
    return v.isNull() ? QString() : v.toString();
}

int rounded(double v) { return static_cast<int>(std::lround(v)); }

} // namespace

void setBackColour(QWidget* w, quint32 bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgrColour(bgr));
    pal.setColor(QPalette::Button, bgrColour(bgr));
    w->setPalette(pal);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget* w, quint32 bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, bgrColour(bgr));
    pal.setColor(QPalette::ButtonText, bgrColour(bgr));
    w->setPalette(pal);
}

QString breakableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    int run = 0;
    for (const QChar c : text) {
        const bool latin = c.unicode() < 0x2E80 && !c.isSpace() && c != kBreakHere;
        run = latin ? run + 1 : 0;
        if (run > kLongRun)
            out += kBreakHere;
        out += c;
    }
    return out;
}

CaseText splitCaseText(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression numbered(QStringLiteral("^\\s*[（(]\\s*\\d+\\s*[）)]"));
    const QStringList lines = text.split(lineEnd);
    qsizetype askFrom = -1;
    for (qsizetype i = lines.size() - 1; i >= 0 && askFrom < 0; --i)
        if (lines[i].trimmed().startsWith(QStringLiteral("要求")))
            askFrom = i + 1;
    for (qsizetype i = lines.size() - 1; i > 0 && askFrom < 0; --i)
        if (numbered.match(lines[i]).hasMatch())
            askFrom = i;
    if (askFrom <= 0 || askFrom >= lines.size())
        return {{}, text};
    CaseText parts{lines.mid(0, askFrom).join(u'\n'), lines.mid(askFrom).join(u'\n').trimmed()};
    if (parts.material.trimmed().isEmpty() || parts.ask.isEmpty())
        return {{}, text};
    return parts;
}

CaseText caseTextOf(const Recordset& row, const QString& text) {
    return fieldText(row, QStringLiteral("casekey")).isEmpty() ? CaseText{{}, text} : splitCaseText(text);
}

QStringList optionCaptions(AnswerStyle style, const Recordset& row) {
    switch (style) {
    case AnswerStyle::TwoWay:
        return {QStringLiteral("A、正确"), QStringLiteral("B、错误")};
    case AnswerStyle::SelfAssessed:
        return {QStringLiteral("A、会做"), QStringLiteral("B、不会")};
    case AnswerStyle::OneOption:
    case AnswerStyle::Ticks:
        break;
    }
    QStringList captions;
    for (int k = 0; k < 5; ++k) {
        const QString text = fieldText(row, QString(kLetters[k]));
        if (k == 4 && text.isEmpty())
            break;
        captions << kLetters[k] + QStringLiteral("、") + text;
    }
    return captions;
}

QuestionView::QuestionView(QWidget* board, BoardCanvas& canvas, const QuestionViewDesign& d)
    : QObject(board), board_(board), canvas_(canvas), design_(d) {
    // Found among the board's children by this name (tests look it up so).
    setObjectName(QStringLiteral("view"));
    FormBuilder ui(board);
    const Look text{.font = QStringLiteral("宋体"), .points = 12, .align = Qt::AlignLeft};
    const Look small{.font = QStringLiteral("宋体"), .points = 10.5};

    questionFrame = ui.label(QStringLiteral("questionFrame"), d.frame, text);
    questionArea = ui.textScrollArea(QStringLiteral("questionArea"), d.question);
    questionLabel = ui.label(QStringLiteral("questionLabel"), d.question, text);
    optionArea = ui.textScrollArea(
        QStringLiteral("optionArea"),
        {d.optionLeft, d.optionTops[0], d.rowLeft + d.rowWidth - d.optionLeft, d.optionBottom - d.optionTops[0]});
    optionArea->setWidgetResizable(false);
    optionPanel = new QWidget;
    optionPanel->setObjectName(QStringLiteral("optionPanel"));
    FormBuilder rows(optionPanel);
    optionGroup_ = new QButtonGroup(this);
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<size_t>(k);
        const int top = d.optionTops[i] - d.optionTops[0];
        optionButtons[i] =
            rows.optionButton(QStringLiteral("optionButtons[%1]").arg(k), {0, top, kButtonSide, kButtonSide}, small);
        optionBoxes[i] =
            rows.tickBox(QStringLiteral("optionBoxes[%1]").arg(k), {0, top, kButtonSide, kButtonSide}, small, {});
        optionRows[i] = rows.label(QStringLiteral("optionRows[%1]").arg(k),
                                   {d.rowLeft - d.optionLeft, top, d.rowWidth, kRowHeight}, text);
        optionRows[i]->setToolTip(QStringLiteral("单击或按 %1 键（或 %2 键）选择此项").arg(kLetters[k]).arg(k + 1));
        // The rows are the learner's target; the keys answer without the focus on them.
        optionButtons[i]->setFocusPolicy(Qt::NoFocus);
        optionBoxes[i]->setFocusPolicy(Qt::NoFocus);
        optionGroup_->addButton(optionButtons[i], k);
    }
    optionArea->setWidget(optionPanel);
    explanationArea = ui.textScrollArea(QStringLiteral("explanationArea"), d.explanation);
    explanationLabel = ui.label(QStringLiteral("explanationLabel"), d.explanation, text);
    for (Label* l : {questionLabel, explanationLabel}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
    }
    for (Label* row : optionRows)
        row->setTextFormat(Qt::PlainText);
    questionArea->setWidget(questionLabel);
    explanationArea->setWidget(explanationLabel);
    materialFrame = ui.label(QStringLiteral("materialFrame"), d.frame, text);
    materialArea = ui.textScrollArea(QStringLiteral("materialArea"), d.question);
    materialLabel = ui.label(QStringLiteral("materialLabel"), d.question, text);
    materialLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    materialLabel->setTextFormat(Qt::PlainText);
    materialArea->setWidget(materialLabel);
    materialFrame->stackUnder(materialArea);
    materialFrame->hide();
    materialArea->hide();

    for (QWidget* w : std::initializer_list<QWidget*>{questionFrame, questionArea, optionArea, explanationArea,
                                                      materialFrame, materialArea})
        canvas_.add(w);
    canvas_.governTexts({questionLabel, explanationLabel, materialLabel, optionRows[0], optionRows[1], optionRows[2],
                         optionRows[3], optionRows[4]});
    connect(&canvas_, &BoardCanvas::relaidOut, this, &QuestionView::relayOut);
}

void QuestionView::relayOut() {
    if (showsCase())
        layOutCase();
    layOutOptions();
}

void QuestionView::showCase(const CaseText& text, double top) {
    materialLabel->setText(breakableText(text.material));
    questionLabel->setText(breakableText(text.ask));
    caseTop_ = top;
    materialFrame->show();
    materialArea->show();
    materialArea->verticalScrollBar()->setValue(0);
    layOutCase();
}

void QuestionView::leaveCase() {
    caseTop_ = -1;
    materialFrame->hide();
    materialArea->hide();
    const double ux = canvas_.unitsPerTwipX(), uy = canvas_.unitsPerTwipY();
    const auto designed = [&](const TwipRect& r) {
        return QRectF(r.left * ux, r.top * uy, r.width * ux, r.height * uy);
    };
    canvas_.place(questionFrame, designed(design_.frame));
    canvas_.place(questionArea, designed(design_.question));
    placeOptionsAsDesigned();
}

// As the computer-based exam lays a case out: the material on the left in a
// pane of its own that scrolls when it is long, and the sub-question's ask
// with its options on the right, the ask as tall as its text and the options
// from below it to their designed bottom. The material takes half the width,
// or less (down to a third) when the ask and the options need the room to
// show whole at the present text size.
void QuestionView::layOutCase() {
    const double ux = canvas_.unitsPerTwipX(), uy = canvas_.unitsPerTwipY();
    const double pxPerUnit = std::max(canvas_.scaleY(), 1e-6);
    const double pad = kCasePad * uy, gap = kCaseGap * uy, across = kCaseGap * ux;
    const double bottom = design_.optionBottom * uy - gap;
    const double frameX = design_.frame.left * ux, frameW = design_.frame.width * ux;
    const double inset = (design_.question.left - design_.frame.left) * ux;
    const double line = questionLabel->fontMetrics().lineSpacing() / pxPerUnit;
    struct Columns {
        double materialW, askX, askW, ask, optionTop, optionLeft;
    };
    auto columnsFor = [&](double share) {
        Columns c{};
        c.materialW = frameW * share;
        c.askX = frameX + c.materialW + across;
        c.askW = frameW - c.materialW - across;
        // A pixel or two less than the place: the area's rounding may give its text that much less.
        const int askTextWidth = std::max(1, rounded((c.askW - 2 * inset) * canvas_.scaleX()) - 2);
        c.ask = std::max(line, questionLabel->heightForWidth(askTextWidth) / pxPerUnit + 1);
        c.optionTop = caseTop_ + c.ask + 2 * pad + gap;
        c.optionLeft = c.askX + (design_.optionLeft - design_.frame.left) * ux;
        return c;
    };
    auto fits = [&](const Columns& c) {
        const int width = std::max(1, rounded((c.askX + c.askW - c.optionLeft) * canvas_.scaleX()));
        const double room = (design_.optionBottom * uy - c.optionTop) * canvas_.scaleY();
        return layOutRows(width) <= room;
    };
    Columns c = columnsFor(kCaseMaterialShare);
    for (double share = kCaseMaterialShare - 0.05; !fits(c) && share >= kCaseMaterialLeast - 1e-9; share -= 0.05)
        c = columnsFor(share);
    if (!fits(c)) {
        // Options too tall even so (journal entries of several lines each): the
        // ask goes below the material on the left, the options take the whole
        // right column.
        auto fitsBeside = [&](Columns& cols) {
            cols.optionTop = caseTop_;
            return fits(cols);
        };
        c = columnsFor(kCaseMaterialShare);
        for (double share = kCaseMaterialShare - 0.05; !fitsBeside(c) && share >= kCaseMaterialLeast - 1e-9;
             share -= 0.05)
            c = columnsFor(share);
        const int askTextWidth = std::max(1, rounded((c.materialW - 2 * inset) * canvas_.scaleX()) - 2);
        const double ask = std::max(line, questionLabel->heightForWidth(askTextWidth) / pxPerUnit + 1);
        const double askTop = bottom - ask - 2 * pad;
        const double materialH = std::max(line + 2 * pad, askTop - gap - caseTop_);
        canvas_.place(materialFrame, {frameX, caseTop_, c.materialW, materialH});
        canvas_.place(materialArea, {frameX + inset, caseTop_ + pad, c.materialW - 2 * inset, materialH - 2 * pad});
        canvas_.place(questionFrame, {frameX, askTop, c.materialW, ask + 2 * pad});
        canvas_.place(questionArea, {frameX + inset, askTop + pad, c.materialW - 2 * inset, ask});
        canvas_.place(optionArea,
                      {c.optionLeft, caseTop_, c.askX + c.askW - c.optionLeft, design_.optionBottom * uy - caseTop_});
        return;
    }
    canvas_.place(materialFrame, {frameX, caseTop_, c.materialW, bottom - caseTop_});
    canvas_.place(materialArea, {frameX + inset, caseTop_ + pad, c.materialW - 2 * inset, bottom - caseTop_ - 2 * pad});
    canvas_.place(questionFrame, {c.askX, caseTop_, c.askW, c.ask + 2 * pad});
    canvas_.place(questionArea, {c.askX + inset, caseTop_ + pad, c.askW - 2 * inset, c.ask});
    canvas_.place(optionArea,
                  {c.optionLeft, c.optionTop, c.askX + c.askW - c.optionLeft, design_.optionBottom * uy - c.optionTop});
}

// The option area where the design puts it, for a question that is not a case.
void QuestionView::placeOptionsAsDesigned() {
    const double ux = canvas_.unitsPerTwipX(), uy = canvas_.unitsPerTwipY();
    const QuestionViewDesign& d = design_;
    canvas_.place(optionArea, {d.optionLeft * ux, d.optionTops[0] * uy, (d.rowLeft + d.rowWidth - d.optionLeft) * ux,
                               (d.optionBottom - d.optionTops[0]) * uy});
}

void QuestionView::setQuestionText(const QString& text) { questionLabel->setText(breakableText(text)); }

void QuestionView::setExplanation(const QString& text) { explanationLabel->setText(breakableText(text)); }

void QuestionView::showOptions(AnswerStyle style, const QStringList& captions) {
    clearChoices();
    const bool ticks = style == AnswerStyle::Ticks;
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<size_t>(k);
        const bool shown = k < captions.size();
        optionRows[i]->setText(shown ? breakableText(captions[k]) : QString());
        optionRows[i]->setVisible(shown);
        optionButtons[i]->setVisible(shown && !ticks);
        optionBoxes[i]->setVisible(shown && ticks);
        setRowColour(k, RowColour::Plain);
    }
    // A case's columns depend on its options too.
    relayOut();
}

void QuestionView::hideOptions() { showOptions(AnswerStyle::OneOption, {}); }

void QuestionView::clearChoices() {
    optionGroup_->setExclusive(false);
    for (int k = 0; k < 5; ++k) {
        optionButtons[static_cast<size_t>(k)]->setChecked(false);
        optionBoxes[static_cast<size_t>(k)]->setChecked(false);
    }
    optionGroup_->setExclusive(true);
}

QString QuestionView::chosenCode(AnswerStyle style) const {
    QString code;
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<size_t>(k);
        const bool chosen = style == AnswerStyle::Ticks ? optionBoxes[i]->isChecked() : optionButtons[i]->isChecked();
        if (chosen)
            code += QString::number(k + 1);
    }
    return code;
}

void QuestionView::setRowColour(int k, RowColour colour) {
    rowColours_[static_cast<size_t>(k)] = colour;
    if (!colours_)
        return;
    const SessionState& s = *colours_;
    qint32 c = s.colours.TBcolor;
    switch (colour) {
    case RowColour::Plain:
        c = s.colours.TBcolor;
        break;
    case RowColour::Ticked:
        c = s.colours.YXcolor;
        break;
    case RowColour::Right:
        c = s.colours.DDcolor;
        break;
    case RowColour::Wrong:
        c = s.colours.DCcolor;
        break;
    }
    // A row shown again in the colour it has keeps its palette untouched.
    const auto i = static_cast<size_t>(k);
    if (rowBacks_[i] == static_cast<quint32>(c))
        return;
    rowBacks_[i] = static_cast<quint32>(c);
    setBackColour(optionRows[i], static_cast<quint32>(c));
}

void QuestionView::applyColours(const SessionState& s) {
    colours_ = &s;
    for (QWidget* w : std::initializer_list<QWidget*>{questionLabel, questionFrame, materialLabel, materialFrame})
        setBackColour(w, static_cast<quint32>(s.colours.TMcolor));
    setTextColour(questionLabel, static_cast<quint32>(s.colours.ColorTz));
    setTextColour(materialLabel, static_cast<quint32>(s.colours.ColorTz));
    setTextColour(explanationLabel, static_cast<quint32>(s.colours.ColorJz));
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<size_t>(k);
        setBackColour(optionBoxes[i], static_cast<quint32>(s.colours.FMcolor));
        setBackColour(optionButtons[i], static_cast<quint32>(s.colours.FMcolor));
        setTextColour(optionRows[i], static_cast<quint32>(s.colours.ColorXz));
        rowBacks_[i] = -1;
        setRowColour(k, rowColours_[i]);
    }
}

double QuestionView::designedOptionTop() const { return design_.optionTops[0] * canvas_.unitsPerTwipY(); }

void QuestionView::setOptionTop(double canvasTop) {
    QRectF r = canvas_.placeOf(optionArea);
    r.setTop(canvasTop);
    r.setBottom(design_.optionBottom * canvas_.unitsPerTwipY());
    // The rows are laid out when the question's options are shown.
    canvas_.place(optionArea, r);
}

void QuestionView::layOutOptions() {
    const int full = optionArea->width();
    if (layOutRows(full) > optionArea->height())
        layOutRows(full - optionArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// Each row at least at its designed place and height, lower and taller when
// the row above or its own text needs it. Returns the height of the rows.
int QuestionView::layOutRows(int width) {
    const double sx = canvas_.scaleX();
    const double sy = canvas_.scaleY() * canvas_.unitsPerTwipY();
    // Rounded on the board, as the controls around it are, so that rows line up
    // with them; a case's rows keep their designed distance from the buttons.
    const int rowLeft = showsCase() ? rounded((design_.rowLeft - design_.optionLeft) * canvas_.unitsPerTwipX() * sx)
                                    : rounded(design_.rowLeft * canvas_.unitsPerTwipX() * sx) - optionArea->x();
    const int rowWidth = std::max(1, width - rowLeft);
    const int minHeight = rounded(kRowHeight * sy);
    const int gap = rounded((design_.optionTops[1] - design_.optionTops[0] - kRowHeight) * sy);
    const QSize button(rounded(kButtonSide * sx), rounded(kButtonSide * sy));
    int bottom = 0;
    bool first = true;
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<size_t>(k);
        Label* row = optionRows[i];
        if (row->isHidden())
            continue;
        const int designed = rounded((design_.optionTops[i] - design_.optionTops[0]) * sy);
        const int top = first ? designed : std::max(designed, bottom + gap);
        const int textHeight = textHeightOf(k, rowWidth);
        const int height = std::max(minHeight, textHeight);
        row->setGeometry(rowLeft, top, rowWidth, height);
        // The button stands beside the first line of the text.
        const int line = row->fontMetrics().lineSpacing();
        const int firstLine = top + (height - std::max(textHeight, line)) / 2 + line / 2;
        const QRect place(QPoint(0, std::max(top, firstLine - button.height() / 2)), button);
        optionButtons[i]->setGeometry(place);
        optionBoxes[i]->setGeometry(place);
        bottom = top + height;
        first = false;
    }
    optionPanel->resize(width, bottom);
    return bottom;
}

// The height a row's text needs at a width. Most options fit one line, which
// is told without laying the text out; a row keeps its figure until its text,
// width or font changes, so a relayout or a question shown again measures nothing.
int QuestionView::textHeightOf(int k, int width) {
    const Label* row = optionRows[static_cast<size_t>(k)];
    RowFit& fit = rowFits_[static_cast<size_t>(k)];
    const QString text = row->text();
    const QFont& font = row->font();
    if (fit.width == width && fit.text == text && fit.font == font)
        return fit.height;
    const QFontMetrics fm(font);
    const bool oneLine = !text.contains(u'\n') && fm.horizontalAdvance(text) < width;
    fit = {text, width, font, oneLine ? fm.height() : row->heightForWidth(width)};
    return fit.height;
}

namespace {

class AnswerKeyFilter final : public QObject {
public:
    AnswerKeyFilter(QWidget* board, AnswerKeys keys) : QObject(board), board_(board), keys_(std::move(keys)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (qobject_cast<QLineEdit*>(watched)) {
            // Enter sets the value typed into a text box and gives the keys back to the board.
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            board_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // A key a text box passed on is the box's, not an answer.
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            return false;
        return answer(key);
    }

private:
    static bool run(const std::function<void()>& action) {
        if (!action)
            return false;
        action();
        return true;
    }
    bool answer(const QKeyEvent* event) const {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_E) {
            keys_.choose(key - Qt::Key_A);
            return true;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_5) {
            keys_.choose(key - Qt::Key_1);
            return true;
        }
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return run(keys_.confirm);
        case Qt::Key_Left:
            return run(keys_.previous);
        case Qt::Key_Right:
            return run(keys_.next);
        case Qt::Key_Home:
            return run(keys_.first);
        case Qt::Key_End:
            return run(keys_.last);
        default:
            return false;
        }
    }
    QWidget* board_;
    AnswerKeys keys_;
};

} // namespace

void installAnswerKeys(QWidget* board, AnswerKeys keys) {
    auto* filter = new AnswerKeyFilter(board, std::move(keys));
    // Keys the board's labels and panels pass on reach the board; buttons and
    // tick boxes would take the arrows and the space bar to move the focus,
    // so the board answers on them first.
    board->installEventFilter(filter);
    for (QAbstractButton* b : board->findChildren<QAbstractButton*>())
        b->installEventFilter(filter);
    // A scroll area takes the arrows to scroll when a control inside it (a
    // number of the exam board's answer sheet, clicked) passes them on; the
    // board answers them first there too, so ← and → keep turning pages.
    for (QScrollArea* area : board->findChildren<QScrollArea*>())
        area->installEventFilter(filter);
    // A click on the board takes the focus from a text box.
    board->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* edit : board->findChildren<QLineEdit*>())
        edit->installEventFilter(filter);
}

} // namespace quillon
