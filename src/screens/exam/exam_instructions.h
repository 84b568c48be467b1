#pragma once

#include "core/case_supply.h"
#include "core/question_types.h"
#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

#include <array>
#include <optional>

class QPushButton;

namespace quillon {

// The candidate instructions before a mock exam: subject, time and make-up of the paper.
class ExamInstructions : public QWidget {
    Q_OBJECT
public:
    explicit ExamInstructions(AppContext& ctx);

    void changeSettings();
    void startExam();

protected:
    // Closed from the title bar: back to the chapter picker.
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void showCases(int wantedIndefinite);
    Label* titleLabel;
    Label* subjectHeading;
    Label* subjectLabel;
    Label* timeHeading;
    Label* timeLabel;
    Label* contentHeading;
    // One line per type: single, multiple, judge, indefinite, case.
    std::array<Label*, kTypeCount> typeLines{};
    Label* totalLine;
    Label* penaltyLine;
    Label* partialLine; // "少选得相应分值" with the value per right option
    Label* caseLine;    // the cases drawn and the cases the bank offers
    // The indefinite questions of the chosen bank by case; none when the bank store is not open.
    std::optional<CaseSupply> supply_;
    Label* noticeHeading;
    Label* noticeLabel;
    QPushButton* changeSettingsButton;
    QPushButton* startButton;

    AppContext& ctx_;
};

} // namespace quillon
