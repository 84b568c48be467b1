#include "bank_source.h"

#include "bank_csv.h"
#include "bank_manifest.h"
#include "bank_paths.h"
#include "bank_similar.h"
#include "bank_text.h"
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

enum Column {
    Id,
    Type,
    Chapter,
    Paper,
    Question,
    A,
    B,
    C,
    D,
    E,
    Answer,
    Explanation,
    Point,
    Picture,
    Case,
    ColumnCount
};
const char* const kColumnNames[ColumnCount] = {"id", "type",   "chapter",     "paper", "question", "A",   "B", "C", "D",
                                               "E",  "answer", "explanation", "point", "picture",  "case"};
// The texts that are stored or shown, and so must fit code page 936.
constexpr Column kTextColumns[] = {Question, A, B, C, D, E, Explanation, Point, Case};

// Parses a whole number field; nullopt when the field is not one.
std::optional<int> wholeNumber(const QString& field) {
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString lineOf(const QString& file, int line) { return file + u':' + QString::number(line); }

// The chapter or paper number of a row: the bank's own one must lie in 1..N,
// the other one must be empty or 0.
int readListNumber(const QString& field, bool own, int listSize, const QString& what, const QString& organisation,
                   QStringList& reasons) {
    const QString f = field.trimmed();
    if (!own) {
        if (!f.isEmpty() && wholeNumber(f) != 0)
            reasons << what + QStringLiteral(" number must be empty or 0 in a bank organised by ") + organisation;
        return 0;
    }
    if (f.isEmpty()) {
        reasons << what + QStringLiteral(" number is missing (the bank is organised by ") + organisation + u')';
        return 0;
    }
    const auto n = wholeNumber(f);
    if (!n || *n < 1 || *n > listSize) {
        reasons << what + QStringLiteral(" number ") + quoted(f) + QStringLiteral(" is outside 1..") +
                       QString::number(listSize) + QStringLiteral(" of the bank's list");
        return 0;
    }
    return *n;
}

// Normalises the answer to ascending letters and checks it against the type.
QString readAnswer(const QString& field, int type, const std::array<QString, 5>& options, QStringList& reasons) {
    const QString text = field.trimmed();
    if (text.isEmpty()) {
        reasons << QStringLiteral("answer is empty");
        return {};
    }
    const NormalisedAnswer normal = normaliseAnswer(text, type == static_cast<int>(QuestionType::Judge));
    if (!normal.error.isEmpty()) {
        reasons << QStringLiteral("answer ") + quoted(text) + QStringLiteral(": ") + normal.error +
                       QStringLiteral(
                           " (write letters such as \"ABD\", \"A、B、D\" or \"A,B,D\"; a judge question also "
                           "takes √/×, 对/错 or 正确/错误)");
        return {};
    }
    const QString& answer = normal.letters;
    if (type == static_cast<int>(QuestionType::Judge) && answer != u"A" && answer != u"B")
        reasons << QStringLiteral("a judge question (type 3) takes the answer A or B");
    else if (type == static_cast<int>(QuestionType::Single) && answer.size() != 1)
        reasons << QStringLiteral("a single-choice question (type 1) takes exactly one answer letter");
    else if (type == static_cast<int>(QuestionType::Multiple) && answer.size() < 2)
        reasons << QStringLiteral("a multiple-choice question (type 2) takes at least two answer letters");
    for (QChar letter : answer)
        if (options[static_cast<size_t>(letter.unicode() - u'A')].trimmed().isEmpty())
            reasons << QStringLiteral("answer letter ") + letter + QStringLiteral(" names an empty option");
    return answer;
}

// Reads and decodes one bank's CSV file; nullopt after a problem.
std::optional<QList<CsvRecord>> readCsvFile(const QString& srcDir, const QString& bankPath, const BankDefinition& bank,
                                            BankSource& src, QList<BankProblem>& problems) {
    const QString shown = bank.csv;
    const ConfinedFile file = confinedFile(srcDir, bank.csv);
    if (!file.reason.isEmpty()) {
        problems << BankProblem{kManifestFile,
                                bankPath + QStringLiteral(".csv: file ") + quoted(shown) + u' ' + file.reason};
        return std::nullopt;
    }
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems << BankProblem{kManifestFile, bankPath + QStringLiteral(".csv: cannot read ") + quoted(shown) +
                                                   QStringLiteral(": ") + f.errorString()};
        return std::nullopt;
    }
    int badLine = 1;
    const auto decoded = decodeSource(f.readAll(), &badLine);
    if (!decoded) {
        problems << BankProblem{lineOf(shown, badLine),
                                QStringLiteral("not valid UTF-8, nor GB18030 (GBK) text; a file must use one of them "
                                               "throughout")};
        return std::nullopt;
    }
    src.notes << shown + QStringLiteral(": ") + decoded->encoding;
    const QList<CsvRecord> records = parseCsv(decoded->text);
    if (records.isEmpty()) {
        problems << BankProblem{lineOf(shown, 1), QStringLiteral("the header row is missing")};
        return std::nullopt;
    }
    return records;
}

