// The bank tool with sources as authors bring them: encodings, answer forms,
// look-alike characters, cases, near-duplicates, confined paths, and the
// command line.
#include "bank_build.h"
#include "bank_export.h"
#include "bank_similar.h"
#include "bank_source.h"
#include "bank_text.h"

#include "banktestsupport.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;
using namespace quillon::banktest;

namespace {

QString encodingFixture(const QString& name) {
    return qEnvironmentVariable("QUILLON_FIXTURES") + QStringLiteral("/encodings/") + name;
}

// Sets one value of the manifest in src, as {"banks", "0", "csv"}.
void setManifestValue(const QString& src, const QStringList& path, const QJsonValue& value) {
    const QString manifest = src + QStringLiteral("/manifest.json");
    const QJsonValue root = QJsonDocument::fromJson(readAll(manifest)).object();
    writeFile(manifest, QJsonDocument(withValue(root, path, value).toObject()).toJson());
}

// The warnings of a source that has no problem, each as "where: reason";
// false (with the problems shown) when it has one.
bool sourceWarnings(const QString& src, QStringList& warnings) {
    QList<BankProblem> problems;
    const BankSource source = readSources(src, problems);
    if (!problems.isEmpty()) {
        qWarning("%s", qPrintable(describe(problems)));
        return false;
    }
    warnings.clear();
    for (const BankProblem& w : source.warnings)
        warnings << w.where + QStringLiteral(": ") + w.reason;
    return true;
}

bool anyProblem(const QList<BankProblem>& problems, const QString& where, const QString& reason) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const BankProblem& p) { return p.where == where && p.reason.contains(reason); });
}

} // namespace

class TestBankSources : public QObject {
    Q_OBJECT

private slots:
    void encodingIsDetected_data();
    void encodingIsDetected();
    void encodingIsDecidedByItsText_data();
    void encodingIsDecidedByItsText();
    void answerForms_data();
    void answerForms();
    void lookAlikeTableMapsOnlyWhatCodePage936Lacks();
    void lookAlikesAreReplacedAndCounted();
    void pathsStayInsideTheSourceFolder_data();
    void pathsStayInsideTheSourceFolder();
    void checkFindsTheIndexNameClashBuildWouldMeet();
    void userTextInMessagesIsKeptAsWritten();
    void casesAreStoredAndExportedBack();
    void nearDuplicatesAreWarnings();
    void repeatedQuestionsAreGroupedAndTheListCapped();
    void casesOfAnotherSizeAreWarnedOfAndTheSizeIsStored();
    void exportUsesOneLineEnd();

    void commandLine_data();
    void commandLine();
};

void TestBankSources::encodingIsDetected_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("utf-8") << "utf8.csv"
                           << "UTF-8";
    QTest::newRow("utf-8 with bom") << "utf8-bom.csv"
                                    << "UTF-8 with BOM";
    QTest::newRow("gb18030 with crlf") << "gb18030.csv"
                                       << "GB18030";
}

