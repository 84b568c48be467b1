// Near-duplicate questions: a paper that repeats a question of the subject
// almost word for word is worth a second look by its author.
#pragma once

#include "bank_source.h"

namespace quillon {

// The similarity of two question texts: the Dice coefficient of their sets
// of character pairs (white space left out), from 0 to 1.
double bigramSimilarity(const QString& a, const QString& b);

// Warnings for every question of a bank organised by papers whose text (stem
// and options) is at least threshold similar to another question of the
// subject. Sub-questions of one case are not compared with each other. Each
// pair is reported once, at the paper question, naming both places.
QList<BankProblem> nearDuplicates(const BankSource& source, double threshold = 0.8);

} // namespace quillon
