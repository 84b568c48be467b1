#include "case_supply.h"

#include "question_types.h"
#include "session.h"
#include "store.h"

#include <algorithm>

namespace quillon {

std::vector<char> CaseSupply::reachable() const {
    int total = 0;
    for (const auto& [size, n] : units)
        total += size * n;
    std::vector<char> made(static_cast<size_t>(total) + 1, 0);
    made[0] = 1;
    for (const auto& [size, n] : units)
        for (int copy = 0; copy < n; ++copy)
            for (int t = total; t >= size; --t)
                made[static_cast<size_t>(t)] = made[static_cast<size_t>(t)] || made[static_cast<size_t>(t - size)];
    return made;
}

bool CaseSupply::canMake(int count) const {
    const std::vector<char> made = reachable();
    return count >= 0 && static_cast<size_t>(count) < made.size() && made[static_cast<size_t>(count)];
}

int CaseSupply::largestUpTo(int count) const {
    const std::vector<char> made = reachable();
    for (int n = std::min(count, static_cast<int>(made.size()) - 1); n > 0; --n)
        if (made[static_cast<size_t>(n)])
            return n;
    return 0;
}

int CaseSupply::smallestFrom(int count) const {
    const std::vector<char> made = reachable();
    for (int n = std::max(count, 0); static_cast<size_t>(n) < made.size(); ++n)
        if (made[static_cast<size_t>(n)])
            return n;
    return -1;
}

CaseSupply indefiniteSupply(Connection& bankDb, const QString& table, int caseSize) {
    CaseSupply supply;
    supply.caseSize = std::max(caseSize, 0);
    // Rows without a case group under one empty key.
    auto rs = bankDb.query(QStringLiteral("select coalesce(casekey,''), count(*) from %1 where tx=? group by 1")
                               .arg(checkedIdentifier(table)),
                           {static_cast<int>(QuestionType::Indefinite)});
    for (; !rs->eof(); rs->moveNext()) {
        const int size = static_cast<int>(rs->value(1).toLongLong());
        if (rs->value(0).toString().isEmpty()) {
            supply.loose = size;
            if (size > 0)
                supply.units[1] += size;
        } else if (supply.caseSize > 0 && size != supply.caseSize) {
            ++supply.otherSize;
        } else {
            ++supply.cases;
            ++supply.units[size];
        }
    }
    return supply;
}

std::optional<CaseSupply> chosenBankSupply(const SessionState& state) {
    if (!state.bankDb || state.bankTable.isEmpty())
        return std::nullopt;
    try {
        return indefiniteSupply(*state.bankDb, state.bankTable, state.caseSize);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

} // namespace quillon
