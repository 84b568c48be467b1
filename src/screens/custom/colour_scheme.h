#pragma once

#include "core/board_colours.h"
#include "platform/form.h"
#include "screens/common/context.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace quillon {

// The eleven colours of the answer boards by their part, in the order of
// kBoardColourColumns.
enum class BoardColour {
    UnchosenBack,    // TBcolor: option row neither chosen nor marked
    RightBack,       // DDcolor: option marked right
    WrongBack,       // DCcolor: chosen option marked wrong
    ChosenBack,      // YXcolor: option ticked or selected
    QuestionBack,    // TMcolor: question panel
    Base,            // FMcolor: the board itself
    QuestionText,    // ColorTz
    OptionText,      // ColorXz
    ExplanationText, // ColorJz
    HintText,        // ColorDz: tick-box captions, time and information lines, links
    RateText,        // ColorSz: first-correct rate
};

// The ready-made schemes: dark base and white base.
extern const BoardColours kDarkScheme;
extern const BoardColours kLightScheme;

// The colour scheme screen: a small mock-up of a board whose parts are colour
// samples, two ready-made schemes, saving to the settings row, and the way
// back to the practice board that opened it.
class ColourScheme : public QWidget {
    Q_OBJECT
public:
    // `owner` is the hidden board to return to; it is kept, not made the parent.
    ColourScheme(AppContext& ctx, QWidget* owner);

    // The colours the samples show now.
    const BoardColours& colours() const { return colours_; }

    // Opens the colour chooser for one colour; a cancelled chooser changes nothing.
    void chooseColour(BoardColour role);
    void applyDarkScheme();
    void applyLightScheme();
    // Stores the samples' colours in the settings row and the session record.
    void save();
    // Recolours the board from the session record, shows it and closes.
    void returnToBoard();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Label* hintTextSample;
    Label* rateTextSample;
    Label* questionBackSample;
    Label* questionTextSample;
    Label* unchosenBackSample;
    Label* optionTextSample;
    Label* rightBackSample;
    Label* wrongBackSample;
    Label* chosenBackSample;
    Label* explanationTextSample;
    Label* baseSample;
    QPushButton* darkSchemeButton;
    QPushButton* lightSchemeButton;
    QPushButton* saveButton;
    QPushButton* returnButton;

    void set(BoardColour role, qint32 colour);
    void applyScheme(const BoardColours& scheme);
    AppContext& ctx_;
    QPointer<QWidget> board_;
    BoardColours colours_;
    bool handedBack_ = false;
};

} // namespace quillon
