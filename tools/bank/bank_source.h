// The source set of a question bank: manifest.json, one CSV per bank and the
// picture files, read into memory and validated before anything is written.
#pragma once

#include "core/board_colours.h"
#include "core/question_types.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillon {

// One problem found in a source set or while writing or reading stores.
// where is "file:line" for a CSV row, "manifest.json" for the manifest, or a
// path for a store or output file.
struct BankProblem {
    QString where;
    QString reason;
};

struct BankQuestion {
    int line = 0; // physical line where the CSV record starts
    int id = 0;
    int type = 0;
    int chapter = 0; // 0 in a bank organised by papers
    int paper = 0;   // 0 in a bank organised by chapters
    QString question;
    std::array<QString, 5> options; // A..E
    QString answer;                 // letters, e.g. "ABD"
    QString explanation;
    QString point;       // knowledge point (考点): with a syllabus map, the map's text for the row's 考点
    QString pointId;     // the 考点's id in the syllabus map; empty without a map
    QString picture;     // path relative to the source folder; empty for none
    QString picturePath; // the picture's real path, checked to lie inside the source folder
    QString caseKey;     // rows of one chapter or paper with the same key form a case; empty for none
};

// One 考点 of a subject's syllabus map (syllabus.csv).
struct SyllabusPoint {
    int line = 0;          // line of syllabus.csv
    int chapter = 0;       // 1-based index into the chapter bank's lists
    QString id;            // "<subject code><chapter>.<two digits>", e.g. "sw2.07"
    QString text;          // what the learner sees; stored in `zsd`
    bool computed = false; // the exam computes figures on this 考点
    QString note;
};

// A paper's band of points for one chapter (blueprint.csv).
struct BlueprintBand {
    int line = 0;
    int chapter = 0;
    double minPoints = 0;
    double maxPoints = 0;
};

struct BankDefinition {
    QString caption;
    qint32 captionColour = 0; // 0x00BBGGRR
    QString shortName;
    QString table;
    QString listKey;
    bool byPapers = false;
    QStringList lists; // chapter or paper captions: the n-th is chapter or paper n
    QString csv;       // path relative to the source folder
    QList<BankQuestion> questions;
};

// The mock exam settings a new score store starts with.
struct ManifestExamSettings {
    int minutes = 0;
    int submitAfterMinutes = 0;
    std::array<int, kTypeCount> counts{};    // by the types' slots
    std::array<double, kTypeCount> points{}; // by the types' slots
    double judgePenalty = 0;
    double partialCredit = 0.5; // points per right option of an incomplete multiple or indefinite answer
    int warnMinutes = 5;        // minutes left when the exam board warns; 0: no warning
    // Sub-questions of a case in the subject's paper; a mock exam draws only
    // cases of this size. 0 (the key left out): cases of any size.
    int caseSize = 0;
};

struct BankSource {
    QString subjectName;
    QString subjectCode;
    QStringList product; // five parts
    QString studio;
    QString author;
    QString shopUrl;
    QString contactUrl;
    QString spaceUrl;
    ManifestExamSettings exam;
    BoardColours colours;
    QList<BankDefinition> banks;
    // The syllabus map and the papers' blueprint, when the folder has them.
    bool hasSyllabus = false;
    QList<SyllabusPoint> syllabus;
    QList<BlueprintBand> blueprint;
    // What reading did besides finding problems: the encoding of each CSV file
    // and the look-alike characters replaced.
    QStringList notes;
    // Doubts that do not stop a build, such as near-duplicate questions.
    QList<BankProblem> warnings;
};

// Reads and validates the source folder. Every problem is appended to
// problems; the returned source is complete only when none was found.
BankSource readSources(const QString& srcDir, QList<BankProblem>& problems);

// Validation only: all problems of the source folder, empty when it builds.
// Warnings are not problems.
QList<BankProblem> checkSources(const QString& srcDir);

// The manifest of a source set in its one fixed layout (key order,
// indentation, LF line ends), as the export writes it.
QByteArray manifestJson(const BankSource& source);

// "ABD" -> "124"; answer letters are validated before.
QString answerCode(const QString& letters);
// "124" -> "ABD"; nullopt for a code with other characters.
std::optional<QString> answerLetters(const QString& code);

// A colour of the manifest: "#RRGGBB" becomes 0x00BBGGRR; a whole number is
// taken as it is. The written form is "#RRGGBB" unless the high byte is set
// (a system colour), which stays a number.
std::optional<qint32> colourFromJson(const QJsonValue& value);
QJsonValue colourToJson(qint32 colour);

} // namespace quillon
