#include "bank_text.h"

#include "core/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace quillon {

namespace {

// Converts with iconv; nullopt on any byte the source encoding does not define.
std::optional<QByteArray> iconvConvert(const QByteArray& bytes, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    const bool ok =
        rc != static_cast<size_t>(-1) && iconv(cd, nullptr, nullptr, &dst, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok || inLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() converts only when its result becomes a QString.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Reads like the look-alike's name in the output: "' ' (U+0020)".
QString shownChar(char32_t c) {
    const QString hex = QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0');
    return u'\'' + QString::fromUcs4(&c, 1) + QStringLiteral("' (U+") + hex + u')';
}

const char16_t* const kJudgeRight[] = {u"√", u"对", u"正确", u"✓", u"✔"};
const char16_t* const kJudgeWrong[] = {u"×", u"错", u"错误", u"✕", u"✖", u"✗", u"✘"};

} // namespace

std::optional<QString> fromGb18030(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    const auto utf8 = iconvConvert(bytes, "UTF-8", "GB18030");
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

QByteArray toGb18030(const QString& text) {
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (encoder.isValid())
        return encoder.encode(text);
    return iconvConvert(text.toUtf8(), "GB18030", "UTF-8").value_or(QByteArray());
}

namespace {

// The physical lines of a file as the CSV reader counts them: LF, CRLF and a
// lone CR each end one. GB18030 never uses CR or LF inside a character.
QList<QByteArray> physicalLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines << bytes.mid(start, i - start);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines << bytes.mid(start);
    return lines;
}

bool hasHighBytes(const QByteArray& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

// How much of the non-ASCII text reads as Chinese: CJK ideographs, CJK
// punctuation and full-width forms, from 0 to 1.
double chineseShare(const QString& text) {
    int other = 0;
    int chinese = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0xFF00 && u <= 0xFFEF) || u == 0x201C || u == 0x201D || u == 0x2018 || u == 0x2019 || u == 0x2026 ||
            u == 0x2014 || u == 0x00D7 || u == 0x221A || u == 0x00B7)
            ++chinese;
        else
            ++other;
    }
    return chinese + other == 0 ? 1.0 : static_cast<double>(chinese) / (chinese + other);
}

// A UTF-8 line that is plainly Chinese text, not GB18030 bytes that happen to
// form valid UTF-8.
bool isChineseUtf8(const QByteArray& line) {
    return hasHighBytes(line) && isUtf8(line) && chineseShare(QString::fromUtf8(line)) >= 0.5;
}

} // namespace

std::optional<DecodedSource> decodeSource(const QByteArray& bytes, int* badLine, QString* reason) {
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = bom ? bytes.mid(3) : bytes;
    if (isUtf8(body)) {
        const QString text = QString::fromUtf8(body);
        // GB18030 bytes can form valid UTF-8 that reads as Greek or Cyrillic:
        // without a byte order mark, the reading that gives Chinese text wins.
        if (!bom && hasHighBytes(body) && chineseShare(text) < 0.5) {
            if (const auto gb = fromGb18030(body); gb && chineseShare(*gb) > 0.9)
                return DecodedSource{*gb, QStringLiteral("GB18030 (its bytes also form UTF-8, which would not read as "
                                                         "Chinese)")};
        }
        return DecodedSource{text, bom ? QStringLiteral("UTF-8 with BOM") : QStringLiteral("UTF-8")};
    }
    // The first line with Chinese text sets the file's encoding; a later line
    // in the other one mixes encodings, and a line in neither is bad itself.
    const QList<QByteArray> lines = physicalLines(body);
    int firstUtf8 = 0;
    int firstGb = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!hasHighBytes(lines[i]))
            continue;
        const int line = static_cast<int>(i) + 1;
        const bool utf8 = isChineseUtf8(lines[i]);
        const bool gb = !utf8 && fromGb18030(lines[i]).has_value();
        QString problem;
        if (!utf8 && !gb)
            problem = QStringLiteral("not valid UTF-8, nor GB18030 (GBK) text; a file must use one of them throughout");
        else if (utf8 && firstGb > 0)
            problem = QStringLiteral("UTF-8, though line %1 is GB18030 (GBK): the file mixes encodings").arg(firstGb);
        else if (gb && firstUtf8 > 0)
            problem =
                QStringLiteral("not valid UTF-8, though line %1 is UTF-8: the file mixes encodings").arg(firstUtf8);
        if (!problem.isEmpty()) {
            if (badLine)
                *badLine = line;
            if (reason)
                *reason = problem;
            return std::nullopt;
        }
        int& first = utf8 ? firstUtf8 : firstGb;
        if (first == 0)
            first = line;
    }
    if (auto text = fromGb18030(body))
        return DecodedSource{*text, bom ? QStringLiteral("GB18030 (after a UTF-8 byte order mark, which was ignored)")
                                        : QStringLiteral("GB18030")};
    if (badLine)
        *badLine = 1;
    if (reason)
        *reason = QStringLiteral("not valid UTF-8, nor GB18030 (GBK) text; a file must use one of them throughout");
    return std::nullopt;
}

