// The bank tool's checks: each bad row or manifest value is reported where it
// stands, and a build with problems writes nothing.
#include "bank_build.h"
#include "bank_source.h"
#include "banktestsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace quillon;
using namespace quillon::banktest;

class TestBankProblems : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void rowProblems_data();
    void rowProblems();
    void manifestProblems_data();
    void manifestProblems();
    void everyBadRowIsReportedAndNothingWritten();
};

void TestBankProblems::initTestCase() {
    QVERIFY2(checkSources(fixtureDir()).isEmpty(), qPrintable(describe(checkSources(fixtureDir()))));
}

void TestBankProblems::rowProblems_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("line"); // 0: the file is fine
    QTest::addColumn<QString>("reason");
    const QString jc = QStringLiteral("jjjc.csv");
    const QString mn = QStringLiteral("jjmn.csv");
    const QByteArray h = kHeader;
    const QByteArray g = kGoodRow;

    // Accepted.
    QTest::newRow("indefinite with one letter") << jc << h + "5,3,,题干,甲,乙,丙,丁,,C,,," << 0 << "";
    QTest::newRow("multiple with all five") << jc << h + "2,3,,题干,甲,乙,丙,丁,戊,ABCDE,,," << 0 << "";
    QTest::newRow("case self-assessed") << jc << h + "6,1,,计算,会做,不会,,,,A,解答,考点," << 0 << "";
    QTest::newRow("paper 0 in a chapter bank") << jc << h + "1,2,0,题干,甲,乙,丙,丁,,D,,," << 0 << "";
    QTest::newRow("chapter 0 in a paper bank") << mn << h + "1,0,2,题干,甲,乙,丙,丁,,D,,," << 0 << "";
    QTest::newRow("header only") << jc << h << 0 << "";
    QTest::newRow("header without optional columns")
        << jc << QByteArray("type,chapter,question,A,B,answer\n3,1,题,对,错,A\n") << 0 << "";
    QTest::newRow("bom, crlf, blank line")
        << jc << "\xEF\xBB\xBF" + h.chopped(1) + "\r\n" + g.chopped(1) + "\r\n\r\n" + g.chopped(1) + "\r\n"
        << 0 << "";
    QTest::newRow("no final line break") << jc << h + g.chopped(1) << 0 << "";

    // Types and answers.
    QTest::newRow("full-width type and chapter") << jc << h + "２,１,,题干,甲,乙,丙,丁,,AB,,,\n" << 0 << "";
    QTest::newRow("unknown type") << jc << h + g + "4,1,,题干,甲,乙,丙,丁,,A,,,\n" << 3 << "unknown type '4'";
    QTest::newRow("type not a number") << jc << h + "x,1,,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "unknown type 'x'";
    QTest::newRow("answer letter F") << jc << h + "2,1,,题干,甲,乙,丙,丁,戊,AF,,,\n" << 2 << "'F' is not one of A to E";
    QTest::newRow("answer with a slash") << jc << h + "2,1,,题干,甲,乙,丙,丁,,A/B,,,\n"
                                         << 2 << "answer 'A/B': '/' is not one of A to E";
    QTest::newRow("answer in words") << jc << h + "2,1,,题干,甲,乙,丙,丁,,以上都对,,,\n"
                                     << 2 << "answer '以上都对': '以' is not one of A to E";
    QTest::newRow("judge word for a single choice") << jc << h + "1,1,,题干,甲,乙,丙,丁,,对,,,\n"
                                                    << 2 << "answer '对': '对' is not one of A to E";
    QTest::newRow("letter repeated") << jc << h + "2,1,,题干,甲,乙,丙,丁,,AAB,,,\n" << 2 << "letter A is repeated";
    QTest::newRow("answer names empty C") << jc << h + "1,1,,题干,甲,乙,,丁,,C,,,\n" << 2 << "C names an empty option";
    QTest::newRow("answer names missing E") << jc << h + "2,1,,题干,甲,乙,丙,丁,,AE,,,\n"
                                            << 2 << "E names an empty option";
    QTest::newRow("blank option counts as empty") << jc << h + "1,1,,题干,甲,  ,丙,丁,,B,,,\n"
                                                  << 2 << "B names an empty option";
    QTest::newRow("single with two letters") << jc << h + "1,1,,题干,甲,乙,丙,丁,,AB,,,\n"
                                             << 2 << "exactly one answer letter";
    QTest::newRow("multiple with one letter") << jc << h + "2,1,,题干,甲,乙,丙,丁,,B,,,\n"
                                              << 2 << "at least two answer letters";
    QTest::newRow("judge answer C") << jc << h + "3,1,,题干,对,错,其他,,,C,,,\n"
                                    << 2 << "answer A or B (its column A holds 正确, B 错误)";
    QTest::newRow("judge answer AB") << jc << h + "3,1,,题干,对,错,,,,AB,,,\n" << 2 << "answer A or B";
    QTest::newRow("indefinite answer of separators only") << jc << h + "5,1,,题干,甲,乙,丙,丁,,、,,,\n"
                                                          << 2 << "answer '、' holds no letter";
    QTest::newRow("self-assessed answer of separators only") << jc << h + "6,1,,计算,会做,不会,,,,\"，;\",,,\n"
                                                             << 2 << "holds no letter";
    QTest::newRow("judge check mark") << jc << h + "3,1,,题干,正确,错误,,,,✓,,,\n" << 0 << "";
    QTest::newRow("judge ballot x") << jc << h + "3,1,,题干,正确,错误,,,,✗,,,\n" << 0 << "";
    QTest::newRow("empty answer") << jc << h + "5,1,,题干,甲,乙,丙,丁,,,,,\n" << 2 << "answer is empty";
    QTest::newRow("empty question") << jc << h + g + "1,1,,\"  \",甲,乙,丙,丁,,A,,,\n" << 3 << "question text is empty";

    // Chapters and papers.
    QTest::newRow("chapter missing") << jc << h + "1,,,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "chapter number is missing";
    QTest::newRow("chapter above the list") << jc << h + "1,4,,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "outside 1..3";
    QTest::newRow("chapter 0") << jc << h + "1,0,,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "outside 1..3";
    QTest::newRow("chapter not a number") << jc << h + "1,1.5,,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "outside 1..3";
    QTest::newRow("paper in a chapter bank") << jc << h + "1,1,2,题干,甲,乙,丙,丁,,A,,,\n"
                                             << 2 << "paper number must be empty or 0";
    QTest::newRow("paper missing") << mn << h + "1,,,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "paper number is missing";
    QTest::newRow("paper above the list") << mn << h + "1,,3,题干,甲,乙,丙,丁,,A,,,\n" << 2 << "outside 1..2";
    QTest::newRow("chapter in a paper bank") << mn << h + kGoodPaperRow + "1,1,1,题干,甲,乙,丙,丁,,A,,,\n"
                                             << 3 << "chapter number must be empty or 0";

    // Texts, pictures.
    QTest::newRow("question outside cp936")
        << jc << h + "1,1,,题干😀,甲,乙,丙,丁,,A,,,\n"
        << 2 << "column 'question' holds '😀' (U+1F600) at position 3, which code page 936 cannot represent";
    QTest::newRow("option outside cp936") << jc << h + "1,1,,题干,甲,乙,丙,丁\u20A9,,A,,,\n"
                                          << 2 << "'D' holds '\u20A9' (U+20A9) at position 2";
    QTest::newRow("explanation outside cp936") << jc << h + "1,1,,题干,甲,乙,丙,丁,,A,解析😀,,\n"
                                               << 2 << "'explanation' holds '😀' (U+1F600) at position 3";
    QTest::newRow("point outside cp936") << jc << h + "1,1,,题干,甲,乙,丙,丁,,A,,考点😀,\n" << 2 << "'point' holds '😀'";
    QTest::newRow("superscript has no look-alike") << jc << h + "1,1,,面积100m²,甲,乙,丙,丁,,A,,,\n"
                                                   << 2 << "'question' holds '²' (U+00B2) at position 7";
    QTest::newRow("missing picture") << jc << h + g + "1,1,,题干,甲,乙,丙,丁,,A,,,pictures/none.png\n"
                                     << 3 << "picture file 'pictures/none.png' not found";
    QTest::newRow("picture is a folder") << jc << h + "1,1,,题干,甲,乙,丙,丁,,A,,,pictures\n"
                                         << 2 << "picture file 'pictures' is not a regular file";
    QTest::newRow("picture outside the source") << jc << h + "1,1,,题干,甲,乙,丙,丁,,A,,,../manifest.json\n"
                                                << 2 << "picture file '../manifest.json' must not contain \"..\"";

    // Malformed CSV; line numbers count physical lines.
    QTest::newRow("unterminated quote") << jc << h + g + "1,1,,\"题干,甲,乙,丙,丁,,A,,,\n" + g << 3
                                        << "unterminated quote";
    QTest::newRow("quote inside an unquoted field") << jc << h + "1,1,,题\"干\",甲,乙,丙,丁,,A,,,\n"
                                                    << 2 << "quote inside an unquoted field";
    QTest::newRow("text after a closing quote") << jc << h + "1,1,,\"题干\"x,甲,乙,丙,丁,,A,,,\n"
                                                << 2 << "after the closing quote";
    QTest::newRow("too few fields") << jc << h + "1,1,,题干,甲,乙,丙,丁,,A,,\n"
                                    << 2 << "wrong number of fields: expected 13, found 12";
    QTest::newRow("too many fields") << jc << h + g + "1,1,,题干,甲,乙,丙,丁,,A,,,,\n"
                                     << 3 << "wrong number of fields: expected 13, found 14";
    QTest::newRow("after a field with line breaks")
        << jc << h + "1,1,,\"第一行\n第二行\n第三行\",甲,乙,丙,丁,,A,,,\n" + "1,1,,题干,甲,乙,丙,丁,,G,,,\n"
        << 5 << "'G' is not one of";
    QTest::newRow("after crlf line breaks in a field")
        << jc
        << "\xEF\xBB\xBF" + h.chopped(1) + "\r\n1,1,,\"第一行\r\n第二行\",甲,乙,丙,丁,,A,,,\r\n\r\n" +
               "9,1,,题干,甲,乙,丙,丁,,A,,,\r\n"
        << 5 << "unknown type '9'";
    QTest::newRow("quoted comma and doubled quote")
        << jc << h + "1,1,,\"甲,乙\"\"丙\"\"\",\"A,1\",乙,丙,丁,,A,,,\n1,1,,题干,甲,乙,丙,丁,,AB,,,\n"
        << 3 << "exactly one answer letter";
    QTest::newRow("utf-8 mixed with gbk") << jc << h + g + "1,1,,\xB2\xE2\xCA\xD4,甲,乙,丙,丁,,A,,,\n"
                                          << 3 << "not valid UTF-8";
    QTest::newRow("mixed encodings with CR line ends")
        << jc << QByteArray(h + g + "1,1,,\xB2\xE2\xCA\xD4,a,b,c,d,,A,,,\n").replace('\n', '\r') << 3
        << "not valid UTF-8, though line 2 is UTF-8";
    QTest::newRow("GBK first, UTF-8 later")
        << jc << h + "1,1,,\xB2\xE2\xCA\xD4,a,b,c,d,,A,,,\n" + g << 3 << "UTF-8, though line 2 is GB18030";
    QTest::newRow("neither utf-8 nor gb18030") << jc << h + "1,1,,\x80\xFF,a,b,c,d,,A,,,\n" << 2 << "nor GB18030";
    QTest::newRow("empty file") << jc << QByteArray() << 1 << "header row is missing";
    QTest::newRow("unknown column") << jc << QByteArray("type,chapter,question,answer,hint\n") << 1
                                    << "unknown column 'hint'";
    QTest::newRow("a header in Chinese")
        << jc << QByteArray("题型,章,题干,答案\n") << 1
        << "unknown columns '题型', '章', '题干', '答案' (accepted: "
           "id,type,chapter,paper,question,A,B,C,D,E,answer,explanation,point,picture,case)";
    QTest::newRow("column twice") << jc << QByteArray("type,chapter,question,answer,A,a\n") << 1
                                  << "column 'a' appears twice";
    QTest::newRow("answer column missing")
        << jc << QByteArray("type,chapter,question,A\n") << 1 << "missing column 'answer'";
    QTest::newRow("chapter column missing")
        << jc << QByteArray("type,question,A,answer\n") << 1 << "missing column 'chapter'";
    QTest::newRow("paper column missing")
        << mn << QByteArray("type,chapter,question,A,answer\n") << 1 << "missing column 'paper'";

    // Ids.
    QTest::newRow("id given twice") << jc << kIdHeader + "5," + g + "5," + g << 3
                                    << "id 5 given twice (first on line 2)";
    QTest::newRow("given id meets a counted one")
        << jc << kIdHeader + "2," + g + "," + g + "3," + g << 4 << "id 3 given twice";
    QTest::newRow("id 0") << jc << kIdHeader + "0," + g << 2 << "id '0' is not a whole number above 0";
    QTest::newRow("id not a number") << jc << kIdHeader + "a1," + g << 2 << "id 'a1' is not a whole number above 0";

    // Cases: their rows stand together, in one chapter or paper.
    const QByteArray ch = kCaseHeader;
    QTest::newRow("case across two papers") << mn << ch + "5,,1,（1）问,甲,乙,,,,A,,,,X\n5,,2,（2）问,甲,乙,,,,B,,,,X\n"
                                            << 3 << "case 'X' spans two papers (its first row is on line 2)";
    QTest::newRow("case across two chapters")
        << jc << ch + "5,1,,（1）问,甲,乙,,,,A,,,,X\n5,2,,（2）问,甲,乙,,,,B,,,,X\n"
        << 3 << "case 'X' spans two chapters";
    QTest::newRow("case of two types") << jc << ch + "5,1,,（1）问,甲,乙,,,,A,,,,X\n1,1,,（2）问,甲,乙,,,,B,,,,X\n"
                                       << 3 << "the rows of case 'X' must be of one type: line 2 is type 5";
    QTest::newRow("case rows apart")
        << mn << ch + "5,,1,（1）问,甲,乙,,,,A,,,,X\n5,,1,另一案例,甲,乙,,,,A,,,,Y\n5,,1,（2）问,甲,乙,,,,B,,,,X\n"
        << 4 << "the rows of case 'X' must stand together (its first row is on line 2)";
}

