// Table layouts of the two stores, created by the bank builder and by tests.
#pragma once

#include <QString>

#include <array>

namespace quillon {

class Connection;

// The layout version both stores record in "pragma user_version". Stores of the
// first release carry 0. Version 2 adds to every question table casekey (the
// case a sub-question belongs to; Null for none), wrongbook (1 while the
// question is in the wrong-answer book) and rightrun (first-try right answers
// in a row since it entered the book), and to regid partialcredit (points per
// right option of an incomplete multiple or indefinite answer) and warnminutes
// (minutes left when the exam board warns; 0 for no warning). Version 3 holds
// several subjects in one pair: regid has one row per subject, told apart by
// kmdm (subject code) and kmmc (subject name); the first row also keeps the
// shared colours, the vendor texts and dqkm (the subject the learner chose
// last), and every score row records its subject in kmdm. Version 4 adds to
// regid casesize: the sub-questions of a case in the subject's real paper
// (5 for 初级会计实务, 4 for 经济法基础); a mock exam draws only cases of
// that size, and 0 takes cases of any size.
inline constexpr int kStoreVersion = 4;

// Records kStoreVersion in the store.
void setStoreVersion(Connection& db);

// A column that a layout version added to a table of the first release, with
// its declaration (type, constraints and the value existing rows take).
struct AddedColumn {
    const char* name;
    const char* declaration;
};
// Added to every question table by version 2.
inline constexpr std::array<AddedColumn, 3> kQuestionColumnsAdded{{
    {"casekey", "TEXT"},
    {"wrongbook", "BIT NOT NULL DEFAULT 0"},
    {"rightrun", "SMALLINT NOT NULL DEFAULT 0"},
}};
// Added to regid by version 2: partial credit 0.5 is the rule in force.
inline constexpr std::array<AddedColumn, 2> kSettingsColumnsAdded{{
    {"partialcredit", "REAL NOT NULL DEFAULT 0.5"},
    {"warnminutes", "SMALLINT NOT NULL DEFAULT 5"},
}};
// Added to regid by version 3: the subject of a row and the subject chosen last.
inline constexpr std::array<AddedColumn, 3> kSubjectColumnsAdded{{
    {"kmdm", "TEXT"},
    {"kmmc", "TEXT"},
    {"dqkm", "TEXT"},
}};
// Added to regid by version 4: the case size of the subject's paper; 0 for
// any size, as every earlier release drew.
inline constexpr std::array<AddedColumn, 1> kCaseSizeColumnsAdded{{
    {"casesize", "SMALLINT NOT NULL DEFAULT 0"},
}};
// Added to score by version 3: the subject of a finished session.
inline constexpr std::array<AddedColumn, 1> kScoreColumnsAdded{{
    {"kmdm", "TEXT"},
}};

// The picker indexes of question table `table`, each created only when missing.
QString questionIndexStatements(const QString& table);

// Score store: the settings table regid (one row per subject) and the score history.
void createScoreTables(Connection& db);
// Bank store: the bank list of a subject (zhang + code) and the chapter and paper lists (zhang).
void createBankListTable(Connection& db, const QString& subjectCode);
void createListTable(Connection& db);
// One question table. The first seven columns stand in the order id, tm, A, B, C, D, E:
// the question editor addresses them by position.
void createQuestionTable(Connection& db, const QString& table);

} // namespace quillon
