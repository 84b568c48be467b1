// The syllabus map, the papers' blueprint and the content report: 考点 resolved
// to the map's text, a bad map refused where it stands, worked calculations
// recomputed, answer keys and papers measured against their bands.
#include "bank_arith.h"
#include "bank_build.h"
#include "bank_report.h"
#include "bank_source.h"
#include "banktestsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;
using namespace quillon::banktest;

namespace {

// The fixture subject (jj, chapters 1-3, papers 1-2) with one 考点 per chapter.
const QByteArray kMapHeader = "chapter,id,point,computed,note\n";
const QByteArray kMap = kMapHeader + "1,jj1.01,会计法律关系,,\n2,jj2.01,会计档案,,\n3,jj3.01,增值税应纳税额,1,\n";

// A chapter-bank row naming its 考点; type, chapter and answer given.
QByteArray row(int type, int chapter, const QByteArray& answer, const QByteArray& point = "jj1.01",
               const QByteArray& explanation = "", const QByteArray& question = "题干") {
    return QByteArray::number(type) + ',' + QByteArray::number(chapter) + ",," + question + ",甲,乙,丙,丁,," + answer +
           ',' + explanation + ',' + point + ",,\n";
}
QByteArray paperRow(int type, int paper, const QByteArray& answer, const QByteArray& point,
                    const QByteArray& explanation = "", const QByteArray& question = "题干",
                    const QByteArray& caseKey = "") {
    return QByteArray::number(type) + ",," + QByteArray::number(paper) + ',' + question + ",甲,乙,丙,丁,," + answer +
           ',' + explanation + ',' + point + ",," + caseKey + '\n';
}

// Rows that name their 考点 by text or by id.
const QByteArray kGoodChapterRows =
    kCaseHeader + row(1, 1, "A", "会计法律关系") + row(1, 2, "B", "jj2.01") + row(1, 3, "C", "jj3.01");
const QByteArray kGoodPaperRows = kCaseHeader + paperRow(1, 1, "A", "会计法律关系") + paperRow(1, 2, "B", "jj2.01");

// A copy of the fixture with the files given; an empty syllabus leaves the folder without one.
QString sourceWith(const QTemporaryDir& tmp, const QByteArray& syllabus,
                   const QByteArray& chapterRows = kGoodChapterRows, const QByteArray& paperRows = kGoodPaperRows,
                   const QByteArray& blueprint = {}) {
    const QString src = sourceCopy(tmp);
    if (!syllabus.isEmpty())
        writeFile(src + QStringLiteral("/syllabus.csv"), syllabus);
    if (!blueprint.isEmpty())
        writeFile(src + QStringLiteral("/blueprint.csv"), blueprint);
    writeFile(src + QStringLiteral("/jjjc.csv"), chapterRows);
    writeFile(src + QStringLiteral("/jjmn.csv"), paperRows);
    return src;
}

ContentReport reportOf(const QString& src) {
    QList<BankProblem> problems;
    const BankSource source = readSources(src, problems);
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(describe(problems)));
    return contentReport(source);
}

// The warnings whose reason holds `about`.
QStringList warningsAbout(const ContentReport& report, const QString& about) {
    QStringList found;
    for (const BankProblem& w : report.warnings)
        if (w.reason.contains(about))
            found << w.where + QStringLiteral(": ") + w.reason;
    return found;
}

} // namespace

class TestBankSyllabus : public QObject {
    Q_OBJECT

private slots:
    void equalities_data();
    void equalities();
    void mapProblems_data();
    void mapProblems();
    void pointsResolveToTheMapText();
    void keyBands_data();
    void keyBands();
    void paperRules();
    void coverageOfThePoints();
    void checkReportsToOutputAndWarnsToErrors();
};

