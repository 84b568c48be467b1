#pragma once

#include "screens/boards/practice_board_base.h"
#include "screens/common/question_view.h"

namespace quillon {

class PicturePane;

// The practice board with a picture pane, for sessions with indefinite or case questions.
class PracticeBoard : public PracticeBoardBase {
    Q_OBJECT
public:
    explicit PracticeBoard(AppContext& ctx);

    // Shows the current row of `sessionRs`: header, mark, picture, the layout of its type and its view.
    void ShowWideQuestion();

protected:
    void showQuestion() override { ShowWideQuestion(); }
    void showQuestionText(const QString& text) override;

private:
    PicturePane* picturePane;
    Label* studioLabel;

    void placeQuestionBelowPane();
    void setShortLayout();
    void setTallLayout();
    void setCaseLayout();
    void placeHeaderRow(double top);

    // The current row's case material and ask; no material for other rows.
    CaseText case_;
};

} // namespace quillon
