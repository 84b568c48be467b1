#include "bank_arith.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quillon {

namespace {

enum class Kind { Number, Plus, Minus, Times, Divide, Open, Close, Equals, Break };

struct Token {
    Kind kind;
    double value = 0;     // a number's value, a percentage already divided by 100
    bool percent = false; // a number written with %
    qsizetype begin = 0;  // position in the text
    qsizetype end = 0;    // one past the token
};

// A side of an equality is a few dozen tokens at most; looking no further
// keeps a long run of figures from taking quadratic time.
constexpr qsizetype kMaxSide = 200;

int digitOf(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'０' && c <= u'９')
        return c.unicode() - u'０';
    return -1;
}

std::optional<Kind> symbolOf(QChar c) {
    switch (c.unicode()) {
    case u'+':
    case u'＋':
        return Kind::Plus;
    case u'-':
    case u'－':
    case u'−':
        return Kind::Minus;
    case u'×':
    case u'*':
    case u'＊':
        return Kind::Times;
    case u'÷':
    case u'/':
    case u'／':
        return Kind::Divide;
    case u'(':
    case u'（':
    case u'[':
    case u'［':
    case u'〔':
        return Kind::Open;
    case u')':
    case u'）':
    case u']':
    case u'］':
    case u'〕':
        return Kind::Close;
    case u'=':
    case u'＝':
        return Kind::Equals;
    default:
        return std::nullopt;
    }
}

// Three digits and then no further digit: the group after a thousands comma.
bool groupFollows(const QString& text, qsizetype i) {
    for (qsizetype k = 1; k <= 3; ++k)
        if (i + k >= text.size() || digitOf(text[i + k]) < 0)
            return false;
    return i + 4 >= text.size() || digitOf(text[i + 4]) < 0;
}

// A number at i: digits with thousands commas, a decimal part and a percent sign.
Token readNumber(const QString& text, qsizetype& i) {
    Token t{Kind::Number};
    t.begin = i;
    QString digits;
    while (i < text.size()) {
        if (digitOf(text[i]) >= 0)
            digits += QChar(u'0' + digitOf(text[i++]));
        else if (text[i] == u',' && groupFollows(text, i))
            ++i;
        else
            break;
    }
    if (i + 1 < text.size() && (text[i] == u'.' || text[i] == u'．') && digitOf(text[i + 1]) >= 0) {
        digits += u'.';
        ++i;
        while (i < text.size() && digitOf(text[i]) >= 0)
            digits += QChar(u'0' + digitOf(text[i++]));
    }
    t.value = digits.toDouble();
    if (i < text.size() && (text[i] == u'%' || text[i] == u'％')) {
        t.percent = true;
        t.value /= 100;
        ++i;
    } else if (i < text.size() && text[i] == u'‰') {
        t.value /= 1000;
        ++i;
    }
    t.end = i;
    return t;
}

std::vector<Token> tokenise(const QString& text) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (digitOf(c) >= 0) {
            tokens.push_back(readNumber(text, i));
        } else if (const auto kind = symbolOf(c)) {
            tokens.push_back({*kind, 0, false, i, i + 1});
            ++i;
        } else {
            if (c != u' ' && c != u'　' && (tokens.empty() || tokens.back().kind != Kind::Break))
                tokens.push_back({Kind::Break, 0, false, i, i + 1});
            ++i;
        }
    }
    return tokens;
}

// Recursive descent over tokens [pos, end): sums of products of numbers,
// bracketed sums and negated factors.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, qsizetype begin, qsizetype end)
        : tokens_(tokens), pos_(begin), end_(end) {}

    // The value when the tokens form one whole expression.
    std::optional<double> whole() {
        const auto v = sum();
        if (!v || pos_ != end_ || failed_)
            return std::nullopt;
        return v;
    }
    bool hasOperator() const { return operators_ > 0; }

private:
    bool at(Kind k) const { return pos_ < end_ && tokens_[static_cast<size_t>(pos_)].kind == k; }

    std::optional<double> sum() {
        auto v = product();
        while (v && (at(Kind::Plus) || at(Kind::Minus))) {
            const bool plus = at(Kind::Plus);
            ++pos_;
            ++operators_;
            const auto w = product();
            if (!w)
                return std::nullopt;
            *v = plus ? *v + *w : *v - *w;
        }
        return v;
    }

    std::optional<double> product() {
        auto v = factor();
        while (v && (at(Kind::Times) || at(Kind::Divide))) {
            const bool times = at(Kind::Times);
            ++pos_;
            ++operators_;
            const auto w = factor();
            if (!w)
                return std::nullopt;
            if (!times && *w == 0) {
                failed_ = true;
                return std::nullopt;
            }
            *v = times ? *v * *w : *v / *w;
        }
        return v;
    }

    std::optional<double> factor() {
        if (at(Kind::Minus)) {
            ++pos_;
            const auto v = factor();
            return v ? std::optional(-*v) : std::nullopt;
        }
        if (at(Kind::Number))
            return tokens_[static_cast<size_t>(pos_++)].value;
        if (at(Kind::Open)) {
            ++pos_;
            const auto v = sum();
            if (!v || !at(Kind::Close))
                return std::nullopt;
            ++pos_;
            return v;
        }
        return std::nullopt;
    }

    const std::vector<Token>& tokens_;
    qsizetype pos_;
    qsizetype end_;
    int operators_ = 0;
    bool failed_ = false;
};

