#include "splash_screen.h"

#include "core/startup.h"
#include "screens/common/pictures.h"

#include <QTimer>

namespace quillon {

SplashScreen::SplashScreen(AppContext& ctx) : ctx_(ctx) {
    setWindowTitle(QStringLiteral("登录"));
    // No border and not in the task bar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    FormBuilder ui(this);
    ui.setClientSize(7125, 5910);
    ui.setBackground(pictures::splashBackground(size()));
    titlePicture = ui.picture(QStringLiteral("titlePicture"), {1080, 1680, 5055, 1530},
                              pictures::splashTitle(TwipRect{0, 0, 5055, 1530}.pixels().size()));
    enterPicture = ui.picture(QStringLiteral("enterPicture"), {2835, 3960, 1440, 720},
                              pictures::enterButton(TwipRect{0, 0, 1440, 720}.pixels().size()));
    enterPicture->setCursor(pictures::linkCursor());
    closeTimer = ui.timer(QStringLiteral("closeTimer"), 5000);
    centreOnScreen(this);

    ctx_.state.motto = QString::fromUtf8(kMotto);
    connect(closeTimer, &QTimer::timeout, this, &SplashScreen::timeUp);
    connect(enterPicture, &Label::clicked, this, &SplashScreen::enter);
}

void SplashScreen::timeUp() { continueToMainBoard(); }
void SplashScreen::enter() { continueToMainBoard(); }

// Whichever comes first, the timer or the click, continues; the other does nothing.
void SplashScreen::continueToMainBoard() {
    if (continued_)
        return;
    continued_ = true;
    closeTimer->stop();
    showOrReport(ctx_, Screen::MainBoard);
    close();
}

} // namespace quillon
