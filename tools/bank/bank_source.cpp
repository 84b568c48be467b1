#include "bank_source.h"

#include "bank_csv.h"
#include "core/codec.h"
#include "core/store.h"

#include <sqlcipher/sqlite3.h>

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

#include <cfloat>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

const QString kManifestFile = QStringLiteral("manifest.json");
constexpr int kMaxSmallInt = 32767; // the counters of the settings row are SMALLINT

const char* const kNotCodePage936 = "holds text that code page 936 cannot represent";

bool fitsCodePage936(const QString& text) { return toCodePage936(text).has_value(); }

QString quoted(const QString& s) { return u'\'' + s + u'\''; }

// Collects the problems of the manifest, naming each value by its path
// ("banks[1].table").
class ManifestReader {
public:
    explicit ManifestReader(QList<BankProblem>& problems) : problems_(problems) {}

    void fail(const QString& reason) { problems_ << BankProblem{kManifestFile, reason}; }

    static QString join(const QString& path, const QString& key) { return path.isEmpty() ? key : path + u'.' + key; }

    void rejectUnknownKeys(const QJsonObject& o, const QStringList& known, const QString& path) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                fail(QStringLiteral("unknown key %1").arg(quoted(join(path, it.key()))));
    }

    std::optional<QJsonObject> object(const QJsonObject& o, const QString& key, const QString& path) {
        const QJsonValue v = o.value(key);
        if (!v.isObject()) {
            fail(QStringLiteral("%1 %2").arg(join(path, key), v.isUndefined() ? "is missing" : "must be an object"));
            return std::nullopt;
        }
        return v.toObject();
    }

    // A text of the manifest; all of them are shown or stored, so they must fit code page 936.
    QString text(const QJsonValue& v, const QString& name, bool nonEmpty) {
        if (!v.isString()) {
            fail(QStringLiteral("%1 %2").arg(name, v.isUndefined() ? "is missing" : "must be a text"));
            return {};
        }
        const QString s = v.toString();
        if (nonEmpty && s.trimmed().isEmpty())
            fail(QStringLiteral("%1 must not be empty").arg(name));
        else if (!fitsCodePage936(s))
            fail(QStringLiteral("%1 %2").arg(name, kNotCodePage936));
        return s;
    }
    QString text(const QJsonObject& o, const QString& key, const QString& path, bool nonEmpty) {
        return text(o.value(key), join(path, key), nonEmpty);
    }

    int count(const QJsonObject& o, const QString& key, const QString& path) {
        const QJsonValue v = o.value(key);
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d != std::floor(d) || d < 0 || d > kMaxSmallInt) {
            fail(QStringLiteral("%1 must be a whole number from 0 to %2").arg(join(path, key)).arg(kMaxSmallInt));
            return 0;
        }
        return static_cast<int>(d);
    }

    double number(const QJsonObject& o, const QString& key, const QString& path) {
        const QJsonValue v = o.value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) {
            fail(QStringLiteral("%1 must be a number").arg(join(path, key)));
            return 0;
        }
        return d;
    }

    qint32 colour(const QJsonValue& v, const QString& name) {
        const auto c = colourFromJson(v);
        if (!c) {
            fail(QStringLiteral("%1 must be a colour \"#RRGGBB\" or a whole number").arg(name));
            return 0;
        }
        return *c;
    }

    // An identifier that becomes (part of) a table name or a key in the store.
    QString identifier(const QJsonObject& o, const QString& key, const QString& path) {
        const QString s = text(o, key, path, true);
        if (!s.trimmed().isEmpty() && !isPlainIdentifier(s))
            fail(QStringLiteral("%1 %2 is not a plain identifier (ASCII letters, digits and '_', not starting with a "
                                "digit)")
                     .arg(join(path, key), quoted(s)));
        return s;
    }

private:
    QList<BankProblem>& problems_;
};

