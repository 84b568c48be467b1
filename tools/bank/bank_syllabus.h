// A subject's syllabus map (syllabus.csv: its chapters' 考点, each with a
// stable id) and the papers' blueprint (blueprint.csv: points per chapter),
// both optional files of a source folder found by name.
#pragma once

#include "bank_source.h"

#include <QHash>

namespace quillon {

inline const QString kSyllabusFile = QStringLiteral("syllabus.csv");
inline const QString kBlueprintFile = QStringLiteral("blueprint.csv");

// A problem's reason in Chinese, then in English.
inline QString bilingual(const QString& chinese, const QString& english) {
    return chinese + QStringLiteral(" / ") + english;
}

// Reads syllabus.csv and blueprint.csv into src when the folder holds them;
// chapters are those of the first bank organised by chapters. Every problem
// of either file is appended to problems.
void readSyllabus(const QString& srcDir, BankSource& src, QList<BankProblem>& problems);

// Finds a row's 考点 in the map by its text or by its bare id.
class PointIndex {
public:
    explicit PointIndex(const QList<SyllabusPoint>& points);
    const SyllabusPoint* find(const QString& point) const;
    // An id of the map to show in a message ("sw2.07"), or "sw1.01" style text without one.
    QString exampleId() const;

private:
    const QList<SyllabusPoint>& points_;
    QHash<QString, qsizetype> byText_;
    QHash<QString, qsizetype> byId_; // lower case
};

// The first bank organised by chapters; nullptr when the source has none.
const BankDefinition* chapterBank(const BankSource& src);

} // namespace quillon
