#include "bank_manifest.h"

#include "bank_text.h"

#include "core/store.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace quillon {

namespace {

constexpr int kMaxSmallInt = 32767; // the counters of the settings row are SMALLINT

// Collects the problems of the manifest, naming each value by its path
// ("banks[1].table").
class ManifestReader {
public:
    explicit ManifestReader(QList<BankProblem>& problems) : problems_(problems) {}

    void fail(const QString& reason) { problems_ << BankProblem{kManifestFile, reason}; }
    // A problem in Chinese, then in English.
    void fail(const QString& chinese, const QString& english) { fail(chinese + QStringLiteral(" / ") + english); }
    qsizetype failures() const { return problems_.size(); }

    static QString join(const QString& path, const QString& key) { return path.isEmpty() ? key : path + u'.' + key; }

    void rejectUnknownKeys(const QJsonObject& o, const QStringList& known, const QString& path) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                fail(QStringLiteral("未知的键 ") + quoted(join(path, it.key())),
                     QStringLiteral("unknown key ") + quoted(join(path, it.key())));
    }
    void rejectUnknownKeys(const QJsonObject& o, std::initializer_list<const char*> known, const QString& path) {
        QStringList names;
        for (const char* name : known)
            names << QLatin1String(name);
        rejectUnknownKeys(o, names, path);
    }

    std::optional<QJsonObject> object(const QJsonObject& o, const QString& key, const QString& path) {
        const QJsonValue v = o.value(key);
        if (!v.isObject()) {
            fail(join(path, key) + (v.isUndefined() ? QStringLiteral(" 缺失") : QStringLiteral(" 须为对象")),
                 join(path, key) +
                     (v.isUndefined() ? QStringLiteral(" is missing") : QStringLiteral(" must be an object")));
            return std::nullopt;
        }
        return v.toObject();
    }

    // A text of the manifest; all of them are shown or stored, so they must fit code page 936.
    QString text(const QJsonValue& v, const QString& name, bool nonEmpty) {
        if (!v.isString()) {
            fail(name + (v.isUndefined() ? QStringLiteral(" 缺失") : QStringLiteral(" 须为文本")),
                 name + (v.isUndefined() ? QStringLiteral(" is missing") : QStringLiteral(" must be a text")));
            return {};
        }
        const QString s = v.toString();
        if (nonEmpty && s.trimmed().isEmpty())
            fail(name + QStringLiteral(" 不能为空"), name + QStringLiteral(" must not be empty"));
        else if (const auto bad = firstUnrepresentable(s))
            fail(name + QStringLiteral(" 含有 GBK（代码页 936）无法表示的字符 ") + *bad,
                 name + QStringLiteral(" holds ") + *bad + QStringLiteral(", which code page 936 cannot represent"));
        return s;
    }
    QString text(const QJsonObject& o, const QString& key, const QString& path, bool nonEmpty) {
        return text(o.value(key), join(path, key), nonEmpty);
    }

