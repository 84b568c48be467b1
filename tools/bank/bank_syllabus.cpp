#include "bank_syllabus.h"

#include "bank_csv.h"
#include "bank_manifest.h"
#include "bank_paths.h"
#include "bank_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace quillon {

namespace {

// The longest 考点 text: it has to fit the boards' 考点 line.
constexpr int kMaxPointLength = 40;

QString at(const QString& file, int line) { return file + u':' + QString::number(line); }

// A small CSV table of a source folder with named columns.
struct Table {
    QList<CsvRecord> rows;      // well-formed rows, header left out
    QHash<QString, int> column; // lower-case name -> field index
    QString field(const CsvRecord& rec, const char* name) const {
        const int c = column.value(QLatin1String(name), -1);
        return c < 0 ? QString() : rec.fields[c].trimmed();
    }
};

// nullopt when the folder has no such file, or after a problem that leaves no table.
std::optional<Table> readTable(const QString& srcDir, const QString& name, const QStringList& accepted,
                               const QStringList& required, QList<BankProblem>& problems) {
    const QFileInfo info(QDir(srcDir).filePath(name));
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const ConfinedFile file = confinedFile(srcDir, name);
    QFile f(file.path);
    if (!file.reason.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        problems << BankProblem{name, bilingual(QStringLiteral("无法读取该文件"),
                                                QStringLiteral("cannot read the file: ") +
                                                    (file.reason.isEmpty() ? f.errorString() : file.reason))};
        return std::nullopt;
    }
    int badLine = 1;
    const auto decoded = decodeSource(f.readAll(), &badLine);
    if (!decoded) {
        problems << BankProblem{at(name, badLine),
                                bilingual(QStringLiteral("不是 UTF-8 文本"), QStringLiteral("not valid UTF-8 text"))};
        return std::nullopt;
    }
    QList<CsvRecord> records = parseCsv(decoded->text);
    const QString acceptedList = accepted.join(u',');
    if (records.isEmpty() || !records.first().error.isEmpty()) {
        problems << BankProblem{
            at(name, 1), bilingual(QStringLiteral("缺少标题行（列名：") + acceptedList + u'）',
                                   QStringLiteral("the header row is missing (columns: ") + acceptedList + u')')};
        return std::nullopt;
    }
    Table table;
    const CsvRecord header = records.takeFirst();
    bool ok = true;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString col = header.fields[i].trimmed().toLower();
        if (!accepted.contains(col, Qt::CaseInsensitive) || table.column.contains(col)) {
            problems << BankProblem{at(name, header.line),
                                    bilingual(QStringLiteral("列名 ") + quoted(header.fields[i]) +
                                                  QStringLiteral(" 无效或重复（可用的列名：") + acceptedList + u'）',
                                              QStringLiteral("column ") + quoted(header.fields[i]) +
                                                  QStringLiteral(" is unknown or repeated (accepted: ") + acceptedList +
                                                  u')')};
            ok = false;
        }
        table.column.insert(col, static_cast<int>(i));
    }
    for (const QString& col : required) {
        if (!table.column.contains(col.toLower())) {
            problems << BankProblem{at(name, header.line), bilingual(QStringLiteral("缺少列 ") + quoted(col),
                                                                     QStringLiteral("missing column ") + quoted(col))};
            ok = false;
        }
    }
    if (!ok)
        return std::nullopt;
    for (const CsvRecord& rec : records) {
        if (!rec.error.isEmpty() || rec.fields.size() != header.fields.size())
            problems << BankProblem{
                at(name, rec.line),
                bilingual(QStringLiteral("CSV 格式有误"),
                          QStringLiteral("malformed CSV: ") +
                              (rec.error.isEmpty() ? QStringLiteral("wrong number of fields") : rec.error))};
        else
            table.rows << rec;
    }
    return table;
}

std::optional<int> chapterNumber(const QString& field, qsizetype chapters) {
    bool ok = false;
    const int n = halfWidthDigits(field).toInt(&ok);
    return ok && n >= 1 && n <= chapters ? std::optional(n) : std::nullopt;
}

QString chapterProblem(const QString& field, qsizetype chapters) {
    return bilingual(QStringLiteral("章 ") + quoted(field) + QStringLiteral(" 不在 1..") + QString::number(chapters) +
                         QStringLiteral(" 之内"),
                     QStringLiteral("chapter ") + quoted(field) + QStringLiteral(" is outside 1..") +
                         QString::number(chapters) + QStringLiteral(" (the chapters of the chapter bank)"));
}

