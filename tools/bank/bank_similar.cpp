#include "bank_similar.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillon {

namespace {

std::vector<quint32> bigrams(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            t += c;
    std::vector<quint32> set;
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
        set.push_back((quint32(t[i].unicode()) << 16) | t[i + 1].unicode());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

template <typename T> int overlap(const std::vector<T>& a, const std::vector<T>& b) {
    int n = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] < b[j])
            ++i;
        else if (b[j] < a[i])
            ++j;
        else
            ++n, ++i, ++j;
    }
    return n;
}

QString questionText(const BankQuestion& q) {
    QString text = q.question;
    for (const QString& option : q.options)
        text += u'\n' + option;
    return text;
}

struct Member {
    qsizetype bank;
    const BankQuestion* question;
};

// The questions of one text (white space left out): identical questions are
// compared once, so that a text repeated thousands of times costs no more than
// one.
struct Group {
    std::vector<Member> members; // in file order, banks in manifest order
    std::vector<int> tokens;     // ranks of the bigrams, rarest first
    qsizetype firstPaper = -1;   // index into members of the first paper question; -1 for none
};

QString stripped(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            t += c;
    return t;
}

// Every text with its bigrams ranked by how few texts share them, so that the
// rare ones come first and the prefix filter has little to visit.
std::vector<Group> rankedGroups(const BankSource& source) {
    std::vector<Group> groups;
    std::vector<std::vector<quint32>> sets;
    QHash<QString, size_t> byText;
    QHash<quint32, int> frequency;
    for (qsizetype b = 0; b < source.banks.size(); ++b) {
        for (const BankQuestion& q : source.banks[b].questions) {
            const QString text = questionText(q);
            const QString key = stripped(text);
            auto it = byText.find(key);
            if (it == byText.end()) {
                it = byText.insert(key, groups.size());
                groups.emplace_back();
                sets.push_back(bigrams(text));
                for (quint32 g : sets.back())
                    ++frequency[g];
            }
            Group& group = groups[*it];
            if (group.firstPaper < 0 && source.banks[b].byPapers)
                group.firstPaper = static_cast<qsizetype>(group.members.size());
            group.members.push_back({b, &q});
        }
    }
    std::vector<std::pair<int, quint32>> order;
    order.reserve(static_cast<size_t>(frequency.size()));
    for (auto it = frequency.cbegin(); it != frequency.cend(); ++it)
        order.emplace_back(it.value(), it.key());
    std::sort(order.begin(), order.end());
    QHash<quint32, int> rank;
    rank.reserve(static_cast<qsizetype>(order.size()));
    for (size_t r = 0; r < order.size(); ++r)
        rank.insert(order[r].second, static_cast<int>(r));
    for (size_t i = 0; i < groups.size(); ++i) {
        for (quint32 g : sets[i])
            groups[i].tokens.push_back(rank.value(g));
        std::sort(groups[i].tokens.begin(), groups[i].tokens.end());
    }
    return groups;
}

QString place(const BankSource& source, const Member& m) {
    return source.banks[m.bank].csv + u':' + QString::number(m.question->line);
}

bool sameCase(const Member& a, const Member& b) {
    return a.bank == b.bank && !a.question->caseKey.isEmpty() && a.question->caseKey == b.question->caseKey;
}

// A warning names at most this many places, and the whole list holds at most
// so many warnings.
constexpr int kMaxPlaces = 5;
constexpr int kMaxWarnings = 200;

// "the one at X", "the ones at X, Y and 3 more".
QString places(const BankSource& source, const std::vector<Member>& others, bool english) {
    QStringList shown;
    for (size_t i = 0; i < others.size() && i < static_cast<size_t>(kMaxPlaces); ++i)
        shown << place(source, others[i]);
    QString list = shown.join(english ? QStringLiteral(", ") : QStringLiteral("、"));
    const auto more = static_cast<int>(others.size()) - static_cast<int>(shown.size());
    if (more > 0)
        list += english ? QStringLiteral(" and %1 more").arg(more) : QStringLiteral(" 等另外 %1 处").arg(more);
    if (!english)
        return list;
    return (others.size() == 1 ? QStringLiteral("the one at ") : QStringLiteral("the ones at ")) + list;
}

} // namespace

