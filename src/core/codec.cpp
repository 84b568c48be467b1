#include "codec.h"

#include "session.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace quillon {

std::optional<QByteArray> toCodePage936(const QString& text) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    // An unmappable character may be replaced silently; only a text that comes
    // back unchanged was really representable.
    const auto back = fromCodePage936(bytes);
    if (!back || *back != text)
        return std::nullopt;
    return bytes;
}

std::optional<QString> fromCodePage936(const QByteArray& bytes) {
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

namespace {

// Shared by both decoders: `step` is 12 for the text codec and 8 for the vendor texts.
QString decodePairs(const QString& text, const QString& key, int step) {
    const qsizetype n = key.size();
    if (n == 0)
        return {};
    // Where each ASCII character first stands in the key, looked up instead
    // of searching the key twice for every byte of a long text.
    std::array<qsizetype, 128> ascii;
    ascii.fill(-1);
    for (qsizetype i = n - 1; i >= 0; --i)
        if (key[i].unicode() < ascii.size())
            ascii[key[i].unicode()] = i;
    const auto place = [&](QChar c) { return c.unicode() < ascii.size() ? ascii[c.unicode()] : key.indexOf(c); };
    QByteArray bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (qsizetype j = 0; j < text.size(); j += 2) {
        const qsizetype a = place(text[j]);
        const qsizetype b = j + 1 < text.size() ? place(text[j + 1]) : 0;
        if (a < 0 || b < 0)
            return {};
        const qsizetype q = b / step;
        const qsizetype r = b - step * q;
        const qsizetype x = a + q * n;
        if (x > 255)
            return {};
        bytes.append(static_cast<char>(static_cast<unsigned char>(r ^ x)));
    }
    return fromCodePage936(bytes).value_or(QString());
}

QString encodePairs(const QString& text, const QString& key, int step, int maxR) {
    const qsizetype n = key.size();
    if (text.isEmpty() || n == 0)
        return {};
    const auto bytes = toCodePage936(text);
    if (!bytes)
        return {};
    QString out;
    out.reserve(bytes->size() * 2);
    for (char ch : *bytes) {
        const int p = static_cast<unsigned char>(ch);
        const int r = static_cast<int>(QRandomGenerator::global()->bounded(maxR + 1));
        const int x = p ^ r;
        const qsizetype c = x % n;
        const qsizetype e = r + step * (x / n);
        if (e >= n)
            return {};
        out.append(key[c]);
        out.append(key[e]);
    }
    return out;
}

} // namespace

QString DecodeText(const QString& text, const QString& key) { return decodePairs(text, key, 12); }
QString EncodeText(const QString& text, const QString& key) { return encodePairs(text, key, 12, 9); }
QString DecodeVendorText(const QString& text, const QString& alphabet) { return decodePairs(text, alphabet, 8); }
QString EncodeVendorText(const QString& text, const QString& alphabet) { return encodePairs(text, alphabet, 8, 7); }

QString ExplanationText(const SessionState& state, const QString& explanation, const QString& point) {
    if (explanation.isEmpty())
        return AnswerLetters(state);
    const QString text = AnswerLetters(state) + explanation;
    const QString trimmed = point.trimmed();
    return trimmed.isEmpty() ? text : text + QStringLiteral("\n考点：") + trimmed;
}

QString AnswerLetters(const SessionState& state) {
    QString letters;
    const QString code =
        state.correctAnswers.contains(state.currentPos) ? state.correctAnswers[state.currentPos] : QString();
    for (QChar c : code) {
        switch (c.unicode()) {
        case '1':
            letters = QStringLiteral("A");
            break;
        case '2':
            letters += u'B';
            break;
        case '3':
            letters += u'C';
            break;
        case '4':
            letters += u'D';
            break;
        case '5':
            letters += u'E';
            break;
        default:
            break;
        }
    }
    return QStringLiteral("  【正确答案：") + letters + QStringLiteral("】 ");
}

} // namespace quillon
