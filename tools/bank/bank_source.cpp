#include "bank_source.h"

#include "bank_csv.h"
#include "bank_manifest.h"
#include "bank_paths.h"
#include "bank_similar.h"
#include "bank_syllabus.h"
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
// The column names a header row may hold, for messages.
QString acceptedColumns() {
    QStringList names;
    for (const char* name : kColumnNames)
        names << QLatin1String(name);
    return names.join(u',');
}

// The texts that are stored or shown, and so must fit code page 936.
constexpr Column kTextColumns[] = {Question, A, B, C, D, E, Explanation, Point, Case};

// Parses a whole number field; nullopt when the field is not one.
std::optional<int> wholeNumber(const QString& field) {
    bool ok = false;
    const int v = halfWidthDigits(field).trimmed().toInt(&ok); // ２ as typed by a Chinese input method
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString lineOf(const QString& file, int line) { return file + u':' + QString::number(line); }

// The chapter or paper number of a row: the bank's own one must lie in 1..N,
// the other one must be empty or 0.
int readListNumber(const QString& field, bool own, int listSize, const QString& what, const QString& organisation,
                   QStringList& reasons) {
    const QString f = field.trimmed();
    const QString zhWhat = what == u"chapter" ? QStringLiteral("章号") : QStringLiteral("试卷号");
    const QString zhOrganisation = organisation == u"chapters" ? QStringLiteral("按章") : QStringLiteral("按试卷");
    if (!own) {
        if (!f.isEmpty() && wholeNumber(f) != 0)
            reasons << bilingual(QStringLiteral("题库") + zhOrganisation + QStringLiteral("组织，") + zhWhat +
                                     QStringLiteral("应为空或 0"),
                                 what + QStringLiteral(" number must be empty or 0 in a bank organised by ") +
                                     organisation);
        return 0;
    }
    if (f.isEmpty()) {
        reasons << bilingual(
            QStringLiteral("缺少") + zhWhat + QStringLiteral("（题库") + zhOrganisation + QStringLiteral("组织）"),
            what + QStringLiteral(" number is missing (the bank is organised by ") + organisation + u')');
        return 0;
    }
    const auto n = wholeNumber(f);
    if (!n || *n < 1 || *n > listSize) {
        reasons << bilingual(zhWhat + u' ' + quoted(f) + QStringLiteral(" 不在题库列表的 1..") +
                                 QString::number(listSize) + QStringLiteral(" 之内"),
                             what + QStringLiteral(" number ") + quoted(f) + QStringLiteral(" is outside 1..") +
                                 QString::number(listSize) + QStringLiteral(" of the bank's list"));
        return 0;
    }
    return *n;
}

// Normalises the answer to ascending letters and checks it against the type.
QString readAnswer(const QString& field, int type, const std::array<QString, 5>& options, QStringList& reasons) {
    const QString text = field.trimmed();
    if (text.isEmpty()) {
        reasons << bilingual(QStringLiteral("答案为空"), QStringLiteral("answer is empty"));
        return {};
    }
    const NormalisedAnswer normal = normaliseAnswer(text, type == static_cast<int>(QuestionType::Judge));
    if (!normal.error.isEmpty()) {
        reasons << bilingual(
            QStringLiteral("答案 ") + quoted(text) +
                QStringLiteral(" 无法识别（请写选项字母，如“ABD”“A、B、D”“A,B,D”；判断题也可写 √/×、对/错 或 "
                               "正确/错误）"),
            QStringLiteral("answer ") + quoted(text) + QStringLiteral(": ") + normal.error +
                QStringLiteral(" (write letters such as \"ABD\", \"A、B、D\" or \"A,B,D\"; a judge "
                               "question also takes √/×, 对/错 or 正确/错误)"));
        return {};
    }
    const QString& answer = normal.letters;
    if (answer.isEmpty()) {
        reasons << bilingual(QStringLiteral("答案 ") + quoted(text) + QStringLiteral(" 中没有选项字母"),
                             QStringLiteral("answer ") + quoted(text) +
                                 QStringLiteral(" holds no letter; every question needs at least one"));
        return {};
    }
    if (type == static_cast<int>(QuestionType::Judge) && answer != u"A" && answer != u"B")
        reasons << bilingual(QStringLiteral("判断题（题型 3）的答案为 A 或 B：A 列为“正确”，B 列为“错误”"),
                             QStringLiteral("a judge question (type 3) takes the answer A or B (its column A holds "
                                            "正确, B 错误)"));
    else if (type == static_cast<int>(QuestionType::Single) && answer.size() != 1)
        reasons << bilingual(QStringLiteral("单项选择题（题型 1）的答案只能是一个字母"),
                             QStringLiteral("a single-choice question (type 1) takes exactly one answer letter"));
    else if (type == static_cast<int>(QuestionType::Multiple) && answer.size() < 2)
        reasons << bilingual(QStringLiteral("多项选择题（题型 2）的答案至少有两个字母"),
                             QStringLiteral("a multiple-choice question (type 2) takes at least two answer letters"));
    for (QChar letter : answer)
        if (options[static_cast<size_t>(letter.unicode() - u'A')].trimmed().isEmpty())
            reasons << bilingual(QStringLiteral("答案字母 ") + letter + QStringLiteral(" 对应的选项为空"),
                                 QStringLiteral("answer letter ") + letter + QStringLiteral(" names an empty option"));
    return answer;
}

// Reads and decodes one bank's CSV file; nullopt after a problem.
std::optional<QList<CsvRecord>> readCsvFile(const QString& srcDir, const QString& bankPath, const BankDefinition& bank,
                                            BankSource& src, QList<BankProblem>& problems) {
    const QString shown = bank.csv;
    const ConfinedFile file = confinedFile(srcDir, bank.csv);
    if (!file.reason.isEmpty()) {
        problems << BankProblem{
            kManifestFile,
            bilingual(bankPath + QStringLiteral(".csv：文件 ") + quoted(shown) + QStringLiteral(" 无法使用"),
                      bankPath + QStringLiteral(".csv: file ") + quoted(shown) + u' ' + file.reason)};
        return std::nullopt;
    }
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems << BankProblem{kManifestFile, bilingual(bankPath + QStringLiteral(".csv：无法读取 ") + quoted(shown),
                                                         bankPath + QStringLiteral(".csv: cannot read ") +
                                                             quoted(shown) + QStringLiteral(": ") + f.errorString())};
        return std::nullopt;
    }
    int badLine = 1;
    QString why;
    const auto decoded = decodeSource(f.readAll(), &badLine, &why);
    if (!decoded) {
        problems << BankProblem{lineOf(shown, badLine),
                                bilingual(QStringLiteral("编码有误：文件须全部为 UTF-8 或全部为 GB18030（GBK）"), why)};
        return std::nullopt;
    }
    src.notes << shown + QStringLiteral(": ") + decoded->encoding;
    const QList<CsvRecord> records = parseCsv(decoded->text);
    if (records.isEmpty()) {
        problems << BankProblem{
            lineOf(shown, 1),
            bilingual(QStringLiteral("缺少标题行（列名：") + acceptedColumns() + u'）',
                      QStringLiteral("the header row is missing (columns: ") + acceptedColumns() + u')')};
        return std::nullopt;
    }
    return records;
}

