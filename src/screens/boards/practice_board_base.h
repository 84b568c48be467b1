// What the wide and the compact practice board share: every control but the
// picture pane, the views of the question types, answer checking with the
// history counters and the first-correct rate, the countdowns, navigation,
// redo passes and the end of a practice.
#pragma once

#include "platform/form.h"
#include "screens/boards/board_canvas.h"
#include "screens/common/context.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;

namespace quillon {

class StoreError;

// Where one practice board puts its shared controls, in twips at its designed size.
struct PracticeBoardDesign {
    QSizeF canvas;     // canvas units
    QSize clientTwips; // designed client area
    TwipRect header, rate, clock, mark, frame, question, rightMark, wrongMark;
    int optionLeft;
    std::array<int, 5> optionTops;
    int rowLeft;
    int rowWidth;
    TwipRect pageTurnBox, pageTurnSeconds, autoConfirmBox, autoConfirmSeconds;
    TwipRect previous, next, confirm, handIn;
    TwipRect bold, textSize, sound, colourLink, editorLink, calculator, explanation;
    double ratePoints;
    QString soundCaption, colourCaption, editorCaption;
    QStringList textSizes;
};

// h:mm:ss with unpadded hours (307 seconds give 0:05:07).
QString elapsedTimeText(qint64 seconds);

// The first-correct rate in whole percent, floored (29 of 100 give 28).
int practiceRateOf(int firstRight, int firstTries);

class PracticeBoardBase : public QWidget, public ReturningBoard {
    Q_OBJECT
public:
    ~PracticeBoardBase() override;

    Label* headerLabel;
    Label* rateLabel;
    Label* clockLabel;
    QCheckBox* markBox;
    Label* questionFrame;
    QScrollArea* questionArea;
    Label* questionLabel; // inside questionArea
    Label* rightMark;
    Label* wrongMark;
    std::array<QRadioButton*, 5> optionButtons;
    std::array<QCheckBox*, 5> optionBoxes;
    std::array<Label*, 5> optionRows;
    QCheckBox* pageTurnBox;
    QComboBox* pageTurnSeconds;
    QCheckBox* autoConfirmBox;
    QComboBox* autoConfirmSeconds;
    QPushButton* previousButton;
    QPushButton* nextButton;
    QPushButton* confirmButton;
    QPushButton* handInButton;
    QCheckBox* boldBox;
    QComboBox* textSizeBox;
    QCheckBox* soundBox;
    Label* colourLink;
    Label* editorLink;
    Label* calculatorPicture;
    QScrollArea* explanationArea;
    Label* explanationLabel; // inside explanationArea
    QTimer* clockTimer;
    QTimer* pageTurnTimer;
    QTimer* autoConfirmTimer;
    BoardCanvas* canvas;

    // Seconds since the practice began (carried over into redo passes).
    qint64 elapsedSeconds = 0;
    int practiceRate() const { return practiceRate_; }
    bool finishing() const { return finishing_; }
    // The countdown lengths now in force, in milliseconds.
    int pageTurnMs() const { return pageTurnMs_; }
    int autoConfirmMs() const { return autoConfirmMs_; }

    // ReturningBoard
    void applyColours() override;
    void showCurrentQuestion() override;

    // The learner's actions.
    void chooseOption(int i);   // an option button selected
    void clickOptionRow(int i); // a click on an option row (also the keys A-E and 1-5)
    void clickOptionBox(int i); // a tick box ticked or unticked
    void confirm();             // 确定 and the auto-confirm countdown
    void previous();            // 上一题
    void next();                // 下一题 and the page-turn countdown
    void handIn();              // 交卷
    void markQuestion(bool marked);
    void openColourScheme();
    void openQuestionEditor();
    void startCalculator();
    // The timers.
    void tickClock();
    void pageTurnRunsOut();
    void autoConfirmRunsOut();

    // Saves the score row, closes the session and the bank store and shows the main board.
    void finishPractice();

protected:
    PracticeBoardBase(AppContext& ctx, const PracticeBoardDesign& design, bool wide);
    // Draws the current row of `sessionRs` as this board shows questions.
    virtual void showQuestion() = 0;
    // Header, type word, view and the confirm button for the current row (the
    // boards' common part of showing a question).
    void drawView();
    // The row's type; 0 when there is no current row.
    int currentType() const;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    AppContext& ctx_;

private:
    enum class RowColour { Plain, Ticked, Right, Wrong };
    void setRowColour(int i, RowColour colour);
    void showPracticeSingle();
    void showPracticeMulti();
    void showPracticeTwoWay(const QString& first, const QString& second);
    void commonFirstSteps();
    void showQuestionText();
    void showOptionCaptions(bool boxes);
    void deselectOptions();
    void selectStoredOption(int i);
    void checkChosenOption(int i);
    void countAnswer(bool right);
    void storeRow();
    void updateRate();
    QString explanationText() const;
    bool hasRow() const;
    void playSound(bool right);
    void startPageTurn();
    void startAutoConfirm();
    int lengthOf(QComboBox* box, int& lastValid) const;
    void endOfList();
    void finishNow();
    void redo();
    void continueFrom(const PracticeBoardBase& old);
    void reportStoreError(const StoreError& e);
    void openLinkedScreen(Screen screen);

    bool wide_;
    bool finishing_ = false;
    bool finished_ = false;
    bool storeErrorShown_ = false;
    int practiceRate_ = 0;
    int pageTurnMs_ = 1000;
    int autoConfirmMs_ = 3000;
    std::array<RowColour, 5> rowColours_{};
    QButtonGroup* optionGroup_;
};

} // namespace quillon
