// What the wide and the compact practice board share: every control but the
// picture pane, the views of the question types, answer checking with the
// history counters and the first-correct rate, the countdowns, navigation,
// redo passes and the end of a practice.
#pragma once

#include "core/practice_session.h"
#include "platform/form.h"
#include "screens/boards/board_canvas.h"
#include "screens/common/context.h"
#include "screens/common/question_view.h"

#include <QStringList>

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;

namespace quillon {

// Where one practice board puts its shared controls, in twips at its designed size.
struct PracticeBoardDesign {
    QSizeF canvas;     // canvas units
    QSize clientTwips; // designed client area
    TwipRect header, rate, clock, mark, rightMark, wrongMark;
    QuestionViewDesign view;
    TwipRect pageTurnBox, pageTurnSeconds, autoConfirmBox, autoConfirmSeconds;
    TwipRect previous, next, confirm, handIn;
    TwipRect bold, textSize, sound, colourLink, editorLink, calculator;
    double ratePoints;
    QString soundCaption, colourCaption, editorCaption;
    QStringList textSizes;
};

class PracticeBoardBase : public QWidget, public ReturningBoard {
    Q_OBJECT
public:
    ~PracticeBoardBase() override;

    // Seconds since the practice began (carried over into redo passes).
    qint64 elapsedSeconds() const { return elapsedSeconds_; }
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
    // Puts the current row's text ("12、…") into the view; the wide board parts a case.
    virtual void showQuestionText(const QString& text) { view->setQuestionText(text); }
    // Header, view, marks and the confirm button for the current row (the
    // boards' common part of showing a question).
    void drawView();
    // The row's type; 0 when there is no current row.
    int currentType() const { return practice_.currentType(); }
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Answer keys on every control; called by each board once its controls are declared.
    void installKeys();
    // The √ and × small in the header row at `caseHeaderTop` (canvas units)
    // for a case, else at their designed place and size.
    void placeAnswerMarks(std::optional<double> caseHeaderTop);

    AppContext& ctx_;
    PracticeSession practice_;
    // The controls both boards place themselves.
    Label* headerLabel;
    Label* rateLabel;
    Label* clockLabel;
    QCheckBox* markBox;
    BoardCanvas* canvas;
    QuestionView* view;

private:
    using RowColour = QuestionView::RowColour;
    void buildControls(const PracticeBoardDesign& d);
    void buildCountdowns(FormBuilder& ui, const PracticeBoardDesign& d, const Look& small);
    void connectControls();
    AnswerStyle currentStyle() const;
    void showGivenAnswer(AnswerStyle style);
    void showMarks(const QString& given);
    void takeAnswer(const QString& code, bool soundAlways);
    void reportUnstored(const PracticeSession::Mark& mark);
    void updateRate();
    bool hasRow() const { return practice_.hasRow(); }
    void playSound(bool right);
    void startPageTurn();
    void startAutoConfirm();
    int lengthOf(QComboBox* box, int& lastValid) const;
    void endOfList();
    void finishNow();
    // Asks as 交卷 does; true when the practice may end.
    bool confirmHandIn();
    void redo();
    void continueFrom(const PracticeBoardBase& old);
    void reportStoreError();
    void openLinkedScreen(Screen screen);
    // True while one of the program's boxes waits for the learner: a countdown does not act then.
    bool boxOpen() const { return ctx_.platform.messages.anyOpen(); }

    Label* rightMark;
    Label* wrongMark;
    std::array<TwipRect, 2> designedMarks_{};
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
    QTimer* clockTimer;
    QTimer* pageTurnTimer;
    QTimer* autoConfirmTimer;

    qint64 elapsedSeconds_ = 0;
    bool wide_;
    bool finishing_ = false;
    bool finished_ = false;
    bool storeErrorShown_ = false;
    int practiceRate_ = 0;
    int pageTurnMs_ = 1000;
    int autoConfirmMs_ = 3000;
};

} // namespace quillon
