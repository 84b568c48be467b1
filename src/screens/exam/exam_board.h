#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;

namespace quillon {

class AnswerSheet;
class BoardCanvas;
class PicturePane;
class QuestionView;
class Recordset;

// The timed exam board: free navigation without feedback, marks, page turning
// by itself, a countdown and the hand-in that opens the result sheet.
class ExamBoard : public QWidget, public ReturningBoard {
    Q_OBJECT
public:
    // Starts the countdown and shows the current row of `sessionRs`.
    explicit ExamBoard(AppContext& ctx);

    // Shows the current row of `sessionRs`, with its picture.
    void showQuestion();
    // The same without reloading the picture (显答案).
    void showAnswers();
    // Stores the on-screen choice of the current question into `givenAnswers`.
    void recordAnswer();
    // 交卷: with questions unanswered at the first hand-in, asks first; No
    // goes to the first unanswered question instead.
    void askToHandIn();
    // 交卷, time-up, or closing the board before the first hand-in (once the
    // learner said yes): scores the first time only, hides the board and
    // shows the result sheet.
    void handIn();

    // Countdown, once a second.
    void tick();
    // Page turning by itself: fires once and goes on to the next question.
    void turnPage();

    void first();
    void previous();
    void next();
    void last();

    // A click on option row k (0 = A).
    void chooseOption(int k);
    void optionSelected(int k);
    void optionTicked(int k, bool ticked);
    void markChanged(bool marked);
    void showAnswersChanged(bool shown);
    void startCalculator();

    // Closes the board at the end of the exam, without handing in.
    void finish();

    // ReturningBoard
    void applyColours() override;
    void showCurrentQuestion() override { showQuestion(); }

    // Seconds left of the exam.
    int remainingSeconds() const { return remainingSeconds_; }
    // True once a hand-in has run on this board.
    bool handInPressed() const { return handInPressed_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Placement { Short, Tall, Case };
    void buildControls();
    void connectControls();
    void render(bool withPicture);
    void showChoices(const Recordset& rs, int position);
    void showPicture();
    void applyPlacement(Placement placement);
    void goTo(int position);
    void handInFrom(bool closing);
    // Asks before the first hand-in where it must; true to hand in.
    bool confirmHandIn(bool fromCloseBox);
    void computeTimeUsed();
    void report(const QString& message);
    void loadAnswerSheet();
    void jumpTo(int position);
    // The answer code on screen for the question shown.
    QString shownChoice() const;
    void choiceChanged();
    void warnOfTime();

    PicturePane* picturePane;
    Label* studioLabel;
    Label* headerLabel;
    Label* countdownLabel;
    Label* timeWarningLabel; // "距考试结束还有5分钟" once the warning time is reached
    QCheckBox* markBox;
    QCheckBox* showAnswersBox;
    QCheckBox* autoTurnBox;
    QPushButton* firstButton;
    QPushButton* previousButton;
    QPushButton* nextButton;
    QPushButton* lastButton;
    QPushButton* handInButton;
    QCheckBox* boldBox;
    QComboBox* textSizeBox;
    Label* calculatorPicture;
    AnswerSheet* answerSheet; // in the band below the buttons, where the explanation shows after hand-in
    QTimer* countdownTimer;
    QTimer* pageTurnTimer;

    // Seconds of the whole exam and seconds left; wide enough for any length
    // the settings accept.
    int totalSeconds_ = 0;
    int remainingSeconds_ = 0;
    // True once a hand-in has run on this board.
    bool handInPressed_ = false;
    // True once the countdown reached the warning time (`warnMinutes` left).
    bool timeWarned_ = false;

    AppContext& ctx_;
    BoardCanvas* canvas_;
    QuestionView* view_;
    // The question on screen: its position in the session (0 for none) and
    // its type, which decides how its choice is read.
    int shownPos_ = 0;
    int shownTx_ = 0;
    bool finishing_ = false;
    QPointer<QWidget> sheet_;
};

// Seconds as h:mm:ss with unpadded hours (0:05:07).
QString clockText(int seconds);

} // namespace quillon
