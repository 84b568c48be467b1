#include "study_stats.h"

#include "question_types.h"
#include "scoring.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The columns every tally query returns after its group key: questions,
// questions answered at least once, answers, right answers. A Null counter
// counts as never answered.
const QString kTallyColumns = QStringLiteral("count(*), sum(case when coalesce(selnum,1)>1 then 1 else 0 end),"
                                             " sum(coalesce(selnum,1)-1), sum(coalesce(rightnum,1)-1)");

qint64 wholeNumber(const QVariant& v) { return std::llround(v.toDouble()); }

// A tally from the four columns that start at `first`. A damaged row cannot
// make the figures negative or the right answers outnumber the answers.
AnswerTally tallyAt(const Recordset& rs, int first, const QString& label) {
    AnswerTally t;
    t.label = label;
    t.questions = static_cast<int>(wholeNumber(rs.value(first)));
    t.done = static_cast<int>(wholeNumber(rs.value(first + 1)));
    t.answers = std::max<qint64>(0, wholeNumber(rs.value(first + 2)));
    t.right = std::clamp<qint64>(wholeNumber(rs.value(first + 3)), 0, t.answers);
    return t;
}

// "?,?,…" for `n` values.
QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

QVariantList asParams(const QStringList& texts) {
    QVariantList params;
    for (const QString& t : texts)
        params << t;
    return params;
}

// The local clock's offset from UTC at noon of each day met. A local date and
// time asks the system's zone data on every construction, which for thousands
// of score rows costs more than everything else; the offset of the day is
// asked once (a switch to or from summer time moves a moment of that day by
// at most the hour switched).
class LocalOffsets {
public:
    QDateTime at(const QDate& day, const QTime& time) {
        auto it = offsets_.find(day.toJulianDay());
        if (it == offsets_.end())
            it = offsets_.insert(day.toJulianDay(), QDateTime(day, QTime(12, 0)).offsetFromUtc());
        return QDateTime(day, time, Qt::OffsetFromUTC, *it);
    }

private:
    QHash<qint64, int> offsets_;
};

// "yyyy-MM-dd HH:mm:ss", the form this program stores, read without a format parser.
QDateTime storedMoment(QStringView t, LocalOffsets& offsets) {
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return {};
    const QDate day(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    const QTime time(t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt());
    return day.isValid() && time.isValid() ? offsets.at(day, time) : QDateTime();
}

struct ScoreFact {
    QString mode;
    double score = 0;
    int answered = 0;
    QDateTime when;
    qint64 day = 0;   // Julian day of the moment
    qint64 order = 0; // seconds since a fixed day, in the moment's own clock: sorts without time-zone work
};

bool isExamMode(const QString& m) { return m == mode::mockExam || m == mode::paperExam || m == mode::chapterTest; }

// The score rows of the given banks of subject `subject` that carry a readable
// moment, in time order. Both subjects name their banks alike (基础练习,
// 模拟试卷), so a row counts by its subject code too; a row without one comes
// from a pair that never named its subject and counts for the subject shown.
QList<ScoreFact> scoreFacts(Connection& db, const QStringList& bankShortNames, const QString& subject) {
    QList<ScoreFact> facts;
    if (bankShortNames.isEmpty())
        return facts;
    // The moment comes as its stored text, parsed here once per row.
    auto rs = db.query(QStringLiteral("select 练习方式, 成绩, 已答, cast(交卷时间 as text) from score"
                                      " where 考试科目 in (%1) and (kmdm=? or kmdm is null or kmdm='')")
                           .arg(placeholders(bankShortNames.size())),
                       asParams(bankShortNames) << subject);
    LocalOffsets offsets;
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant moment = rs->value(3);
        QDateTime when = storedMoment(moment.toString(), offsets);
        if (!when.isValid())
            when = handInMoment(moment);
        ScoreFact f{rs->value(0).toString(), rs->value(1).toDouble(), rs->value(2).toInt(), when};
        if (!f.when.isValid())
            continue;
        f.day = f.when.date().toJulianDay();
        f.order = f.day * 86400 + f.when.time().msecsSinceStartOfDay() / 1000;
        facts << f;
    }
    std::stable_sort(facts.begin(), facts.end(),
                     [](const ScoreFact& a, const ScoreFact& b) { return a.order < b.order; });
    return facts;
}

QList<TrendLine> trendOf(const QList<ScoreFact>& facts) {
    QList<TrendLine> lines{
        {mode::mockExam, {}}, {mode::paperExam, {}}, {mode::chapterTest, {}}, {kPracticeRateLine, {}}};
    for (const ScoreFact& f : facts) {
        if (isExamMode(f.mode)) {
            for (TrendLine& line : lines)
                if (line.name == f.mode)
                    line.points << TrendPoint{f.when, f.score};
        } else if (f.answered > 0) {
            // A practice closed before its first answer has no rate to show.
            lines.last().points << TrendPoint{f.when, f.score};
        }
    }
    return lines;
}

QList<DayCount> daysOf(const QList<ScoreFact>& facts, const QDate& today) {
    QList<DayCount> days;
    const QDate first = today.addDays(1 - kDayCount);
    for (int i = 0; i < kDayCount; ++i)
        days << DayCount{first.addDays(i), 0};
    for (const ScoreFact& f : facts) {
        const qint64 i = f.day - first.toJulianDay();
        if (i >= 0 && i < kDayCount)
            days[i].answered += std::max(0, f.answered);
    }
    return days;
}