    int count(const QJsonObject& o, const QString& key, const QString& path) {
        const QJsonValue v = o.value(key);
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d != std::floor(d) || d < 0 || d > kMaxSmallInt) {
            fail(join(path, key) + QStringLiteral(" 须为 0 到 ") + QString::number(kMaxSmallInt) +
                     QStringLiteral(" 之间的整数"),
                 join(path, key) + QStringLiteral(" must be a whole number from 0 to ") +
                     QString::number(kMaxSmallInt));
            return 0;
        }
        return static_cast<int>(d);
    }

    double number(const QJsonObject& o, const QString& key, const QString& path) {
        const QJsonValue v = o.value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) {
            fail(join(path, key) + QStringLiteral(" 须为数字"), join(path, key) + QStringLiteral(" must be a number"));
            return 0;
        }
        return d;
    }

    qint32 colour(const QJsonValue& v, const QString& name) {
        const auto c = colourFromJson(v);
        if (!c) {
            fail(name + QStringLiteral(" 须为颜色“#RRGGBB”或整数"),
                 name + QStringLiteral(" must be a colour \"#RRGGBB\" or a whole number"));
            return 0;
        }
        return *c;
    }

    // An identifier that becomes (part of) a table name or a key in the store.
    QString identifier(const QJsonObject& o, const QString& key, const QString& path) {
        const QString s = text(o, key, path, true);
        if (!s.trimmed().isEmpty() && !isPlainIdentifier(s))
            fail(join(path, key) + u' ' + quoted(s) +
                     QStringLiteral(" 不是简单标识符（ASCII 字母、数字和“_”，不以数字开头）"),
                 join(path, key) + u' ' + quoted(s) +
                     QStringLiteral(" is not a plain identifier (ASCII letters, digits and '_', not starting with a "
                                    "digit)"));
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

namespace {

// The limits of the mock exam settings screen: at least 3 minutes, 交卷 allowed
// no later than the end, at most so many questions of the first four types,
// no negative points and one of its three judge penalties.
constexpr int kMinExamMinutes = 3;
constexpr std::array<int, kTypeCount> kCountLimits{100, 60, 100, 40, kMaxSmallInt};
constexpr double kJudgePenalties[] = {0, 0.5, 1};

// caseSize: the sub-questions of one case in the subject's paper. Left out,
// the mock exam takes cases of any size, as sources written before it had.
// The indefinite section is made of whole cases, so its count is a multiple.
void readCaseSize(ManifestReader& m, const QJsonObject& exam, ManifestExamSettings& e) {
    if (!exam.contains(QStringLiteral("caseSize")))
        return;
    const qsizetype before = m.failures();
    e.caseSize = m.count(exam, QStringLiteral("caseSize"), QStringLiteral("examSettings"));
    const int indef = e.counts[static_cast<size_t>(questionType(QuestionType::Indefinite).slot)];
    const int most = kCountLimits[static_cast<size_t>(questionType(QuestionType::Indefinite).slot)];
    if (m.failures() != before)
        return;
    if (e.caseSize < 1 || e.caseSize > most)
        m.fail(QStringLiteral("examSettings.caseSize must lie between 1 and %1 (sub-questions of one case)").arg(most));
    else if (indef % e.caseSize != 0)
        m.fail(QStringLiteral("examSettings.counts.indef (%1) must be a whole number of cases of "
                              "examSettings.caseSize (%2) questions")
                   .arg(indef)
                   .arg(e.caseSize));
}

void readExamSettings(ManifestReader& m, const QJsonObject& exam, ManifestExamSettings& e) {
    const QString path = QStringLiteral("examSettings");
    m.rejectUnknownKeys(exam,
                        {"minutes", "submitAfterMinutes", "counts", "points", "judgePenalty", "partialCredit",
                         "warnMinutes", "caseSize"},
                        path);
    const qsizetype before = m.failures();
    e.minutes = m.count(exam, QStringLiteral("minutes"), path);
    if (m.failures() == before && e.minutes < kMinExamMinutes)
        m.fail(QStringLiteral("examSettings.minutes 至少为 3（设置界面不接受更短的考试）"),
               QStringLiteral("examSettings.minutes must be at least 3 (the settings screen refuses a shorter exam)"));
    // The other times are measured against a valid length only.
    const bool minutesRead = m.failures() == before;
    e.submitAfterMinutes = m.count(exam, QStringLiteral("submitAfterMinutes"), path);
    if (minutesRead && e.submitAfterMinutes > e.minutes)
        m.fail(QStringLiteral("examSettings.submitAfterMinutes 不能大于 examSettings.minutes"),
               QStringLiteral("examSettings.submitAfterMinutes must not exceed examSettings.minutes"));
    QStringList typeKeys;
    for (const auto& t : kQuestionTypes)
        typeKeys << QLatin1String(t.key);
    if (const auto counts = m.object(exam, QStringLiteral("counts"), path)) {
        m.rejectUnknownKeys(*counts, typeKeys, path + QStringLiteral(".counts"));
        for (const auto& t : kQuestionTypes)
            e.counts[t.slot] = m.count(*counts, typeKeys[t.slot], path + QStringLiteral(".counts"));
        for (const auto& t : kQuestionTypes)
            if (e.counts[t.slot] > kCountLimits[t.slot] && counts->contains(typeKeys[t.slot]))
                m.fail(QStringLiteral("examSettings.counts.") + typeKeys[t.slot] + QStringLiteral(" 至多为 ") +
                           QString::number(kCountLimits[t.slot]),
                       QStringLiteral("examSettings.counts.") + typeKeys[t.slot] + QStringLiteral(" must be at most ") +
                           QString::number(kCountLimits[t.slot]));
    }
    if (const auto points = m.object(exam, QStringLiteral("points"), path)) {
        m.rejectUnknownKeys(*points, typeKeys, path + QStringLiteral(".points"));
        for (const auto& t : kQuestionTypes) {
            e.points[t.slot] = m.number(*points, typeKeys[t.slot], path + QStringLiteral(".points"));
            if (e.points[t.slot] < 0)
                m.fail(QStringLiteral("examSettings.points.") + typeKeys[t.slot] + QStringLiteral(" 不能为负数"),
                       QStringLiteral("examSettings.points.") + typeKeys[t.slot] +
                           QStringLiteral(" must not be negative"));
        }
    }
    e.judgePenalty = m.number(exam, QStringLiteral("judgePenalty"), path);
    if (exam.value(QStringLiteral("judgePenalty")).isDouble() &&
        std::find(std::begin(kJudgePenalties), std::end(kJudgePenalties), e.judgePenalty) == std::end(kJudgePenalties))
        m.fail(QStringLiteral("examSettings.judgePenalty 须为 0、0.5 或 1"),
               QStringLiteral("examSettings.judgePenalty must be 0, 0.5 or 1"));

    // A key the author did not write takes a default that fits the rest; only a written value is refused.
    const double most = std::min(e.points[questionType(QuestionType::Multiple).slot],
                                 e.points[questionType(QuestionType::Indefinite).slot]);
    const bool creditWritten = exam.contains(QStringLiteral("partialCredit"));
    if (creditWritten)
        e.partialCredit = m.number(exam, QStringLiteral("partialCredit"), path);
    else
        e.partialCredit = std::clamp(e.partialCredit, 0.0, std::max(most, 0.0));
    if (creditWritten && (e.partialCredit < 0 || e.partialCredit > most))
        m.fail(QStringLiteral("examSettings.partialCredit 须在 0 到 ") + jsonNumber(most) +
                   QStringLiteral(" 之间（多选题或不定项选择题的分值）"),
               QStringLiteral("examSettings.partialCredit must lie between 0 and ") + jsonNumber(most) +
                   QStringLiteral(" (the points of a multiple or indefinite question)"));
    const bool warnWritten = exam.contains(QStringLiteral("warnMinutes"));
    if (warnWritten)
        e.warnMinutes = m.count(exam, QStringLiteral("warnMinutes"), path);
    else if (minutesRead && e.warnMinutes >= e.minutes)
        e.warnMinutes = 0; // an exam of 5 minutes or less gets no warning
    if (warnWritten && minutesRead && e.warnMinutes != 0 && e.warnMinutes >= e.minutes)
        m.fail(QStringLiteral("examSettings.warnMinutes 须为 0（不提醒）或小于 examSettings.minutes"),
               QStringLiteral("examSettings.warnMinutes must be 0 (no warning) or less than examSettings.minutes"));
    readCaseSize(m, exam, e);
}

void readColours(ManifestReader& m, const QJsonObject& colours, BankSource& src) {
    QStringList names;
    for (const BoardColourColumn& c : kBoardColourColumns)
        names << QLatin1String(c.name);
    m.rejectUnknownKeys(colours, names, QStringLiteral("colours"));
    for (const BoardColourColumn& c : kBoardColourColumns) {
        const QString name = QLatin1String(c.name);
        const QJsonValue v = colours.value(name);
        if (v.isUndefined())
            m.fail(QStringLiteral("colours.") + name + QStringLiteral(" 缺失"),
                   QStringLiteral("colours.") + name + QStringLiteral(" is missing"));
        else
            src.colours.*c.member = m.colour(v, QStringLiteral("colours.") + name);
    }
}

// The names a bank store's tables and indexes use, so that no two collide.
// SQLite compares them without regard to case.
class StoreNames {
public:
    explicit StoreNames(const QString& subjectCode) {
        used_.insert(QStringLiteral("zhang"), QStringLiteral("the chapter list table"));
        if (!subjectCode.isEmpty())
            used_.insert(QStringLiteral("zhang") + subjectCode.toLower(), QStringLiteral("the bank list table"));
    }

    // Takes a question table and the indexes named after it; the reason when one of them is taken already.
    QString take(const QString& table, const QString& path) {
        const QString lower = table.toLower();
        const QStringList names = tableAndIndexNames(table);
        for (const QString& name : names) {
            if (!used_.contains(name))
                continue;
            const QString what = name == lower ? QString() : QStringLiteral(" (for its index ") + quoted(name) + u')';
            return path + QStringLiteral(".table ") + quoted(table) + QStringLiteral(" is already used by ") +
                   used_[name] + what;
        }
        used_.insert(lower, path);
        for (qsizetype i = 1; i < names.size(); ++i)
            used_.insert(names[i], QStringLiteral("the index of ") + path);
        return {};
    }

private:
    QHash<QString, QString> used_; // lower-case name -> what uses it
};

// One entry of banks; false when not enough is known to read its CSV file.
bool readBank(ManifestReader& m, const QJsonObject& o, const QString& path, StoreNames& names,
              QHash<QString, QString>& listKeys, BankDefinition& bank) {
    bool ready = true;
    m.rejectUnknownKeys(o, {"caption", "captionColour", "shortName", "table", "listKey", "organisedBy", "lists", "csv"},
                        path);
    bank.caption = m.text(o, QStringLiteral("caption"), path, true);
    const QJsonValue colour = o.value(QStringLiteral("captionColour"));
    if (colour.isUndefined())
        m.fail(path + QStringLiteral(".captionColour 缺失"), path + QStringLiteral(".captionColour is missing"));
    else
        bank.captionColour = m.colour(colour, path + QStringLiteral(".captionColour"));
    bank.shortName = m.text(o, QStringLiteral("shortName"), path, true);

    bank.table = m.identifier(o, QStringLiteral("table"), path);
    if (isPlainIdentifier(bank.table)) {
        const QString clash = names.take(bank.table, path);
        if (!clash.isEmpty())
            m.fail(path + QStringLiteral(".table 与已有的表名或索引名冲突"), clash);
        else if (!isUsableTableName(bank.table))
            m.fail(path + QStringLiteral(".table ") + quoted(bank.table) + QStringLiteral(" 是保留字，不能作表名"),
                   path + QStringLiteral(".table ") + quoted(bank.table) +
                       QStringLiteral(" cannot name a table (a reserved word)"));
    }
    bank.listKey = m.identifier(o, QStringLiteral("listKey"), path);
    if (isPlainIdentifier(bank.listKey)) {
        const QString lower = bank.listKey.toLower();
        if (listKeys.contains(lower))
            m.fail(path + QStringLiteral(".listKey ") + quoted(bank.listKey) + QStringLiteral(" 已被 ") +
                       listKeys[lower] + QStringLiteral(" 使用"),
                   path + QStringLiteral(".listKey ") + quoted(bank.listKey) + QStringLiteral(" is already used by ") +
                       listKeys[lower]);
        listKeys.insert(lower, path);
    }

    const QJsonValue by = o.value(QStringLiteral("organisedBy"));
    if (by == QJsonValue(QStringLiteral("papers"))) {
        bank.byPapers = true;
    } else if (by != QJsonValue(QStringLiteral("chapters"))) {
        m.fail(path + QStringLiteral(".organisedBy 须为“chapters”（按章）或“papers”（按试卷）"),
               path + QStringLiteral(".organisedBy must be \"chapters\" or \"papers\""));
        ready = false;
    }

    const QJsonValue lists = o.value(QStringLiteral("lists"));
    if (!lists.isArray() || lists.toArray().isEmpty()) {
        m.fail(path + QStringLiteral(".lists 须列出至少一个章或试卷名称"),
               path + QStringLiteral(".lists must be a list of at least one chapter or paper caption"));
        ready = false;
    } else {
        const QJsonArray entries = lists.toArray();
        for (qsizetype i = 0; i < entries.size(); ++i)
            bank.lists << m.text(entries[i], path + QStringLiteral(".lists[") + QString::number(i) + u']', true);
    }

    bank.csv = m.text(o, QStringLiteral("csv"), path, true);
    return ready && !bank.csv.trimmed().isEmpty();
}

void readProduct(ManifestReader& m, const QJsonValue& product, BankSource& src) {
    if (!product.isArray() || product.toArray().size() != 5) {
        m.fail(QStringLiteral("product 须为五段文本的列表"), QStringLiteral("product must be a list of five texts"));
        return;
    }
    const QJsonArray parts = product.toArray();
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("product[%1]").arg(i);
        const QString part = m.text(parts[i], name, false);
        // The settings row keeps the parts joined with ",".
        if (part.contains(u','))
            m.fail(name + QStringLiteral(" 不能含有逗号"), name + QStringLiteral(" must not contain a comma"));
        src.product << part;
    }
    if (src.product[3] != src.subjectName)
        m.fail(QStringLiteral("product[3] 须与 subject.name 相同"),
               QStringLiteral("product[3] must equal subject.name"));
    if (src.product[4] != src.subjectCode)
        m.fail(QStringLiteral("product[4] 须与 subject.code 相同"),
               QStringLiteral("product[4] must equal subject.code"));
}

} // namespace