void TestBankProblems::rowProblems() {
    QFETCH(QString, file);
    QFETCH(QByteArray, csv);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    writeFile(src + u'/' + file, csv);
    const auto problems = checkSources(src);
    if (line == 0) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].where, QStringLiteral("%1:%2").arg(file).arg(line));
    QVERIFY2(problems[0].reason.contains(reason), qPrintable(describe(problems)));
}

void TestBankProblems::manifestProblems_data() {
    QTest::addColumn<QString>("path");     // slash-separated; empty: replace the whole file
    QTest::addColumn<QByteArray>("value"); // JSON; empty: remove the key
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("count"); // problems in all; 0: the manifest is fine
    const QString m = QStringLiteral("manifest.json");

    // The mock exam settings follow the rules of the settings screen.
    QTest::newRow("exam of 0 minutes") << "examSettings/minutes" << QByteArray("0") << m
                                       << "examSettings.minutes must be at least 3" << 1;
    QTest::newRow("exam just long enough for its times") << "examSettings/minutes" << QByteArray("11") << m << "" << 0;
    QTest::newRow("hand in after the end") << "examSettings/submitAfterMinutes" << QByteArray("76") << m
                                           << "examSettings.submitAfterMinutes must not exceed" << 1;
    QTest::newRow("hand in at the end") << "examSettings/submitAfterMinutes" << QByteArray("75") << m << "" << 0;
    QTest::newRow("negative points") << "examSettings/points/judge" << QByteArray("-1") << m
                                     << "examSettings.points.judge must not be negative" << 1;
    QTest::newRow("more multiple choice than the screen allows")
        << "examSettings/counts/multi" << QByteArray("61") << m << "examSettings.counts.multi must be at most 60" << 1;
    QTest::newRow("penalty the screen does not offer")
        << "examSettings/judgePenalty" << QByteArray("0.25") << m << "judgePenalty must be 0, 0.5 or 1" << 1;
    QTest::newRow("partial credit above the indefinite points")
        << "examSettings/partialCredit" << QByteArray("1.6") << m
        << "examSettings.partialCredit must lie between 0 and 1.5" << 1;
    QTest::newRow("negative partial credit")
        << "examSettings/partialCredit" << QByteArray("-0.5") << m << "partialCredit must lie between" << 1;
    QTest::newRow("partial credit left out") << "examSettings/partialCredit" << QByteArray() << m << "" << 0;
    QTest::newRow("warning at the start") << "examSettings/warnMinutes" << QByteArray("75") << m
                                          << "examSettings.warnMinutes must be 0 (no warning) or less than" << 1;
    // A key left out takes a default that fits the rest; a written value is checked.
    QTest::newRow("3-minute exam without a warning key")
        << "examSettings/minutes;examSettings/submitAfterMinutes;examSettings/warnMinutes" << QByteArray("3;0;") << m
        << "" << 0;
    QTest::newRow("3-minute exam with a written warning")
        << "examSettings/minutes;examSettings/submitAfterMinutes;examSettings/warnMinutes" << QByteArray("3;0;5") << m
        << "warnMinutes must be 0" << 1;
    QTest::newRow("small points without a partial credit key")
        << "examSettings/points/multi;examSettings/partialCredit" << QByteArray("0.25;") << m << "" << 0;
    QTest::newRow("no warning") << "examSettings/warnMinutes" << QByteArray("0") << m << "" << 0;
    QTest::newRow("fractional warning") << "examSettings/warnMinutes" << QByteArray("2.5") << m
                                        << "examSettings.warnMinutes must be a whole number" << 1;
    // The case size: 12 indefinite questions are three cases of 4, not of 5.
    QTest::newRow("cases of four") << "examSettings/caseSize" << QByteArray("4") << m << "" << 0;
    QTest::newRow("cases of five cannot make 12")
        << "examSettings/caseSize" << QByteArray("5") << m
        << "examSettings.counts.indef (12) must be a whole number of cases of examSettings.caseSize (5)" << 1;
    QTest::newRow("case size 0") << "examSettings/caseSize" << QByteArray("0") << m
                                 << "examSettings.caseSize must lie between 1 and 40" << 1;
    QTest::newRow("case size as text") << "examSettings/caseSize" << QByteArray("\"4\"") << m
                                       << "examSettings.caseSize must be a whole number" << 1;

    QTest::newRow("not json") << "" << QByteArray("{\"subject\": ") << m << "not valid JSON" << 1;
    QTest::newRow("not an object") << "" << QByteArray("[]") << m << "JSON object" << 1;
    QTest::newRow("unknown key") << "colors" << QByteArray("{}") << m << "unknown key 'colors'" << 1;
    QTest::newRow("code not an identifier")
        << "subject/code" << QByteArray("\"j-j\"") << m << "subject.code 'j-j' is not a plain identifier" << 2;
    QTest::newRow("four product parts") << "product/4" << QByteArray() << m << "list of five texts" << 1;
    QTest::newRow("product name differs")
        << "product/3" << QByteArray("\"经济法\"") << m << "product[3] must equal subject.name" << 1;
    QTest::newRow("product code differs")
        << "product/4" << QByteArray("\"kk\"") << m << "product[4] must equal subject.code" << 1;
    QTest::newRow("comma in a product part")
        << "product/2" << QByteArray("\"a,b\"") << m << "product[2] must not contain a comma" << 1;
    QTest::newRow("studio outside cp936")
        << "studio" << QByteArray("\"工作室😀\"") << m
        << "studio holds '😀' (U+1F600) at position 4, which code page 936 cannot represent" << 1;
    QTest::newRow("shop address missing") << "shopUrl" << QByteArray() << m << "shopUrl is missing" << 1;
    QTest::newRow("list entry outside cp936")
        << "banks/0/lists/1" << QByteArray("\"会计😀\"") << m << "banks[0].lists[1] holds '😀'" << 1;
    QTest::newRow("caption empty") << "banks/1/caption" << QByteArray("\" \"") << m
                                   << "banks[1].caption must not be empty" << 1;
    QTest::newRow("negative minutes") << "examSettings/minutes" << QByteArray("-1") << m
                                      << "examSettings.minutes must be a whole number" << 1;
    QTest::newRow("fractional count") << "examSettings/counts/multi" << QByteArray("2.5") << m
                                      << "examSettings.counts.multi must be a whole number" << 1;
    QTest::newRow("count too large") << "examSettings/counts/case" << QByteArray("40000") << m
                                     << "examSettings.counts.case must be a whole number from 0 to 32767" << 1;
    QTest::newRow("points as text") << "examSettings/points/single" << QByteArray("\"2\"") << m
                                    << "examSettings.points.single must be a number" << 1;
    QTest::newRow("penalty missing") << "examSettings/judgePenalty" << QByteArray() << m
                                     << "examSettings.judgePenalty must be a number" << 1;
    QTest::newRow("short colour") << "colours/TBcolor" << QByteArray("\"#12345\"") << m
                                  << "colours.TBcolor must be a colour" << 1;
    QTest::newRow("colour by name") << "colours/DDcolor" << QByteArray("\"red\"") << m
                                    << "colours.DDcolor must be a colour" << 1;
    QTest::newRow("colour not hex") << "colours/DDcolor" << QByteArray("\"#12345G\"") << m << "must be a colour" << 1;
    QTest::newRow("colour number too large")
        << "colours/DDcolor" << QByteArray("4294967296") << m << "must be a colour" << 1;
    QTest::newRow("colour missing") << "colours/ColorJz" << QByteArray() << m << "colours.ColorJz is missing" << 1;
    QTest::newRow("caption colour missing")
        << "banks/0/captionColour" << QByteArray() << m << "banks[0].captionColour is missing" << 1;
    QTest::newRow("table used twice") << "banks/1/table" << QByteArray("\"jjjc\"") << m
                                      << "banks[1].table 'jjjc' is already used by banks[0]" << 1;
    QTest::newRow("table differs only in case")
        << "banks/1/table" << QByteArray("\"JJJC\"") << m << "already used" << 1;
    QTest::newRow("table named like the list table")
        << "banks/1/table" << QByteArray("\"zhang\"") << m << "already used by the chapter list table" << 1;
    QTest::newRow("table named like the bank list")
        << "banks/1/table" << QByteArray("\"zhangjj\"") << m << "already used by the bank list table" << 1;
    QTest::newRow("table named like an index")
        << "banks/1/table" << QByteArray("\"jjjc_by_type\"") << m << "already used by the index of banks[0]" << 1;
    QTest::newRow("table named like the flag index")
        << "banks/1/table" << QByteArray("\"jjjc_by_flag\"") << m << "already used by the index of banks[0]" << 1;
    QTest::newRow("table is a keyword") << "banks/1/table" << QByteArray("\"order\"") << m << "reserved word" << 1;
    QTest::newRow("table not an identifier")
        << "banks/1/table" << QByteArray("\"1mn\"") << m << "not a plain identifier" << 1;
    QTest::newRow("list key used twice") << "banks/1/listKey" << QByteArray("\"jjjc\"") << m
                                         << "banks[1].listKey 'jjjc' is already used by banks[0]" << 1;
    QTest::newRow("organised by sections")
        << "banks/0/organisedBy" << QByteArray("\"sections\"") << m << "\"chapters\" or \"papers\"" << 1;
    QTest::newRow("no lists") << "banks/0/lists" << QByteArray("[]") << m << "at least one chapter or paper" << 1;
    QTest::newRow("no banks") << "banks" << QByteArray("[]") << m << "at least one bank" << 1;
    QTest::newRow("csv missing") << "banks/0/csv" << QByteArray("\"gone.csv\"") << m << "file 'gone.csv' not found"
                                 << 1;
    QTest::newRow("csv absolute") << "banks/0/csv" << QByteArray("\"/jjjc.csv\"") << m
                                  << "relative to the source folder" << 1;
    // The chapter numbers of the CSV are checked against the manifest's list.
    QTest::newRow("shorter chapter list") << "banks/0/lists/2" << QByteArray() << "jjjc.csv:5"
                                          << "outside 1..2" << 2;
}

