#include "single_instance.h"

#include "data_location.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>
#include <QWidget>

namespace quillon {

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";

} // namespace

QString raiseChannelName(const QString& dataFolder) {
    const QFileInfo info(dataFolder);
    const QString path =
        info.canonicalFilePath().isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : info.canonicalFilePath();
    return QStringLiteral("quillon-") +
           QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

RaiseListener::RaiseListener(const QString& dataFolder) : server_(std::make_unique<QLocalServer>()) {
    const QString name = raiseChannelName(dataFolder);
    // This run holds the folder's lock, so a socket of that name is a leftover of a crash.
    QLocalServer::removeServer(name);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(name);
    connect(server_.get(), &QLocalServer::newConnection, this, &RaiseListener::answer);
}

RaiseListener::~RaiseListener() = default;

bool RaiseListener::isListening() const { return server_->isListening(); }

void RaiseListener::answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == kRaise) {
                emit raiseRequested();
                socket->write(kRaised);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool askRunningProgramToRaise(const QString& dataFolder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(raiseChannelName(dataFolder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    socket.flush();
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine(64) == kRaised;
}

void raiseShownWindows() {
    QWidget* modal = QApplication::activeModalWidget();
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (!w->isVisible() && !w->isMinimized())
            continue;
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || w == modal)
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
    }
    if (modal) {
        modal->raise();
        modal->activateWindow();
    }
}

int handOverToRunningProgram(const DataLocationResult& where, MessageService& messages) {
    if (askRunningProgramToRaise(where.inUse)) {
        QTextStream(stderr) << "quillon: Quillon is already open on " << QDir::toNativeSeparators(where.inUse)
                            << "; its window was brought to the front\n";
        return 0;
    }
    QTextStream(stderr) << "quillon: " << where.error << '\n';
    messages.show(nullptr, QStringLiteral("Quillon"), where.error, MessageButtons::Ok, MessageIcon::Information);
    return 1;
}

std::unique_ptr<RaiseListener> listenForLaterStarts(const QString& dataFolder) {
    auto listener = std::make_unique<RaiseListener>(dataFolder);
    QObject::connect(listener.get(), &RaiseListener::raiseRequested, &raiseShownWindows);
    return listener;
}

} // namespace quillon
