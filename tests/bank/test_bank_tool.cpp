// The bank tool: sources in, stores out, and back again.
#include "bank_build.h"
#include "bank_export.h"
#include "bank_source.h"
#include "banktestsupport.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quillon;
using namespace quillon::banktest;

namespace {

// The score store a build writes: one settings row from the manifest, its
// vendor texts encoded, and no score rows.
void checkBuiltScoreStore(const QString& out) {
    // Opens the score store with the same password helper as the bank store. The checks below read
    // only the regid and score tables.
    auto score = Connection::open(out + QStringLiteral("/score.dat"), databasePassword());
    // The manifest yields exactly one settings row. A fresh build writes no score rows, so the
    // learner's history starts empty.
    QCOMPARE(score->scalar(QStringLiteral("select count(*) from regid")), 1);
    QCOMPARE(score->scalar(QStringLiteral("select count(*) from score")), 0);
    // Whole-number columns must come back as qlonglong and fractional ones as double. QCOMPARE on
    // these QVariant lists also fails on a type mismatch, so 10LL and 1.0 are not interchangeable
    // here.
    QCOMPARE(rows(*score, QStringLiteral("select Tt, Tj, MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt, dfdaixt, dfduoxt,"
                                         " dfpaixt, dfbudxt, dfalixt, QF from regid")),
             QList<QVariantList>({{75LL, 10LL, 23LL, 10LL, 10LL, 12LL, 1LL, 2.0, 2.0, 1.0, 1.5, 0.1, 0.5}}));
    QCOMPARE(rows(*score, QStringLiteral("select partialcredit, warnminutes from regid")),
             QList<QVariantList>({{1.0, 10LL}}));
    // Colours are compared as plain integers. The last expected value is negative, so that column
    // is checked as a signed integer and not as an unsigned colour.
    QCOMPARE(rows(*score, QStringLiteral("select TBcolor, DDcolor, DCcolor, ColorTz, ColorSz from regid")),
             QList<QVariantList>({{0xFFFFFFLL, 0x563412LL, 0xFFFFFFLL, 0LL, -2147483643LL}}));
    // Values are read by position, so the column order in this select must match the order of the
    // expected list.
    auto regid = score->query(QStringLiteral("select MyShop, SoftName, MyTel, MyEmail, MyTx, MyQQ from regid"));
    const QStringList expected = {QStringLiteral("https://shop.example.invalid/"),
                                  QStringLiteral("2027年,初级会计职称,,经济法基础,jj"),
                                  QStringLiteral("Lumora考试软件工作室"),
                                  QStringLiteral("作者：测试组"),
                                  QStringLiteral("https://contact.example.invalid/"),
                                  QStringLiteral("https://space.example.invalid/")};
    // Each vendor text must differ from its plain form in the store, yet decode back to it with
    // the vendor alphabet. The inequality catches a build that writes the text unencoded.
    for (int i = 0; i < expected.size(); ++i) {
        const QString stored = regid->value(i).toString();
        QVERIFY(stored != expected[i]);
        QCOMPARE(DecodeVendorText(stored, QLatin1String(kVendorAlphabet)), expected[i]);
    }
}

} // namespace

// QtTest runs each private slot as a test function. A slot ending in _data supplies table rows to
// the slot with the same base name, which reads them with QFETCH.
class TestBankTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void buildWritesDecodableStores();
    void existingStoresNeedForce_data();
    void existingStoresNeedForce();
    void failedBuildLeavesNothingBehind();

    void exportBuildExportIsIdentical();
    void exportWritesQuotedRowsAndManifest();
    void exportNamesPicturesByContent_data();
    void exportNamesPicturesByContent();
};

// Runs once before all other slots. Stopping here on a missing manifest or a failing source check
// keeps later failures from being blamed on the build or export code.
void TestBankTool::initTestCase() {
    QVERIFY2(QFileInfo(fixtureDir() + QStringLiteral("/manifest.json")).isFile(), qPrintable(fixtureDir()));
    QVERIFY2(checkSources(fixtureDir()).isEmpty(), qPrintable(describe(checkSources(fixtureDir()))));
}

