// The learner's study statistics, read from the two stores and aggregated
// without widgets: the score trend per mode, accuracy per chapter (or paper)
// and per question type with the share done, the weakest knowledge points
// (考点) and the questions answered per day.
//
// Answers carry no moment of their own: the per-day counts come from the
// score rows (已答 of each finished session, by the day of 交卷时间).
#pragma once

#include "question_bank.h"
#include "store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace quillon {

// The 练习方式 values the score rows hold, as the program writes them.
namespace mode {
inline const QString mockExam = QStringLiteral("全真模拟");
inline const QString paperExam = QStringLiteral("全真模式");
inline const QString chapterTest = QStringLiteral("章节测试");
inline const QString chapterPractice = QStringLiteral("章节练习");
inline const QString paperPractice = QStringLiteral("练习模式");
inline const QString weakPointPractice = QStringLiteral("薄弱考点练习");
} // namespace mode

// Answers and right answers of a group of questions, with how many of its
// questions were answered at least once.
struct AnswerTally {
    QString label;
    int questions = 0; // questions in the group
    int done = 0;      // answered at least once (selnum > 1)
    qint64 answers = 0;
    qint64 right = 0;
    int accuracy() const;  // 100 * right / answers, whole numbers
    int doneShare() const; // 100 * done / questions, whole numbers
};

// A knowledge point with its tally; `label` is the 考点 text.
using WeakPoint = AnswerTally;

struct TrendPoint {
    QDateTime when;
    double score = 0;
};

// One line of the score trend: the exam rows of one mode, or the practice rows'
// first-correct rates, in time order.
struct TrendLine {
    QString name;
    QList<TrendPoint> points;
};

struct DayCount {
    QDate day;
    int answered = 0;
};

struct StudyStatsData {
    BankEntry bank;             // the bank the question figures are of
    QList<TrendLine> trend;     // 全真模拟, 全真模式, 章节测试, 练习正确率: always four lines
    QList<AnswerTally> byEntry; // per chapter, or per paper of a bank organised by papers
    QList<AnswerTally> byType;  // per question type present in the bank
    QList<WeakPoint> weakest;   // below the mastery line, at most kWeakPointCount, weakest first
    int judgedPoints = 0;       // 考点 answered at least kWeakPointMinAnswers times, weak or not
    QList<DayCount> days;       // the last kDayCount days, the oldest first, today last
    qint64 totalAnswers = 0;    // answers given in the bank
    int examRows = 0;           // exam rows in the trend

    bool hasExams() const { return examRows > 0; }
    bool hasAnswers() const { return totalAnswers > 0; }
};

inline constexpr int kWeakPointCount = 10;
inline constexpr int kWeakPointMinAnswers = 3;
// A 考点 answered right this often (in percent) or more is mastered and never
// listed among the weakest, however few weak ones there are.
inline constexpr int kMasteryPercent = 80;
inline constexpr int kDayCount = 30;

// The name of the trend line of practice rates.
inline const QString kPracticeRateLine = QStringLiteral("练习正确率");

class StudyStats {
public:
    // `bankDb` holds the bank list of `subjectCode` and its question tables.
    StudyStats(Connection& bankDb, const QString& subjectCode) : bankDb_(bankDb), subject_(subjectCode) {}

    // The subject's banks, in their order.
    QList<BankEntry> banks();

    // Everything the statistics show for `bank`, with the score rows of the
    // subject's banks up to `now`. Throws StoreError when a store cannot be read.
    // `scoreDb` holds the score rows.
    StudyStatsData read(const BankEntry& bank, Connection& scoreDb, const QDateTime& now);

    // The parts, each on its own. Score rows count when their 考试科目 is one
    // of `bankShortNames` and they are of this subject (or name none).
    QList<TrendLine> trend(Connection& scoreDb, const QStringList& bankShortNames);
    QList<DayCount> answeredPerDay(Connection& scoreDb, const QStringList& bankShortNames, const QDate& today);
    QList<AnswerTally> byEntry(const BankEntry& bank);
    QList<AnswerTally> byType(const QString& table);
    // The 考点 answered at least kWeakPointMinAnswers times whose accuracy is
    // below kMasteryPercent, the weakest first; `judged` (when given) receives
    // how many were answered that often, weak or not.
    QList<WeakPoint> weakest(const QString& table, int* judged = nullptr);
    // The rowids of every question of `table` whose 考点 is one of `points`, in rowid order.
    std::vector<qint64> questionsOf(const QString& table, const QStringList& points);

private:
    Connection& bankDb_;
    QString subject_;
};

// Orders weak points: the lowest accuracy first (compared exactly), then more
// answers first, then by 考点 text.
bool weakerThan(const WeakPoint& a, const WeakPoint& b);

// The moment of a stored 交卷时间, whether read as a date and time or as one
// of the texts older releases wrote; invalid when it is neither.
QDateTime handInMoment(const QVariant& stored);

} // namespace quillon
