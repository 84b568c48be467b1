#pragma once

#include "platform/form.h"
#include "screens/common/context.h"

#include <QWidget>

class QTimer;

namespace quillon {

// The splash screen shown at start; it gives way to the main board after five seconds or a click.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(AppContext& ctx);

    void timeUp();
    void enter();

private:
    Label* titlePicture;
    Label* enterPicture;
    QTimer* closeTimer;

    void continueToMainBoard();
    AppContext& ctx_;
    bool continued_ = false;
};

} // namespace quillon