const QList<LookAlike>& lookAlikes() {
    static const QList<LookAlike> table{
        {0x00A0, u' ', "no-break space"},
        {0x2002, u' ', "en space"},
        {0x2003, u' ', "em space"},
        {0x2009, u' ', "thin space"},
        {0x202F, u' ', "narrow no-break space"},
        {0x200B, 0, "zero-width space"},
        {0x200C, 0, "zero-width non-joiner"},
        {0x200D, 0, "zero-width joiner"},
        {0x2060, 0, "word joiner"},
        {0xFEFF, 0, "zero-width no-break space (BOM)"},
        {0x00AD, 0, "soft hyphen"},
        {0xFE0F, 0, "emoji variation selector"},
        {0x2011, u'‐', "non-breaking hyphen"},
        {0x2212, u'－', "minus sign"},
        {0x00A5, u'￥', "yen sign"},
        {0x2022, u'·', "bullet"},
        {0x2027, u'·', "hyphenation point"},
        {0x2219, u'·', "bullet operator"},
        {0x30FB, u'·', "katakana middle dot"},
        {0x301C, u'～', "wave dash"},
        {0x2713, u'√', "check mark"},
        {0x2714, u'√', "heavy check mark"},
        {0x2715, u'×', "multiplication x"},
        {0x2716, u'×', "heavy multiplication x"},
        {0x2717, u'×', "ballot x"},
        {0x2718, u'×', "heavy ballot x"},
    };
    return table;
}

QString LookAlikeMapper::map(const QString& text) {
    const auto& table = lookAlikes();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const auto it = c < 0xA0
                            ? table.end()
                            : std::find_if(table.begin(), table.end(), [c](const LookAlike& l) { return l.from == c; });
        if (it == table.end()) {
            if (!out.isNull())
                out += text[i];
            continue;
        }
        if (out.isNull())
            out = text.left(i);
        ++counts_[c];
        if (it->to != 0)
            out += QChar(it->to);
    }
    return out.isNull() ? text : out;
}

QStringList LookAlikeMapper::summary() const {
    QStringList lines;
    for (const LookAlike& l : lookAlikes()) {
        const int n = counts_.value(l.from);
        if (n == 0)
            continue;
        const QString target = l.to == 0 ? QStringLiteral("dropped") : QStringLiteral("→ ") + shownChar(l.to);
        QString code = QString::number(l.from, 16).toUpper().rightJustified(4, u'0');
        lines << QString::number(n) + QStringLiteral(" × U+") + code + u' ' + QLatin1String(l.name) + u' ' + target;
    }
    return lines;
}

QString halfWidthDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    return out;
}

std::optional<QString> firstUnrepresentable(const QString& text) {
    if (toCodePage936(text))
        return std::nullopt;
    int position = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        ++position;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString one = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!toCodePage936(one))
            return shownChar(one.toUcs4().value(0)) + QStringLiteral(" at position ") + QString::number(position);
    }
    return QStringLiteral("a character at an unknown position");
}

NormalisedAnswer normaliseAnswer(const QString& text, bool judge) {
    const QString t = text.trimmed();
    if (judge) {
        for (const char16_t* word : kJudgeRight)
            if (t == QString::fromUtf16(word))
                return {QStringLiteral("A"), {}};
        for (const char16_t* word : kJudgeWrong)
            if (t == QString::fromUtf16(word))
                return {QStringLiteral("B"), {}};
    }
    QString letters;
    for (QChar c : t) {
        char16_t u = c.unicode();
        if (u == u'、' || u == u',' || u == u'，' || u == u' ' || u == u'　' || u == u';' || u == u'；')
            continue;
        if (u >= u'Ａ' && u <= u'Ｚ')
            u = static_cast<char16_t>(u - u'Ａ' + u'A');
        else if (u >= u'ａ' && u <= u'ｚ')
            u = static_cast<char16_t>(u - u'ａ' + u'A');
        else if (u >= u'a' && u <= u'z')
            u = static_cast<char16_t>(u - u'a' + u'A');
        if (u < u'A' || u > u'E')
            return {{}, QStringLiteral("'") + c + QStringLiteral("' is not one of A to E")};
        if (letters.contains(QChar(u)))
            return {{}, QStringLiteral("letter ") + QChar(u) + QStringLiteral(" is repeated")};
        letters += QChar(u);
    }
    std::sort(letters.begin(), letters.end());
    return {letters, {}};
}

} // namespace quillon
