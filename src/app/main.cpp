// Quillon: starts with the splash screen and runs until the learner quits.
//
// quillon --time-startup opens the main board at once, writes to stderr how
// long the start took when the board first paints, and quits: a timed run of
// the start (finding or copying the stores, reading the settings row).
// quillon --help and --version print and exit without opening a window.
#include "app/data_location.h"
#include "app/single_instance.h"
#include "core/session.h"
#include "platform/form.h"
#include "platform/qt_platform.h"
#include "platform/translations.h"
#include "screens/common/pictures.h"
#include "screens/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// Quits the program after the watched window's first paint has been drawn.
class FirstPaintProbe final : public QObject {
public:
    explicit FirstPaintProbe(const QElapsedTimer& clock) : clock_(clock) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [this] {
                QTextStream(stderr) << "main board shown after " << clock_.elapsed() << " ms\n";
                QApplication::quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
    bool seen_ = false;
};

// --help and --version are answered before the toolkit starts, so that they
// work without a display. Returns the exit status when one of them was asked.
std::optional<int> answerInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            std::fputs("用法: quillon [--time-startup]\n"
                       "Usage: quillon [--time-startup]\n\n"
                       "会计初级职称练习：题库练习、章节测试与全真模拟。\n"
                       "Drill program for the Chinese junior accounting title examination.\n\n"
                       "  --time-startup  打开主界面，输出启动用时后退出 (time the start and quit)\n"
                       "  -h, --help      显示本帮助 (show this help)\n"
                       "  -v, --version   显示版本 (show the version)\n\n"
                       "题库工具 / bank tool: quillon-bank help\n",
                       stdout);
            return 0;
        }
        if (arg == "--version" || arg == "-v") {
            std::fputs("quillon " QUILLON_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = answerInfoOption(argc, argv))
        return *status;
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    if (!quillon::installToolkitTranslations(app))
        qWarning("Qt's Chinese translations are not installed; its menus and dialogs stay in English.");
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quillon.Quillon"));
    quillon::registerFontSubstitutions();
    QApplication::setWindowIcon(quillon::pictures::appIcon());
    const bool timeStartup = QApplication::arguments().contains(QStringLiteral("--time-startup"));

    quillon::QtPlatform system;
    quillon::DesktopFolders folders;
    const quillon::DataLocationResult where = quillon::PrepareDataLocation(
        QCoreApplication::applicationDirPath(), QStringLiteral(QUILLON_SHARE_FROM_BIN), folders);
    if (!where.inUse.isEmpty())
        return quillon::handOverToRunningProgram(where, system.platform().messages);
    if (!where.location) {
        QTextStream(stderr) << "quillon: " << where.error << '\n';
        system.platform().messages.show(nullptr, QStringLiteral("Quillon"), where.error, quillon::MessageButtons::Ok,
                                        quillon::MessageIcon::Stop);
        return 1;
    }
    const auto laterStarts = quillon::listenForLaterStarts(where.location->dataFolder);
    quillon::SessionState state;
    state.programFolder = where.location->programFolder;
    state.dataFolder = where.location->dataFolder;
    quillon::ScreenNavigator navigator(state, system.platform());
    if (!timeStartup) {
        navigator.show(quillon::Screen::SplashScreen);
        return QApplication::exec();
    }
    FirstPaintProbe probe(clock);
    QWidget* board = navigator.show(quillon::Screen::MainBoard);
    if (!board)
        return 1;
    board->installEventFilter(&probe);
    return QApplication::exec();
}
