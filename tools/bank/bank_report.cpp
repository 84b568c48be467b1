#include "bank_report.h"

#include "bank_arith.h"
#include "bank_manifest.h"
#include "bank_syllabus.h"

#include "core/question_types.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <array>

namespace quillon {

namespace {

const char16_t* const kNegativeWords[] = {u"不属于", u"不正确", u"错误的是", u"不包括", u"不应", u"不得",
                                          u"不符合", u"不能",   u"不需要",   u"不可以", u"无需"};

QString typeLabel(int type) {
    switch (static_cast<QuestionType>(type)) {
    case QuestionType::Single:
        return QStringLiteral("单选");
    case QuestionType::Multiple:
        return QStringLiteral("多选");
    case QuestionType::Judge:
        return QStringLiteral("判断");
    case QuestionType::Indefinite:
        return QStringLiteral("不定项");
    case QuestionType::Case:
        return QStringLiteral("计算分析");
    }
    return QString::number(type);
}

QString percent(int part, int whole) { return QString::number(whole == 0 ? 0.0 : 100.0 * part / whole, 'f', 0) + u'%'; }

QString number(double d) { return QString::number(d, 'g', 6); }

QString where(const BankDefinition& bank, const BankQuestion& q) { return bank.csv + u':' + QString::number(q.line); }

// Computations an explanation shows, counted once per row.
struct Calculations {
    explicit Calculations(const BankQuestion& q) : count(workedCalculations(q.explanation)) {}
    int count;
    bool computational() const { return count >= 1; }
    bool multiStep() const { return count >= 2; }
};

class Reporter {
public:
    Reporter(const BankSource& source, ContentReport& report) : src_(source), r_(report) {
        for (const SyllabusPoint& p : source.syllabus)
            byId_.insert(p.id, &p);
    }

    void run() {
        r_.lines << src_.subjectName + QStringLiteral(" (") + src_.subjectCode +
                        QStringLiteral(")：内容报告 / content report");
        for (const BankDefinition& bank : src_.banks) {
            r_.lines << QStringLiteral("  ") + bank.table + QStringLiteral(" (") + bank.caption +
                            QStringLiteral(")：%1 题，%2")
                                .arg(bank.questions.size())
                                .arg(bank.byPapers ? QStringLiteral("按试卷") : QStringLiteral("按章"));
            if (!bank.byPapers)
                chapterTable(bank);
            keyBalance(bank);
            cases(bank);
            if (bank.byPapers)
                for (qsizetype paper = 1; paper <= bank.lists.size(); ++paper)
                    paperReport(bank, static_cast<int>(paper));
        }
        if (src_.hasSyllabus)
            coverage();
        equalities();
    }

private:
    void warn(const QString& place, const QString& chinese, const QString& english) {
        r_.warnings << BankProblem{place, QStringLiteral("warning: ") + bilingual(chinese, english)};
    }

    // The chapter of a row: its 考点's with a map, else its own.
    int chapterOf(const BankQuestion& q) const {
        if (const SyllabusPoint* p = byId_.value(q.pointId))
            return p->chapter;
        return q.chapter;
    }

    double pointsOf(const BankQuestion& q) const {
        const QuestionTypeInfo* t = questionType(q.type);
        return t ? src_.exam.points[static_cast<size_t>(t->slot)] : 0;
    }

    void chapterTable(const BankDefinition& bank) {
        QString head = QStringLiteral("    章");
        for (const QuestionTypeInfo& t : kQuestionTypes)
            head += u' ' + typeLabel(t.code);
        r_.lines << head + QStringLiteral(" 计算 多步");
        for (qsizetype chapter = 1; chapter <= bank.lists.size(); ++chapter) {
            std::array<int, kTypeCount> counts{};
            int computed = 0;
            int multiStep = 0;
            for (const BankQuestion& q : bank.questions) {
                if (q.chapter != chapter)
                    continue;
                ++counts[static_cast<size_t>(questionType(q.type)->slot)];
                const Calculations c(q);
                computed += c.computational();
                multiStep += c.multiStep();
            }
            QString line = QStringLiteral("    ") + QString::number(chapter) + u' ' + bank.lists[chapter - 1] + u':';
            for (const QuestionTypeInfo& t : kQuestionTypes)
                line += u' ' + typeLabel(t.code) + u' ' + QString::number(counts[static_cast<size_t>(t.slot)]);
            r_.lines << line + QStringLiteral("；计算 %1，多步 %2").arg(computed).arg(multiStep);
        }
    }

