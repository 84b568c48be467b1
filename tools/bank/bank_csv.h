// RFC 4180 reading and writing of the bank CSV files.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

struct CsvRecord {
    int line = 0; // physical line where the record starts, 1-based
    QStringList fields;
    QString error; // set when the record is malformed
};

// Splits decoded CSV text into records: quoted fields with "" escapes, commas
// and line breaks inside quotes, CRLF, LF or CR line ends. Lines that hold
// nothing at all are skipped. A malformed record is read to its end so that
// the records after it keep their line numbers.
QList<CsvRecord> parseCsv(const QString& text);

// One record with every field quoted and an LF line end; a CRLF or CR line
// break inside a field is written as LF too, so a file has one convention.
QString csvLine(const QStringList& fields);

} // namespace quillon