void TestBankTool::buildWritesDecodableStores() {
    QTemporaryDir tmp;
    // The output path has two levels that do not exist yet, so the build must create the folders
    // itself.
    const QString out = tmp.filePath(QStringLiteral("new/data"));
    const auto problems = buildStores(fixtureDir(), out, false);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    // Exactly the store files must be left, hidden ones included, so any temporary or journal file
    // left behind would break this comparison.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), kStoreFileNames);

    auto bank = Connection::open(out + QStringLiteral("/test.dat"), databasePassword());
    QCOMPARE(rows(*bank, QStringLiteral("select id, tkmc, mccolor, kskm, tkjm, tkname, tkfs from zhangjj order by id")),
             QList<QVariantList>({{1LL, QStringLiteral("基础练习"), 0xFF0000LL, QStringLiteral("jjjc"),
                                   QStringLiteral("基础练习"), QStringLiteral("jjjc"), 0LL},
                                  {2LL, QStringLiteral("全真模拟试卷"), 0x0000FFLL, QStringLiteral("jjmnlist"),
                                   QStringLiteral("模拟试卷"), QStringLiteral("jjmn"), 1LL}}));
    QCOMPARE(rows(*bank, QStringLiteral("select tbn, zjh from zhang order by id")),
             QList<QVariantList>({{QStringLiteral("jjjc"), QStringLiteral("总论")},
                                  {QStringLiteral("jjjc"), QStringLiteral("会计法律制度")},
                                  {QStringLiteral("jjjc"), QStringLiteral("支付结算法律制度")},
                                  {QStringLiteral("jjmnlist"), QStringLiteral("模拟试卷一")},
                                  {QStringLiteral("jjmnlist"), QStringLiteral("模拟试卷二")}}));

    // Ids: rows without one follow the largest id so far.
    QCOMPARE(rows(*bank, QStringLiteral("select id from jjmn order by rowid")),
             QList<QVariantList>({{3LL}, {10LL}, {11LL}, {12LL}}));
    // Answers are stored as strings of option digits, for example "13" for the first and third
    // options. The export later turns such digits into letters, "1245" becoming "ABDE".
    QCOMPARE(
        rows(*bank, QStringLiteral("select id, tx, zh, th, da from jjmn where id in (11, 12) order by id")),
        QList<QVariantList>({{11LL, 3LL, 0LL, 1LL, QStringLiteral("2")}, {12LL, 5LL, 0LL, 2LL, QStringLiteral("13")}}));

    // The pic column of the question that uses the fixture picture must hold its bytes unchanged.
    const QByteArray picture = readAll(fixtureDir() + QStringLiteral("/pictures/dot.xpm"));
    // A default QVariant stands for SQL NULL, unlike QString(), which is an empty text. In
    // question 3, E is NULL while C and D are empty strings, and the comparison tells the two
    // apart.
    const QVariant null;
    QCOMPARE(
        rows(*bank, QStringLiteral("select id, tm, A, B, C, D, E, da, jx, zsd, tx, zh, th, pic from jjjc order by id")),
        QList<QVariantList>({
            {1LL, QStringLiteral("甲, 乙, 丙三人订立合伙协议，下列哪一项属于法律关系的客体？"),
             QStringLiteral("合伙人"), QStringLiteral("合伙财产"), QStringLiteral("合伙协议"),
             QStringLiteral("合伙事务执行人"), null, QStringLiteral("2"),
             QStringLiteral("客体是主体权利义务指向的对象，合伙财产属于物。"), QStringLiteral("法律关系客体"), 1LL, 1LL,
             0LL, null},
            {2LL, QStringLiteral("下列各项中，属于会计档案的有（　）。"), QStringLiteral("会计凭证"),
             QStringLiteral("会计账簿"), QStringLiteral("单位年度工作计划"), QStringLiteral("财务会计报告"),
             QStringLiteral("银行对账单"), QStringLiteral("1245"),
             QStringLiteral("计划属于文书档案，其余均属会计档案。"), QStringLiteral("会计档案的范围"), 2LL, 2LL, 0LL,
             null},
            {3LL, QStringLiteral("关于\"会计档案\"，单位可以自行销毁保管期满的全部资料。"), QStringLiteral("正确"),
             QStringLiteral("错误"), QString(), QString(), null, QStringLiteral("2"), null,
             QStringLiteral("会计档案的销毁"), 3LL, 2LL, 0LL, null},
            {4LL,
             QStringLiteral(
                 "【案例】甲公司签发一张转账支票。\n要求：分析回答下列问题。（1）该支票的提示付款期限为（　）。"),
             QStringLiteral("自出票日起10日"), QStringLiteral("自出票日起1个月"), QStringLiteral("自到期日起10日"),
             QStringLiteral("无期限"), null, QStringLiteral("1"),
             QStringLiteral("支票的提示付款期限为自出票日起10日。\n超过期限的，付款人可以拒绝付款。"),
             QStringLiteral("支票的提示付款期限"), 5LL, 3LL, 0LL, picture},
            {5LL, QStringLiteral("计算某单位应缴纳的印花税（合同金额100万元，税率万分之三）。"), QStringLiteral("会做"),
             QStringLiteral("不会"), QString(), QString(), null, QStringLiteral("1"),
             QStringLiteral("应纳税额＝1000000×0.3‰\n＝300（元）。"), QStringLiteral("印花税的计算"), 6LL, 3LL, 0LL,
             null},
            {6LL, QStringLiteral("法律关系的三要素不包括（　）。"), QStringLiteral("主体"), QStringLiteral("客体"),
             QStringLiteral("内容"), QStringLiteral("形式"), null, QStringLiteral("4"), null, QString(), 1LL, 1LL, 0LL,
             null},
        }));
    // The texts are stored encoded, the counters start at one, nothing is marked.
    QCOMPARE(bank->scalar(QStringLiteral("select count(*) from jjjc where tm like '%会计%' or jx like '%会计%'")), 0);
    // The like count above would be nonzero if tm or jx were stored plain, since the fixture texts
    // contain that word. This loop expects build defaults in both question tables: bz and havesel
    // 0, selnum and rightnum 1. Any row breaking that makes the count nonzero.
    for (const QString& table : {QStringLiteral("jjjc"), QStringLiteral("jjmn")})
        QCOMPARE(bank->scalar(QStringLiteral("select count(*) from %1 where bz <> 0 or selnum <> 1 or rightnum <> 1"
                                             " or havesel <> 0")
                                  .arg(table)),
                 0);

    // The score store is checked by the shared helper, which is also used for its exact settings
    // values.
    checkBuiltScoreStore(out);
}

