// Both shipped subjects, read as the bank tool reads them: they check clean,
// their papers test rather than repeat the chapter drill, their cases are
// whole, and each paper has the real exam's structure.
#include "bank_similar.h"
#include "bank_source.h"
#include "core/question_types.h"

#include <QMap>
#include <QTest>

using namespace quillon;

class TestShippedSubjects : public QObject {
    Q_OBJECT

private:
    static BankSource read(const QString& folder) {
        QList<BankProblem> problems;
        BankSource source = readSources(QStringLiteral(QUILLON_BANKS_DIR "/") + folder, problems);
        for (const BankProblem& p : problems)
            qWarning("%s: %s", qPrintable(p.where), qPrintable(p.reason));
        if (!problems.isEmpty())
            QTest::qFail("the shipped sources have problems", __FILE__, __LINE__);
        return source;
    }

private slots:
    void subjects_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("subject");
        QTest::newRow("经济法基础") << QStringLiteral("jj") << QStringLiteral("经济法基础");
        QTest::newRow("初级会计实务") << QStringLiteral("sw") << QStringLiteral("初级会计实务");
    }

    void subjects() {
        QFETCH(QString, folder);
        QFETCH(QString, subject);
        const BankSource source = read(folder);
        QCOMPARE(source.subjectName, subject);

        // No paper question is a near-duplicate of another question of the subject.
        const QList<BankProblem> near = nearDuplicates(source);
        for (const BankProblem& p : near)
            qWarning("%s: %s", qPrintable(p.where), qPrintable(p.reason));
        QVERIFY(near.isEmpty());

        for (const BankDefinition& bank : source.banks) {
            // Cases: 4 or 5 sub-questions in a row, all indefinite choice; every
            // indefinite-choice question belongs to one.
            QMap<QString, int> caseRows;
            QString previousKey;
            for (const BankQuestion& q : bank.questions) {
                QVERIFY2(q.type != 5 || !q.caseKey.isEmpty(), qPrintable(bank.csv + QString::number(q.line)));
                if (!q.caseKey.isEmpty()) {
                    QCOMPARE(q.type, 5);
                    QVERIFY2(q.caseKey == previousKey || !caseRows.contains(q.caseKey), qPrintable(q.caseKey));
                    ++caseRows[q.caseKey];
                }
                previousKey = q.caseKey;
            }
            for (auto it = caseRows.cbegin(); it != caseRows.cend(); ++it)
                QVERIFY2(it.value() == 4 || it.value() == 5, qPrintable(it.key()));

            if (!bank.byPapers)
                continue;
            // Each paper: the mock exam's counts per type, worth 100 points.
            QMap<int, std::array<int, kTypeCount>> perPaper;
            for (const BankQuestion& q : bank.questions)
                ++perPaper[q.paper][questionType(q.type)->slot];
            QCOMPARE(perPaper.size(), bank.lists.size());
            for (const auto& counts : perPaper) {
                double points = 0;
                for (const QuestionTypeInfo& t : kQuestionTypes) {
                    QCOMPARE(counts[t.slot], source.exam.counts[t.slot]);
                    points += counts[t.slot] * source.exam.points[t.slot];
                }
                QCOMPARE(points, 100.0);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestShippedSubjects)
#include "test_shipped_subjects.moc"