// A question type as the picker's type boxes name it.
QString typeLabel(int code) {
    if (const QuestionTypeInfo* t = questionType(code))
        return caption(t->pickerName);
    return QStringLiteral("题型%1").arg(code);
}

QString entryLabel(const QStringList& captions, qint64 entry, bool byPapers) {
    if (entry >= 1 && entry <= captions.size())
        return captions[entry - 1];
    if (entry >= 1)
        return byPapers ? QStringLiteral("第%1套").arg(entry) : QStringLiteral("第%1章").arg(entry);
    return byPapers ? QStringLiteral("未分试卷") : QStringLiteral("未分章节");
}

} // namespace

int AnswerTally::accuracy() const { return percentOf(right, answers); }
int AnswerTally::doneShare() const { return percentOf(done, questions); }

QDateTime handInMoment(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    const QString text = stored.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm:ss", "yyyy/M/d"}) {
        const QDateTime when = QDateTime::fromString(text, QString::fromLatin1(format));
        if (when.isValid())
            return when;
    }
    return {};
}

bool weakerThan(const WeakPoint& a, const WeakPoint& b) {
    // right/answers compared by cross-multiplying: no rounding can tie or split them.
    const qint64 lhs = a.right * b.answers;
    const qint64 rhs = b.right * a.answers;
    if (lhs != rhs)
        return lhs < rhs;
    if (a.answers != b.answers)
        return a.answers > b.answers;
    return a.label < b.label;
}

QList<BankEntry> StudyStats::banks() { return readBankList(bankDb_, subject_); }

QList<TrendLine> StudyStats::trend(Connection& scoreDb, const QStringList& bankShortNames) {
    return trendOf(scoreFacts(scoreDb, bankShortNames, subject_));
}

QList<DayCount> StudyStats::answeredPerDay(Connection& scoreDb, const QStringList& bankShortNames, const QDate& today) {
    return daysOf(scoreFacts(scoreDb, bankShortNames, subject_), today);
}

QList<AnswerTally> StudyStats::byEntry(const BankEntry& bank) {
    const QString table = checkedIdentifier(bank.table);
    const QString key = bank.byPapers ? column::th : column::zh;
    const QStringList captions = readListCaptions(bankDb_, bank.listKey);
    QList<AnswerTally> out;
    auto rs = bankDb_.query(
        QStringLiteral("select coalesce(%1,0), %2 from %3 group by 1 order by 1").arg(key, kTallyColumns, table));
    for (; !rs->eof(); rs->moveNext())
        out << tallyAt(*rs, 1, entryLabel(captions, rs->value(0).toLongLong(), bank.byPapers));
    return out;
}

QList<AnswerTally> StudyStats::byType(const QString& table) {
    QList<AnswerTally> out;
    auto rs = bankDb_.query(
        QStringLiteral("select tx, %1 from %2 group by tx order by tx").arg(kTallyColumns, checkedIdentifier(table)));
    for (; !rs->eof(); rs->moveNext()) {
        const int code = rs->value(0).toInt();
        out << tallyAt(*rs, 1, typeLabel(code));
    }
    return out;
}

QList<WeakPoint> StudyStats::weakest(const QString& table, int* judged) {
    QList<WeakPoint> points;
    auto rs = bankDb_.query(QStringLiteral("select zsd, %1 from %2 where zsd is not null and trim(zsd)<>''"
                                           " group by zsd having sum(coalesce(selnum,1)-1)>=?")
                                .arg(kTallyColumns, checkedIdentifier(table)),
                            {kWeakPointMinAnswers});
    int answeredEnough = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const WeakPoint p = tallyAt(*rs, 1, rs->value(0).toString());
        ++answeredEnough;
        // Compared exactly: 4 of 5 right is mastered, 79 of 100 is not.
        if (p.right * 100 < p.answers * kMasteryPercent)
            points << p;
    }
    if (judged)
        *judged = answeredEnough;
    std::sort(points.begin(), points.end(), weakerThan);
    if (points.size() > kWeakPointCount)
        points.resize(kWeakPointCount);
    return points;
}

std::vector<qint64> StudyStats::questionsOf(const QString& table, const QStringList& points) {
    std::vector<qint64> rows;
    if (points.isEmpty())
        return rows;
    auto rs = bankDb_.query(QStringLiteral("select rowid from %1 where zsd in (%2) order by rowid")
                                .arg(checkedIdentifier(table), placeholders(points.size())),
                            asParams(points));
    for (; !rs->eof(); rs->moveNext())
        rows.push_back(rs->value(0).toLongLong());
    return rows;
}

StudyStatsData StudyStats::read(const BankEntry& bank, Connection& scoreDb, const QDateTime& now) {
    StudyStatsData d;
    d.bank = bank;
    QStringList names;
    for (const BankEntry& b : banks())
        if (!names.contains(b.shortName))
            names << b.shortName;
    if (!names.contains(bank.shortName))
        names << bank.shortName;
    const QList<ScoreFact> facts = scoreFacts(scoreDb, names, subject_);
    d.trend = trendOf(facts);
    for (qsizetype i = 0; i + 1 < d.trend.size(); ++i)
        d.examRows += static_cast<int>(d.trend[i].points.size());
    d.days = daysOf(facts, now.date());
    d.byEntry = byEntry(bank);
    d.byType = byType(bank.table);
    for (const AnswerTally& t : d.byType)
        d.totalAnswers += t.answers;
    d.weakest = weakest(bank.table, &d.judgedPoints);
    return d;
}

} // namespace quillon