// Each row names the store files left in place before the second build. "both" reuses
// kStoreFileNames, which lists both stores.
void TestBankTool::existingStoresNeedForce_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::newRow("bank store") << QStringList{QStringLiteral("test.dat")};
    QTest::newRow("score store") << QStringList{QStringLiteral("score.dat")};
    QTest::newRow("both") << kStoreFileNames;
}

void TestBankTool::existingStoresNeedForce() {
    QFETCH(QStringList, existing);
    QTemporaryDir tmp;
    const QString out = tmp.path();
    // The first build goes into an empty folder, so it must succeed without force.
    QVERIFY(buildStores(fixtureDir(), out, false).isEmpty());
    // A learner has worked with the stores.
    {
        auto bank = Connection::open(out + QStringLiteral("/test.dat"), databasePassword());
        bank->execute(QStringLiteral("update jjjc set selnum = 4, rightnum = 2, bz = 1 where id = 1"));
        auto score = Connection::open(out + QStringLiteral("/score.dat"), databasePassword());
        score->execute(QStringLiteral("insert into score (练习方式, 成绩) values ('模拟考试', 88)"));
    }
    // Stores not named by the row are deleted, so the second build finds only the listed ones
    // already present.
    for (const QString& name : {QStringLiteral("test.dat"), QStringLiteral("score.dat")})
        if (!existing.contains(name))
            QVERIFY(QFile::remove(out + u'/' + name));
    const auto before = snapshot(out);

    // Without force, each existing store yields one problem whose location ends with its file
    // name. The size check rules out extra problems for stores that are missing.
    const auto refused = buildStores(fixtureDir(), out, false);
    QCOMPARE(refused.size(), existing.size());
    for (int i = 0; i < existing.size(); ++i)
        QVERIFY2(std::any_of(refused.begin(), refused.end(),
                             [&](const BankProblem& p) { return p.where.endsWith(existing[i]); }),
                 qPrintable(describe(refused)));
    QCOMPARE(snapshot(out), before); // not even the missing store was written

    // With force, both stores are written again from the sources. The learner's marks and score
    // row disappear, and a deleted store is recreated.
    const auto forced = buildStores(fixtureDir(), out, true);
    QVERIFY2(forced.isEmpty(), qPrintable(describe(forced)));
    QCOMPARE(snapshot(out).keys(), kStoreFileNames);
    auto bank = Connection::open(out + QStringLiteral("/test.dat"), databasePassword());
    // selnum and rightnum read back as doubles while bz is an integer, so types are checked along
    // with values.
    QCOMPARE(rows(*bank, QStringLiteral("select selnum, rightnum, bz from jjjc where id = 1")),
             QList<QVariantList>({{1.0, 1.0, 0LL}}));
    auto score = Connection::open(out + QStringLiteral("/score.dat"), databasePassword());
    QCOMPARE(score->scalar(QStringLiteral("select count(*) from score")), 0);
    QCOMPARE(score->scalar(QStringLiteral("select count(*) from regid")), 1);
}