// "sw2.07": the subject code, the chapter and two digits.
QString idProblem(const QString& id, const QString& code, int chapter) {
    const QString expected = code + QString::number(chapter) + QStringLiteral(".");
    const bool form = id.size() == expected.size() + 2 && id.startsWith(expected, Qt::CaseInsensitive) &&
                      id.back().isDigit() && id[id.size() - 2].isDigit() && id.back() < u'\x80' &&
                      id[id.size() - 2] < u'\x80';
    if (form)
        return {};
    return bilingual(QStringLiteral("考点编号 ") + quoted(id) + QStringLiteral(" 应为 ") + expected +
                         QStringLiteral("两位数字（科目代码、章、两位序号）"),
                     QStringLiteral("id ") + quoted(id) + QStringLiteral(" must read ") + expected +
                         QStringLiteral("NN (subject code, chapter, two digits)"));
}

void readPoint(const CsvRecord& rec, const Table& table, BankSource& src, qsizetype chapters, LookAlikeMapper& mapper,
               QHash<QString, int>& ids, QHash<QString, int>& texts, QList<BankProblem>& problems) {
    const QString where = at(kSyllabusFile, rec.line);
    SyllabusPoint p;
    p.line = rec.line;
    const QString chapterField = table.field(rec, "chapter");
    const auto chapter = chapterNumber(chapterField, chapters);
    if (!chapter)
        problems << BankProblem{where, chapterProblem(chapterField, chapters)};
    p.chapter = chapter.value_or(0);
    p.id = table.field(rec, "id");
    if (p.chapter > 0)
        if (const QString problem = idProblem(p.id, src.subjectCode, p.chapter); !problem.isEmpty())
            problems << BankProblem{where, problem};
    if (const auto first = ids.constFind(p.id.toLower()); first != ids.constEnd() && !p.id.isEmpty())
        problems << BankProblem{
            where,
            bilingual(
                QStringLiteral("考点编号 %1 重复（首次出现在第 %2 行）").arg(quoted(p.id), QString::number(*first)),
                QStringLiteral("id %1 given twice (first on line %2)").arg(quoted(p.id), QString::number(*first)))};
    else
        ids.insert(p.id.toLower(), rec.line);

    p.text = mapper.map(table.field(rec, "point")).trimmed();
    if (p.text.isEmpty())
        problems << BankProblem{where, bilingual(QStringLiteral("考点为空"), QStringLiteral("the point is empty"))};
    else if (p.text.size() > kMaxPointLength)
        problems << BankProblem{where, bilingual(QStringLiteral("考点超过 40 个字符"),
                                                 QStringLiteral("the point is longer than 40 characters"))};
    else if (const auto bad = firstUnrepresentable(p.text))
        problems << BankProblem{where, bilingual(QStringLiteral("考点含有 GBK 无法表示的字符 ") + *bad,
                                                 QStringLiteral("the point holds ") + *bad +
                                                     QStringLiteral(", which code page 936 cannot represent"))};
    if (const auto first = texts.constFind(p.text); first != texts.constEnd() && !p.text.isEmpty())
        problems << BankProblem{
            where,
            bilingual(QStringLiteral("考点 %1 重复（首次出现在第 %2 行）").arg(quoted(p.text), QString::number(*first)),
                      QStringLiteral("point %1 given twice (first on line %2)")
                          .arg(quoted(p.text), QString::number(*first)))};
    else
        texts.insert(p.text, rec.line);

    const QString computed = halfWidthDigits(table.field(rec, "computed"));
    if (computed != u"1" && computed != u"0" && !computed.isEmpty())
        problems << BankProblem{where,
                                bilingual(QStringLiteral("computed 列只能为 1 或空"),
                                          QStringLiteral("computed must be 1 or empty, not ") + quoted(computed))};
    p.computed = computed == u"1";
    p.note = table.field(rec, "note");
    src.syllabus << p;
}

