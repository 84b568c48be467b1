// Quillon: starts with the splash screen and runs until the learner quits.
#include "core/session.h"
#include "platform/form.h"
#include "platform/qt_platform.h"
#include "platform/translations.h"
#include "screens/common/pictures.h"
#include "screens/navigator.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    if (!quillon::installToolkitTranslations(app))
        qWarning("Qt's Chinese translations are not installed; its menus and dialogs stay in English.");
    quillon::registerFontSubstitutions();
    QApplication::setWindowIcon(quillon::pictures::appIcon());

    quillon::QtPlatform system;
    quillon::SessionState state;
    state.programFolder = QCoreApplication::applicationDirPath();
    quillon::ScreenNavigator navigator(state, system.platform());
    navigator.show(quillon::Screen::SplashScreen);
    return QApplication::exec();
}