    // Reports part/whole and warns when it lies outside the band.
    QString share(const QString& place, const QString& zhWhat, const QString& enWhat, int part, int whole,
                  KeyBand band) {
        const QString measured = percent(part, whole) + QStringLiteral(" (%1/%2)").arg(part).arg(whole);
        const double p = whole == 0 ? 0 : 100.0 * part / whole;
        if (whole > 0 && (p < band.low || p > band.high))
            warn(place,
                 zhWhat + QStringLiteral("占 ") + measured +
                     QStringLiteral("，不在 %1%–%2% 之内").arg(number(band.low), number(band.high)),
                 enWhat + QStringLiteral(" make ") + measured +
                     QStringLiteral(", outside %1–%2%").arg(number(band.low), number(band.high)));
        return measured;
    }

    // The keys of rows (a bank, or with a scope one paper of it: judge keys only).
    void keyBalance(const BankDefinition& bank, const QList<const BankQuestion*>& rows, const QString& place,
                    const QString& scope, const QString& enScope) {
        std::array<int, 6> multiBySize{};
        std::array<int, 5> singleByLetter{};
        int multi = 0, single = 0, judge = 0, judgeRight = 0, indef = 0, indefSeveral = 0;
        for (const BankQuestion* q : rows) {
            switch (static_cast<QuestionType>(q->type)) {
            case QuestionType::Single:
                ++single;
                ++singleByLetter[static_cast<size_t>(q->answer.front().unicode() - u'A')];
                break;
            case QuestionType::Multiple:
                ++multi;
                ++multiBySize[static_cast<size_t>(std::min<qsizetype>(q->answer.size(), 5))];
                break;
            case QuestionType::Judge:
                ++judge;
                judgeRight += q->answer == u"A";
                break;
            case QuestionType::Indefinite:
                ++indef;
                indefSeveral += q->answer.size() > 1;
                break;
            case QuestionType::Case:
                break;
            }
        }
        const QString who = bank.table + scope;
        const QString enWho = bank.table + enScope;
        QStringList parts;
        if (single > 0 && scope.isEmpty()) {
            QString s = QStringLiteral("单选");
            for (int letter = 0; letter < 4; ++letter) {
                const QChar l(u'A' + letter);
                s += u' ' + l + u' ' +
                     share(place, who + QStringLiteral(" 单选答案为 ") + l + u' ',
                           enWho + QStringLiteral(": single-choice keys ") + l,
                           singleByLetter[static_cast<size_t>(letter)], single, kSingleLetter);
            }
            parts << s;
        }
        if (multi > 0 && scope.isEmpty()) {
            const std::array<std::pair<int, KeyBand>, 3> sizes{
                {{2, kMultiTwoKeys}, {3, kMultiThreeKeys}, {4, kMultiFourKeys}}};
            QString s = QStringLiteral("多选");
            for (const auto& [size, band] : sizes)
                s += QStringLiteral(" %1个 ").arg(size) +
                     share(place, who + QStringLiteral(" 多选答案为 %1 个选项的").arg(size),
                           enWho + QStringLiteral(": multiple-choice keys of %1 letters").arg(size),
                           multiBySize[static_cast<size_t>(size)], multi, band);
            parts << s;
        }
        if (judge > 0)
            parts << QStringLiteral("判断 正确 ") + share(place, who + QStringLiteral(" 判断答案为正确（A）的"),
                                                          enWho + QStringLiteral(": judge keys 正确 (A)"), judgeRight,
                                                          judge, kJudgeRight);
        if (indef > 0 && scope.isEmpty())
            parts << QStringLiteral("不定项 多个答案 ") +
                         share(place, who + QStringLiteral(" 不定项答案为多个选项的"),
                               enWho + QStringLiteral(": indefinite keys of several letters"), indefSeveral, indef,
                               kIndefiniteSeveral);
        if (!parts.isEmpty())
            r_.lines << QStringLiteral("    答案分布") + scope + QStringLiteral("：") +
                            parts.join(QStringLiteral("；"));
    }
    void keyBalance(const BankDefinition& bank) {
        QList<const BankQuestion*> all;
        for (const BankQuestion& q : bank.questions)
            all << &q;
        keyBalance(bank, all, bank.csv, {}, {});
    }

