// The banks Quillon ships: they build, and they have the shape a learner and
// the mock exam rely on.
#include "bank_build.h"
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

const QString kSources = QStringLiteral(QUILLON_SHIPPED_SOURCES);

struct Built {
    QTemporaryDir dir;
    std::unique_ptr<Connection> bank;
    std::unique_ptr<Connection> score;
    Built() {
        const auto problems = buildStores(kSources, dir.path(), false);
        for (const BankProblem& p : problems)
            qWarning("%s: %s", qPrintable(p.where), qPrintable(p.reason));
        if (problems.isEmpty()) {
            bank = Connection::open(dir.path() + QStringLiteral("/test.dat"), databasePassword());
            score = Connection::open(dir.path() + QStringLiteral("/score.dat"), databasePassword());
        }
    }
};

Built& built() {
    static Built b;
    return b;
}

// Number of questions per (group, type), group being the chapter or the paper column.
QMap<QPair<int, int>, int> countsBy(const QString& table, const QString& group) {
    QMap<QPair<int, int>, int> counts;
    auto rs = built().bank->query(QStringLiteral("select %1, tx, count(*) from %2 group by %1, tx").arg(group, table));
    for (; !rs->eof(); rs->moveNext())
        counts[{rs->value(0).toInt(), rs->value(1).toInt()}] = rs->value(2).toInt();
    return counts;
}

} // namespace