void TestBankTool::failedBuildLeavesNothingBehind() {
    QTemporaryDir tmp;
    // "kept" holds a good build that must survive failing builds unchanged. "fresh" must never be
    // created.
    const QString kept = tmp.filePath(QStringLiteral("kept"));
    const QString fresh = tmp.filePath(QStringLiteral("fresh"));
    QVERIFY(buildStores(fixtureDir(), kept, false).isEmpty());
    const auto before = snapshot(kept);
    {
        // A text key that cannot encode is found while the sources are
        // checked, before any store is written.
        EnvGuard badKey("QUILLON_TEXT_KEY", "not-a-key");
        // Both a forced rebuild over existing stores and a first build into a new folder must
        // fail, which covers the overwrite path and the create path.
        QVERIFY(!buildStores(fixtureDir(), kept, true).isEmpty());
        QVERIFY(!buildStores(fixtureDir(), fresh, false).isEmpty());
    }
    // An unchanged snapshot shows the forced build neither removed nor rewrote any store. The next
    // check shows the failed build did not even create the folder.
    QCOMPARE(snapshot(kept), before);
    QVERIFY(!QFileInfo::exists(fresh));
}

// Builds from two source folders, exports, rebuilds from the export and exports again. The second
// export must equal the first.
void TestBankTool::exportBuildExportIsIdentical() {
    QTemporaryDir tmp;
    const QString stores1 = tmp.filePath(QStringLiteral("stores1"));
    const QString export1 = tmp.filePath(QStringLiteral("export1"));
    const QString stores2 = tmp.filePath(QStringLiteral("stores2"));
    const QString export2 = tmp.filePath(QStringLiteral("export2"));
    QVERIFY(buildStores(QStringList{fixtureDir(), swFixtureDir()}, stores1, false).isEmpty());
    {
        // The learner's history is not part of an export.
        auto bank = Connection::open(stores1 + QStringLiteral("/test.dat"), databasePassword());
        // With no where clause, every jjjc row gets history, all of which the export has to drop.
        bank->execute(QStringLiteral("update jjjc set selnum = 3, rightnum = 2, bz = 1, havesel = 1"));
    }
    QVERIFY2(exportStores(stores1, export1).isEmpty(), qPrintable(describe(exportStores(stores1, export1))));
    // Each subject goes back to a folder of its own.
    const auto rebuilt =
        buildStores(QStringList{export1 + QStringLiteral("/jj"), export1 + QStringLiteral("/sw")}, stores2, false);
    QVERIFY2(rebuilt.isEmpty(), qPrintable(describe(rebuilt)));
    QVERIFY(exportStores(stores2, export2).isEmpty());

    // Only question 4 has a picture, named by table and id. Its extension is .bin because the
    // fixture picture is none of the image types the export recognises. The sw subject has no
    // paper table, so it has only one csv.
    const auto first = snapshot(export1);
    QCOMPARE(first.keys(), QStringList({QStringLiteral("jj/jjjc.csv"), QStringLiteral("jj/jjmn.csv"),
                                        QStringLiteral("jj/manifest.json"), QStringLiteral("jj/pictures/jjjc-4.bin"),
                                        QStringLiteral("sw/manifest.json"), QStringLiteral("sw/swjc.csv")}));
    // Equal snapshots mean that rebuilding from an export loses nothing the export writes.
    QCOMPARE(snapshot(export2), first);

    // The rebuilt stores hold the same content, apart from the history.
    auto bank1 = Connection::open(stores1 + QStringLiteral("/test.dat"), databasePassword());
    auto bank2 = Connection::open(stores2 + QStringLiteral("/test.dat"), databasePassword());
    // History in the first stores is reset to build defaults, so select * can compare every
    // column, history columns included, with the rebuilt stores.
    bank1->execute(QStringLiteral("update jjjc set selnum = 1, rightnum = 1, bz = 0, havesel = 0"));
    for (const QString& sql :
         {QStringLiteral("select * from zhangjj order by id"), QStringLiteral("select * from zhang order by id"),
          QStringLiteral("select * from jjjc order by id"), QStringLiteral("select * from jjmn order by id"),
          QStringLiteral("select * from zhangsw order by id"), QStringLiteral("select * from swjc order by id")})
        QCOMPARE(rows(*bank2, sql), rows(*bank1, sql));
    auto score1 = Connection::open(stores1 + QStringLiteral("/score.dat"), databasePassword());
    auto score2 = Connection::open(stores2 + QStringLiteral("/score.dat"), databasePassword());
    // Only these settings columns are compared. Ordering by rowid lines each row up with its
    // counterpart in the other store.
    const QString settings = QStringLiteral(
        "select Tt, Tj, MNalixt, dfalixt, QF, TBcolor, ColorSz, kmdm, kmmc, dqkm from regid order by rowid");
    QCOMPARE(rows(*score2, settings), rows(*score1, settings));
}