// Finds the columns by their header names; nullopt after a problem.
std::optional<std::array<int, ColumnCount>> readHeader(const CsvRecord& header, const BankDefinition& bank,
                                                       QList<BankProblem>& problems) {
    const QString where = lineOf(bank.csv, header.line);
    if (!header.error.isEmpty()) {
        problems << BankProblem{where, QStringLiteral("malformed header row: ") + header.error};
        return std::nullopt;
    }
    std::array<int, ColumnCount> column;
    column.fill(-1);
    bool ok = true;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        int c = 0;
        while (c < ColumnCount && name.compare(QLatin1String(kColumnNames[c]), Qt::CaseInsensitive) != 0)
            ++c;
        if (c == ColumnCount) {
            problems << BankProblem{where, QStringLiteral("unknown column ") + quoted(name)};
            ok = false;
        } else if (column[static_cast<size_t>(c)] >= 0) {
            problems << BankProblem{where, QStringLiteral("column ") + quoted(name) + QStringLiteral(" appears twice")};
            ok = false;
        } else {
            column[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    }
    for (Column required : {Type, bank.byPapers ? Paper : Chapter, Question, Answer}) {
        if (column[required] < 0) {
            problems << BankProblem{where,
                                    QStringLiteral("missing column ") + quoted(QLatin1String(kColumnNames[required]))};
            ok = false;
        }
    }
    return ok ? std::optional(column) : std::nullopt;
}

// Ids: given ones must be unique; a missing one continues from the largest so far.
class IdCounter {
public:
    int take(const QString& field, int line, QStringList& reasons) {
        int id = 0;
        const QString text = field.trimmed();
        if (text.isEmpty()) {
            if (largest_ == std::numeric_limits<int>::max())
                reasons << QStringLiteral("no id is left after ") + QString::number(largest_) +
                               QStringLiteral("; give this row an id");
            else
                id = largest_ + 1;
        } else {
            const auto given = wholeNumber(text);
            if (!given || *given < 1)
                reasons << QStringLiteral("id ") + quoted(text) + QStringLiteral(" is not a whole number above 0");
            id = given.value_or(0);
        }
        if (id > 0) {
            if (lines_.contains(id))
                reasons << QStringLiteral("id %1 given twice (first on line %2)").arg(id).arg(lines_[id]);
            else
                lines_.insert(id, line);
            largest_ = std::max(largest_, id);
        }
        return id;
    }

private:
    QHash<int, int> lines_; // id -> line of the row that has it
    int largest_ = 0;
};

// Cases: the rows of one case stand together and in one chapter or paper.
class CaseTracker {
public:
    void take(const QString& key, int record, int line, int list, const QString& what, QStringList& reasons) {
        if (key.isEmpty())
            return;
        const auto it = cases_.find(key);
        if (it == cases_.end()) {
            cases_.insert(key, {line, record, list});
            return;
        }
        if (it->list != list)
            reasons << QStringLiteral("case ") + quoted(key) + QStringLiteral(" spans two ") + what +
                           QStringLiteral("s (its first row is on line ") + QString::number(it->firstLine) +
                           QStringLiteral(")");
        else if (it->lastRecord != record - 1)
            reasons << QStringLiteral("the rows of case ") + quoted(key) +
                           QStringLiteral(" must stand together (its first row is on line ") +
                           QString::number(it->firstLine) + QStringLiteral(")");
        it->lastRecord = record;
    }

private:
    struct Seen {
        int firstLine;
        int lastRecord;
        int list;
    };
    QHash<QString, Seen> cases_;
};

// What reading the rows of one bank shares.
struct RowReader {
    QString srcDir;
    QString key; // the text codec's key; empty when it is not usable
    IdCounter ids;
    LookAlikeMapper mapper;
};

// The texts of a row with look-alikes replaced, each checked against code page 936.
void readTexts(const CsvRecord& rec, const std::array<int, ColumnCount>& column, RowReader& reader, BankQuestion& q,
               QStringList& reasons) {
    std::array<QString, ColumnCount> text;
    for (Column c : kTextColumns) {
        text[c] = column[c] < 0 ? QString() : reader.mapper.map(rec.fields[column[c]]);
        if (const auto bad = firstUnrepresentable(text[c]))
            reasons << QStringLiteral("column ") + quoted(QLatin1String(kColumnNames[c])) + QStringLiteral(" holds ") +
                           *bad + QStringLiteral(", which code page 936 cannot represent");
        else if (c == Question || c == Explanation)
            if (!text[c].isEmpty() && !reader.key.isEmpty() &&
                DecodeText(EncodeText(text[c], reader.key), reader.key) != text[c])
                reasons << QStringLiteral("column ") + quoted(QLatin1String(kColumnNames[c])) +
                               QStringLiteral(" cannot be encoded");
    }
    q.question = text[Question];
    q.options = {text[A], text[B], text[C], text[D], text[E]};
    q.explanation = text[Explanation];
    q.point = text[Point];
    q.caseKey = text[Case].trimmed();
}

void readPicture(const QString& srcDir, const QString& field, BankQuestion& q, QStringList& reasons) {
    q.picture = field.trimmed();
    if (q.picture.isEmpty())
        return;
    const ConfinedFile file = confinedFile(srcDir, q.picture);
    if (!file.reason.isEmpty()) {
        reasons << QStringLiteral("picture file ") + quoted(q.picture) + u' ' + file.reason;
        return;
    }
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly))
        reasons << QStringLiteral("cannot read picture file ") + quoted(q.picture) + QStringLiteral(": ") +
                       f.errorString();
    q.picturePath = file.path;
}