void readMap(const QString& srcDir, BankSource& src, QList<BankProblem>& problems) {
    const QStringList required{QStringLiteral("chapter"), QStringLiteral("id"), QStringLiteral("point")};
    const auto table =
        readTable(srcDir, kSyllabusFile, required + QStringList{QStringLiteral("computed"), QStringLiteral("note")},
                  required, problems);
    if (!table)
        return;
    src.hasSyllabus = true;
    const BankDefinition* bank = chapterBank(src);
    if (!bank) {
        problems << BankProblem{kSyllabusFile, bilingual(QStringLiteral("考点表需要一个按章组织的题库"),
                                                         QStringLiteral("a syllabus map needs a bank organised by "
                                                                        "chapters"))};
        return;
    }
    LookAlikeMapper mapper;
    QHash<QString, int> ids;
    QHash<QString, int> texts;
    for (const CsvRecord& rec : table->rows)
        readPoint(rec, *table, src, bank->lists.size(), mapper, ids, texts, problems);
    for (qsizetype chapter = 1; chapter <= bank->lists.size(); ++chapter) {
        const bool covered = std::any_of(src.syllabus.begin(), src.syllabus.end(),
                                         [chapter](const SyllabusPoint& p) { return p.chapter == chapter; });
        if (!covered)
            problems << BankProblem{
                kSyllabusFile,
                bilingual(QStringLiteral("第 %1 章（%2）没有考点").arg(chapter).arg(bank->lists[chapter - 1]),
                          QStringLiteral("chapter %1 has no point").arg(chapter))};
    }
}

std::optional<double> points(const QString& field) {
    bool ok = false;
    const double d = halfWidthDigits(field).toDouble(&ok);
    return ok && d >= 0 && d <= 1000 ? std::optional(d) : std::nullopt;
}

void readBlueprint(const QString& srcDir, BankSource& src, QList<BankProblem>& problems) {
    const QStringList columns{QStringLiteral("chapter"), QStringLiteral("minPoints"), QStringLiteral("maxPoints")};
    const auto table = readTable(srcDir, kBlueprintFile, columns, columns, problems);
    if (!table)
        return;
    const BankDefinition* bank = chapterBank(src);
    if (!src.hasSyllabus || !bank) {
        problems << BankProblem{kBlueprintFile,
                                bilingual(QStringLiteral("试卷蓝图需要考点表 syllabus.csv（按考点确定试题所在的章）"),
                                          QStringLiteral("a blueprint needs syllabus.csv (a paper row's chapter is "
                                                         "its point's chapter)"))};
        return;
    }
    QHash<int, int> seen;
    for (const CsvRecord& rec : table->rows) {
        const QString where = at(kBlueprintFile, rec.line);
        const QString chapterField = table->field(rec, "chapter");
        const auto chapter = chapterNumber(chapterField, bank->lists.size());
        const auto low = points(table->field(rec, "minpoints"));
        const auto high = points(table->field(rec, "maxpoints"));
        if (!chapter)
            problems << BankProblem{where, chapterProblem(chapterField, bank->lists.size())};
        else if (seen.contains(*chapter))
            problems << BankProblem{
                where,
                bilingual(
                    QStringLiteral("第 %1 章重复（首次出现在第 %2 行）").arg(*chapter).arg(seen[*chapter]),
                    QStringLiteral("chapter %1 given twice (first on line %2)").arg(*chapter).arg(seen[*chapter]))};
        if (!low || !high || *low > *high)
            problems << BankProblem{where, bilingual(QStringLiteral("分值范围应为 0 到 1000 之间的两个数，"
                                                                    "minPoints 不大于 maxPoints"),
                                                     QStringLiteral("minPoints and maxPoints must be numbers from 0 "
                                                                    "to 1000, minPoints not above maxPoints"))};
        if (chapter && low && high && *low <= *high && !seen.contains(*chapter))
            src.blueprint << BlueprintBand{rec.line, *chapter, *low, *high};
        if (chapter)
            seen.insert(*chapter, rec.line);
    }
}

} // namespace

const BankDefinition* chapterBank(const BankSource& src) {
    for (const BankDefinition& bank : src.banks)
        if (!bank.byPapers && !bank.lists.isEmpty())
            return &bank;
    return nullptr;
}

void readSyllabus(const QString& srcDir, BankSource& src, QList<BankProblem>& problems) {
    readMap(srcDir, src, problems);
    readBlueprint(srcDir, src, problems);
}

PointIndex::PointIndex(const QList<SyllabusPoint>& points) : points_(points) {
    for (qsizetype i = 0; i < points.size(); ++i) {
        byText_.insert(points[i].text, i);
        byId_.insert(points[i].id.toLower(), i);
    }
}

QString PointIndex::exampleId() const {
    return points_.isEmpty() ? QStringLiteral("<code><chapter>.01") : points_.first().id;
}

const SyllabusPoint* PointIndex::find(const QString& point) const {
    const QString p = point.trimmed();
    if (p.isEmpty())
        return nullptr;
    qsizetype i = byText_.value(p, -1);
    if (i < 0)
        i = byId_.value(p.toLower(), -1);
    return i < 0 ? nullptr : &points_[i];
}

} // namespace quillon
