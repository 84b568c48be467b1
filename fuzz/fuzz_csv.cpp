// The CSV reader: any text splits into records without harm, and every
// well-formed record written back by csvLine reads back as the same fields.
#include "bank_csv.h"

#include <cstdint>
#include <cstdlib>

using namespace quillon;

namespace {

// csvLine writes every line break inside a field as LF.
QStringList withLf(QStringList fields) {
    for (QString& f : fields)
        f.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int lastLine = 0;
    for (const CsvRecord& rec : parseCsv(text)) {
        if (rec.line <= lastLine)
            abort(); // records come in file order, each on a later line
        lastLine = rec.line;
        if (!rec.error.isEmpty())
            continue;
        const QList<CsvRecord> again = parseCsv(csvLine(rec.fields));
        if (again.size() != 1 || !again[0].error.isEmpty() || again[0].fields != withLf(rec.fields))
            abort();
    }
    return 0;
}
