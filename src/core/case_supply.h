// What whole cases let a mock exam's indefinite section hold. A case is drawn
// with all its sub-questions or not at all, so only some counts can be made:
// 12 of cases of 4, 15 of cases of 5, and with loose questions anything between.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace quillon {

class Connection;
struct SessionState;

struct CaseSupply {
    int caseSize = 0;         // the subject's case size; 0: cases of any size
    int cases = 0;            // cases a mock exam may draw
    int otherSize = 0;        // cases of another size, never drawn
    int loose = 0;            // indefinite questions without a case, drawn one by one
    std::map<int, int> units; // drawable units by their size: cases, and a loose question as 1

    // True when whole units can make exactly `count` questions.
    bool canMake(int count) const;
    // The largest count not above `count` that whole units make (0 at least).
    int largestUpTo(int count) const;
    // The smallest count not below `count` that whole units make; -1 when none.
    int smallestFrom(int count) const;

private:
    std::vector<char> reachable() const; // made[n]: n questions can be made
};

// The indefinite questions of question table `table` by case, as a mock
// exam of case size `caseSize` (0: any) draws them.
CaseSupply indefiniteSupply(Connection& bankDb, const QString& table, int caseSize);

// The same for the session's chosen bank and subject; nothing when the bank
// store is not open or cannot be read (the draw then reports the trouble).
std::optional<CaseSupply> chosenBankSupply(const SessionState& state);

} // namespace quillon
