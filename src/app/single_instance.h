// A second start on a data folder that a running Quillon holds hands over to
// it: it asks that program, through a local socket named after the folder, to
// bring its window to the front, and ends. When the running program does not
// answer, the second start says so in a message instead.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace quillon {

class MessageService;
struct DataLocationResult;

// The socket name of the program holding `dataFolder`: the same for every
// start on one folder, different for different folders.
QString raiseChannelName(const QString& dataFolder);

// Listens, while it lives, for later starts on the same folder.
class RaiseListener final : public QObject {
    Q_OBJECT
public:
    explicit RaiseListener(const QString& dataFolder);
    ~RaiseListener() override;
    bool isListening() const;

signals:
    void raiseRequested();

private:
    void answer();
    std::unique_ptr<QLocalServer> server_;
};

// Asks the program holding `dataFolder` to bring its window to the front;
// true when it confirmed within `timeoutMs`.
bool askRunningProgramToRaise(const QString& dataFolder, int timeoutMs = 3000);

// Brings the program's shown windows to the front (a modal one last, on top).
void raiseShownWindows();

// The start's end when `where` names a folder another Quillon holds: that
// program is raised, or the learner is told (through `messages`) that Quillon
// is already open on these records. Returns the exit status.
int handOverToRunningProgram(const DataLocationResult& where, MessageService& messages);

// A listener that raises this program's windows when a later start asks.
std::unique_ptr<RaiseListener> listenForLaterStarts(const QString& dataFolder);

} // namespace quillon