void TestBankSources::encodingIsDetected() {
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    QFile::remove(src + QStringLiteral("/jjjc.csv"));
    QVERIFY(QFile::copy(encodingFixture(file), src + QStringLiteral("/jjjc.csv")));
    QList<BankProblem> problems;
    const BankSource source = readSources(src, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    QVERIFY2(source.notes.contains(QStringLiteral("jjjc.csv: ") + encoding), qPrintable(source.notes.join(u'\n')));
    QCOMPARE(source.banks[0].questions.size(), 1);
    const BankQuestion& q = source.banks[0].questions[0];
    QCOMPARE(q.question, QStringLiteral("会计凭证属于会计档案吗？"));
    QCOMPARE(q.explanation, QStringLiteral("凭证属于会计档案。"));
    QCOMPARE(q.point, QStringLiteral("会计档案")); // no CR left from the line end
}

void TestBankSources::encodingIsDecidedByItsText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("question");
    // Every character's GBK bytes here also form UTF-8 (as Greek, Hebrew, Cyrillic ...).
    const QString chinese = QStringLiteral("学习委员");
    const QByteArray gbk = toGb18030(QString::fromUtf8(kHeader + "1,1,,学习委员,x,y,,,,A,实习,原图,\n"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString asUtf8 = utf8.decode(gbk);
    QVERIFY(!utf8.hasError());
    QTest::newRow("GBK that is also valid UTF-8") << gbk << "GB18030 (its bytes also form UTF-8" << chinese;
    QTest::newRow("a byte order mark before GBK")
        << "\xEF\xBB\xBF" + toGb18030(QString::fromUtf8(kHeader + "1,1,,会计凭证,x,y,,,,A,,,\n"))
        << "GB18030 (after a UTF-8 byte order mark" << QStringLiteral("会计凭证");
    QTest::newRow("UTF-8 Chinese stays UTF-8") << kHeader + "1,1,,学习委员,x,y,,,,A,实习,原图,\n"
                                               << "UTF-8" << chinese;
}

void TestBankSources::encodingIsDecidedByItsText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, question);
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    writeFile(src + QStringLiteral("/jjjc.csv"), bytes);
    QList<BankProblem> problems;
    const BankSource source = readSources(src, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    QVERIFY2(source.notes.filter(QStringLiteral("jjjc.csv: ") + encoding).size() == 1,
             qPrintable(source.notes.join(u'\n')));
    QCOMPARE(source.banks[0].questions.size(), 1);
    QCOMPARE(source.banks[0].questions[0].question, question);
}

void TestBankSources::answerForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("judge");
    QTest::addColumn<QString>("letters"); // empty: refused
    QTest::addColumn<QString>("error");
    QTest::newRow("stored form") << "ABD" << false << "ABD"
                                 << "";
    QTest::newRow("ideographic commas") << "A、B、D" << false << "ABD"
                                        << "";
    QTest::newRow("commas") << "A,B,D" << false << "ABD"
                            << "";
    QTest::newRow("full-width commas") << "A，B，D" << false << "ABD"
                                       << "";
    QTest::newRow("spaces") << " A B  D " << false << "ABD"
                            << "";
    QTest::newRow("lower case") << "abd" << false << "ABD"
                                << "";
    QTest::newRow("full-width letters") << "ＡＢ" << false << "AB"
                                        << "";
    QTest::newRow("out of order") << "DBA" << false << "ABD"
                                  << "";
    QTest::newRow("judge tick") << "√" << true << "A"
                                << "";
    QTest::newRow("judge 对") << "对" << true << "A"
                              << "";
    QTest::newRow("judge 正确") << "正确" << true << "A"
                                << "";
    QTest::newRow("judge cross") << "×" << true << "B"
                                 << "";
    QTest::newRow("judge 错") << "错" << true << "B"
                              << "";
    QTest::newRow("judge 错误") << "错误" << true << "B"
                                << "";
    QTest::newRow("judge letter") << "b" << true << "B"
                                  << "";
    QTest::newRow("judge word outside a judge question") << "对" << false << ""
                                                         << "'对' is not one of A to E";
    QTest::newRow("letter F") << "AF" << false << ""
                              << "'F' is not one of A to E";
    QTest::newRow("repeated") << "A、A" << false << ""
                              << "letter A is repeated";
    QTest::newRow("slash") << "A/B" << false << ""
                           << "'/' is not one of A to E";
}

void TestBankSources::answerForms() {
    QFETCH(QString, text);
    QFETCH(bool, judge);
    QFETCH(QString, letters);
    QFETCH(QString, error);
    const NormalisedAnswer answer = normaliseAnswer(text, judge);
    QCOMPARE(answer.letters, letters);
    QCOMPARE(answer.error, error);
}

void TestBankSources::lookAlikeTableMapsOnlyWhatCodePage936Lacks() {
    for (const LookAlike& l : lookAlikes()) {
        const QString from(QChar(l.from));
        QVERIFY2(!toCodePage936(from), qPrintable(QStringLiteral("U+%1 is representable").arg(l.from, 4, 16)));
        if (l.to != 0)
            QVERIFY2(toCodePage936(QString(QChar(l.to))), qPrintable(QString::number(l.to, 16)));
    }
}