QStringList tableAndIndexNames(const QString& table) {
    const QString lower = table.toLower();
    return {lower, lower + QStringLiteral("_by_type"), lower + QStringLiteral("_by_paper"),
            lower + QStringLiteral("_by_flag"), lower + QStringLiteral("_by_case")};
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
    readProduct(m, root.value(QStringLiteral("product")), src);
    src.studio = m.text(root, QStringLiteral("studio"), {}, false);
    src.author = m.text(root, QStringLiteral("author"), {}, false);
    src.shopUrl = m.text(root, QStringLiteral("shopUrl"), {}, false);
    src.contactUrl = m.text(root, QStringLiteral("contactUrl"), {}, false);
    src.spaceUrl = m.text(root, QStringLiteral("spaceUrl"), {}, false);
    if (const auto exam = m.object(root, QStringLiteral("examSettings"), {}))
        readExamSettings(m, *exam, src.exam);
    if (const auto colours = m.object(root, QStringLiteral("colours"), {}))
        readColours(m, *colours, src);

    const QJsonValue banks = root.value(QStringLiteral("banks"));
    if (!banks.isArray() || banks.toArray().isEmpty()) {
        m.fail(QStringLiteral("banks 须列出至少一个题库"), QStringLiteral("banks must be a list of at least one bank"));
        return;
    }
    StoreNames names(src.subjectCode);
    QHash<QString, QString> listKeys;
    const QJsonArray bankArray = banks.toArray();
    for (qsizetype b = 0; b < bankArray.size(); ++b) {
        const QString path = QStringLiteral("banks[%1]").arg(b);
        BankDefinition bank;
        bool ready = false;
        if (bankArray[b].isObject())
            ready = readBank(m, bankArray[b].toObject(), path, names, listKeys, bank);
        else
            m.fail(path + QStringLiteral(" 须为对象"), path + QStringLiteral(" must be an object"));
        src.banks << bank;
        csvReady << ready;
    }
}