void TestBankSyllabus::equalities_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("worked");        // worked calculations counted
    QTest::addColumn<QStringList>("wrong"); // equalities that do not hold
    QTest::newRow("the written form") << QStringLiteral("折旧额为200×(1-10%)=180（万元）。") << 1 << QStringList();
    QTest::newRow("a wrong result") << QStringLiteral("折旧额为200×(1-10%)=170（万元）。") << 1
                                    << QStringList{QStringLiteral("200×(1-10%)=170")};
    QTest::newRow("full-width signs and brackets")
        << QStringLiteral("差异率=（4000－9000）÷（200000＋300000）×100%=-1%（节约）") << 1 << QStringList();
    QTest::newRow("a chain is two steps") << QStringLiteral("应纳税额＝5×2＝8＋2＝10。") << 2 << QStringList();
    QTest::newRow("a wrong middle step") << QStringLiteral("5×2＝9＋2＝11") << 2
                                         << QStringList{QStringLiteral("5×2＝9＋2")};
    QTest::newRow("rounded to 2 decimals") << QStringLiteral("10000÷3=3333.33（元）") << 1 << QStringList();
    QTest::newRow("rounded to a whole number")
        << QStringLiteral("10000÷3=3333（元）") << 1 << QStringList{QStringLiteral("10000÷3=3333")};
    QTest::newRow("percent result rounded") << QStringLiteral("毛利率=1÷6=16.67%") << 1 << QStringList();
    QTest::newRow("percent result wrong")
        << QStringLiteral("毛利率=1÷6=17%") << 1 << QStringList{QStringLiteral("1÷6=17%")};
    QTest::newRow("thousands commas") << QStringLiteral("1,000×10%=100；1,250+2,750=4,000") << 2 << QStringList();
    QTest::newRow("per mille") << QStringLiteral("限额＝5000×5‰＝25（万元）") << 1 << QStringList();
    QTest::newRow("full-width digits") << QStringLiteral("２００＋１００＝３００") << 1 << QStringList();
    QTest::newRow("a list label before the figures") << QStringLiteral("（1）200×3=600") << 1 << QStringList();
    QTest::newRow("a formula in words") << QStringLiteral("资产=负债+所有者权益") << 0 << QStringList();
    QTest::newRow("words inside the expression")
        << QStringLiteral("差异率×100%=20；收到90＋2－支付82－1＝9") << 0 << QStringList();
    QTest::newRow("a bracketed aside of words")
        << QStringLiteral("负债增加额（60－40）－资产增加额（50－20）＝20－30＝－10") << 1 << QStringList();
    QTest::newRow("a named figure") << QStringLiteral("发生额的60%＝50×60%＝30（万元）") << 1 << QStringList();
    QTest::newRow("division by zero") << QStringLiteral("100÷0=5") << 0 << QStringList();
    QTest::newRow("bare figures") << QStringLiteral("2026=2026") << 0 << QStringList();
}

void TestBankSyllabus::equalities() {
    QFETCH(QString, text);
    QFETCH(int, worked);
    QFETCH(QStringList, wrong);
    QCOMPARE(workedCalculations(text), worked);
    QStringList found;
    for (const WorkedEquality& e : workedEqualities(text))
        if (!e.holds)
            found << e.text;
    QCOMPARE(found, wrong);
}