void TestBankTool::exportWritesQuotedRowsAndManifest() {
    QTemporaryDir tmp;
    const QString stores = tmp.filePath(QStringLiteral("stores"));
    QVERIFY(buildStores(fixtureDir(), stores, false).isEmpty());
    QVERIFY(exportStores(stores, tmp.filePath(QStringLiteral("export"))).isEmpty());
    const QString out = tmp.filePath(QStringLiteral("export/jj"));

    // The fixture manifest is written in the export's own layout.
    QCOMPARE(readAll(out + QStringLiteral("/manifest.json")), readAll(fixtureDir() + QStringLiteral("/manifest.json")));

    // Splits on LF alone. The '\r' check below confirms no line ends with CRLF.
    const QList<QByteArray> lines = readAll(out + QStringLiteral("/jjjc.csv")).split('\n');
    // Every field is quoted, numbers and empty fields included, as the data rows show too.
    QCOMPARE(lines.first(),
             QByteArray("\"id\",\"type\",\"chapter\",\"paper\",\"question\",\"A\",\"B\",\"C\",\"D\",\"E\","
                        "\"answer\",\"explanation\",\"point\",\"picture\""));
    // Embedded double quotes are doubled inside the field, and answer 2 becomes "B". A NULL
    // explanation and an absent picture both export as empty fields.
    QVERIFY(lines.contains(
        QByteArray("\"3\",\"3\",\"2\",\"\",\"关于\"\"会计档案\"\"，单位可以自行销毁保管期满的全部资料。\","
                   "\"正确\",\"错误\",\"\",\"\",\"\",\"B\",\"\",\"会计档案的销毁\",\"\"")));
    QVERIFY(lines.contains(QByteArray("\"2\",\"2\",\"2\",\"\",\"下列各项中，属于会计档案的有（　）。\",\"会计凭证\","
                                      "\"会计账簿\",\"单位年度工作计划\",\"财务会计报告\",\"银行对账单\",\"ABDE\","
                                      "\"计划属于文书档案，其余均属会计档案。\",\"会计档案的范围\",\"\"")));
    // The multi-line explanation keeps its raw newline inside one quoted field, so splitting on
    // '\n' leaves its tail as a separate element. The picture field is a path relative to the
    // subject folder.
    QVERIFY(lines.contains(
        QByteArray("超过期限的，付款人可以拒绝付款。\",\"支票的提示付款期限\",\"pictures/jjjc-4.bin\"")));
    QVERIFY(!readAll(out + QStringLiteral("/jjjc.csv")).contains('\r'));
    // The exported picture file holds the fixture bytes unchanged.
    QCOMPARE(readAll(out + QStringLiteral("/pictures/jjjc-4.bin")),
             readAll(fixtureDir() + QStringLiteral("/pictures/dot.xpm")));

    const QList<QByteArray> paperLines = readAll(out + QStringLiteral("/jjmn.csv")).split('\n');
    // Index 1 is the first data row after the header, the paper question with id 3. Its chapter
    // field is empty and its paper field is set, the reverse of the chapter questions.
    QCOMPARE(paperLines.at(1),
             QByteArray("\"3\",\"2\",\"\",\"2\",\"下列属于支付结算工具的有（　）。\",\"支票\",\"汇票\","
                        "\"本票\",\"信用卡\",\"\",\"ABCD\",\"四项均为支付结算工具。\",\"支付结算工具\","
                        "\"\""));
}

