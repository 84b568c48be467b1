#include "navigator.h"

#include "core/startup.h"
#include "core/store.h"
#include "platform/form.h"
#include "screens/boards/compact_practice_board.h"
#include "screens/boards/practice_board.h"
#include "screens/custom/colour_scheme.h"
#include "screens/custom/question_editor.h"
#include "screens/exam/exam_board.h"
#include "screens/exam/exam_instructions.h"
#include "screens/exam/exam_settings.h"
#include "screens/exam/result_sheet.h"
#include "screens/exam/score_history.h"
#include "screens/exam/study_stats_window.h"
#include "screens/selection/chapter_picker.h"
#include "screens/selection/paper_picker.h"
#include "screens/startup/bank_choice.h"
#include "screens/startup/main_board.h"
#include "screens/startup/splash_screen.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace quillon {

ScreenNavigator::ScreenNavigator(SessionState& state, Platform& platform) : ctx_{state, platform, *this} {}

QWidget* ScreenNavigator::show(Screen screen, QWidget* owner) {
    if (screen == Screen::MainBoard && !startupLoaded_) {
        // The program cannot work without its settings: say why and end.
        try {
            LoadStartupSettings(ctx_.state);
        } catch (const StoreError& e) {
            ctx_.platform.messages.show(owner, QStringLiteral("Quillon"), e.message(), MessageButtons::Ok,
                                        MessageIcon::Stop);
            ctx_.platform.process.exit(1);
            return nullptr;
        }
        startupLoaded_ = true;
    }
    QWidget* widget = create(screen, owner);
    if (!widget)
        return nullptr;
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->show();
    // A double-click on the button that opened it must not press a control of the new window.
    ignoreEarlyClicks(widget, ctx_.platform.clock, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return widget;
}

QWidget* ScreenNavigator::create(Screen screen, QWidget* owner) {
    switch (screen) {
    case Screen::SplashScreen:
        return new SplashScreen(ctx_);
    case Screen::MainBoard:
        return new MainBoard(ctx_);
    case Screen::BankChoice:
        return new BankChoice(ctx_);
    case Screen::ScoreHistory:
        return new ScoreHistory(ctx_, owner);
    case Screen::StudyStats:
        return new StudyStatsWindow(ctx_, owner);
    case Screen::ColourScheme:
        return new ColourScheme(ctx_, owner);
    case Screen::QuestionEditor:
        return new QuestionEditor(ctx_, owner);
    case Screen::PracticeBoard:
        return new PracticeBoard(ctx_);
    case Screen::CompactPracticeBoard:
        return new CompactPracticeBoard(ctx_);
    case Screen::ExamBoard:
        return new ExamBoard(ctx_);
    case Screen::ResultSheet:
        return new ResultSheet(ctx_, owner);
    case Screen::ExamInstructions:
        return new ExamInstructions(ctx_);
    case Screen::ExamSettings:
        return new ExamSettings(ctx_);
    case Screen::ChapterPicker:
        return new ChapterPicker(ctx_);
    case Screen::PaperPicker:
        return new PaperPicker(ctx_);
    }
    return nullptr;
}

} // namespace quillon
