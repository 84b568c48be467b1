#include "score_book.h"

#include "scoring.h"

namespace quillon {

void ScoreBook::append(const ScoreRow& r) {
    // The values travel as bound parameters, so a quote in a chapter caption or
    // a bank name cannot lose the row. The moment is stored as a date and time
    // that sorts in time order across days, months and years.
    db_.execute(QStringLiteral("insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时) "
                               "values(?,?,?,?,?,?,?,?,?)"),
                {r.mode, r.handedIn, r.bankShortName, r.chapterLabel, roundedScore(r.score),
                 roundedScore(r.correctedScore), r.plannedCount, r.answeredCount, r.timeUsed});
}

std::unique_ptr<Recordset> ScoreBook::historyNewestFirst() {
    return db_.query(QStringLiteral("select * from score order by 交卷时间 desc"));
}

} // namespace quillon