// Each row pairs picture bytes with the expected exported file name. PNG, JPEG and GIF get their
// own extensions. BMP and a PNG signature cut to six bytes fall back to .bin.
void TestBankTool::exportNamesPicturesByContent_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // The explicit lengths keep the embedded zero bytes, where the char-pointer constructor alone
    // would stop.
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "jjjc-4.png";
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << "jjjc-4.jpg";
    QTest::newRow("gif87a") << QByteArray("GIF87a\x01\0\x01\0", 10) << "jjjc-4.gif";
    QTest::newRow("gif89a") << QByteArray("GIF89a\x01\0\x01\0", 10) << "jjjc-4.gif";
    QTest::newRow("bmp") << QByteArray("BM\x3a\0\0\0", 6) << "jjjc-4.bin";
    QTest::newRow("png signature cut short") << QByteArray("\x89PNG\r\n", 6) << "jjjc-4.bin";
}

void TestBankTool::exportNamesPicturesByContent() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QTemporaryDir tmp;
    // A writable copy of the fixture lets the picture be replaced without touching the shared
    // fixture folder.
    const QString src = sourceCopy(tmp);
    writeFile(src + QStringLiteral("/pictures/dot.xpm"), bytes);
    QVERIFY(buildStores(src, tmp.filePath(QStringLiteral("stores")), false).isEmpty());
    QVERIFY(exportStores(tmp.filePath(QStringLiteral("stores")), tmp.filePath(QStringLiteral("out"))).isEmpty());
    const QString out = tmp.filePath(QStringLiteral("out/jj"));
    // Exactly one picture file is expected, named from the table, question id 4 and the detected
    // type.
    QCOMPARE(QDir(out + QStringLiteral("/pictures")).entryList(QDir::Files), QStringList{name});
    QCOMPARE(readAll(out + QStringLiteral("/pictures/") + name), bytes);
    // The csv must refer to that name as the last field of its row, followed directly by the
    // newline.
    QVERIFY(readAll(out + QStringLiteral("/jjjc.csv")).contains(",\"pictures/" + name.toUtf8() + "\"\n"));
}

// QTEST_GUILESS_MAIN supplies a main with a QCoreApplication. The moc include is needed because
// this .cpp declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestBankTool)
#include "test_bank_tool.moc"