void TestBankSources::lookAlikesAreReplacedAndCounted() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    writeFile(src + QStringLiteral("/jjjc.csv"),
              kHeader + "1,1,,\"应纳税额\u00A0=\u00A0100\u2212\u00A520\u200B\",\u2022甲,乙\uFEFF,✓,丁,,A,,,\n");
    QList<BankProblem> problems;
    const BankSource source = readSources(src, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    const BankQuestion& q = source.banks[0].questions[0];
    QCOMPARE(q.question, QStringLiteral("应纳税额 = 100－￥20"));
    QCOMPARE(q.options[0], QStringLiteral("·甲"));
    QCOMPARE(q.options[1], QStringLiteral("乙"));
    QCOMPARE(q.options[2], QStringLiteral("√"));
    const QStringList expected{
        QStringLiteral("jjjc.csv: replaced 2 × U+00A0 no-break space → ' ' (U+0020)"),
        QStringLiteral("jjjc.csv: replaced 1 × U+200B zero-width space dropped"),
        QStringLiteral("jjjc.csv: replaced 1 × U+FEFF zero-width no-break space (BOM) dropped"),
        QStringLiteral("jjjc.csv: replaced 1 × U+2212 minus sign → '－' (U+FF0D)"),
        QStringLiteral("jjjc.csv: replaced 1 × U+00A5 yen sign → '￥' (U+FFE5)"),
        QStringLiteral("jjjc.csv: replaced 1 × U+2022 bullet → '·' (U+00B7)"),
        QStringLiteral("jjjc.csv: replaced 1 × U+2713 check mark → '√' (U+221A)"),
    };
    for (const QString& line : expected)
        QVERIFY2(source.notes.contains(line), qPrintable(source.notes.join(u'\n')));
}

void TestBankSources::pathsStayInsideTheSourceFolder_data() {
    QTest::addColumn<QString>("csv");     // banks[0].csv
    QTest::addColumn<QString>("picture"); // picture of the one row of jjjc.csv
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason"); // empty: accepted
    const QString m = QStringLiteral("manifest.json");
    const QString row = QStringLiteral("jjjc.csv:2");
    QTest::newRow("picture linked out") << "jjjc.csv"
                                        << "pictures/out.png" << row
                                        << "picture file 'pictures/out.png' leads outside the source folder";
    QTest::newRow("picture linked to proc") << "jjjc.csv"
                                            << "pictures/environ" << row << "leads outside";
    QTest::newRow("picture through ..") << "jjjc.csv"
                                        << "pictures/../pictures/dot.xpm" << row << "must not contain \"..\"";
    QTest::newRow("picture absolute") << "jjjc.csv"
                                      << "/etc/passwd" << row << "relative to the source folder";
    QTest::newRow("picture linked inside") << "jjjc.csv"
                                           << "pictures/alias.xpm" << row << "";
    QTest::newRow("csv through ..") << "../outside/secret.csv"
                                    << "" << m << "banks[0].csv: file '../outside/secret.csv' must not contain \"..\"";
    QTest::newRow("csv linked out") << "linked.csv"
                                    << "" << m << "file 'linked.csv' leads outside";
    QTest::newRow("csv in a folder linked out") << "sub/secret.csv"
                                                << "" << m << "leads outside";
}

void TestBankSources::pathsStayInsideTheSourceFolder() {
    QFETCH(QString, csv);
    QFETCH(QString, picture);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    // A file outside the source folder that reads like a bank: none of it may show.
    writeFile(outside + QStringLiteral("/secret.csv"), "SECRET-HEADER,x\nSECRET-ROW,y\n");
    QVERIFY(QFile::link(outside + QStringLiteral("/secret.csv"), src + QStringLiteral("/pictures/out.png")));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/environ"), src + QStringLiteral("/pictures/environ")));
    QVERIFY(QFile::link(QStringLiteral("dot.xpm"), src + QStringLiteral("/pictures/alias.xpm")));
    QVERIFY(QFile::link(outside + QStringLiteral("/secret.csv"), src + QStringLiteral("/linked.csv")));
    QVERIFY(QFile::link(outside, src + QStringLiteral("/sub")));
    writeFile(src + QStringLiteral("/jjjc.csv"), kHeader + "1,1,,题干,甲,乙,丙,丁,,A,,," + picture.toUtf8() + "\n");
    setManifestValue(src, {QStringLiteral("banks"), QStringLiteral("0"), QStringLiteral("csv")}, csv);

    const auto problems = checkSources(src);
    for (const BankProblem& p : problems)
        QVERIFY2(!p.reason.contains(QStringLiteral("SECRET")), qPrintable(p.reason));
    if (reason.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    QVERIFY2(anyProblem(problems, where, reason), qPrintable(describe(problems)));
    QVERIFY(!buildStores(src, tmp.filePath(QStringLiteral("out")), false).isEmpty());
}

void TestBankSources::checkFindsTheIndexNameClashBuildWouldMeet() {
    // The first table is named like an index of the second one's table.
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    setManifestValue(src, {QStringLiteral("banks"), QStringLiteral("0"), QStringLiteral("table")},
                     QStringLiteral("jjmn_by_type"));
    const auto checked = checkSources(src);
    QVERIFY2(anyProblem(checked, QStringLiteral("manifest.json"),
                        QStringLiteral("banks[1].table 'jjmn' is already used by banks[0] (for its index "
                                       "'jjmn_by_type')")),
             qPrintable(describe(checked)));
    const QString out = tmp.filePath(QStringLiteral("out"));
    const auto built = buildStores(src, out, false);
    QCOMPARE(describe(built), describe(checked));
    QVERIFY(!QFileInfo::exists(out));
}

void TestBankSources::userTextInMessagesIsKeptAsWritten() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    setManifestValue(src, {QStringLiteral("banks"), QStringLiteral("0"), QStringLiteral("csv")},
                     QStringLiteral("b%1.csv"));
    writeFile(src + QStringLiteral("/b%1.csv"), kHeader + "1,1,,题干,甲,乙,丙,丁,,%2%1,,,\n");
    const auto problems = checkSources(src);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].where, QStringLiteral("b%1.csv:2"));
    QVERIFY2(problems[0].reason.contains(QStringLiteral("answer '%2%1': '%' is not one of A to E")) &&
                 problems[0].reason.startsWith(QStringLiteral("答案 '%2%1' ")),
             qPrintable(problems[0].reason));
}

