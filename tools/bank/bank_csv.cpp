#include "bank_csv.h"

namespace quillon {

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// Skips the line break at i (CRLF counts as one).
void skipLineBreak(const QString& text, qsizetype& i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    ++i;
}

} // namespace

QList<CsvRecord> parseCsv(const QString& text) {
    QList<CsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        if (isLineBreak(text[i])) {
            skipLineBreak(text, i);
            ++line;
            continue;
        }
        CsvRecord rec;
        rec.line = line;
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A line break inside quotes is part of the field but still a physical line.
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed) {
                    rec.error = QStringLiteral("unterminated quote");
                    rec.fields << field;
                    break;
                }
                while (i < n && text[i] != u',' && !isLineBreak(text[i])) {
                    if (rec.error.isEmpty())
                        rec.error = QStringLiteral("text after the closing quote of a field");
                    field += text[i++];
                }
            } else {
                while (i < n && text[i] != u',' && !isLineBreak(text[i])) {
                    if (text[i] == u'"' && rec.error.isEmpty())
                        rec.error = QStringLiteral("quote inside an unquoted field");
                    field += text[i++];
                }
            }
            rec.fields << field;
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            if (i < n) {
                skipLineBreak(text, i);
                ++line;
            }
            break;
        }
        records << rec;
    }
    return records;
}

QString csvLine(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (QString f : fields) {
        // Line breaks inside a field follow the file's own LF convention.
        f.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        quoted << u'"' + f.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return quoted.join(u',') + u'\n';
}

} // namespace quillon
