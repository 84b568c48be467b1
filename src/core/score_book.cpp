#include "score_book.h"

#include "scoring.h"

namespace quillon {

void ScoreBook::append(const ScoreRow& r) {
    // The values travel as bound parameters, so a quote in a chapter caption or
    // a bank name cannot lose the row. The moment is stored as a date and time
    // that sorts in time order across days, months and years.
    db_.execute(QStringLiteral("insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时,kmdm) "
                               "values(?,?,?,?,?,?,?,?,?,?)"),
                {r.mode, r.handedIn, r.bankShortName, r.chapterLabel, roundedScore(r.score),
                 roundedScore(r.correctedScore), r.plannedCount, r.answeredCount, r.timeUsed,
                 r.subjectCode.isEmpty() ? QVariant() : QVariant(r.subjectCode)});
}

std::unique_ptr<Recordset> ScoreBook::historyNewestFirst() {
    return db_.query(
        QStringLiteral("select coalesce((select kmmc from regid where regid.kmdm=score.kmdm order by rowid limit 1),"
                       " score.kmdm) as 科目, 练习方式, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时, 交卷时间"
                       " from score order by 交卷时间 desc"));
}

QList<SubjectEntry> ScoreBook::subjects() {
    QList<SubjectEntry> out;
    auto rs = db_.query(QStringLiteral("select kmdm, kmmc from regid where kmdm is not null and kmdm<>''"
                                       " order by rowid"));
    for (; !rs->eof(); rs->moveNext()) {
        SubjectEntry entry{rs->value(0).toString(), rs->value(1).toString()};
        if (!out.contains(entry))
            out << entry;
    }
    return out;
}

QString ScoreBook::chosenSubject() {
    auto rs = db_.query(QStringLiteral("select dqkm from regid order by rowid limit 1"));
    return rs->eof() ? QString() : rs->value(0).toString();
}

void ScoreBook::chooseSubject(const QString& code) {
    db_.execute(QStringLiteral("update regid set dqkm=? where rowid=(select min(rowid) from regid)"), {code});
}

} // namespace quillon