    void cases(const BankDefinition& bank) {
        QMap<int, int> bySize; // sub-questions -> cases
        QString key;
        int size = 0;
        const auto close = [&] {
            if (size > 0)
                ++bySize[size];
        };
        for (const BankQuestion& q : bank.questions) {
            if (q.caseKey == key && !key.isEmpty()) {
                ++size;
                continue;
            }
            close();
            key = q.caseKey;
            size = key.isEmpty() ? 0 : 1;
        }
        close();
        if (bySize.isEmpty())
            return;
        QStringList parts;
        int total = 0;
        for (auto it = bySize.cbegin(); it != bySize.cend(); ++it) {
            parts << QStringLiteral("%1 题的 %2 个").arg(it.key()).arg(it.value());
            total += it.value();
        }
        r_.lines << QStringLiteral("    案例：%1 个（%2）").arg(total).arg(parts.join(QStringLiteral("，")));
    }

    void paperReport(const BankDefinition& bank, int paper) {
        QList<const BankQuestion*> rows;
        for (const BankQuestion& q : bank.questions)
            if (q.paper == paper)
                rows << &q;
        const QString place = bank.csv;
        const QString name = QStringLiteral("试卷%1").arg(paper);
        const QString enName = QStringLiteral("paper %1").arg(paper);
        r_.lines << QStringLiteral("    ") + name + u' ' + bank.lists[paper - 1] +
                        QStringLiteral("：%1 题").arg(rows.size());
        keyBalance(bank, rows, place, u' ' + name, u' ' + enName);

        int negative = 0;
        std::array<int, 2> computed{};  // single, multiple
        std::array<int, 2> multiStep{}; // single, multiple
        QMap<int, double> pointsByChapter;
        QSet<int> caseChapters;
        for (const BankQuestion* q : rows) {
            const auto type = static_cast<QuestionType>(q->type);
            if ((type == QuestionType::Single || type == QuestionType::Multiple || type == QuestionType::Judge) &&
                isNegativeStem(q->question))
                ++negative;
            if (type == QuestionType::Single || type == QuestionType::Multiple) {
                const Calculations c(*q);
                const size_t i = type == QuestionType::Single ? 0 : 1;
                computed[i] += c.computational();
                multiStep[i] += c.multiStep();
            }
            pointsByChapter[chapterOf(*q)] += pointsOf(*q);
            if (!q->caseKey.isEmpty())
                caseChapters.insert(chapterOf(*q));
        }
        r_.lines << QStringLiteral("      否定题干 %1；计算题 单选 %2（多步 %3），多选 %4（多步 %5）")
                        .arg(negative)
                        .arg(computed[0])
                        .arg(multiStep[0])
                        .arg(computed[1])
                        .arg(multiStep[1]);
        if (negative < kMinNegativeStems)
            warn(place,
                 name + QStringLiteral(" 的选择题（单选、多选、判断）只有 %1 个否定题干，至少应有 %2 个")
                            .arg(negative)
                            .arg(kMinNegativeStems),
                 enName + QStringLiteral(" has %1 negative stems among its choice items, fewer than %2")
                              .arg(negative)
                              .arg(kMinNegativeStems));
        for (size_t i = 0; i < 2; ++i)
            if (computed[i] == 0)
                warn(place,
                     name + QStringLiteral(" 没有计算类") + (i == 0 ? QStringLiteral("单选") : QStringLiteral("多选")) +
                         QStringLiteral("题（解析中写出算式），至少应有一道"),
                     enName + QStringLiteral(" has no computational ") +
                         (i == 0 ? QStringLiteral("single-choice") : QStringLiteral("multiple-choice")) +
                         QStringLiteral(" question (a worked calculation in the explanation)"));
        if (!src_.hasSyllabus)
            return;
        QStringList chapters;
        for (auto it = pointsByChapter.cbegin(); it != pointsByChapter.cend(); ++it)
            chapters << QStringLiteral("%1章 %2分").arg(it.key()).arg(number(it.value()));
        QStringList caseList;
        for (int c : caseChapters)
            caseList << QString::number(c);
        std::sort(caseList.begin(), caseList.end());
        r_.lines << QStringLiteral("      分值按章：") + chapters.join(QStringLiteral("，")) +
                        QStringLiteral("；案例所在章：") + caseList.join(u',');
        if (!caseChapters.isEmpty() && caseChapters.size() < kMinCaseChapters)
            warn(place,
                 name + QStringLiteral(" 的案例只涉及 %1 章，至少应有 %2 章")
                            .arg(caseChapters.size())
                            .arg(kMinCaseChapters),
                 enName + QStringLiteral(" has cases on %1 chapters, fewer than %2")
                              .arg(caseChapters.size())
                              .arg(kMinCaseChapters));
        for (const BlueprintBand& band : src_.blueprint) {
            const double got = pointsByChapter.value(band.chapter);
            if (got < band.minPoints || got > band.maxPoints)
                warn(place,
                     name + QStringLiteral(" 第 %1 章 %2 分，不在蓝图的 %3–%4 分之内（blueprint.csv:%5）")
                                .arg(band.chapter)
                                .arg(number(got), number(band.minPoints), number(band.maxPoints))
                                .arg(band.line),
                     enName + QStringLiteral(": chapter %1 has %2 points, outside the blueprint's %3–%4")
                                  .arg(band.chapter)
                                  .arg(number(got), number(band.minPoints), number(band.maxPoints)));
        }
    }