BankQuestion readRow(const BankDefinition& bank, const CsvRecord& rec, const std::array<int, ColumnCount>& column,
                     RowReader& reader, QStringList& reasons) {
    const auto field = [&](Column c) { return column[c] < 0 ? QString() : rec.fields[column[c]]; };
    BankQuestion q;
    q.line = rec.line;
    q.id = reader.ids.take(field(Id), rec.line, reasons);

    const QString typeText = field(Type).trimmed();
    const auto type = wholeNumber(typeText);
    if (!type || !questionType(*type))
        reasons << QStringLiteral("unknown type ") + quoted(typeText) +
                       QStringLiteral(" (known: 1 single, 2 multiple, 3 judge, 5 indefinite, 6 case)");
    else
        q.type = *type;

    readTexts(rec, column, reader, q, reasons);
    if (q.question.trimmed().isEmpty())
        reasons << QStringLiteral("the question text is empty");
    if (q.type != 0)
        q.answer = readAnswer(field(Answer), q.type, q.options, reasons);

    const QString organisation = bank.byPapers ? QStringLiteral("papers") : QStringLiteral("chapters");
    const int lists = static_cast<int>(bank.lists.size());
    q.chapter = readListNumber(field(Chapter), !bank.byPapers, lists, QStringLiteral("chapter"), organisation, reasons);
    q.paper = readListNumber(field(Paper), bank.byPapers, lists, QStringLiteral("paper"), organisation, reasons);
    readPicture(reader.srcDir, field(Picture), q, reasons);
    return q;
}