void TestBankSources::casesAreStoredAndExportedBack() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    writeFile(src + QStringLiteral("/jjmn.csv"),
              kCaseHeader + "1,,1,下列属于行政法规的是,甲,乙,丙,丁,,A,,,,\n" +
                  "5,,2,【案例】甲公司签发支票。（1）出票人是,甲,乙,丙,丁,,AB,,,,甲公司\n" +
                  "5,,2,（2）付款人是,甲,乙,丙,丁,,C,,,,甲公司\n" +
                  "5,,2,【案例】乙公司收到汇票。（1）持票人是,甲,乙,丙,丁,,D,,,,乙公司\n");
    const QString stores = tmp.filePath(QStringLiteral("stores"));
    QVERIFY2(buildStores(src, stores, false).isEmpty(), qPrintable(describe(buildStores(src, stores, false))));
    const QString casesSql = QStringLiteral("select id, casekey from jjmn order by id");
    const QList<QVariantList> expected{{1LL, QVariant()},
                                       {2LL, QStringLiteral("甲公司")},
                                       {3LL, QStringLiteral("甲公司")},
                                       {4LL, QStringLiteral("乙公司")}};
    QCOMPARE(rows(*Connection::open(stores + QStringLiteral("/test.dat"), databasePassword()), casesSql), expected);

    QVERIFY(exportStores(stores, tmp.filePath(QStringLiteral("exported"))).isEmpty());
    const QString exported = tmp.filePath(QStringLiteral("exported/jj")); // the subject's own folder
    const QList<QByteArray> lines = readAll(exported + QStringLiteral("/jjmn.csv")).split('\n');
    QVERIFY2(lines[0].endsWith(",\"picture\",\"case\""), lines[0].constData());
    QVERIFY2(lines[2].endsWith(",\"\",\"甲公司\""), lines[2].constData());
    // A bank without cases keeps the columns it always had.
    QVERIFY(readAll(exported + QStringLiteral("/jjjc.csv")).startsWith("\"id\"") &&
            !readAll(exported + QStringLiteral("/jjjc.csv")).split('\n')[0].contains("case"));

    const QString rebuilt = tmp.filePath(QStringLiteral("rebuilt"));
    QVERIFY(buildStores(exported, rebuilt, false).isEmpty());
    QCOMPARE(rows(*Connection::open(rebuilt + QStringLiteral("/test.dat"), databasePassword()), casesSql), expected);
}

