#include "platform.h"

#include <QApplication>
#include <QUrl>

namespace quillon {

QString MachineName(MachineService& machine) {
    const std::optional<QString> name = machine.hostName();
    if (!name || name->isEmpty())
        return QStringLiteral("(未知)");
    return name->left(255);
}

void SoundService::beep() { QApplication::beep(); }

bool isOpenableWebAddress(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace quillon