// SQLite itself decides which names a table can carry: keywords such as
// "order" and names starting with "sqlite_" are refused when the statement is
// prepared, so that is asked here, before any store is written.
bool isUsableTableName(const QString& name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return true; // the build reports it, if the name really fails
    }
    const QByteArray sql = QStringLiteral("create table %1 (id INTEGER)").arg(name).toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

void readManifest(const QJsonObject& root, BankSource& src, QList<BankProblem>& problems, QList<bool>& csvReady) {
    ManifestReader m(problems);
    m.rejectUnknownKeys(root,
                        {"subject", "product", "studio", "author", "shopUrl", "contactUrl", "spaceUrl", "examSettings",
                         "colours", "banks"},
                        {});

    if (const auto subject = m.object(root, QStringLiteral("subject"), {})) {
        m.rejectUnknownKeys(*subject, {"name", "code"}, QStringLiteral("subject"));
        src.subjectName = m.text(*subject, QStringLiteral("name"), QStringLiteral("subject"), true);
        src.subjectCode = m.identifier(*subject, QStringLiteral("code"), QStringLiteral("subject"));
    }

    const QJsonValue product = root.value(QStringLiteral("product"));
    if (!product.isArray() || product.toArray().size() != 5) {
        m.fail(QStringLiteral("product must be a list of five texts"));
    } else {
        const QJsonArray parts = product.toArray();
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("product[%1]").arg(i);
            const QString part = m.text(parts[i], name, false);
            // The settings row keeps the parts joined with ",".
            if (part.contains(u','))
                m.fail(QStringLiteral("%1 must not contain a comma").arg(name));
            src.product << part;
        }
        if (src.product[3] != src.subjectName)
            m.fail(QStringLiteral("product[3] must equal subject.name"));
        if (src.product[4] != src.subjectCode)
            m.fail(QStringLiteral("product[4] must equal subject.code"));
    }

    src.studio = m.text(root, QStringLiteral("studio"), {}, false);
    src.author = m.text(root, QStringLiteral("author"), {}, false);
    src.shopUrl = m.text(root, QStringLiteral("shopUrl"), {}, false);
    src.contactUrl = m.text(root, QStringLiteral("contactUrl"), {}, false);
    src.spaceUrl = m.text(root, QStringLiteral("spaceUrl"), {}, false);

    if (const auto exam = m.object(root, QStringLiteral("examSettings"), {})) {
        const QString path = QStringLiteral("examSettings");
        m.rejectUnknownKeys(*exam, {"minutes", "submitAfterMinutes", "counts", "points", "judgePenalty"}, path);
        src.exam.minutes = m.count(*exam, QStringLiteral("minutes"), path);
        src.exam.submitAfterMinutes = m.count(*exam, QStringLiteral("submitAfterMinutes"), path);
        QStringList typeKeys;
        for (const char* k : kTypeKeys)
            typeKeys << QLatin1String(k);
        if (const auto counts = m.object(*exam, QStringLiteral("counts"), path)) {
            m.rejectUnknownKeys(*counts, typeKeys, path + QStringLiteral(".counts"));
            for (size_t i = 0; i < kTypeKeys.size(); ++i)
                src.exam.counts[i] = m.count(*counts, typeKeys[static_cast<qsizetype>(i)], path + ".counts");
        }
        if (const auto points = m.object(*exam, QStringLiteral("points"), path)) {
            m.rejectUnknownKeys(*points, typeKeys, path + QStringLiteral(".points"));
            for (size_t i = 0; i < kTypeKeys.size(); ++i)
                src.exam.points[i] = m.number(*points, typeKeys[static_cast<qsizetype>(i)], path + ".points");
        }
        src.exam.judgePenalty = m.number(*exam, QStringLiteral("judgePenalty"), path);
    }

    if (const auto colours = m.object(root, QStringLiteral("colours"), {})) {
        QStringList names;
        for (const char* n : kColourNames)
            names << QLatin1String(n);
        m.rejectUnknownKeys(*colours, names, QStringLiteral("colours"));
        for (size_t i = 0; i < kColourNames.size(); ++i) {
            const QString name = names[static_cast<qsizetype>(i)];
            const QJsonValue v = colours->value(name);
            if (v.isUndefined())
                m.fail(QStringLiteral("colours.%1 is missing").arg(name));
            else
                src.colours[i] = m.colour(v, QStringLiteral("colours.") + name);
        }
    }

    const QJsonValue banks = root.value(QStringLiteral("banks"));
    if (!banks.isArray() || banks.toArray().isEmpty()) {
        m.fail(QStringLiteral("banks must be a list of at least one bank"));
        return;
    }
    // SQLite compares table names without regard to case.
    QHash<QString, QString> tables; // lower-case name -> where it was first used
    QHash<QString, QString> listKeys;
    const QString code = src.subjectCode.toLower();
    tables.insert(QStringLiteral("zhang"), QStringLiteral("the chapter list table"));
    if (!code.isEmpty())
        tables.insert(QStringLiteral("zhang") + code, QStringLiteral("the bank list table"));

    const QJsonArray bankArray = banks.toArray();
    for (qsizetype b = 0; b < bankArray.size(); ++b) {
        const QString path = QStringLiteral("banks[%1]").arg(b);
        BankDefinition bank;
        bool ready = true; // enough is known to check the bank's CSV
        if (!bankArray[b].isObject()) {
            m.fail(path + QStringLiteral(" must be an object"));
            src.banks << bank;
            csvReady << false;
            continue;
        }
        const QJsonObject o = bankArray[b].toObject();
        m.rejectUnknownKeys(
            o, {"caption", "captionColour", "shortName", "table", "listKey", "organisedBy", "lists", "csv"}, path);
        bank.caption = m.text(o, QStringLiteral("caption"), path, true);
        const QJsonValue colour = o.value(QStringLiteral("captionColour"));
        if (colour.isUndefined())
            m.fail(path + QStringLiteral(".captionColour is missing"));
        else
            bank.captionColour = m.colour(colour, path + QStringLiteral(".captionColour"));
        bank.shortName = m.text(o, QStringLiteral("shortName"), path, true);

        bank.table = m.identifier(o, QStringLiteral("table"), path);
        if (isPlainIdentifier(bank.table)) {
            const QString lower = bank.table.toLower();
            if (tables.contains(lower))
                m.fail(
                    QStringLiteral("%1.table %2 is already used by %3").arg(path, quoted(bank.table), tables[lower]));
            else if (!isUsableTableName(bank.table))
                m.fail(
                    QStringLiteral("%1.table %2 cannot name a table (a reserved word)").arg(path, quoted(bank.table)));
            tables.insert(lower, path);
            // Each question table comes with indexes named after it.
            for (const char* index : {"_by_type", "_by_paper", "_by_flag"})
                tables.insert(lower + QLatin1String(index), QStringLiteral("the index of ") + path);
        }
        bank.listKey = m.identifier(o, QStringLiteral("listKey"), path);
        if (isPlainIdentifier(bank.listKey)) {
            const QString lower = bank.listKey.toLower();
            if (listKeys.contains(lower))
                m.fail(QStringLiteral("%1.listKey %2 is already used by %3")
                           .arg(path, quoted(bank.listKey), listKeys[lower]));
            listKeys.insert(lower, path);
        }

        const QJsonValue by = o.value(QStringLiteral("organisedBy"));
        if (by == QJsonValue(QStringLiteral("papers"))) {
            bank.byPapers = true;
        } else if (by != QJsonValue(QStringLiteral("chapters"))) {
            m.fail(path + QStringLiteral(".organisedBy must be \"chapters\" or \"papers\""));
            ready = false;
        }

        const QJsonValue lists = o.value(QStringLiteral("lists"));
        if (!lists.isArray() || lists.toArray().isEmpty()) {
            m.fail(path + QStringLiteral(".lists must be a list of at least one chapter or paper caption"));
            ready = false;
        } else {
            const QJsonArray entries = lists.toArray();
            for (qsizetype i = 0; i < entries.size(); ++i)
                bank.lists << m.text(entries[i], QStringLiteral("%1.lists[%2]").arg(path).arg(i), true);
        }

        bank.csv = m.text(o, QStringLiteral("csv"), path, true);
        if (bank.csv.trimmed().isEmpty())
            ready = false;
        else if (QDir::isAbsolutePath(bank.csv)) {
            m.fail(
                QStringLiteral("%1.csv %2 must be a path relative to the source folder").arg(path, quoted(bank.csv)));
            ready = false;
        }
        src.banks << bank;
        csvReady << ready;
    }
}