void TestBankSources::nearDuplicatesAreWarnings() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    const QByteArray stem = "下列关于会计档案保管期限的说法中，正确的是（　）。";
    const QByteArray options = "会计凭证保管30年,会计账簿保管30年,年度财务会计报告永久保管,银行对账单保管10年";
    writeFile(src + QStringLiteral("/jjjc.csv"), kHeader + "2,1,,\"" + stem + "\"," + options + ",,ABCD,,,\n" +
                                                     "2,1,,\"" + stem + "\"," + options + ",,ABCD,,,\n");
    writeFile(src + QStringLiteral("/jjmn.csv"),
              kCaseHeader +
                  // Close to the chapter question: one word differs.
                  "2,,1,\"下列关于会计档案保管期限的说法中，错误的是（　）。\"," + options + ",,ABCD,,,,\n" +
                  // Sub-questions of one case share their material.
                  "5,,1,【案例】甲公司签发一张转账支票，金额为10万元。关于该支票,甲,乙,丙,丁,,A,,,,K\n" +
                  "5,,1,【案例】甲公司签发一张转账支票，金额为10万元。关于该支票,甲,乙,丙,丁,,B,,,,K\n" +
                  // The same question in both papers: one warning for the pair.
                  "1,,1,出纳人员可以兼任会计档案保管工作吗,可以,不可以,,,,B,,,,\n" +
                  "1,,2,出纳人员可以兼任会计档案保管工作吗,可以,不可以,,,,B,,,,\n" +
                  "1,,2,支付结算工具不包括,支票,汇票,本票,股票,,D,,,,\n");
    QStringList warnings;
    QVERIFY(sourceWarnings(src, warnings));
    warnings.sort();
    // The two identical chapter questions are named in one warning.
    QCOMPARE(warnings,
             QStringList({
                 QStringLiteral("jjmn.csv:2: warning: 与 jjjc.csv:2、jjjc.csv:3 的题目相似度 94%（疑似重复） / "
                                "the question is 94% like the ones at jjjc.csv:2, jjjc.csv:3 (a "
                                "near-duplicate?)"),
                 QStringLiteral("jjmn.csv:5: warning: 与 jjmn.csv:6 的题目相似度 100%（疑似重复） / the "
                                "question is 100% like the one at jjmn.csv:6 (a near-duplicate?)"),
             }));
    QVERIFY(bigramSimilarity(QStringLiteral("支付结算工具不包括"), QStringLiteral("出纳人员可以兼任")) < 0.1);
}

void TestBankSources::repeatedQuestionsAreGroupedAndTheListCapped() {
    BankSource source;
    BankDefinition papers;
    papers.csv = QStringLiteral("mn.csv");
    papers.byPapers = true;
    BankQuestion q;
    q.type = 1;
    q.paper = 1;
    q.question = QStringLiteral("下列各项中，属于会计档案的是（　）。");
    q.options = {QStringLiteral("会计凭证"), QStringLiteral("会计账簿"), QStringLiteral("财务会计报告"),
                 QStringLiteral("银行对账单"), QString()};
    for (int i = 0; i < 3000; ++i) {
        q.line = i + 2;
        papers.questions << q;
    }
    source.banks << papers;
    // 3,000 identical paper questions: one warning naming five places and the count of the rest.
    const QList<BankProblem> one = nearDuplicates(source);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].where, QStringLiteral("mn.csv:2"));
    QVERIFY2(one[0].reason.contains(QStringLiteral("100% like the ones at mn.csv:3, mn.csv:4, mn.csv:5, mn.csv:6, "
                                                   "mn.csv:7 and 2994 more")),
             qPrintable(one[0].reason));

    // 300 different but alike texts: the list stops at 200 warnings and says how many it left out.
    source.banks[0].questions.clear();
    for (int i = 0; i < 300; ++i) {
        q.line = i + 2;
        q.question = QStringLiteral("下列各项中，属于会计档案的是（　）。编号") + QString::number(i);
        source.banks[0].questions << q;
    }
    const QList<BankProblem> capped = nearDuplicates(source);
    QCOMPARE(capped.size(), 201);
    QVERIFY2(capped.last().reason.contains(QStringLiteral("more near-duplicate warnings are not listed")),
             qPrintable(capped.last().reason));
}