void readBankCsv(const QString& srcDir, const QString& key, const QString& bankPath, BankDefinition& bank,
                 BankSource& src, QList<BankProblem>& problems) {
    const auto records = readCsvFile(srcDir, bankPath, bank, src, problems);
    if (!records)
        return;
    const auto column = readHeader(records->first(), bank, problems);
    if (!column)
        return;
    const CsvRecord& header = records->first();
    RowReader reader{srcDir, key, {}, {}};
    CaseTracker cases;
    for (qsizetype r = 1; r < records->size(); ++r) {
        const CsvRecord& rec = (*records)[r];
        const QString where = lineOf(bank.csv, rec.line);
        if (!rec.error.isEmpty()) {
            problems << BankProblem{where, QStringLiteral("malformed CSV: ") + rec.error};
            continue;
        }
        if (rec.fields.size() != header.fields.size()) {
            problems << BankProblem{where,
                                    QStringLiteral("malformed CSV: wrong number of fields: expected %1, found %2")
                                        .arg(header.fields.size())
                                        .arg(rec.fields.size())};
            continue;
        }
        QStringList reasons;
        const BankQuestion q = readRow(bank, rec, *column, reader, reasons);
        cases.take(q.caseKey, static_cast<int>(r), rec.line, bank.byPapers ? q.paper : q.chapter,
                   bank.byPapers ? QStringLiteral("paper") : QStringLiteral("chapter"), reasons);
        for (const QString& reason : reasons)
            problems << BankProblem{where, reason};
        if (reasons.isEmpty())
            bank.questions << q;
    }
    for (const QString& line : reader.mapper.summary())
        src.notes << bank.csv + QStringLiteral(": replaced ") + line;
}

// Cases of indefinite questions whose size is not the subject's case size:
// they build, but a mock exam never draws them.
QList<BankProblem> caseSizeWarnings(const BankSource& src) {
    QList<BankProblem> warnings;
    if (src.exam.caseSize <= 0)
        return warnings;
    for (const BankDefinition& bank : src.banks) {
        struct Case {
            int firstLine = 0;
            int size = 0;
        };
        QList<std::pair<QString, Case>> cases; // in file order
        for (const BankQuestion& q : bank.questions) {
            if (q.caseKey.isEmpty() || q.type != static_cast<int>(QuestionType::Indefinite))
                continue;
            const QString key = QString::number(bank.byPapers ? q.paper : q.chapter) + u'/' + q.caseKey;
            auto it = std::find_if(cases.begin(), cases.end(), [&](const auto& c) { return c.first == key; });
            if (it == cases.end())
                it = cases.insert(cases.end(), {key, Case{q.line, 0}});
            ++it->second.size;
        }
        for (const auto& [key, c] : cases)
            if (c.size != src.exam.caseSize)
                warnings << BankProblem{lineOf(bank.csv, c.firstLine),
                                        QStringLiteral("warning: case %1 has %2 sub-questions, not "
                                                       "examSettings.caseSize (%3): a mock exam never draws it")
                                            .arg(quoted(key.section(u'/', 1)))
                                            .arg(c.size)
                                            .arg(src.exam.caseSize)};
    }
    return warnings;
}

} // namespace

BankSource readSources(const QString& srcDir, QList<BankProblem>& problems) {
    BankSource src;
    const ConfinedFile manifest = confinedFile(srcDir, kManifestFile);
    if (!manifest.reason.isEmpty()) {
        problems << BankProblem{kManifestFile, QStringLiteral("the manifest ") + manifest.reason};
        return src;
    }
    QFile file(manifest.path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << BankProblem{kManifestFile, QStringLiteral("cannot read the manifest: ") + file.errorString()};
        return src;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        problems << BankProblem{
            kManifestFile,
            QStringLiteral("not valid JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset)};
        return src;
    }
    if (!doc.isObject()) {
        problems << BankProblem{kManifestFile, QStringLiteral("must hold a JSON object")};
        return src;
    }
    QList<bool> csvReady;
    readManifest(doc.object(), src, problems, csvReady);
    QString key;
    try {
        key = textKey();
    } catch (const StoreError& keyError) {
        problems << BankProblem{QStringLiteral("QUILLON_TEXT_KEY"), keyError.message()};
    }
    for (qsizetype b = 0; b < src.banks.size(); ++b)
        if (csvReady[b])
            readBankCsv(srcDir, key, QStringLiteral("banks[%1]").arg(b), src.banks[b], src, problems);
    src.warnings = nearDuplicates(src) + caseSizeWarnings(src);
    return src;
}

QList<BankProblem> checkSources(const QString& srcDir) {
    QList<BankProblem> problems;
    readSources(srcDir, problems);
    return problems;
}

QString answerCode(const QString& letters) {
    QString code;
    for (QChar c : letters)
        code += QChar(u'1' + (c.unicode() - u'A'));
    return code;
}

std::optional<QString> answerLetters(const QString& code) {
    QString letters;
    for (QChar c : code) {
        if (c < u'1' || c > u'5')
            return std::nullopt;
        letters += QChar(u'A' + (c.unicode() - u'1'));
    }
    return letters;
}

} // namespace quillon