class TestShippedBanks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(built().bank && built().score, "the shipped sources do not build"); }

    void chapterBankCoversTheSyllabus() {
        const auto counts = countsBy(QStringLiteral("jjjc"), QStringLiteral("zh"));
        int total = 0;
        for (int chapter = 1; chapter <= 8; ++chapter) {
            int inChapter = 0;
            for (int tx : {1, 2, 3, 5, 6})
                inChapter += counts.value({chapter, tx});
            QVERIFY2(inChapter >= 35, qPrintable(QStringLiteral("chapter %1 has %2").arg(chapter).arg(inChapter)));
            for (int tx : {1, 2, 3, 5})
                QVERIFY2(counts.value({chapter, tx}) > 0,
                         qPrintable(QStringLiteral("chapter %1 type %2").arg(chapter).arg(tx)));
            // A case is four indefinite-choice questions on one text; the tax chapters compute in
            // several cases, and a self-marked calculation could never be drawn into a mock exam.
            QCOMPARE(counts.value({chapter, 5}) % 4, 0);
            if (chapter >= 4 && chapter <= 6)
                QVERIFY2(counts.value({chapter, 5}) >= 12, qPrintable(QStringLiteral("chapter %1").arg(chapter)));
            QCOMPARE(counts.value({chapter, 6}), 0);
            total += inChapter;
        }
        QVERIFY(total >= 300);
        QCOMPARE(built().bank->scalar(QStringLiteral("select count(*) from jjjc where zh<1 or zh>8 or th<>0")), 0);
        QCOMPARE(built().bank->scalar(QStringLiteral("select count(*) from zhang where tbn='jjjc'")), 8);
    }

    void papersFollowTheExamStructure() {
        const auto counts = countsBy(QStringLiteral("jjmn"), QStringLiteral("th"));
        const QMap<int, int> structure{{1, 23}, {2, 10}, {3, 10}, {5, 12}};
        const int papers = built().bank->scalar(QStringLiteral("select count(*) from zhang where tbn='jjmn'"));
        QVERIFY(papers >= 2);
        for (int paper = 1; paper <= papers; ++paper) {
            double points = 0;
            const QMap<int, double> perType{{1, 2}, {2, 2}, {3, 1}, {5, 2}};
            for (auto it = structure.begin(); it != structure.end(); ++it) {
                QCOMPARE(counts.value({paper, it.key()}), it.value());
                points += it.value() * perType[it.key()];
            }
            QCOMPARE(counts.value({paper, 6}), 0);
            QCOMPARE(points, 100.0);
        }
        QCOMPARE(
            built().bank->scalar(QStringLiteral("select count(*) from jjmn where th<1 or th>? or zh<>0"), {papers}), 0);
    }

    void everyQuestionIsAnswerableAndExplained() {
        const QString key = textKey();
        for (const QString& table : {QStringLiteral("jjjc"), QStringLiteral("jjmn")}) {
            auto rs = built().bank->query(QStringLiteral("select * from %1 order by id").arg(table));
            for (; !rs->eof(); rs->moveNext()) {
                const QString where = QStringLiteral("%1 id %2").arg(table, rs->value(QStringLiteral("id")).toString());
                const int tx = rs->value(QStringLiteral("tx")).toInt();
                const QString code = rs->value(QStringLiteral("da")).toString();
                QVERIFY2(!DecodeText(rs->value(QStringLiteral("tm")).toString(), key).isEmpty(), qPrintable(where));
                QVERIFY2(!DecodeText(rs->value(QStringLiteral("jx")).toString(), key).trimmed().isEmpty(),
                         qPrintable(where));
                QVERIFY2(!rs->value(QStringLiteral("zsd")).toString().trimmed().isEmpty(), qPrintable(where));
                QVERIFY2(!code.isEmpty(), qPrintable(where));
                QChar last;
                for (QChar digit : code) {
                    QVERIFY2(digit >= u'1' && digit <= u'5' && digit > last, qPrintable(where));
                    QVERIFY2(!rs->value(digit.unicode() - '1' + 2).toString().isEmpty(), qPrintable(where));
                    last = digit;
                }
                const QString a = rs->value(QStringLiteral("A")).toString();
                const QString b = rs->value(QStringLiteral("B")).toString();
                if (tx == 1)
                    QVERIFY2(code.size() == 1, qPrintable(where));
                if (tx == 2)
                    QVERIFY2(code.size() >= 2, qPrintable(where));
                if (tx == 3)
                    QVERIFY2(a == QStringLiteral("正确") && b == QStringLiteral("错误") && code.size() == 1,
                             qPrintable(where));
                // Choice questions offer four options, A to D, as the exam's do.
                if (tx == 1 || tx == 2 || tx == 5)
                    QVERIFY2(!rs->value(5).toString().isEmpty() && rs->value(6).toString().isEmpty(),
                             qPrintable(where));
                if (tx == 6)
                    QVERIFY2(a == QStringLiteral("会做") && b == QStringLiteral("不会") && code == QLatin1String("1"),
                             qPrintable(where));
            }
        }
    }

    void picturesArePresent() {
        QVERIFY(built().bank->scalar(QStringLiteral("select count(*) from jjjc where pic is not null")) >= 6);
        auto rs = built().bank->query(QStringLiteral("select pic from jjjc where pic is not null"));
        for (; !rs->eof(); rs->moveNext())
            QVERIFY(rs->value(0).toByteArray().startsWith("\x89PNG"));
    }

    void newSettingsRowHoldsTheExamAndTheWhitePreset() {
        auto rs = built().score->query(QStringLiteral("select * from regid"));
        QCOMPARE(rs->recordCount(), 1);
        const QList<QPair<const char*, double>> expected{{"Tt", 75},
                                                         {"Tj", 0},
                                                         {"MNdaixt", 23},
                                                         {"MNduoxt", 10},
                                                         {"MNpaixt", 10},
                                                         {"MNbudxt", 12},
                                                         {"MNalixt", 0},
                                                         {"dfdaixt", 2},
                                                         {"dfduoxt", 2},
                                                         {"dfpaixt", 1},
                                                         {"dfbudxt", 2},
                                                         {"dfalixt", 0},
                                                         {"QF", 0},
                                                         {"TBcolor", 15724527},
                                                         {"DDcolor", 65280},
                                                         {"DCcolor", 16744703},
                                                         {"YXcolor", 16777152},
                                                         {"TMcolor", 12384766},
                                                         {"FMcolor", 16777215},
                                                         {"ColorTz", 5197647},
                                                         {"ColorXz", 5197647},
                                                         {"ColorJz", 8388672},
                                                         {"ColorDz", 16711680},
                                                         {"ColorSz", 4227327}};
        for (const auto& [field, value] : expected)
            QVERIFY2(rs->value(QString::fromLatin1(field)).toDouble() == value, field);
        const QString alphabet = QString::fromLatin1(kVendorAlphabet);
        QCOMPARE(DecodeVendorText(rs->value(QStringLiteral("MyTel")).toString(), alphabet),
                 QStringLiteral("Lumora考试软件工作室"));
        QCOMPARE(DecodeVendorText(rs->value(QStringLiteral("SoftName")).toString(), alphabet),
                 QStringLiteral("2027年,初级会计职称,,经济法基础,jj"));
    }
};

QTEST_GUILESS_MAIN(TestShippedBanks)
#include "test_shipped_banks.moc"
