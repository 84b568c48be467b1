// Where a run of Quillon finds its shipped files and keeps the learner's stores.
//
// A program folder whose data/ holds both stores and can be written (the
// build folder that ./run.sh fills) is used as it is. Otherwise the program
// runs from an install: the shipped files stay read-only beside it (in
// <prefix>/share/quillon/data) and the learner's stores live in the user's data
// folder, in data/ below it, copied from the shipped pair at the first start.
// A later start, even after a newer release was installed, keeps the
// learner's stores as they are: they hold the learner's history.
//
// One program per data folder: the start holds the folder's lock for the
// whole run, and a replacement of the pair an interrupted bank tool left
// unfinished is finished (or undone) under that lock before the folder is
// judged, so that the learner's history is never taken for missing.
#pragma once

#include "platform/folders.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillon {

struct DataLocation {
    QString programFolder; // its data/ holds the shipped sounds (and stores)
    QString dataFolder;    // holds the learner's test.dat and score.dat
    bool copied = false;   // this start copied the shipped stores there
};

struct DataLocationResult {
    std::optional<DataLocation> location;
    QString error; // a message for the learner when there is no location
    // The data folder a running Quillon holds already (error says so): this
    // start hands over to it instead.
    QString inUse;
    // Held while the program runs.
    std::unique_ptr<FolderLock> lock;
};

// executableFolder: the folder of the running program. shareFromExecutable:
// the shipped files' folder relative to it in an install ("../share/quillon").
DataLocationResult PrepareDataLocation(const QString& executableFolder, const QString& shareFromExecutable,
                                       FolderService& folders);

} // namespace quillon
