#include "navigator.h"

#include "core/startup.h"
#include "core/store.h"
#include "screens/boards/compact_practice_board.h"
#include "screens/boards/practice_board.h"
#include "screens/exam/score_history.h"
#include "screens/startup/bank_choice.h"
#include "screens/startup/main_board.h"
#include "screens/startup/splash_screen.h"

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
    case Screen::PracticeBoard:
        return new PracticeBoard(ctx_);
    case Screen::CompactPracticeBoard:
        return new CompactPracticeBoard(ctx_);
    case Screen::ChapterPicker:
    case Screen::PaperPicker:
    case Screen::ExamInstructions:
    case Screen::ExamSettings:
    case Screen::ExamBoard:
    case Screen::ResultSheet:
    case Screen::ColourScheme:
    case Screen::QuestionEditor:
        return nullptr; // not part of the program yet
    }
    return nullptr;
}

} // namespace quillon
