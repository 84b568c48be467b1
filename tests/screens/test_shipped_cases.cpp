// Every case question Quillon ships, on the exam board and the wide practice
// board at their designed size and at text sizes 12 and 14: the whole ask and
// every option on screen without scrolling, the material in its own pane.
#include "bank_source.h"
#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/stores.h"
#include "screens/boards/practice_board.h"
#include "screens/exam/exam_board.h"
#include "screens/selection/builders.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

// The case questions of both shipped subjects, each with where it comes from.
QList<BankQuestion> shippedCaseQuestions(QStringList& origins) {
    QList<BankQuestion> out;
    for (const QString& subject : {QStringLiteral("sw"), QStringLiteral("jj")}) {
        QList<BankProblem> problems;
        const BankSource source = readSources(QStringLiteral(QUILLON_BANKS_DIR "/") + subject, problems);
        if (!problems.isEmpty())
            qFatal("the shipped sources do not read");
        for (const BankDefinition& bank : source.banks)
            for (const BankQuestion& q : bank.questions)
                if (!q.caseKey.isEmpty()) {
                    out << q;
                    origins << QStringLiteral("%1:%2").arg(bank.csv).arg(q.line);
                }
    }
    return out;
}

struct ShippedCases : ScreenFixture {
    QStringList origins;
    QList<BankQuestion> questions = shippedCaseQuestions(origins);
    std::unique_ptr<QWidget> board;

    explicit ShippedCases(bool exam) {
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        state.questionKey = state.explanationKey = textKey();
        QList<QuestionSpec> rows;
        for (int i = 0; i < questions.size(); ++i)
            rows << QuestionSpec{.id = i + 1, .tx = 5};
        insertQuestions(*state.bankDb, QStringLiteral("q"), rows);
        for (int i = 0; i < questions.size(); ++i) {
            const BankQuestion& q = questions[i];
            state.bankDb->execute(QStringLiteral("update q set tm=?, A=?, B=?, C=?, D=?, E=?, casekey=? where id=?"),
                                  {EncodeText(q.question, state.questionKey), q.options[0], q.options[1], q.options[2],
                                   q.options[3], q.options[4], origins[i].section(u':', 0, 0) + q.caseKey, i + 1});
        }
        state.bankTable = QStringLiteral("q");
        state.rule(QuestionType::Indefinite).count = static_cast<int>(questions.size());
        state.examMinutes = 60;
        const SessionBuild build = exam ? BuildChapterTest(state, fakes.platform) : BuildPractice(state);
        if (!build.built())
            qFatal("the session was not built");
        board.reset(exam ? static_cast<QWidget*>(new ExamBoard(ctx)) : new PracticeBoard(ctx));
        board->show();
    }
    template <class T> T* child(const char* name) const { return board->findChild<T*>(QLatin1String(name)); }
    void setTextSize(const QString& points) {
        auto* box = child<QComboBox>("textSizeBox");
        emit box->activated(static_cast<int>(box->findText(points)));
    }
    void showPosition(int position) {
        state.sessionRs->setAbsolutePosition(position);
        if (auto* exam = qobject_cast<ExamBoard*>(board.get()))
            exam->showQuestion();
        else
            qobject_cast<PracticeBoard*>(board.get())->showCurrentQuestion();
        // Scroll bars come and go once the events of the new layout are handled.
        QCoreApplication::processEvents();
    }
    // The question on screen, by its text.
    QString origin() const {
        const QString shown = child<QLabel>("questionLabel")->text().remove(QChar(0x200B));
        for (int i = 0; i < questions.size(); ++i)
            if (questions[i].question.endsWith(shown.mid(shown.indexOf(u'、') + 1)))
                return origins[i];
        return shown;
    }
};

} // namespace

class TestShippedCases : public QObject {
    Q_OBJECT
private slots:
    void everyCaseShowsItsAskAndOptions_data() {
        QTest::addColumn<bool>("exam");
        QTest::addColumn<QString>("points");
        for (const bool exam : {true, false})
            for (const QString& points : {QStringLiteral("12"), QStringLiteral("14")})
                QTest::newRow(
                    qPrintable((exam ? QStringLiteral("exam board ") : QStringLiteral("practice board ")) + points))
                    << exam << points;
    }
    void everyCaseShowsItsAskAndOptions() {
        QFETCH(bool, exam);
        QFETCH(QString, points);
        ShippedCases cases(exam);
        QVERIFY(cases.questions.size() >= 100);
        cases.setTextSize(points);
        auto* materialArea = cases.child<QScrollArea>("materialArea");
        auto* questionArea = cases.child<QScrollArea>("questionArea");
        auto* optionArea = cases.child<QScrollArea>("optionArea");
        const QRect boardRect = cases.board->rect();
        for (int pos = 1; pos <= cases.questions.size(); ++pos) {
            cases.showPosition(pos);
            const QByteArray where = cases.origin().toUtf8();
            QVERIFY2(materialArea->isVisible(), where.constData());
            QVERIFY2(questionArea->verticalScrollBar()->maximum() == 0, where.constData());
            QVERIFY2(optionArea->verticalScrollBar()->maximum() == 0,
                     (where + " options overflow by " + QByteArray::number(optionArea->verticalScrollBar()->maximum()) +
                      " px")
                         .constData());
            const QRect options(optionArea->mapTo(cases.board.get(), QPoint()), optionArea->size());
            QVERIFY2(boardRect.contains(options), where.constData());
            const QRect material(materialArea->mapTo(cases.board.get(), QPoint()), materialArea->size());
            QVERIFY2(!material.intersects(options), where.constData());
            for (int k = 0; k < 5; ++k) {
                const QLabel* row = cases.child<QLabel>(qPrintable(QStringLiteral("optionRows[%1]").arg(k)));
                if (row->isHidden())
                    continue;
                const QRect rowRect(row->mapTo(optionArea->viewport(), QPoint()), row->size());
                QVERIFY2(optionArea->viewport()->rect().contains(rowRect),
                         (where + " row " + QByteArray::number(k) + " at " + QByteArray::number(rowRect.bottom()) +
                          " of " + QByteArray::number(optionArea->viewport()->height()))
                             .constData());
                QVERIFY2(row->height() >= row->heightForWidth(row->width()), where.constData());
            }
        }
    }
};

QTEST_MAIN(TestShippedCases)
#include "test_shipped_cases.moc"
