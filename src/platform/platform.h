// The operating-system and toolkit services that screens use, each behind a
// small interface: the program installs the real ones, tests install fakes.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

namespace quillon {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Question, Warning, Stop };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal message box and returns the button chosen.
    virtual MessageAnswer show(QWidget* parent, const QString& title, const QString& text,
                               MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::None) = 0;
    // True while a message box, the colour chooser or another modal dialog of
    // the program waits for the learner. Timers ask this before they act: a
    // window must not change, or close, under a box it opened.
    virtual bool anyOpen() const = 0;
};

class WebService {
public:
    virtual ~WebService() = default;
    // Opens a web page in the default browser; false when it was refused.
    virtual bool open(const QString& address) = 0;
};

class MachineService {
public:
    virtual ~MachineService() = default;
    // The computer's name, or nothing when the system does not tell it.
    virtual std::optional<QString> hostName() = 0;
};

class SoundService {
public:
    virtual ~SoundService() = default;
    // Plays a short WAV file without waiting for it to end.
    virtual void play(const QString& wavFile) = 0;
    // The system's warning beep, for a key a box refuses.
    virtual void beep();
};

class ColourService {
public:
    virtual ~ColourService() = default;
    // A modal colour chooser with the given title, starting at `initial`; the
    // colour as 0x00BBGGRR, nothing when cancelled.
    virtual std::optional<quint32> choose(QWidget* parent, quint32 initial, const QString& title) = 0;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QDateTime now() = 0;
};

class RandomService {
public:
    virtual ~RandomService() = default;
    // Seeds the generator afresh (from the time of day in the real one).
    virtual void reseed() = 0;
    // A uniform number in [0, 1).
    virtual double next() = 0;
};

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Ends the program with the given exit status.
    virtual void exit(int status) = 0;
};

// The set of services a screen reaches the system through.
struct Platform {
    MessageService& messages;
    WebService& web;
    MachineService& machine;
    SoundService& sounds;
    ColourService& colours;
    ClockService& clock;
    RandomService& random;
    ProcessService& process;
};

// The computer's name, or "(未知)" when it cannot be had.
QString MachineName(MachineService& machine);

// Only web addresses (http, https) are opened; anything else, such as a local
// file or a program, is refused.
bool isOpenableWebAddress(const QString& address);

} // namespace quillon