// The line of the first byte sequence that is not UTF-8.
int firstBadUtf8Line(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(lines[i]);
        if (decoder.hasError())
            return static_cast<int>(i) + 1;
    }
    return 1;
}

enum Column { Id, Type, Chapter, Paper, Question, A, B, C, D, E, Answer, Explanation, Point, Picture, ColumnCount };
const char* const kColumnNames[ColumnCount] = {"id", "type", "chapter", "paper",  "question",    "A",     "B",
                                               "C",  "D",    "E",       "answer", "explanation", "point", "picture"};

// Parses a whole number field; nullopt when the field is not one.
std::optional<int> wholeNumber(const QString& field) {
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The chapter or paper number of a row: the bank's own one must lie in 1..N,
// the other one must be empty or 0.
int readListNumber(const QString& field, bool own, int listSize, const QString& what, const QString& organisation,
                   QStringList& reasons) {
    const QString f = field.trimmed();
    if (!own) {
        if (!f.isEmpty() && wholeNumber(f) != 0)
            reasons << QStringLiteral("%1 number must be empty or 0 in a bank organised by %2").arg(what, organisation);
        return 0;
    }
    if (f.isEmpty()) {
        reasons << QStringLiteral("%1 number is missing (the bank is organised by %2)").arg(what, organisation);
        return 0;
    }
    const auto n = wholeNumber(f);
    if (!n || *n < 1 || *n > listSize) {
        reasons
            << QStringLiteral("%1 number %2 is outside 1..%3 of the bank's list").arg(what, quoted(f)).arg(listSize);
        return 0;
    }
    return *n;
}

void checkAnswer(const QString& answer, int type, const std::array<QString, 5>& options, QStringList& reasons) {
    if (answer.isEmpty()) {
        reasons << QStringLiteral("answer is empty");
        return;
    }
    for (qsizetype k = 0; k < answer.size(); ++k) {
        if (answer[k] < u'A' || answer[k] > u'E') {
            reasons << QStringLiteral("answer letter %1 is not one of A to E").arg(quoted(answer[k]));
            return;
        }
        if (k > 0 && answer[k] <= answer[k - 1]) {
            reasons << QStringLiteral("answer letters %1 must be ascending and not repeated").arg(quoted(answer));
            return;
        }
    }
    if (type == 3 && answer != u"A" && answer != u"B")
        reasons << QStringLiteral("a judge question (type 3) takes the answer A or B");
    else if (type == 1 && answer.size() != 1)
        reasons << QStringLiteral("a single-choice question (type 1) takes exactly one answer letter");
    else if (type == 2 && answer.size() < 2)
        reasons << QStringLiteral("a multiple-choice question (type 2) takes at least two answer letters");
    for (QChar letter : answer)
        if (options[static_cast<size_t>(letter.unicode() - u'A')].trimmed().isEmpty())
            reasons << QStringLiteral("answer letter %1 names an empty option").arg(letter);
}

void readBankCsv(const QString& srcDir, const QString& bankPath, BankDefinition& bank, QList<BankProblem>& problems) {
    const QString shown = bank.csv;
    QFile file(QDir(srcDir).filePath(bank.csv));
    if (!QFileInfo(file).isFile()) {
        problems << BankProblem{kManifestFile,
                                QStringLiteral("%1.csv: file %2 not found").arg(bankPath, quoted(shown))};
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problems << BankProblem{
            kManifestFile,
            QStringLiteral("%1.csv: cannot read %2: %3").arg(bankPath, quoted(shown), file.errorString())};
        return;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        problems << BankProblem{QStringLiteral("%1:%2").arg(shown).arg(firstBadUtf8Line(bytes)),
                                QStringLiteral("not valid UTF-8")};
        return;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    const QList<CsvRecord> records = parseCsv(text);
    const auto where = [&shown](int line) { return QStringLiteral("%1:%2").arg(shown).arg(line); };
    if (records.isEmpty()) {
        problems << BankProblem{where(1), QStringLiteral("the header row is missing")};
        return;
    }

    // Columns are found by their header name.
    const CsvRecord& header = records.first();
    if (!header.error.isEmpty()) {
        problems << BankProblem{where(header.line), QStringLiteral("malformed header row: ") + header.error};
        return;
    }
    std::array<int, ColumnCount> column;
    column.fill(-1);
    bool headerOk = true;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        int c = 0;
        while (c < ColumnCount && name.compare(QLatin1String(kColumnNames[c]), Qt::CaseInsensitive) != 0)
            ++c;
        if (c == ColumnCount) {
            problems << BankProblem{where(header.line), QStringLiteral("unknown column %1").arg(quoted(name))};
            headerOk = false;
        } else if (column[static_cast<size_t>(c)] >= 0) {
            problems << BankProblem{where(header.line), QStringLiteral("column %1 appears twice").arg(quoted(name))};
            headerOk = false;
        } else {
            column[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    }
    for (Column required : {Type, bank.byPapers ? Paper : Chapter, Question, Answer}) {
        if (column[required] < 0) {
            problems << BankProblem{where(header.line),
                                    QStringLiteral("missing column %1").arg(quoted(kColumnNames[required]))};
            headerOk = false;
        }
    }
    if (!headerOk)
        return;

    QHash<int, int> idLines; // id -> line of the row that has it
    int largestId = 0;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        if (!rec.error.isEmpty()) {
            problems << BankProblem{where(rec.line), QStringLiteral("malformed CSV: ") + rec.error};
            continue;
        }
        if (rec.fields.size() != header.fields.size()) {
            problems << BankProblem{where(rec.line), QStringLiteral("malformed CSV: wrong number of fields: expected "
                                                                    "%1, found %2")
                                                         .arg(header.fields.size())
                                                         .arg(rec.fields.size())};
            continue;
        }
        const auto field = [&](Column c) { return column[c] < 0 ? QString() : rec.fields[column[c]]; };
        QStringList reasons;
        BankQuestion q;
        q.line = rec.line;

        const QString idText = field(Id).trimmed();
        if (idText.isEmpty()) {
            if (largestId == std::numeric_limits<int>::max())
                reasons << QStringLiteral("no id is left after %1; give this row an id").arg(largestId);
            else
                q.id = largestId + 1;
        } else {
            const auto id = wholeNumber(idText);
            if (!id || *id < 1)
                reasons << QStringLiteral("id %1 is not a whole number above 0").arg(quoted(idText));
            q.id = id.value_or(0);
        }
        if (q.id > 0) {
            if (idLines.contains(q.id))
                reasons << QStringLiteral("id %1 given twice (first on line %2)").arg(q.id).arg(idLines[q.id]);
            else
                idLines.insert(q.id, rec.line);
            largestId = std::max(largestId, q.id);
        }

        const QString typeText = field(Type).trimmed();
        const auto type = wholeNumber(typeText);
        if (!type || !questionType(*type))
            reasons << QStringLiteral("unknown type %1 (known: 1 single, 2 multiple, 3 judge, 5 indefinite, 6 case)")
                           .arg(quoted(typeText));
        else
            q.type = *type;

        q.question = field(Question);
        if (q.question.trimmed().isEmpty())
            reasons << QStringLiteral("the question text is empty");
        const Column optionColumns[5] = {A, B, C, D, E};
        for (size_t k = 0; k < 5; ++k)
            q.options[k] = field(optionColumns[k]);
        q.answer = field(Answer).trimmed();
        if (q.type != 0)
            checkAnswer(q.answer, q.type, q.options, reasons);

        const QString organisation = bank.byPapers ? QStringLiteral("papers") : QStringLiteral("chapters");
        q.chapter = readListNumber(field(Chapter), !bank.byPapers, static_cast<int>(bank.lists.size()),
                                   QStringLiteral("chapter"), organisation, reasons);
        q.paper = readListNumber(field(Paper), bank.byPapers, static_cast<int>(bank.lists.size()),
                                 QStringLiteral("paper"), organisation, reasons);

        q.explanation = field(Explanation);
        q.point = field(Point);
        for (Column c : {Question, A, B, C, D, E, Explanation, Point})
            if (!fitsCodePage936(field(c)))
                reasons << QStringLiteral("column %1 %2").arg(quoted(kColumnNames[c]), kNotCodePage936);

        q.picture = field(Picture).trimmed();
        if (!q.picture.isEmpty()) {
            const QString clean = QDir::cleanPath(q.picture);
            if (QDir::isAbsolutePath(q.picture) || clean == u".." || clean.startsWith(QStringLiteral("../")))
                reasons << QStringLiteral("picture %1 must be a path inside the source folder").arg(quoted(q.picture));
            else if (!QFileInfo(QDir(srcDir).filePath(q.picture)).isFile())
                reasons << QStringLiteral("picture file %1 not found").arg(quoted(q.picture));
        }

        for (const QString& reason : reasons)
            problems << BankProblem{where(rec.line), reason};
        if (reasons.isEmpty())
            bank.questions << q;
    }
}

QString jsonString(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Whole numbers without a fraction; others in the shortest form that reads
// back to the same double.
QString jsonNumber(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString jsonValue(const QJsonValue& v) { return v.isString() ? jsonString(v.toString()) : jsonNumber(v.toDouble()); }

} // namespace

BankSource readSources(const QString& srcDir, QList<BankProblem>& problems) {
    BankSource src;
    QFile file(QDir(srcDir).filePath(kManifestFile));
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
    for (qsizetype b = 0; b < src.banks.size(); ++b)
        if (csvReady[b])
            readBankCsv(srcDir, QStringLiteral("banks[%1]").arg(b), src.banks[b], problems);
    return src;
}

QList<BankProblem> checkSources(const QString& srcDir) {
    QList<BankProblem> problems;
    readSources(srcDir, problems);
    return problems;
}

QByteArray manifestJson(const BankSource& s) {
    QString out;
    const auto counts = [](const auto& values) {
        QStringList items;
        for (size_t i = 0; i < kTypeKeys.size(); ++i)
            items << QStringLiteral("\"%1\": %2").arg(QLatin1String(kTypeKeys[i]), jsonNumber(values[i]));
        return u'{' + items.join(QStringLiteral(", ")) + u'}';
    };
    const auto list = [](const QStringList& texts, const QString& indent) {
        QStringList items;
        for (const QString& t : texts)
            items << indent + jsonString(t);
        return items.join(QStringLiteral(",\n"));
    };
    QStringList product;
    for (const QString& part : s.product)
        product << jsonString(part);

    out += QStringLiteral("{\n");
    out += QStringLiteral("  \"subject\": {\"name\": %1, \"code\": %2},\n")
               .arg(jsonString(s.subjectName), jsonString(s.subjectCode));
    out += QStringLiteral("  \"product\": [%1],\n").arg(product.join(QStringLiteral(", ")));
    out += QStringLiteral("  \"studio\": %1,\n").arg(jsonString(s.studio));
    out += QStringLiteral("  \"author\": %1,\n").arg(jsonString(s.author));
    out += QStringLiteral("  \"shopUrl\": %1,\n").arg(jsonString(s.shopUrl));
    out += QStringLiteral("  \"contactUrl\": %1,\n").arg(jsonString(s.contactUrl));
    out += QStringLiteral("  \"spaceUrl\": %1,\n").arg(jsonString(s.spaceUrl));
    out += QStringLiteral("  \"examSettings\": {\n");
    out += QStringLiteral("    \"minutes\": %1,\n").arg(s.exam.minutes);
    out += QStringLiteral("    \"submitAfterMinutes\": %1,\n").arg(s.exam.submitAfterMinutes);
    out += QStringLiteral("    \"counts\": %1,\n").arg(counts(s.exam.counts));
    out += QStringLiteral("    \"points\": %1,\n").arg(counts(s.exam.points));
    out += QStringLiteral("    \"judgePenalty\": %1\n").arg(jsonNumber(s.exam.judgePenalty));
    out += QStringLiteral("  },\n");
    out += QStringLiteral("  \"colours\": {\n");
    for (size_t i = 0; i < kColourNames.size(); ++i)
        out += QStringLiteral("    \"%1\": %2%3\n")
                   .arg(QLatin1String(kColourNames[i]), jsonValue(colourToJson(s.colours[i])),
                        i + 1 < kColourNames.size() ? QStringLiteral(",") : QString());
    out += QStringLiteral("  },\n");
    out += QStringLiteral("  \"banks\": [\n");
    for (qsizetype b = 0; b < s.banks.size(); ++b) {
        const BankDefinition& bank = s.banks[b];
        out += QStringLiteral("    {\n");
        out += QStringLiteral("      \"caption\": %1,\n").arg(jsonString(bank.caption));
        out += QStringLiteral("      \"captionColour\": %1,\n").arg(jsonValue(colourToJson(bank.captionColour)));
        out += QStringLiteral("      \"shortName\": %1,\n").arg(jsonString(bank.shortName));
        out += QStringLiteral("      \"table\": %1,\n").arg(jsonString(bank.table));
        out += QStringLiteral("      \"listKey\": %1,\n").arg(jsonString(bank.listKey));
        out += QStringLiteral("      \"organisedBy\": %1,\n")
                   .arg(jsonString(bank.byPapers ? QStringLiteral("papers") : QStringLiteral("chapters")));
        out += QStringLiteral("      \"lists\": [\n%1\n      ],\n").arg(list(bank.lists, QStringLiteral("        ")));
        out += QStringLiteral("      \"csv\": %1\n").arg(jsonString(bank.csv));
        out += b + 1 < s.banks.size() ? QStringLiteral("    },\n") : QStringLiteral("    }\n");
    }
    out += QStringLiteral("  ]\n}\n");
    return out.toUtf8();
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

std::optional<qint32> colourFromJson(const QJsonValue& value) {
    if (value.isDouble()) {
        // A number is kept as it is; up to 0xFFFFFFFF it is read as the 32 bits of the colour.
        const double d = value.toDouble();
        if (d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0)
            return std::nullopt;
        return static_cast<qint32>(static_cast<quint32>(static_cast<qint64>(d)));
    }
    const QString text = value.toString();
    if (!value.isString() || text.size() != 7 || text[0] != u'#')
        return std::nullopt;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    const uint rgb = text.mid(1).toUInt(nullptr, 16);
    const uint r = (rgb >> 16) & 0xFF;
    const uint g = (rgb >> 8) & 0xFF;
    const uint b = rgb & 0xFF;
    return static_cast<qint32>(r | (g << 8) | (b << 16));
}

QJsonValue colourToJson(qint32 colour) {
    const auto bits = static_cast<quint32>(colour);
    if (bits & 0xFF000000u)
        return QJsonValue(static_cast<double>(colour));
    const uint r = bits & 0xFF;
    const uint g = (bits >> 8) & 0xFF;
    const uint b = (bits >> 16) & 0xFF;
    return QJsonValue(QStringLiteral("#%1").arg((r << 16) | (g << 8) | b, 6, 16, QChar(u'0')).toUpper());
}

} // namespace quillon