// Finds the columns by their header names; nullopt after a problem.
std::optional<std::array<int, ColumnCount>> readHeader(const CsvRecord& header, const BankDefinition& bank,
                                                       QList<BankProblem>& problems) {
    const QString where = lineOf(bank.csv, header.line);
    if (!header.error.isEmpty()) {
        problems << BankProblem{where, bilingual(QStringLiteral("标题行格式有误"),
                                                 QStringLiteral("malformed header row: ") + header.error)};
        return std::nullopt;
    }
    std::array<int, ColumnCount> column;
    column.fill(-1);
    bool ok = true;
    QStringList unknown;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        int c = 0;
        while (c < ColumnCount && name.compare(QLatin1String(kColumnNames[c]), Qt::CaseInsensitive) != 0)
            ++c;
        if (c == ColumnCount) {
            unknown << quoted(name);
            ok = false;
        } else if (column[static_cast<size_t>(c)] >= 0) {
            problems << BankProblem{
                where, bilingual(QStringLiteral("列 ") + quoted(name) + QStringLiteral(" 出现了两次"),
                                 QStringLiteral("column ") + quoted(name) + QStringLiteral(" appears twice"))};
            ok = false;
        } else {
            column[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    }
    // One problem for all unknown names (a header in Chinese is one mistake), with the names to use.
    if (!unknown.isEmpty()) {
        const QString names = unknown.join(QStringLiteral(", "));
        problems << BankProblem{
            where,
            bilingual(QStringLiteral("未知的列名 ") + names + QStringLiteral("（可用的列名：") + acceptedColumns() +
                          u'）',
                      (unknown.size() == 1 ? QStringLiteral("unknown column ") : QStringLiteral("unknown columns ")) +
                          names + QStringLiteral(" (accepted: ") + acceptedColumns() + u')')};
        return std::nullopt;
    }
    for (Column required : {Type, bank.byPapers ? Paper : Chapter, Question, Answer}) {
        if (column[required] < 0) {
            const QString name = quoted(QLatin1String(kColumnNames[required]));
            problems << BankProblem{
                where, bilingual(QStringLiteral("缺少列 ") + name, QStringLiteral("missing column ") + name)};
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
                reasons << bilingual(QStringLiteral("编号已用尽，请为此行写出 id"),
                                     QStringLiteral("no id is left after ") + QString::number(largest_) +
                                         QStringLiteral("; give this row an id"));
            else
                id = largest_ + 1;
        } else {
            const auto given = wholeNumber(text);
            if (!given || *given < 1)
                reasons << bilingual(QStringLiteral("id ") + quoted(text) + QStringLiteral(" 不是大于 0 的整数"),
                                     QStringLiteral("id ") + quoted(text) +
                                         QStringLiteral(" is not a whole number above 0"));
            id = given.value_or(0);
        }
        if (id > 0) {
            if (lines_.contains(id))
                reasons << bilingual(QStringLiteral("id %1 重复（首次出现在第 %2 行）").arg(id).arg(lines_[id]),
                                     QStringLiteral("id %1 given twice (first on line %2)").arg(id).arg(lines_[id]));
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

// Cases: the rows of one case stand together, in one chapter or paper, and
// are of one type, so that every session keeps them whole.
class CaseTracker {
public:
    void take(const BankQuestion& q, int record, int list, const QString& what, QStringList& reasons) {
        const QString& key = q.caseKey;
        if (key.isEmpty())
            return;
        const auto it = cases_.find(key);
        if (it == cases_.end()) {
            cases_.insert(key, {q.line, record, list, q.type});
            return;
        }
        const QString first = QString::number(it->firstLine);
        if (it->list != list)
            reasons << bilingual(QStringLiteral("案例 ") + quoted(key) + QStringLiteral(" 跨了两个") +
                                     (what == u"paper" ? QStringLiteral("试卷") : QStringLiteral("章")) +
                                     QStringLiteral("（其第一题在第 ") + first + QStringLiteral(" 行）"),
                                 QStringLiteral("case ") + quoted(key) + QStringLiteral(" spans two ") + what +
                                     QStringLiteral("s (its first row is on line ") + first + u')');
        else if (it->lastRecord != record - 1)
            reasons << bilingual(QStringLiteral("案例 ") + quoted(key) +
                                     QStringLiteral(" 的各题必须相连（其第一题在第 ") + first + QStringLiteral(" 行）"),
                                 QStringLiteral("the rows of case ") + quoted(key) +
                                     QStringLiteral(" must stand together (its first row is on line ") + first + u')');
        else if (q.type != 0 && it->type != 0 && q.type != it->type)
            reasons << bilingual(QStringLiteral("案例 %1 的各题题型必须相同：第 %2 行为题型 %3，此行为题型 %4")
                                     .arg(quoted(key), first, QString::number(it->type), QString::number(q.type)),
                                 QStringLiteral("the rows of case %1 must be of one type: line %2 is type %3, this "
                                                "row type %4")
                                     .arg(quoted(key), first, QString::number(it->type), QString::number(q.type)));
        it->lastRecord = record;
    }

private:
    struct Seen {
        int firstLine;
        int lastRecord;
        int list;
        int type;
    };
    QHash<QString, Seen> cases_;
};

// What reading the rows of one bank shares.
struct RowReader {
    QString srcDir;
    QString key; // the text codec's key; empty when it is not usable
    IdCounter ids;
    LookAlikeMapper mapper;
    const PointIndex* points = nullptr; // the syllabus map, when the source has one
};

// With a syllabus map, a row names its 考点 by the map's text or bare id and
// keeps the map's text.
void resolvePoint(const PointIndex* points, BankQuestion& q, QStringList& reasons) {
    if (!points)
        return;
    const SyllabusPoint* p = points->find(q.point);
    if (!p) {
        reasons << bilingual(QStringLiteral("考点 ") + quoted(q.point) + QStringLiteral(" 不在考点表 syllabus.csv 中"),
                             QStringLiteral("point ") + quoted(q.point) +
                                 QStringLiteral(" is not in syllabus.csv (write its text or its id, e.g. ") +
                                 points->exampleId() + u')');
        return;
    }
    q.point = p->text;
    q.pointId = p->id;
}

// The texts of a row with look-alikes replaced, each checked against code page 936.
void readTexts(const CsvRecord& rec, const std::array<int, ColumnCount>& column, RowReader& reader, BankQuestion& q,
               QStringList& reasons) {
    std::array<QString, ColumnCount> text;
    for (Column c : kTextColumns) {
        text[c] = column[c] < 0 ? QString() : reader.mapper.map(rec.fields[column[c]]);
        if (const auto bad = firstUnrepresentable(text[c]))
            reasons << bilingual(QStringLiteral("列 ") + quoted(QLatin1String(kColumnNames[c])) +
                                     QStringLiteral(" 含有 GBK（代码页 936）无法表示的字符 ") + *bad,
                                 QStringLiteral("column ") + quoted(QLatin1String(kColumnNames[c])) +
                                     QStringLiteral(" holds ") + *bad +
                                     QStringLiteral(", which code page 936 cannot represent"));
        else if (c == Question || c == Explanation)
            if (!text[c].isEmpty() && !reader.key.isEmpty() &&
                DecodeText(EncodeText(text[c], reader.key), reader.key) != text[c])
                reasons << bilingual(QStringLiteral("列 ") + quoted(QLatin1String(kColumnNames[c])) +
                                         QStringLiteral(" 无法加密保存"),
                                     QStringLiteral("column ") + quoted(QLatin1String(kColumnNames[c])) +
                                         QStringLiteral(" cannot be encoded"));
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
        reasons << bilingual(QStringLiteral("图片文件 ") + quoted(q.picture) + QStringLiteral(" 无法使用"),
                             QStringLiteral("picture file ") + quoted(q.picture) + u' ' + file.reason);
        return;
    }
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly))
        reasons << bilingual(QStringLiteral("无法读取图片文件 ") + quoted(q.picture),
                             QStringLiteral("cannot read picture file ") + quoted(q.picture) + QStringLiteral(": ") +
                                 f.errorString());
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
        reasons << bilingual(QStringLiteral("未知的题型 ") + quoted(typeText) +
                                 QStringLiteral("（可用：1 单项选择，2 多项选择，3 判断，5 不定项选择，6 计算分析）"),
                             QStringLiteral("unknown type ") + quoted(typeText) +
                                 QStringLiteral(" (known: 1 single, 2 multiple, 3 judge, 5 indefinite, 6 case)"));
    else
        q.type = *type;

    readTexts(rec, column, reader, q, reasons);
    resolvePoint(reader.points, q, reasons);
    if (q.question.trimmed().isEmpty())
        reasons << bilingual(QStringLiteral("题干为空"), QStringLiteral("the question text is empty"));
    if (q.type != 0)
        q.answer = readAnswer(field(Answer), q.type, q.options, reasons);

    const QString organisation = bank.byPapers ? QStringLiteral("papers") : QStringLiteral("chapters");
    const int lists = static_cast<int>(bank.lists.size());
    q.chapter = readListNumber(field(Chapter), !bank.byPapers, lists, QStringLiteral("chapter"), organisation, reasons);
    q.paper = readListNumber(field(Paper), bank.byPapers, lists, QStringLiteral("paper"), organisation, reasons);
    readPicture(reader.srcDir, field(Picture), q, reasons);
    return q;
}

void readBankCsv(const QString& srcDir, const QString& key, const PointIndex* points, const QString& bankPath,
                 BankDefinition& bank, BankSource& src, QList<BankProblem>& problems) {
    const auto records = readCsvFile(srcDir, bankPath, bank, src, problems);
    if (!records)
        return;
    const auto column = readHeader(records->first(), bank, problems);
    if (!column)
        return;
    const CsvRecord& header = records->first();
    RowReader reader{srcDir, key, {}, {}, points};
    CaseTracker cases;
    for (qsizetype r = 1; r < records->size(); ++r) {
        const CsvRecord& rec = (*records)[r];
        const QString where = lineOf(bank.csv, rec.line);
        if (!rec.error.isEmpty()) {
            problems << BankProblem{
                where, bilingual(QStringLiteral("CSV 格式有误"), QStringLiteral("malformed CSV: ") + rec.error)};
            continue;
        }
        if (rec.fields.size() != header.fields.size()) {
            problems << BankProblem{where, bilingual(QStringLiteral("CSV 格式有误：应有 %1 列，实有 %2 列")
                                                         .arg(header.fields.size())
                                                         .arg(rec.fields.size()),
                                                     QStringLiteral("malformed CSV: wrong number of fields: expected "
                                                                    "%1, found %2")
                                                         .arg(header.fields.size())
                                                         .arg(rec.fields.size()))};
            continue;
        }
        QStringList reasons;
        const BankQuestion q = readRow(bank, rec, *column, reader, reasons);
        cases.take(q, static_cast<int>(r), bank.byPapers ? q.paper : q.chapter,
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
        problems << BankProblem{kManifestFile, bilingual(QStringLiteral("无法使用 manifest.json"),
                                                         QStringLiteral("the manifest ") + manifest.reason)};
        return src;
    }
    QFile file(manifest.path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << BankProblem{kManifestFile,
                                bilingual(QStringLiteral("无法读取 manifest.json"),
                                          QStringLiteral("cannot read the manifest: ") + file.errorString())};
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
            bilingual(QStringLiteral("不是有效的 JSON（第 %1 个字节处）").arg(error.offset),
                      QStringLiteral("not valid JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset))};
        return src;
    }
    if (!doc.isObject()) {
        problems << BankProblem{kManifestFile, bilingual(QStringLiteral("manifest.json 须为一个 JSON 对象"),
                                                         QStringLiteral("must hold a JSON object"))};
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
    readSyllabus(srcDir, src, problems);
    const PointIndex points(src.syllabus);
    for (qsizetype b = 0; b < src.banks.size(); ++b)
        if (csvReady[b])
            readBankCsv(srcDir, key, src.hasSyllabus ? &points : nullptr, QStringLiteral("banks[%1]").arg(b),
                        src.banks[b], src, problems);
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
