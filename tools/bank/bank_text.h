// Text as authors bring it: the encoding of a CSV file, characters that code
// page 936 lacks but that have a look-alike in it, and answers written the way
// question books print them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

struct DecodedSource {
    QString text;     // without a byte order mark
    QString encoding; // "UTF-8", "UTF-8 with BOM", "GB18030" or "GB18030 (why)"
};

// Valid UTF-8 (with or without a byte order mark) is read as UTF-8, unless it
// has no byte order mark, reads as little Chinese and its bytes read as
// Chinese in GB18030 (GBK text whose bytes happen to form UTF-8); otherwise
// the bytes (after a byte order mark, if any) are read as GB18030 (which covers
// GBK and GB2312). encoding names the one taken. nullopt when neither reads
// them, or when some lines are UTF-8 Chinese and others are not (a file that
// mixes encodings); badLine is then the physical line (LF, CRLF or CR ends one)
// where the file goes wrong, and reason says what is wrong there.
std::optional<DecodedSource> decodeSource(const QByteArray& bytes, int* badLine = nullptr, QString* reason = nullptr);

// GB18030 bytes to text, through Qt when its ICU knows the encoding and through
// iconv otherwise; nullopt for bytes that are not GB18030.
std::optional<QString> fromGb18030(const QByteArray& bytes);
// Text to GB18030 bytes (for tests and generated sources).
QByteArray toGb18030(const QString& text);

// A character that code page 936 lacks, with the character it is stored as
// (nothing for an invisible one that is dropped).
struct LookAlike {
    char16_t from;
    char16_t to; // 0: dropped
    const char* name;
};
const QList<LookAlike>& lookAlikes();

// Replaces look-alikes and counts each kind replaced.
class LookAlikeMapper {
public:
    QString map(const QString& text);
    // One line per kind that was replaced: "3 × U+00A0 no-break space → ' ' (U+0020)".
    QStringList summary() const;

private:
    QMap<char16_t, int> counts_;
};

// Full-width digits (０-９), as a Chinese input method types them, as ASCII digits.
QString halfWidthDigits(const QString& text);

// nullopt when the text fits code page 936; otherwise the first character that
// does not, as "'X' (U+XXXX) at position N", N counting characters from 1.
std::optional<QString> firstUnrepresentable(const QString& text);

// The stored form of an answer ("ABD": letters ascending) from the forms
// books print: "A、B、D", "A,B,D", "A B D", "abd", full-width "ＡＢ", letters in
// any order; for a judge question also √/对/正确 (A) and ×/错/错误 (B).
// On failure, error says what is wrong with the text.
struct NormalisedAnswer {
    QString letters;
    QString error;
};
NormalisedAnswer normaliseAnswer(const QString& text, bool judge);

} // namespace quillon