struct Side {
    qsizetype begin = 0;
    qsizetype end = 0;
    double value = 0;
    bool hasOperator = false;
};

std::optional<Side> parseSide(const std::vector<Token>& tokens, qsizetype begin, qsizetype end) {
    Parser p(tokens, begin, end);
    const auto v = p.whole();
    if (!v)
        return std::nullopt;
    return Side{begin, end, *v, p.hasOperator()};
}

bool isOperator(const std::vector<Token>& tokens, qsizetype i) {
    if (i < 0 || i >= static_cast<qsizetype>(tokens.size()))
        return false;
    const Kind k = tokens[static_cast<size_t>(i)].kind;
    return k == Kind::Plus || k == Kind::Minus || k == Kind::Times || k == Kind::Divide;
}

bool isBreak(const std::vector<Token>& tokens, qsizetype i) {
    return i >= 0 && i < static_cast<qsizetype>(tokens.size()) && tokens[static_cast<size_t>(i)].kind == Kind::Break;
}

// An operator next to the side, or across the words next to it: the
// expression goes on in words ("差异率×100%=", "支付82-1="), so its figures
// alone are not what the writer computed.
bool continuesInWords(const std::vector<Token>& tokens, qsizetype next, int step) {
    return isOperator(tokens, next) || (isBreak(tokens, next) && isOperator(tokens, next + step));
}

// Tokens [begin, end) are one bracketed group.
bool oneGroup(const std::vector<Token>& tokens, qsizetype begin, qsizetype end) {
    if (tokens[static_cast<size_t>(begin)].kind != Kind::Open)
        return false;
    int depth = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const Kind k = tokens[static_cast<size_t>(i)].kind;
        depth += k == Kind::Open ? 1 : k == Kind::Close ? -1 : 0;
        if (depth == 0)
            return i == end - 1;
    }
    return false;
}

// The left side of an "=": the longest run of tokens before it that is one
// expression, unless the expression goes on in words to its left, starts with
// a minus right after words ("成本-200"), is a bracketed aside of words
// ("增加额（60-40）") or a bare figure named by words ("发生额的60%=50×60%").
std::optional<Side> leftSide(const std::vector<Token>& tokens, qsizetype begin, qsizetype end) {
    for (qsizetype b = std::max(begin, end - kMaxSide); b < end; ++b) {
        const auto side = parseSide(tokens, b, end);
        if (!side)
            continue;
        const bool afterWords = isBreak(tokens, b - 1);
        if (continuesInWords(tokens, b - 1, -1) ||
            (afterWords &&
             (!side->hasOperator || tokens[static_cast<size_t>(b)].kind == Kind::Minus || oneGroup(tokens, b, end))))
            return std::nullopt;
        return side;
    }
    return std::nullopt;
}

// The right side: the longest run of tokens after it that is one expression,
// unless the expression goes on in words to its right.
std::optional<Side> rightSide(const std::vector<Token>& tokens, qsizetype begin, qsizetype end) {
    for (qsizetype e = std::min(end, begin + kMaxSide); e > begin; --e) {
        const auto side = parseSide(tokens, begin, e);
        if (!side)
            continue;
        if (continuesInWords(tokens, e, 1))
            return std::nullopt;
        return side;
    }
    return std::nullopt;
}

bool agrees(const std::vector<Token>& tokens, const Side& left, const Side& right) {
    double l = left.value;
    double r = right.value;
    // A result written as a percentage is rounded in percent: "=16.67%".
    if (right.end - right.begin == 1 && tokens[static_cast<size_t>(right.begin)].percent) {
        l *= 100;
        r *= 100;
    }
    const double tolerance = 0.005 + 1e-9 * std::max({1.0, std::fabs(l), std::fabs(r)});
    return std::fabs(l - r) <= tolerance;
}

} // namespace

QList<WorkedEquality> workedEqualities(const QString& text) {
    QList<WorkedEquality> found;
    const std::vector<Token> tokens = tokenise(text);
    const auto n = static_cast<qsizetype>(tokens.size());
    // The pieces between breaks and "=" signs; an "=" joins the piece before it to the one after.
    qsizetype pieceBegin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Kind kind = tokens[static_cast<size_t>(i)].kind;
        if (kind == Kind::Break) {
            pieceBegin = i + 1;
            continue;
        }
        if (kind != Kind::Equals)
            continue;
        qsizetype next = i + 1;
        while (next < n && tokens[static_cast<size_t>(next)].kind != Kind::Break &&
               tokens[static_cast<size_t>(next)].kind != Kind::Equals)
            ++next;
        const auto left = leftSide(tokens, pieceBegin, i);
        const auto right = rightSide(tokens, i + 1, next);
        pieceBegin = i + 1;
        if (!left || !right || (!left->hasOperator && !right->hasOperator))
            continue;
        WorkedEquality e;
        const qsizetype from = tokens[static_cast<size_t>(left->begin)].begin;
        e.text = text.mid(from, tokens[static_cast<size_t>(right->end - 1)].end - from).trimmed();
        e.left = left->value;
        e.right = right->value;
        e.worked = left->hasOperator;
        e.holds = agrees(tokens, *left, *right);
        found << e;
    }
    return found;
}

int workedCalculations(const QString& text) {
    const auto equalities = workedEqualities(text);
    return static_cast<int>(
        std::count_if(equalities.begin(), equalities.end(), [](const WorkedEquality& e) { return e.worked; }));
}

} // namespace quillon
