#pragma once

#include "core/case_supply.h"
#include "core/question_types.h"
#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

#include <array>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace quillon {

// A ready-made exam structure that the settings screen can fill in.
struct ExamPreset {
    int examMinutes;
    int submitAfterMinutes;
    std::array<int, kTypeCount> counts;    // single, multiple, judge, indefinite, case
    std::array<double, kTypeCount> points; // per right answer, same order
    int penaltyOption;                     // index into the penalty options: 0 分, 1 分, 0.5 分
    double partialCredit;                  // per right option of an incomplete multiple or indefinite answer
    int warnMinutes;                       // minutes left when the exam board warns; 0: no warning
    const char* message;
};

// The structures of the exams in force for 会计实务 and 经济法基础.
extern const ExamPreset kPracticalPreset;
extern const ExamPreset kLawPreset;

// The mock-exam settings: time, questions and points per type, judge penalty.
class ExamSettings : public QWidget {
    Q_OBJECT
public:
    explicit ExamSettings(AppContext& ctx);

    // The judge penalty chosen, and the question and point totals of the boxes as they stand.
    double pendingPenalty() const { return pendingPenalty_; }
    int totalCount() const { return totalCount_; }
    double totalPoints() const { return totalPoints_; }

    void refreshExamTotals();
    void choosePenalty(int option);
    void applyPreset(const ExamPreset& preset);
    void save();
    void goBack();

    // The leading decimal number of a box's text; 0 when there is none.
    static double boxValue(const QLineEdit* box);

protected:
    // Closed from the title bar: back to the instructions, as 返回 does.
    void closeEvent(QCloseEvent* event) override;

private:
    Label* hintLabel;
    QGroupBox* timeFrame;
    Label* timeLabel;
    TextBox* examMinutesBox;
    TextBox* submitAfterBox;
    Label* warnLabel;        // "剩余      分钟时提醒（0 为不提醒）"
    TextBox* warnMinutesBox; // minutes left when the exam board warns
    QGroupBox* typeFrame;
    // One row per type: single, multiple, judge, indefinite, case.
    std::array<Label*, kTypeCount> rowLabels{};
    std::array<TextBox*, kTypeCount> countBoxes{};
    std::array<TextBox*, kTypeCount> pointsBoxes{};
    Label* penaltyLabel;
    std::array<QRadioButton*, 3> penaltyOptions{}; // "0分", "1分", "0.5分"
    Label* partialLabel;                           // "少选每个正确选项得分"
    TextBox* partialCreditBox;                     // points per right option of an incomplete answer
    Label* partialUnitLabel;
    Label* totalLabel;
    Label* caseLabel; // the cases the bank offers a mock exam
    QPushButton* practicalDefaultsButton;
    QPushButton* lawDefaultsButton;
    QPushButton* saveButton;
    QPushButton* backButton;

    // What the screen holds while it is open.
    double pendingPenalty_ = 0.5;
    int totalCount_ = 0;
    double totalPoints_ = 0;
    // The indefinite questions of the chosen bank by case; none when the bank store is not open.
    std::optional<CaseSupply> supply_;

    void connectControls();
    void load();
    void showCaseSupply();
    QString refusalOfBoxes() const;
    QString refusalOfCases() const;
    void countChanged(int type);
    void acceptPoints(TextBox* box);
    void setCount(int type, int count);
    AppContext& ctx_;
};

} // namespace quillon