void TestBankSyllabus::mapProblems_data() {
    QTest::addColumn<QByteArray>("syllabus");
    QTest::addColumn<QByteArray>("chapterRows");
    QTest::addColumn<QByteArray>("blueprint");
    QTest::addColumn<QString>("where"); // empty: no problem
    QTest::addColumn<QString>("reason");
    const QByteArray h = kMapHeader;
    const QByteArray rest = "2,jj2.01,会计档案,,\n3,jj3.01,增值税应纳税额,1,\n";
    const QByteArray rows = kGoodChapterRows;

    QTest::newRow("good map") << kMap << rows << QByteArray() << ""
                              << "";
    QTest::newRow("full-width chapter, BOM, no optional columns")
        << QByteArray("\xEF\xBB\xBF"
                      "chapter,id,point\n１,jj1.01,会计法律关系\n2,jj2.01,会计档案\n3,jj3.01,增值税应纳税额\n")
        << rows << QByteArray() << ""
        << "";
    QTest::newRow("good blueprint") << kMap << rows << QByteArray("chapter,minPoints,maxPoints\n1,0,10\n3,2.5,4\n")
                                    << ""
                                    << "";
    QTest::newRow("id of another chapter")
        << h + "1,jj2.02,会计法律关系,,\n" + rest << rows << QByteArray() << "syllabus.csv:2"
        << "id 'jj2.02' must read jj1.NN";
    QTest::newRow("id of another subject")
        << h + "1,sw1.01,会计法律关系,,\n" + rest << rows << QByteArray() << "syllabus.csv:2"
        << "must read jj1.NN";
    QTest::newRow("id with one digit") << h + "1,jj1.1,会计法律关系,,\n" + rest << rows << QByteArray()
                                       << "syllabus.csv:2"
                                       << "must read jj1.NN";
    QTest::newRow("id twice") << h + "1,jj1.01,会计法律关系,,\n1,JJ1.01,会计主体,,\n" + rest << rows << QByteArray()
                              << "syllabus.csv:3"
                              << "id 'JJ1.01' given twice (first on line 2)";
    QTest::newRow("point twice") << h + "1,jj1.01,会计法律关系,,\n1,jj1.02,会计法律关系,,\n" + rest << rows
                                 << QByteArray() << "syllabus.csv:3"
                                 << "point '会计法律关系' given twice";
    QTest::newRow("point too long") << h + "1,jj1.01,会计法律关系,,\n1,jj1.02," + QByteArray(41, 'x') + ",,\n" + rest
                                    << rows << QByteArray() << "syllabus.csv:3"
                                    << "longer than 40 characters";
    QTest::newRow("empty point") << h + "1,jj1.01,会计法律关系,,\n1,jj1.02,,,\n" + rest << rows << QByteArray()
                                 << "syllabus.csv:3"
                                 << "the point is empty";
    QTest::newRow("chapter outside the bank") << kMap + "4,jj4.01,税收征管,,\n"
                                              << rows << QByteArray() << "syllabus.csv:5"
                                              << "chapter '4' is outside 1..3";
    QTest::newRow("computed other than 1")
        << h + "1,jj1.01,会计法律关系,yes,\n" + rest << rows << QByteArray() << "syllabus.csv:2"
        << "computed must be 1 or empty";
    QTest::newRow("a chapter without points") << h + "1,jj1.01,会计法律关系,,\n2,jj2.01,会计档案,,\n"
                                              << kCaseHeader + row(1, 1, "A") << QByteArray() << "syllabus.csv"
                                              << "chapter 3 has no point";
    QTest::newRow("unknown column lists the accepted ones")
        << QByteArray("chapter,id,point,考点说明\n1,jj1.01,会计法律关系,\n") << rows << QByteArray() << "syllabus.csv:1"
        << "column '考点说明' is unknown or repeated (accepted: chapter,id,point,computed,note)";
    QTest::newRow("missing column") << QByteArray("chapter,point\n1,会计法律关系\n") << rows << QByteArray()
                                    << "syllabus.csv:1"
                                    << "missing column 'id'";
    QTest::newRow("not UTF-8") << h + "1,jj1.01,\xFF\xFE,,\n" + rest << rows << QByteArray() << "syllabus.csv:2"
                               << "not valid UTF-8";

    // Rows name a 考点 of the map.
    QTest::newRow("a point not in the map")
        << kMap << kCaseHeader + row(1, 1, "A") + row(1, 1, "B", "会计主体") << QByteArray() << "jjjc.csv:3"
        << "point '会计主体' is not in syllabus.csv";
    QTest::newRow("an id not in the map")
        << kMap << kCaseHeader + row(1, 1, "A", "jj1.09") << QByteArray() << "jjjc.csv:2"
        << "point 'jj1.09' is not in syllabus.csv";
    QTest::newRow("a row without a point") << kMap << kCaseHeader + row(1, 1, "A", "") << QByteArray() << "jjjc.csv:2"
                                           << "point '' is not in syllabus.csv";

    // The blueprint.
    QTest::newRow("blueprint band upside down")
        << kMap << rows << QByteArray("chapter,minPoints,maxPoints\n1,10,5\n") << "blueprint.csv:2"
        << "minPoints not above maxPoints";
    QTest::newRow("blueprint chapter twice")
        << kMap << rows << QByteArray("chapter,minPoints,maxPoints\n1,0,5\n1,2,6\n") << "blueprint.csv:3"
        << "chapter 1 given twice (first on line 2)";
    QTest::newRow("blueprint chapter outside")
        << kMap << rows << QByteArray("chapter,minPoints,maxPoints\n7,0,5\n") << "blueprint.csv:2"
        << "chapter '7' is outside 1..3";
    QTest::newRow("blueprint without a map") << QByteArray() << QByteArray(kCaseHeader + row(1, 1, "A", "任意"))
                                             << QByteArray("chapter,minPoints,maxPoints\n1,0,5\n") << "blueprint.csv"
                                             << "a blueprint needs syllabus.csv";
}

