// The source set of a question bank: manifest.json, one CSV per bank and the
// picture files, read into memory and validated before anything is written.
#pragma once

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

// The question types a bank can hold are core's kQuestionTypes, in the order
// the settings row keeps their mock exam counts and points: single, multiple,
// judge, indefinite, case. The manifest's names of those types.
inline constexpr std::array<const char*, 5> kTypeKeys{"single", "multi", "judge", "indef", "case"};
// The eleven colour columns of the settings row, in the order of the row.
inline constexpr std::array<const char*, 11> kColourNames{"TBcolor", "DDcolor", "DCcolor", "YXcolor",
                                                          "TMcolor", "FMcolor", "ColorTz", "ColorXz",
                                                          "ColorJz", "ColorDz", "ColorSz"};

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
    QString point;   // knowledge point
    QString picture; // path relative to the source folder; empty for none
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

struct ExamSettings {
    int minutes = 0;
    int submitAfterMinutes = 0;
    std::array<int, 5> counts{};    // by kQuestionTypes
    std::array<double, 5> points{}; // by kQuestionTypes
    double judgePenalty = 0;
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
    ExamSettings exam;
    std::array<qint32, 11> colours{}; // by kColourNames, 0x00BBGGRR
    QList<BankDefinition> banks;
};

// Reads and validates the source folder. Every problem is appended to
// problems; the returned source is complete only when none was found.
BankSource readSources(const QString& srcDir, QList<BankProblem>& problems);

// Validation only: all problems of the source folder, empty when it builds.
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
