// The question as every answer board shows it: the question text in its
// panel, the option rows with their option buttons or tick boxes, and the
// answer and explanation below. The rows grow with their text and push the
// rows below them down; when they no longer fit, the option area scrolls.
#pragma once

#include "core/question_types.h"
#include "platform/form.h"

#include <QFont>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QScrollArea;

namespace quillon {

class BoardCanvas;
class Recordset;
struct SessionState;

// Where a board puts the question view, in twips at its designed size.
struct QuestionViewDesign {
    TwipRect frame;    // the panel behind the question text
    TwipRect question; // the question text
    int optionLeft;    // left edge of the option buttons and tick boxes
    std::array<int, 5> optionTops;
    int rowLeft; // the option rows
    int rowWidth;
    int optionBottom;     // where the option area ends (the controls start)
    TwipRect explanation; // the answer and explanation
};

// Fills a control with a colour (0x00BBGGRR), tick boxes and option buttons included.
void setBackColour(QWidget* w, quint32 bgr);
// The colour of a control's text.
void setTextColour(QWidget* w, quint32 bgr);

// A text the boards show with a line break allowed anywhere inside a long run
// of letters and digits (a web address, an account number), so that it wraps
// within its place instead of running past the edge.
QString breakableText(const QString& text);

// Where the boards put a case, in canvas units: the header row at the top
// and the material below it, or below the header row's usual place when a
// picture fills the top of the board.
inline constexpr double kCaseHeaderTop = 120;
inline constexpr double kCaseMaterialTop = 540;
inline constexpr double kCaseMaterialBelowPicture = 2700;

// A case question's text parted into the case's material (the same in every
// sub-question of the case) and the sub-question's own ask.
struct CaseText {
    QString material; // empty when the text does not part: it shows whole
    QString ask;
};
// The material runs through the line that starts with "要求" (the case's
// closing instruction, "要求：根据上述资料……"), or else up to the last line that
// starts with a sub-question number "（n）" (the material's own items are
// numbered too, so only the last counts); the rest is the ask. A text with
// neither, or with nothing on one side, does not part. Line breaks are kept.
CaseText splitCaseText(const QString& text);
// The parts of `text`, the decoded question of `row`: split when the row
// belongs to a case (a casekey), whole otherwise.
CaseText caseTextOf(const Recordset& row, const QString& text);

// The option captions of a row as its answer style shows them: "A、…" to
// "D、…" and "E、…" when the row has an E, or the two fixed answers.
QStringList optionCaptions(AnswerStyle style, const Recordset& row);

class QuestionView : public QObject {
    Q_OBJECT
public:
    enum class RowColour { Plain, Ticked, Right, Wrong };

    // Declares the view's controls on `board` and records them on its canvas.
    QuestionView(QWidget* board, BoardCanvas& canvas, const QuestionViewDesign& design);

    Label* questionFrame;
    QScrollArea* questionArea;
    Label* questionLabel; // inside questionArea
    QScrollArea* optionArea;
    QWidget* optionPanel; // inside optionArea
    std::array<QRadioButton*, 5> optionButtons;
    std::array<QCheckBox*, 5> optionBoxes;
    std::array<Label*, 5> optionRows;
    QScrollArea* explanationArea;
    Label* explanationLabel; // inside explanationArea
    // A case's material, in its own pane above the ask; hidden for other questions.
    Label* materialFrame;
    QScrollArea* materialArea;
    Label* materialLabel; // inside materialArea

    void setQuestionText(const QString& text);
    // A case question, side by side from `top` (canvas units) down to the
    // options' bottom: the material in its own pane on the left (long material
    // scrolls there), the ask on the right with the options below it. The view
    // follows resizes and text sizes until leaveCase().
    void showCase(const CaseText& text, double top);
    // Hides the material pane and puts the question panel and the options back at their designed places.
    void leaveCase();
    bool showsCase() const { return caseTop_ >= 0; }
    void setExplanation(const QString& text);
    // Shows the rows of the captions, with option buttons or tick boxes as the
    // style asks, unchosen and plain; the other rows are hidden.
    void showOptions(AnswerStyle style, const QStringList& captions);
    void hideOptions();
    // No option button chosen, no tick box ticked.
    void clearChoices();
    // The option buttons or tick boxes chosen, as an answer code ("13").
    QString chosenCode(AnswerStyle style) const;

    void setRowColour(int k, RowColour colour);
    RowColour rowColour(int k) const { return rowColours_[static_cast<size_t>(k)]; }
    // The session's colours for the texts, the question panel and the rows.
    void applyColours(const SessionState& s);

    // Where the option area begins, in canvas units; the rows follow when the options are next shown.
    void setOptionTop(double canvasTop);
    double designedOptionTop() const;
    // Puts the rows in place for their texts and the present size.
    void layOutOptions();

private:
    // A row's measured text height, kept while its text, width and font stay.
    struct RowFit {
        QString text;
        int width = -1;
        QFont font;
        int height = 0;
    };
    int layOutRows(int width);
    void layOutCase();
    void placeOptionsAsDesigned();
    void relayOut();
    int textHeightOf(int k, int width);

    QWidget* board_;
    BoardCanvas& canvas_;
    QuestionViewDesign design_;
    QButtonGroup* optionGroup_;
    std::array<RowColour, 5> rowColours_{};
    std::array<RowFit, 5> rowFits_{};
    // The background each row was last given; -1 when it must be set again.
    std::array<qint64, 5> rowBacks_{-1, -1, -1, -1, -1};
    const SessionState* colours_ = nullptr;
    double caseTop_ = -1; // where the material pane begins while a case shows
};

// The learner's keys on an answer board: A–E and 1–5 choose an option, Enter
// confirms, ← → move to the previous and next question, Home and End to the
// first and last. A text box keeps the keys it edits with while it has the
// focus; once its value is entered (Enter, or a click elsewhere on the board)
// the focus returns to the board and the keys answer again.
struct AnswerKeys {
    std::function<void(int option)> choose;
    std::function<void()> confirm, previous, next, first, last; // any may be empty
};
void installAnswerKeys(QWidget* board, AnswerKeys keys);

} // namespace quillon