void TestBankProblems::manifestProblems() {
    QFETCH(QString, path);
    QFETCH(QByteArray, value);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QFETCH(int, count);
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    const QString manifest = src + QStringLiteral("/manifest.json");
    if (path.isEmpty()) {
        writeFile(manifest, value);
    } else {
        // Several edits: paths and values separated by ';'.
        QJsonValue root = QJsonDocument::fromJson(readAll(manifest)).object();
        const QList<QByteArray> values = value.split(';');
        const QStringList paths = path.split(u';');
        for (qsizetype i = 0; i < paths.size(); ++i) {
            std::optional<QJsonValue> v;
            if (!values.value(i).isEmpty())
                v = QJsonDocument::fromJson("[" + values[i] + "]").array().at(0);
            root = withValue(root, paths[i].split(u'/'), v);
        }
        writeFile(manifest, QJsonDocument(root.toObject()).toJson());
    }
    const auto problems = checkSources(src);
    if (count == 0) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    QVERIFY2(std::any_of(problems.begin(), problems.end(),
                         [&](const BankProblem& p) { return p.where == where && p.reason.contains(reason); }),
             qPrintable(describe(problems)));
    QCOMPARE(problems.size(), count);
}

void TestBankProblems::everyBadRowIsReportedAndNothingWritten() {
    QTemporaryDir tmp;
    const QString src = sourceCopy(tmp);
    writeFile(src + QStringLiteral("/jjjc.csv"), kHeader + kGoodRow + "7,1,,题干,甲,乙,丙,丁,,A,,,\n" + kGoodRow +
                                                     "1,1,,,甲,乙,丙,丁,,A,,,\n" + "1,9,,题干,甲,乙,丙,丁,,A,,,\n");
    writeFile(src + QStringLiteral("/jjmn.csv"), kHeader + "1,,1,题干,甲,乙,丙,丁,,A,,,pictures/none.png\n");
    const QString out = tmp.filePath(QStringLiteral("out"));
    const auto problems = buildStores(src, out, false);
    QStringList where;
    for (const BankProblem& p : problems)
        where << p.where;
    QCOMPARE(where, QStringList({QStringLiteral("jjjc.csv:3"), QStringLiteral("jjjc.csv:5"),
                                 QStringLiteral("jjjc.csv:6"), QStringLiteral("jjmn.csv:2")}));
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(TestBankProblems)
#include "test_bank_problems.moc"
