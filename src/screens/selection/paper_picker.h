#pragma once

#include "screens/selection/question_picker.h"

class QPushButton;

namespace quillon {

// The paper picker: narrows a paper bank by paper, question type and history,
// and starts a practice of the chosen questions or a timed exam over one paper.
class PaperPicker : public QuestionPicker {
    Q_OBJECT
public:
    explicit PaperPicker(AppContext& ctx);

    QPushButton* paperExamButton;
    QPushButton* practiceButton;
    Label* mottoLabel;

    // The exam over every question of the chosen paper.
    void paperExam();
    void practice();
};

// Opens every row of paper `paper`, by type and id, as an exam session with its
// answer key and asks for the exam board; `questionCount` and `plannedCount`
// become the number of rows. The rows' flags are neither read nor changed.
// Returns the board (nullptr when the navigator has none); throws StoreError.
QWidget* StartPaperExam(AppContext& ctx, int paper);

} // namespace quillon
