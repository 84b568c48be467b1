// Table layouts of the two stores, created by the bank builder and by tests.
#pragma once

#include <QString>

namespace quillon {

class Connection;

// The layout version both stores record in "pragma user_version". Stores of the
// first release carry 0. Version 2 adds to every question table casekey (the
// case a sub-question belongs to; Null for none), wrongbook (1 while the
// question is in the wrong-answer book) and rightrun (first-try right answers
// in a row since it entered the book), and to regid partialcredit (points per
// right option of an incomplete multiple or indefinite answer) and warnminutes
// (minutes left when the exam board warns; 0 for no warning).
inline constexpr int kStoreVersion = 2;

// Records kStoreVersion in the store.
void setStoreVersion(Connection& db);

// Score store: the settings table regid (one row is used) and the score history.
void createScoreTables(Connection& db);
// Bank store: the bank list of a subject (zhang + code) and the chapter and paper lists (zhang).
void createBankListTable(Connection& db, const QString& subjectCode);
void createListTable(Connection& db);
// One question table. The first seven columns stand in the order id, tm, A, B, C, D, E:
// the question editor addresses them by position.
void createQuestionTable(Connection& db, const QString& table);

} // namespace quillon