void TestBankSyllabus::mapProblems() {
    QFETCH(QByteArray, syllabus);
    QFETCH(QByteArray, chapterRows);
    QFETCH(QByteArray, blueprint);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QByteArray paperRows = syllabus.isEmpty() ? QByteArray(kCaseHeader) : kGoodPaperRows;
    const QString src = sourceWith(tmp, syllabus, chapterRows, paperRows, blueprint);
    const auto problems = checkSources(src);
    if (where.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    QVERIFY2(problems.size() == 1, qPrintable(describe(problems)));
    QCOMPARE(problems[0].where, where);
    QVERIFY2(problems[0].reason.contains(reason), qPrintable(describe(problems)));
    // Chinese first, then the English.
    QVERIFY2(problems[0].reason.indexOf(QStringLiteral(" / ")) > 0, qPrintable(problems[0].reason));
}

void TestBankSyllabus::pointsResolveToTheMapText() {
    QTemporaryDir tmp;
    const QString src = sourceWith(tmp, kMap);
    QList<BankProblem> problems;
    const BankSource source = readSources(src, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    QStringList points;
    for (const BankQuestion& q : source.banks[0].questions)
        points << q.pointId + u' ' + q.point;
    QCOMPARE(points, QStringList({QStringLiteral("jj1.01 会计法律关系"), QStringLiteral("jj2.01 会计档案"),
                                  QStringLiteral("jj3.01 增值税应纳税额")}));

    // The store keeps the text, whichever form the row wrote.
    const QString out = tmp.filePath(QStringLiteral("out"));
    QVERIFY2(buildStores(src, out, false).isEmpty(), "build");
    auto bank = Connection::open(out + QStringLiteral("/test.dat"), databasePassword());
    QCOMPARE(rows(*bank, QStringLiteral("select zsd from jjjc order by id")),
             QList<QVariantList>(
                 {{QStringLiteral("会计法律关系")}, {QStringLiteral("会计档案")}, {QStringLiteral("增值税应纳税额")}}));
}

void TestBankSyllabus::keyBands_data() {
    QTest::addColumn<QByteArray>("chapterRows");
    QTest::addColumn<QByteArray>("paperRows");
    QTest::addColumn<QStringList>("expected"); // the key warnings, in order
    const QByteArray h = kCaseHeader;
    const auto repeat = [](const QByteArray& r, int n) { return r.repeated(n); };
    // Inside every band: singles A-D once each, multiple 3×2, 5×3, 2×4 keys,
    // judge 2 of 4 正确, indefinite 2 of 4 with several keys.
    const QByteArray singles = row(1, 1, "A") + row(1, 1, "B") + row(1, 1, "C") + row(1, 1, "D");
    const QByteArray multis = repeat(row(2, 1, "AB"), 3) + repeat(row(2, 1, "ABC"), 5) + repeat(row(2, 1, "ABCD"), 2);
    const QByteArray judges = repeat(row(3, 1, "A"), 2) + repeat(row(3, 1, "B"), 2);
    const QByteArray indefs = repeat(row(5, 1, "A"), 2) + repeat(row(5, 1, "AB"), 2);
    const QByteArray papers = h + paperRow(5, 1, "A", "jj1.01") + paperRow(5, 2, "AB", "jj1.01");

    QTest::newRow("inside every band") << h + singles + multis + judges + indefs << papers << QStringList();
    QTest::newRow("single keyed A too often")
        << h + singles + row(1, 1, "A") + row(1, 1, "A") + multis + judges + indefs << papers
        << QStringList{QStringLiteral("jjjc.csv: jjjc: single-choice keys A make 50% (3/6), outside 18–32%"),
                       QStringLiteral("jjjc.csv: jjjc: single-choice keys B make 17% (1/6), outside 18–32%"),
                       QStringLiteral("jjjc.csv: jjjc: single-choice keys C make 17% (1/6), outside 18–32%"),
                       QStringLiteral("jjjc.csv: jjjc: single-choice keys D make 17% (1/6), outside 18–32%")};
    QTest::newRow("multiple keyed with three letters")
        << h + singles + repeat(row(2, 1, "ABD"), 8) + row(2, 1, "AB") + row(2, 1, "ABCD") + judges + indefs << papers
        << QStringList{
               QStringLiteral("jjjc.csv: jjjc: multiple-choice keys of 2 letters make 10% (1/10), outside 20–40%"),
               QStringLiteral("jjjc.csv: jjjc: multiple-choice keys of 3 letters make 80% (8/10), outside 35–55%"),
               QStringLiteral("jjjc.csv: jjjc: multiple-choice keys of 4 letters make 10% (1/10), outside 15–35%")};
    QTest::newRow("judge mostly 正确") << h + singles + multis + repeat(row(3, 1, "A"), 3) + row(3, 1, "B") + indefs
                                       << papers
                                       << QStringList{QStringLiteral(
                                              "jjjc.csv: jjjc: judge keys 正确 (A) make 75% (3/4), outside 40–60%")};
    QTest::newRow("indefinite mostly one letter")
        << h + singles + multis + judges + repeat(row(5, 1, "C"), 3) + row(5, 1, "AB") << papers
        << QStringList{
               QStringLiteral("jjjc.csv: jjjc: indefinite keys of several letters make 25% (1/4), outside 40–75%")};
    QTest::newRow("one paper's judge keys")
        << h + singles + multis + judges + indefs
        << h + repeat(paperRow(3, 1, "A", "jj1.01"), 2) + repeat(paperRow(3, 2, "B", "jj1.01"), 2)
        << QStringList{QStringLiteral("jjmn.csv: jjmn paper 1: judge keys 正确 (A) make 100% (2/2), outside 40–60%"),
                       QStringLiteral("jjmn.csv: jjmn paper 2: judge keys 正确 (A) make 0% (0/2), outside 40–60%")};
}

void TestBankSyllabus::keyBands() {
    QFETCH(QByteArray, chapterRows);
    QFETCH(QByteArray, paperRows);
    QFETCH(QStringList, expected);
    QTemporaryDir tmp;
    const ContentReport report = reportOf(sourceWith(tmp, kMap, chapterRows, paperRows));
    QStringList found;
    for (const QString& w : warningsAbout(report, QStringLiteral(" keys ")))
        found << w.section(QStringLiteral(" / "), 0, 0).section(QStringLiteral(": warning: "), 0, 0) +
                     QStringLiteral(": ") + w.section(QStringLiteral(" / "), 1);
    QCOMPARE(found, expected);
    // The measured shares are in the report too.
    QVERIFY2(report.lines.join(u'\n').contains(QStringLiteral("判断 正确 ")), qPrintable(report.lines.join(u'\n')));
}

void TestBankSyllabus::paperRules() {
    // Paper 1 breaks every rule; paper 2 keeps them: 8 negative stems among
    // its choice items, a computational single and multiple choice, cases on
    // three chapters, and chapter 3 (its 考点's chapter) worth 2 to 6 points.
    const QByteArray negative = "下列各项中，不属于会计档案的是";
    QByteArray paper2 = paperRow(1, 2, "A", "jj3.01", "应纳税额=100×13%=13（万元）") +
                        paperRow(2, 2, "AB", "jj3.01", "销项税额＝200×13%＝26（万元）");
    for (int i = 0; i < 8; ++i)
        paper2 += paperRow(3, 2, i % 2 ? "A" : "B", "jj2.01", "", negative + QByteArray::number(i));
    paper2 += paperRow(5, 2, "A", "jj1.01", "", "案例一", "K4") + paperRow(5, 2, "B", "jj2.01", "", "案例二", "K5") +
              paperRow(5, 2, "C", "jj3.01", "", "案例三", "K6");
    const QByteArray paper1 = paperRow(1, 1, "A", "jj1.01") + paperRow(5, 1, "A", "jj1.01", "", "案例一", "K1") +
                              paperRow(5, 1, "B", "jj1.01", "", "案例一（2）", "K1");
    QTemporaryDir tmp;
    const QString src =
        sourceWith(tmp, kMap, kGoodChapterRows, kCaseHeader + paper1 + paper2, "chapter,minPoints,maxPoints\n3,2,6\n");
    const ContentReport report = reportOf(src);
    const QStringList paper1Warnings = warningsAbout(report, QStringLiteral("paper 1 "));
    const QStringList expected{QStringLiteral("paper 1 has 0 negative stems among its choice items, fewer than 8"),
                               QStringLiteral("paper 1 has no computational single-choice question"),
                               QStringLiteral("paper 1 has no computational multiple-choice question"),
                               QStringLiteral("paper 1 has cases on 1 chapters, fewer than 3")};
    for (const QString& e : expected)
        QVERIFY2(paper1Warnings.filter(e).size() == 1, qPrintable(e + u'\n' + paper1Warnings.join(u'\n')));
    QCOMPARE(
        warningsAbout(report, QStringLiteral("paper 1: chapter 3 has 0 points, outside the blueprint's 2–6")).size(),
        1);
    QCOMPARE(warningsAbout(report, QStringLiteral("paper 2 ")), QStringList());
    QCOMPARE(warningsAbout(report, QStringLiteral("paper 2:")), QStringList());
    QVERIFY2(report.lines.join(u'\n').contains(QStringLiteral("否定题干 8；计算题 单选 1（多步 0），多选 1（多步 0）")),
             qPrintable(report.lines.join(u'\n')));
}

void TestBankSyllabus::coverageOfThePoints() {
    // jj1.01 has three questions; jj2.01 one, filed under chapter 1; the
    // computed jj3.01 one computational question where this subject wants two;
    // and one explanation's figure is wrong.
    const QByteArray rows = kCaseHeader + row(1, 1, "A") + row(1, 1, "B") + row(1, 1, "C") + row(1, 1, "D", "jj2.01") +
                            row(1, 3, "A", "jj3.01", "销项税额＝200×13%＝36（万元）") + row(1, 3, "B", "jj3.01") +
                            row(1, 3, "C", "jj3.01");
    QTemporaryDir tmp;
    const ContentReport report = reportOf(sourceWith(tmp, kMap, rows));
    QCOMPARE(
        warningsAbout(report, QStringLiteral("chapter questions")),
        QStringList({QStringLiteral("syllabus.csv:3: warning: 考点 jj2.01 '会计档案' 只有 1 道章节练习题，至少应有 3 "
                                    "道 / point jj2.01 has 1 chapter questions, fewer than 3"),
                     QStringLiteral("syllabus.csv:4: warning: 计算考点 jj3.01 '增值税应纳税额' 只有 1 "
                                    "道计算类章节练习题，至少应有 2 道 / computed point jj3.01 has 1 computational "
                                    "chapter questions, fewer than 2")}));
    QCOMPARE(warningsAbout(report, QStringLiteral("its point")).size(), 1);
    QVERIFY(warningsAbout(report, QStringLiteral("its point"))[0].startsWith(QStringLiteral("jjjc.csv:5: ")));
    QCOMPARE(warningsAbout(report, QStringLiteral("does not hold")).size(), 1);
    QVERIFY(warningsAbout(report, QStringLiteral("does not hold"))[0].startsWith(
        QStringLiteral("jjjc.csv:6: warning: 解析中的算式 '200×13%＝36' 不成立")));
    QVERIFY2(report.lines.join(u'\n').contains(
                 QStringLiteral("考点表：3 个考点，3 个有章节练习题，1 个少于 3 题；计算考点 1 "
                                "个，1 个计算题不足")),
             qPrintable(report.lines.join(u'\n')));
}

void TestBankSyllabus::checkReportsToOutputAndWarnsToErrors() {
    QTemporaryDir tmp;
    const QString src = sourceWith(tmp, kMap, kGoodChapterRows + row(3, 1, "A"));
    QProcess tool;
    tool.start(QStringLiteral(QUILLON_BANK_EXE), {QStringLiteral("check"), src});
    QVERIFY(tool.waitForFinished());
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("内容报告")) && out.contains(QStringLiteral("考点表：3 个考点")),
             qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("warning:")), qPrintable(out));
    QVERIFY2(err.contains(QStringLiteral("jjjc.csv: warning: ")), qPrintable(err));

    // A point the map does not know fails the check.
    writeFile(src + QStringLiteral("/jjjc.csv"), kCaseHeader + row(1, 1, "A", "jj1.07"));
    tool.start(QStringLiteral(QUILLON_BANK_EXE), {QStringLiteral("check"), src});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("jjjc.csv:2: ")));
}

QTEST_GUILESS_MAIN(TestBankSyllabus)
#include "test_bank_syllabus.moc"
