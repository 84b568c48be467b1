#include "qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTime>
#include <QUrl>

#include <canberra.h>

namespace quillon {

namespace {

class QtMessages final : public MessageService {
public:
    MessageAnswer show(QWidget* parent, const QString& title, const QString& text, MessageButtons buttons,
                       MessageIcon icon) override {
        // On the heap and watched: should its parent window go while the box
        // waits, the box goes with it and is not destroyed a second time.
        QPointer<QMessageBox> guard = new QMessageBox(parent);
        QMessageBox& box = *guard;
        box.setAttribute(Qt::WA_DeleteOnClose, false);
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MessageIcon::None:
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        // Buttons with Chinese captions, whatever the system's language.
        QAbstractButton* ok = nullptr;
        QAbstractButton* cancel = nullptr;
        QAbstractButton* yes = nullptr;
        switch (buttons) {
        case MessageButtons::Ok:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            break;
        case MessageButtons::OkCancel:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
        case MessageButtons::YesNo:
            yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
            cancel = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
            break;
        }
        box.setEscapeButton(cancel ? cancel : ok);
        ++open_;
        box.exec();
        --open_;
        if (!guard) // its window was closed under it: the safe answer
            return buttons == MessageButtons::YesNo      ? MessageAnswer::No
                   : buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel
                                                         : MessageAnswer::Ok;
        const QAbstractButton* clicked = box.clickedButton();
        const MessageAnswer answer = answerOf(buttons, clicked, ok, yes);
        delete guard.data();
        return answer;
    }
    bool anyOpen() const override { return open_ > 0 || QApplication::activeModalWidget() != nullptr; }

private:
    static MessageAnswer answerOf(MessageButtons buttons, const QAbstractButton* clicked, const QAbstractButton* ok,
                                  const QAbstractButton* yes) {
        if (buttons == MessageButtons::YesNo)
            return clicked == yes ? MessageAnswer::Yes : MessageAnswer::No;
        if (buttons == MessageButtons::OkCancel)
            return clicked == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
        return MessageAnswer::Ok;
    }
    int open_ = 0;
};

class DesktopWeb final : public WebService {
public:
    bool open(const QString& address) override {
        if (!isOpenableWebAddress(address))
            return false;
        // QUrl percent-encodes Chinese text and spaces in the address properly.
        return QDesktopServices::openUrl(QUrl::fromUserInput(address.trimmed()));
    }
};

class HostMachine final : public MachineService {
public:
    std::optional<QString> hostName() override {
        const QString name = QSysInfo::machineHostName();
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
};

// Desktop event sounds through libcanberra, which plays them on its own
// thread. Without a sound server or device, or without the file, nothing is
// heard and nothing is reported: a missing sound never stops a practice.
class DesktopSounds final : public SoundService {
public:
    ~DesktopSounds() override {
        if (context_)
            ca_context_destroy(context_);
    }
    void play(const QString& wavFile) override {
        if (!QFileInfo(wavFile).isFile() || !ready())
            return;
        const QByteArray path = QFile::encodeName(wavFile);
        ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, path.constData(), CA_PROP_MEDIA_ROLE, "event", nullptr);
    }

private:
    bool ready() {
        if (tried_)
            return context_ != nullptr;
        tried_ = true;
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return false;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quillon", nullptr);
        if (ca_context_open(context_) != CA_SUCCESS) {
            ca_context_destroy(context_);
            context_ = nullptr;
        }
        return context_ != nullptr;
    }
    ca_context* context_ = nullptr;
    bool tried_ = false;
};

class QtColours final : public ColourService {
public:
    std::optional<quint32> choose(QWidget* parent, quint32 initial, const QString& title) override {
        const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                           static_cast<int>((initial >> 16) & 0xFF));
        const QColor picked = QColorDialog::getColor(start, parent, title);
        if (!picked.isValid())
            return std::nullopt;
        return static_cast<quint32>(picked.red()) | static_cast<quint32>(picked.green()) << 8 |
               static_cast<quint32>(picked.blue()) << 16;
    }
};

class SystemClock final : public ClockService {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

class SystemRandom final : public RandomService {
public:
    void reseed() override { generator_.seed(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay())); }
    double next() override { return generator_.generateDouble(); }

private:
    QRandomGenerator generator_{QRandomGenerator::securelySeeded()};
};

class QtProcess final : public ProcessService {
public:
    void exit(int status) override { QCoreApplication::exit(status); }
};

} // namespace

std::unique_ptr<MessageService> makeQtMessages() { return std::make_unique<QtMessages>(); }

struct QtPlatform::Impl {
    QtMessages messages;
    DesktopWeb web;
    HostMachine machine;
    DesktopSounds sounds;
    QtColours colours;
    SystemClock clock;
    SystemRandom random;
    QtProcess process;
};

QtPlatform::QtPlatform() : impl_(std::make_unique<Impl>()) {
    platform_.reset(new Platform{impl_->messages, impl_->web, impl_->machine, impl_->sounds, impl_->colours,
                                 impl_->clock, impl_->random, impl_->process});
}

QtPlatform::~QtPlatform() = default;

} // namespace quillon
