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

    // The exam over every question of the chosen paper.
    void paperExam();
    void practice();

private:
    QPushButton* paperExamButton;
    QPushButton* practiceButton;
    Label* mottoLabel;
};

} // namespace quillon
