#pragma once

#include "screens/selection/question_picker.h"

class QPushButton;

namespace quillon {

// The chapter picker: narrows a chapter bank by chapter, question type and
// history, starts a chapter practice, a chapter test or the mock exam, and
// clears or deletes marked questions.
class ChapterPicker : public QuestionPicker {
    Q_OBJECT
public:
    explicit ChapterPicker(AppContext& ctx);

    void chapterPractice();
    void chapterTest();
    // Opens the instructions of the mock exam over the whole bank.
    void mockExam();
    void clearMarks();
    void deleteMarked();

private:
    QPushButton* mockExamButton;
    QPushButton* chapterTestButton;
    QPushButton* chapterPracticeButton;
    Label* clearMarksLink;
    Label* deleteMarkedLink;
};

} // namespace quillon