double bigramSimilarity(const QString& a, const QString& b) {
    const auto x = bigrams(a);
    const auto y = bigrams(b);
    if (x.empty() && y.empty())
        return a.simplified() == b.simplified() ? 1.0 : 0.0;
    return 2.0 * overlap(x, y) / static_cast<double>(x.size() + y.size());
}

QList<BankProblem> nearDuplicates(const BankSource& source, double threshold) {
    const std::vector<Group> groups = rankedGroups(source);
    // Two sets with Dice >= t share at least t/(2-t) of the smaller one, so
    // each pair meets in the first n - ceil(n*t/(2-t)) + 1 tokens of each.
    const auto prefix = [threshold](size_t n) {
        const auto shared = static_cast<size_t>(std::ceil(static_cast<double>(n) * threshold / (2 - threshold) - 1e-9));
        return std::min(n, n - std::min(n, shared) + 1);
    };
    std::vector<std::vector<int>> postings;
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto& tokens = groups[i].tokens;
        for (size_t k = 0; k < prefix(tokens.size()); ++k) {
            if (static_cast<size_t>(tokens[k]) >= postings.size())
                postings.resize(static_cast<size_t>(tokens[k]) + 1);
            postings[static_cast<size_t>(tokens[k])].push_back(static_cast<int>(i));
        }
    }

    QList<BankProblem> warnings;
    int unlisted = 0;
    const auto warn = [&](const Member& at, int percent, const std::vector<Member>& others) {
        if (warnings.size() >= kMaxWarnings) {
            ++unlisted;
            return;
        }
        warnings << BankProblem{
            place(source, at),
            QStringLiteral("warning: 与 ") + places(source, others, false) +
                QStringLiteral(" 的题目相似度 %1%（疑似重复） / the question is %1% like ").arg(percent) +
                places(source, others, true) + QStringLiteral(" (a near-duplicate?)")};
    };
    std::vector<size_t> seen(groups.size(), SIZE_MAX);
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& a = groups[i];
        if (a.firstPaper < 0)
            continue;
        const Member& at = a.members[static_cast<size_t>(a.firstPaper)];
        // The same text elsewhere: every other place of it, once, at its first paper question.
        std::vector<Member> same;
        for (const Member& m : a.members)
            if (m.question != at.question && !sameCase(m, at))
                same.push_back(m);
        if (!same.empty())
            warn(at, 100, same);
        if (a.tokens.empty())
            continue;
        for (size_t k = 0; k < prefix(a.tokens.size()); ++k) {
            for (int c : postings[static_cast<size_t>(a.tokens[k])]) {
                const auto j = static_cast<size_t>(c);
                if (j == i || seen[j] == i)
                    continue;
                seen[j] = i;
                const Group& b = groups[j];
                // A pair of texts that both have paper questions is reported once, at the first of them.
                if (b.firstPaper >= 0 && j < i)
                    continue;
                if (a.members.size() == 1 && b.members.size() == 1 && sameCase(at, b.members.front()))
                    continue;
                const double dice =
                    2.0 * overlap(a.tokens, b.tokens) / static_cast<double>(a.tokens.size() + b.tokens.size());
                if (dice >= threshold)
                    warn(at, qRound(dice * 100), b.members);
            }
        }
    }
    if (unlisted > 0)
        warnings << BankProblem{source.banks.isEmpty() ? QString() : source.banks.front().csv,
                                QStringLiteral("warning: 另有 %1 处相似题目未列出 / %1 more near-duplicate warnings "
                                               "are not listed")
                                    .arg(unlisted)};
    return warnings;
}

} // namespace quillon
