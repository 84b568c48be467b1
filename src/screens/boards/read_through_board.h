#pragma once

#include "core/practice_session.h"
#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace quillon {

class BoardCanvas;
class QuestionView;

// The read-through board (背题): the chosen questions one by one with the right
// answer marked and the explanation open. Only the learner's marks are written.
class ReadThroughBoard : public QWidget, public ReturningBoard {
    Q_OBJECT
public:
    explicit ReadThroughBoard(AppContext& ctx);

    // Shows the current row of `sessionRs` with its answer and explanation.
    void showQuestion();
    void first();
    void previous();
    void next();
    void last();
    void markQuestion(bool marked);
    // 结束背题: back to the picker the read-through came from.
    void finish();

    // ReturningBoard
    void applyColours() override;
    void showCurrentQuestion() override { showQuestion(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Label* headerLabel;
    Label* positionLabel;
    QCheckBox* markBox;
    BoardCanvas* canvas;
    QuestionView* view;
    QPushButton* firstButton;
    QPushButton* previousButton;
    QPushButton* nextButton;
    QPushButton* lastButton;
    QPushButton* endButton;
    QCheckBox* boldBox;
    QComboBox* textSizeBox;

    void buildControls();
    void goTo(int position);
    void reportStoreError();
    Screen backScreen() const;

    AppContext& ctx_;
    PracticeSession practice_;
    bool storeErrorShown_ = false;
};

} // namespace quillon
