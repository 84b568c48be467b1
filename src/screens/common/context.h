// What every screen is given: the session record, the system services and the
// way to open the other screens.
#pragma once

#include "core/session.h"
#include "platform/platform.h"

class QCloseEvent;
class QWidget;

namespace quillon {

// Every window of the program.
enum class Screen {
    SplashScreen,
    MainBoard,
    BankChoice,
    ScoreHistory,
    ChapterPicker,
    PaperPicker,
    ExamInstructions,
    ExamSettings,
    PracticeBoard,        // the wide practice board, with picture pane (indefinite and case questions)
    CompactPracticeBoard, // the practice board for single, multiple and judge questions only
    ExamBoard,
    ResultSheet,
    ColourScheme,
    QuestionEditor,
    StudyStats,
};

class Navigator {
public:
    virtual ~Navigator() = default;
    // Creates and shows a screen (as a window of `owner` when given) and returns it;
    // nullptr when the program has no such screen yet. Throws StoreError when the
    // screen cannot load its data.
    virtual QWidget* show(Screen screen, QWidget* owner = nullptr) = 0;
};

// A practice board that the colour screen and the question editor hide and
// come back to. Those screens are shown with the board as `owner` (they keep
// it by pointer and do not become its children) and call these on return.
class ReturningBoard {
public:
    virtual ~ReturningBoard() = default;
    // Redraws the board in the colours now held in the session record.
    virtual void applyColours() = 0;
    // Shows the current row of `sessionRs` again, as after navigation.
    virtual void showCurrentQuestion() = 0;
};

struct AppContext {
    SessionState& state;
    Platform& platform;
    Navigator& navigator;
};

// Shows a screen; a failure to load is reported in a message box titled with
// the studio title, and nullptr is returned.
QWidget* showOrReport(AppContext& ctx, Screen screen, QWidget* owner = nullptr);

// For a screen closed from its title bar: opens `back`, where the learner came
// from, instead of letting the program end with its last window. When `back`
// cannot open, the failure is reported and the screen stays. Closes asked for
// by the program itself pass unchanged.
void returnOnTitleBarClose(AppContext& ctx, QCloseEvent* event, Screen back);

// A window with a title bar only: fixed size, no window menu, no minimise or maximise box.
void setFixedTitleOnlyWindow(QWidget* window);

} // namespace quillon