    // Every 考点 drilled by chapter questions, computed ones by computational questions.
    void coverage() {
        QHash<QString, int> questions;
        QHash<QString, int> computational;
        for (const BankDefinition& bank : src_.banks) {
            if (bank.byPapers)
                continue;
            for (const BankQuestion& q : bank.questions) {
                ++questions[q.pointId];
                computational[q.pointId] += Calculations(q).computational();
                const SyllabusPoint* p = byId_.value(q.pointId);
                if (p && p->chapter != q.chapter)
                    warn(where(bank, q),
                         QStringLiteral("该题在第 %1 章，其考点 %2 在第 %3 章")
                             .arg(q.chapter)
                             .arg(p->id)
                             .arg(p->chapter),
                         QStringLiteral("the row is in chapter %1, its point %2 in chapter %3")
                             .arg(q.chapter)
                             .arg(p->id)
                             .arg(p->chapter));
            }
        }
        const int needed = src_.subjectCode.compare(u"jj", Qt::CaseInsensitive) == 0 ? 2 : 1;
        int covered = 0, thin = 0, computed = 0, uncomputed = 0;
        for (const SyllabusPoint& p : src_.syllabus) {
            const QString place = kSyllabusFile + u':' + QString::number(p.line);
            const int n = questions.value(p.id);
            covered += n > 0;
            if (n < kMinPointQuestions) {
                ++thin;
                warn(place,
                     QStringLiteral("考点 %1 %2 只有 %3 道章节练习题，至少应有 %4 道")
                         .arg(p.id, quoted(p.text), QString::number(n), QString::number(kMinPointQuestions)),
                     QStringLiteral("point %1 has %2 chapter questions, fewer than %3")
                         .arg(p.id)
                         .arg(n)
                         .arg(kMinPointQuestions));
            }
            if (!p.computed)
                continue;
            ++computed;
            const int c = computational.value(p.id);
            if (c < needed) {
                ++uncomputed;
                warn(place,
                     QStringLiteral("计算考点 %1 %2 只有 %3 道计算类章节练习题，至少应有 %4 道")
                         .arg(p.id, quoted(p.text), QString::number(c), QString::number(needed)),
                     QStringLiteral("computed point %1 has %2 computational chapter questions, fewer than %3")
                         .arg(p.id)
                         .arg(c)
                         .arg(needed));
            }
        }
        r_.lines << QStringLiteral(
                        "  考点表：%1 个考点，%2 个有章节练习题，%3 个少于 %4 题；计算考点 %5 个，%6 个计算题不足")
                        .arg(src_.syllabus.size())
                        .arg(covered)
                        .arg(thin)
                        .arg(kMinPointQuestions)
                        .arg(computed)
                        .arg(uncomputed);
    }

    // Every worked equality of every explanation, recomputed.
    void equalities() {
        int checked = 0;
        int wrong = 0;
        for (const BankDefinition& bank : src_.banks) {
            for (const BankQuestion& q : bank.questions) {
                for (const WorkedEquality& e : workedEqualities(q.explanation)) {
                    ++checked;
                    if (e.holds)
                        continue;
                    ++wrong;
                    warn(where(bank, q),
                         QStringLiteral("解析中的算式 %1 不成立：左边得 %2，右边为 %3")
                             .arg(quoted(e.text), number(e.left), number(e.right)),
                         QStringLiteral("the worked equality %1 in the explanation does not hold: the left side "
                                        "comes to %2, the right side is %3")
                             .arg(quoted(e.text), number(e.left), number(e.right)));
                }
            }
        }
        r_.lines << QStringLiteral("  解析中的算式：验算 %1 个，%2 个不成立").arg(checked).arg(wrong);
    }

    const BankSource& src_;
    ContentReport& r_;
    QHash<QString, const SyllabusPoint*> byId_;
};

} // namespace

bool isNegativeStem(const QString& question) {
    for (const char16_t* word : kNegativeWords)
        if (question.contains(QString::fromUtf16(word)))
            return true;
    return false;
}

ContentReport contentReport(const BankSource& source) {
    ContentReport report;
    Reporter(source, report).run();
    return report;
}

} // namespace quillon