// With the subject's case size set, a case of another size builds with a
// warning; the size lands in the settings row and comes back with an export.
void TestBankSources::casesOfAnotherSizeAreWarnedOfAndTheSizeIsStored() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    setManifestValue(src, {QStringLiteral("examSettings"), QStringLiteral("caseSize")}, 2);
    writeFile(src + QStringLiteral("/jjmn.csv"),
              kCaseHeader + "5,,1,【案例】甲公司。（1）出票人是,甲,乙,丙,丁,,A,,,,甲\n" +
                  "5,,1,（2）付款人是,甲,乙,丙,丁,,C,,,,甲\n" +
                  "5,,1,【案例】乙公司。（1）持票人是,甲,乙,丙,丁,,D,,,,乙\n" +
                  "5,,2,【案例】丙公司。（1）背书人是,甲,乙,丙,丁,,B,,,,丙\n" +
                  "5,,2,（2）被背书人是,甲,乙,丙,丁,,A,,,,丙\n" + "5,,2,（3）保证人是,甲,乙,丙,丁,,B,,,,丙\n" +
                  "5,,2,单独的不定项,甲,乙,丙,丁,,B,,,,\n");
    QStringList warnings;
    QVERIFY(sourceWarnings(src, warnings));
    QCOMPARE(warnings, QStringList({QStringLiteral("jjmn.csv:4: warning: case '乙' has 1 sub-questions, not "
                                                   "examSettings.caseSize (2): a mock exam never draws it"),
                                    QStringLiteral("jjmn.csv:5: warning: case '丙' has 3 sub-questions, not "
                                                   "examSettings.caseSize (2): a mock exam never draws it")}));

    const QString stores = tmp.filePath(QStringLiteral("stores"));
    QVERIFY(buildStores(src, stores, false).isEmpty());
    QCOMPARE(Connection::open(stores + QStringLiteral("/score.dat"), databasePassword())
                 ->scalar(QStringLiteral("select casesize from regid")),
             2);
    QVERIFY(exportStores(stores, tmp.filePath(QStringLiteral("exported"))).isEmpty());
    const QJsonObject exam = QJsonDocument::fromJson(readAll(tmp.filePath(QStringLiteral("exported/jj/manifest.json"))))
                                 .object()
                                 .value(QStringLiteral("examSettings"))
                                 .toObject();
    QCOMPARE(exam.value(QStringLiteral("caseSize")).toInt(), 2);
    // Left out, as sources written before it: any size, no warning, 0 stored.
    const QString manifest = src + QStringLiteral("/manifest.json");
    const QJsonValue root = QJsonDocument::fromJson(readAll(manifest)).object();
    writeFile(
        manifest,
        QJsonDocument(
            withValue(root, {QStringLiteral("examSettings"), QStringLiteral("caseSize")}, std::nullopt).toObject())
            .toJson());
    QVERIFY(sourceWarnings(src, warnings) && warnings.isEmpty());
}

