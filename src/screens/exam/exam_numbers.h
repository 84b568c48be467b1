// The number format the exam screens show counts and points in, and what
// they say of the cases a mock exam can draw.
#pragma once

#include "core/case_supply.h"
#include "core/scoring.h"

#include <QString>

namespace quillon {

// A count or point value as the exam screens show it (36, 1.5, 0.5): the
// program's one score format.
inline QString shortestDecimal(double value) { return scoreText(value); }

// How many different cases the bank offers a mock exam, for the settings
// screen and the instructions: "题库可抽取6个不同的案例（每个5题）".
inline QString caseOfferText(const CaseSupply& supply) {
    QString text = QStringLiteral("题库可抽取%1个不同的案例").arg(supply.cases);
    if (supply.caseSize > 0)
        text += QStringLiteral("（每个%1题）").arg(supply.caseSize);
    if (supply.loose > 0)
        text += QStringLiteral("和%1道单独的不定项").arg(supply.loose);
    if (supply.otherSize > 0)
        text += QStringLiteral("；另有%1个案例题数不同，不会抽到").arg(supply.otherSize);
    return text;
}

} // namespace quillon
