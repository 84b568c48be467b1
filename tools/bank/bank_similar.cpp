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

struct Item {
    qsizetype bank;
    const BankQuestion* question;
    std::vector<int> tokens; // ranks of the bigrams, rarest first
};

// Every question with its bigrams ranked by how few questions share them, so
// that the rare ones come first and the prefix filter has little to visit.
std::vector<Item> rankedItems(const BankSource& source) {
    std::vector<Item> items;
    std::vector<std::vector<quint32>> sets;
    QHash<quint32, int> frequency;
    for (qsizetype b = 0; b < source.banks.size(); ++b) {
        for (const BankQuestion& q : source.banks[b].questions) {
            sets.push_back(bigrams(questionText(q)));
            for (quint32 g : sets.back())
                ++frequency[g];
            items.push_back({b, &q, {}});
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
    for (size_t i = 0; i < items.size(); ++i) {
        for (quint32 g : sets[i])
            items[i].tokens.push_back(rank.value(g));
        std::sort(items[i].tokens.begin(), items[i].tokens.end());
    }
    return items;
}

QString place(const BankSource& source, const Item& item) {
    return source.banks[item.bank].csv + u':' + QString::number(item.question->line);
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
    const std::vector<Item> items = rankedItems(source);
    // Two sets with Dice >= t share at least t/(2-t) of the smaller one, so
    // each pair meets in the first n - ceil(n*t/(2-t)) + 1 tokens of each.
    const auto prefix = [threshold](size_t n) {
        const auto shared = static_cast<size_t>(std::ceil(static_cast<double>(n) * threshold / (2 - threshold) - 1e-9));
        return std::min(n, n - std::min(n, shared) + 1);
    };
    std::vector<std::vector<int>> postings;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& tokens = items[i].tokens;
        for (size_t k = 0; k < prefix(tokens.size()); ++k) {
            if (static_cast<size_t>(tokens[k]) >= postings.size())
                postings.resize(static_cast<size_t>(tokens[k]) + 1);
            postings[static_cast<size_t>(tokens[k])].push_back(static_cast<int>(i));
        }
    }

    QList<BankProblem> warnings;
    std::vector<size_t> seen(items.size(), SIZE_MAX);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        if (!source.banks[a.bank].byPapers || a.tokens.empty())
            continue;
        for (size_t k = 0; k < prefix(a.tokens.size()); ++k) {
            for (int c : postings[static_cast<size_t>(a.tokens[k])]) {
                const auto j = static_cast<size_t>(c);
                if (j == i || seen[j] == i)
                    continue;
                seen[j] = i;
                const Item& b = items[j];
                // A pair of two paper questions is reported once, at the first of them.
                if (source.banks[b.bank].byPapers && j < i)
                    continue;
                if (a.bank == b.bank && !a.question->caseKey.isEmpty() && a.question->caseKey == b.question->caseKey)
                    continue;
                const double dice =
                    2.0 * overlap(a.tokens, b.tokens) / static_cast<double>(a.tokens.size() + b.tokens.size());
                if (dice < threshold)
                    continue;
                warnings << BankProblem{place(source, a), QStringLiteral("warning: the question is ") +
                                                              QString::number(qRound(dice * 100)) +
                                                              QStringLiteral("% like the one at ") + place(source, b) +
                                                              QStringLiteral(" (a near-duplicate?)")};
            }
        }
    }
    return warnings;
}

} // namespace quillon