void TestBankSources::exportUsesOneLineEnd() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    // Records end in CRLF, a field holds CRLF and a lone CR, as a Windows spreadsheet may write them.
    writeFile(src + QStringLiteral("/jjjc.csv"), kHeader.chopped(1) +
                                                     "\r\n1,1,,\"第一行\r\n第二行\r第三行\",甲,乙,丙,丁,,A,"
                                                     "\"解析一\r\n解析二\",,\r\n");
    const QString stores = tmp.filePath(QStringLiteral("stores"));
    const QString out = tmp.filePath(QStringLiteral("out"));
    QVERIFY(buildStores(src, stores, false).isEmpty());
    QVERIFY(exportStores(stores, out).isEmpty());
    const QByteArray csv = readAll(out + QStringLiteral("/jj/jjjc.csv"));
    QVERIFY2(!csv.contains('\r'), csv.constData());
    QVERIFY(csv.contains("\"第一行\n第二行\n第三行\""));
    QVERIFY(csv.contains("\"解析一\n解析二\""));
}
void TestBankSources::commandLine_data() {
    QTest::addColumn<QStringList>("args"); // {src}: fixture copy, {bad}: a source with a bad row, {out}: a new folder,
                                           // {built}: a folder that already holds stores
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::newRow("no command") << QStringList{} << 2 << "usage:";
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("2  wrong command line / 命令行有误");
    QTest::newRow("help on a command") << QStringList{QStringLiteral("help"), QStringLiteral("build")} << 0
                                       << QStringLiteral("只有加 --force 才会被替换");
    QTest::newRow("a command's help") << QStringList{QStringLiteral("export"), QStringLiteral("--help")} << 0
                                      << QStringLiteral("usage: quillon-bank export");
    QTest::newRow("check names the encoding")
        << QStringList{QStringLiteral("check"), QStringLiteral("{src}")} << 0 << QStringLiteral("jjmn.csv: UTF-8\n");
    QTest::newRow("help on an unknown command")
        << QStringList{QStringLiteral("help"), QStringLiteral("frob")} << 2 << QStringLiteral("unknown command frob");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("make"), QStringLiteral("{src}")} << 2
                                     << QStringLiteral("unknown command");
    QTest::newRow("build without output")
        << QStringList{QStringLiteral("build"), QStringLiteral("{src}")} << 2 << QStringLiteral("usage:");
    QTest::newRow("check one subject twice")
        << QStringList{QStringLiteral("check"), QStringLiteral("{src}"), QStringLiteral("{src}")} << 1
        << QStringLiteral("subject.code 'jj' is also the subject of");
    QTest::newRow("force on export") << QStringList{QStringLiteral("export"), QStringLiteral("{built}"),
                                                    QStringLiteral("{out}"), QStringLiteral("--force")}
                                     << 2 << QStringLiteral("unknown option");
    QTest::newRow("check a good source") << QStringList{QStringLiteral("check"), QStringLiteral("{src}")} << 0
                                         << QStringLiteral("jjjc (基础练习): 6 questions");
    QTest::newRow("check a bad source") << QStringList{QStringLiteral("check"), QStringLiteral("{bad}")} << 1
                                        << QStringLiteral("jjjc.csv:2: 未知的题型 '4'");
    QTest::newRow("near-duplicates do not fail check")
        << QStringList{QStringLiteral("check"), QStringLiteral("{twin}")} << 0
        << QStringLiteral("the question is 100% like the one at jjmn.csv:3");
    QTest::newRow("build") << QStringList{QStringLiteral("build"), QStringLiteral("{src}"), QStringLiteral("{out}")}
                           << 0 << QStringLiteral("");
    QTest::newRow("build a bad source") << QStringList{QStringLiteral("build"), QStringLiteral("{bad}"),
                                                       QStringLiteral("{out}")}
                                        << 1 << QStringLiteral("jjjc.csv:2:");
    QTest::newRow("build over stores") << QStringList{QStringLiteral("build"), QStringLiteral("{src}"),
                                                      QStringLiteral("{built}")}
                                       << 1 << QStringLiteral("test.dat: already exists");
    QTest::newRow("build over stores with force") << QStringList{QStringLiteral("build"), QStringLiteral("--force"),
                                                                 QStringLiteral("{src}"), QStringLiteral("{built}")}
                                                  << 0 << QStringLiteral("");
    QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("{built}"), QStringLiteral("{out}")}
                            << 0 << QStringLiteral("");
    QTest::newRow("export without stores")
        << QStringList{QStringLiteral("export"), QStringLiteral("{out}"), QStringLiteral("{src}")} << 1
        << QStringLiteral("score.dat");
}

void TestBankSources::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    const QString bad = tmp.filePath(QStringLiteral("bad"));
    copyTree(fixtureDir(), bad);
    writeFile(bad + QStringLiteral("/jjjc.csv"), kHeader + "4,1,,题干,甲,乙,丙,丁,,A,,,\n");
    const QString twin = tmp.filePath(QStringLiteral("twin"));
    copyTree(fixtureDir(), twin);
    writeFile(twin + QStringLiteral("/jjmn.csv"), kHeader + "1,,1,下列属于行政法规的是,甲,乙,丙,丁,,A,,,\n" +
                                                      "1,,2,下列属于行政法规的是,甲,乙,丙,丁,,A,,,\n");
    const QString built = tmp.filePath(QStringLiteral("built"));
    QVERIFY(buildStores(src, built, false).isEmpty());
    for (QString& arg : args)
        arg.replace(QStringLiteral("{src}"), src)
            .replace(QStringLiteral("{bad}"), bad)
            .replace(QStringLiteral("{twin}"), twin)
            .replace(QStringLiteral("{out}"), tmp.filePath(QStringLiteral("out")))
            .replace(QStringLiteral("{built}"), built);

    QProcess tool;
    tool.start(QStringLiteral(QUILLON_BANK_EXE), args);
    QVERIFY(tool.waitForFinished());
    const QString text = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(text.contains(output), qPrintable(text));
    QCOMPARE(tool.exitCode(), status);
    if (status == 0 && args.first() == u"build")
        QVERIFY(Connection::open(args.last() + QStringLiteral("/test.dat"), databasePassword())
                    ->tableExists(QStringLiteral("jjmn")));
}

QTEST_GUILESS_MAIN(TestBankSources)
#include "test_bank_sources.moc"
