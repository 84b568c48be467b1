// Fakes of every system service: they record what the screens asked for and
// answer from a script, so no test opens a real dialog or waits on the clock.
#pragma once

#include "platform/folders.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QStringList>
#include <QStyleHints>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace quillon::test {

struct ShownMessage {
    QString title;
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
};

class FakeMessages final : public MessageService {
public:
    MessageAnswer show(QWidget*, const QString& title, const QString& text, MessageButtons buttons,
                       MessageIcon icon) override {
        shown.append({title, text, buttons, icon});
        if (whileOpen) {
            // What happens while the box waits (a timer running out, say).
            ++open;
            auto act = std::exchange(whileOpen, nullptr);
            act();
            --open;
        }
        if (answers.empty())
            return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool anyOpen() const override { return open > 0; }
    QList<ShownMessage> shown;
    std::deque<MessageAnswer> answers; // scripted; OK (or Yes) once they run out
    std::function<void()> whileOpen;   // run once, inside the next box
    int open = 0;
};

class FakeWeb final : public WebService {
public:
    bool open(const QString& address) override {
        opened << address;
        return isOpenableWebAddress(address);
    }
    QStringList opened;
};

class FakeMachine final : public MachineService {
public:
    std::optional<QString> hostName() override { return name; }
    std::optional<QString> name = QStringLiteral("study-pc");
};

class FakeSounds final : public SoundService {
public:
    void play(const QString& wavFile) override { played << wavFile; }
    void beep() override { ++beeps; }
    QStringList played;
    int beeps = 0;
};

class FakeColours final : public ColourService {
public:
    std::optional<quint32> choose(QWidget*, quint32 initial, const QString& title) override {
        asked << initial;
        titles << title;
        return answer;
    }
    QList<quint32> asked;
    QStringList titles;
    std::optional<quint32> answer;
};

class FakeClock final : public ClockService {
public:
    QDateTime now() override { return when; }
    // Lets time pass, as a learner does before the next click on a window just opened.
    void pass(qint64 ms) { when = when.addMSecs(ms); }
    QDateTime when{QDate(2026, 12, 12), QTime(9, 30, 0)};
};

class FakeRandom final : public RandomService {
public:
    void reseed() override { ++reseeds; }
    double next() override {
        if (values.empty())
            return 0.0;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<double> values;
    int reseeds = 0;
};

class FakeProcess final : public ProcessService {
public:
    void exit(int status) override { exits << status; }
    QList<int> exits;
};

// Lets the desktop's double-click time pass: a window just opened ignores
// clicks until then.
inline void letDoubleClickTimePass(FakeClock& clock) {
    clock.pass(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

// Folders chosen by the test: every folder is writable unless listed as
// read-only, and the user's data folder is whatever the test names.
class FakeFolders final : public FolderService {
public:
    bool isWritable(const QString& folder) override { return !readOnly.contains(QDir::cleanPath(folder)); }
    QString userDataFolder() override { return userFolder; }
    std::unique_ptr<FolderLock> lockFolder(const QString& folder, FolderLockOutcome& outcome) override {
        const QString path = QDir::cleanPath(folder);
        outcome = heldElsewhere.contains(path) || locked->contains(path) ? FolderLockOutcome::InUse
                  : readOnly.contains(path) || !QFileInfo(path).isDir()  ? FolderLockOutcome::Failed
                                                                         : FolderLockOutcome::Held;
        if (outcome != FolderLockOutcome::Held)
            return nullptr;
        return std::make_unique<Hold>(locked, path);
    }
    QStringList readOnly;      // cleaned paths
    QString userFolder;        // empty: the system offers none
    QStringList heldElsewhere; // cleaned paths another running program holds
    // The folders held by this run's locks, as they are now.
    std::shared_ptr<QStringList> locked = std::make_shared<QStringList>();

private:
    class Hold final : public FolderLock {
    public:
        Hold(std::shared_ptr<QStringList> locked, QString path) : locked_(std::move(locked)), path_(std::move(path)) {
            *locked_ << path_;
        }
        ~Hold() override { locked_->removeOne(path_); }

    private:
        std::shared_ptr<QStringList> locked_;
        QString path_;
    };
};

struct FakePlatform {
    FakeMessages messages;
    FakeWeb web;
    FakeMachine machine;
    FakeSounds sounds;
    FakeColours colours;
    FakeClock clock;
    FakeRandom random;
    FakeProcess process;
    Platform platform{messages, web, machine, sounds, colours, clock, random, process};
};

} // namespace quillon::test