QByteArray manifestJson(const BankSource& s) {
    QString out;
    const auto counts = [](const auto& values) {
        QStringList items;
        for (const auto& t : kQuestionTypes)
            items << QStringLiteral("\"%1\": %2").arg(QLatin1String(t.key), jsonNumber(values[t.slot]));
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
    out += QStringLiteral("    \"judgePenalty\": %1,\n").arg(jsonNumber(s.exam.judgePenalty));
    out += QStringLiteral("    \"partialCredit\": %1,\n").arg(jsonNumber(s.exam.partialCredit));
    out += QStringLiteral("    \"warnMinutes\": %1").arg(s.exam.warnMinutes);
    if (s.exam.caseSize > 0)
        out += QStringLiteral(",\n    \"caseSize\": %1").arg(s.exam.caseSize);
    out += QStringLiteral("\n");
    out += QStringLiteral("  },\n");
    out += QStringLiteral("  \"colours\": {\n");
    for (size_t i = 0; i < kBoardColourColumns.size(); ++i)
        out += QStringLiteral("    \"%1\": %2%3\n")
                   .arg(QLatin1String(kBoardColourColumns[i].name),
                        jsonValue(colourToJson(s.colours.*kBoardColourColumns[i].member)),
                        i + 1 < kBoardColourColumns.size() ? QStringLiteral(",") : QString());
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