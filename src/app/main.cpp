// Quillon: starts with the splash screen and runs until the learner quits.
#include "core/session.h"
#include "platform/form.h"
#include "platform/qt_platform.h"
#include "screens/common/pictures.h"
#include "screens/navigator.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    quillon::registerFontSubstitutions();
    QApplication::setWindowIcon(quillon::pictures::appIcon());

    quillon::QtPlatform system;
    quillon::SessionState state;
    state.programFolder = QCoreApplication::applicationDirPath();
    quillon::ScreenNavigator navigator(state, system.platform());
    navigator.show(quillon::Screen::SplashScreen);
    return QApplication::exec();
}
