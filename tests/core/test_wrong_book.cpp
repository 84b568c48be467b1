// The wrong-answer book (错题本): a wrong answer puts a question in, right
// first answers in two later sessions in a row take it out, and a session
// moves it once however often the question is answered in it — through a
// practice (first pass and redo pass) and through an exam's hand-in.
#include "core/practice_session.h"
#include "core/question_bank.h"
#include "core/scoring.h"
#include "core/store.h"
#include "core/stores.h"
#include "testsupport.h"

#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

// Question 1 (answer "1") in a bank of its own; each session stands on it.
struct Fixture {
    TempProgram program;
    SessionState state;

    Fixture() {
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        insertQuestions(*state.bankDb, QStringLiteral("q"), {{.id = 1, .tx = 1}, {.id = 2, .tx = 1}});
        state.bankTable = QStringLiteral("q");
    }
    // A new pass over question 1 as a practice's builders open one.
    void openPass(bool redo) {
        state.sessionRs = state.bankDb->openRecordset(QStringLiteral("select * from q where id=1"), CursorType::Keyset,
                                                      LockType::Optimistic);
        state.questionCount = 1;
        state.correctAnswers.resize(1);
        state.givenAnswers.resize(1);
        state.correctAnswers[1] = QStringLiteral("1");
        state.redoPass = redo;
    }
    // One exam over question 1, handed in with `code` (empty: not answered).
    void handIn(const QString& code) {
        state.sessionRs = state.bankDb->openRecordset(QStringLiteral("select * from q where id=1"), CursorType::Static,
                                                      LockType::Pessimistic);
        state.questionCount = 1;
        state.correctAnswers.resize(1);
        state.givenAnswers.resize(1);
        state.correctAnswers[1] = QStringLiteral("1");
        state.givenAnswers[1] = code;
        UpdateHistoryCounters(state);
    }
    // "wrongbook/rightrun" as committed (read on the session's connection,
    // outside any transaction, to spare a key derivation per look).
    QString place(int id = 1) const {
        if (state.bankDb->inTransaction())
            return QStringLiteral("uncommitted");
        auto rs = state.bankDb->query(QStringLiteral("select wrongbook, rightrun from q where id=?"), {id});
        return rs->value(0).toString() + u'/' + rs->value(1).toString();
    }
};

// "w r r" as a list; "-" stands for no answer.
QStringList words(const char* text) {
    QStringList out = QString::fromLatin1(text).split(u' ');
    for (QString& w : out)
        if (w == u'-')
            w.clear();
    return out;
}

QString codeOf(QChar c) { return c == u'r' ? QStringLiteral("1") : QStringLiteral("2"); }

} // namespace

class TestWrongBook : public QObject {
    Q_OBJECT
private slots:
    // Each session is a string of answers to question 1: 'r' right, 'w'
    // wrong; a '/' starts the practice's redo pass. After each session the
    // book place (wrongbook/rightrun) is as listed.
    void practiceSessions_data() {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("wrong, right, right leaves") << words("w r r") << words("1/0 1/1 0/0");
        QTest::newRow("wrong, right, wrong stays") << words("w r w") << words("1/0 1/1 1/0");
        QTest::newRow("a second answer in a session does not count") << words("wr rw rw") << words("1/0 1/1 0/0");
        QTest::newRow("the redo pass does not count") << words("w/r r/w w/r") << words("1/0 1/1 1/0");
        QTest::newRow("right outside the book changes nothing") << words("r r") << words("0/0 0/0");
        QTest::newRow("out and in again") << words("w r r w r") << words("1/0 1/1 0/0 1/0 1/1");
    }
    void practiceSessions() {
        QFETCH(QStringList, sessions);
        QFETCH(QStringList, places);
        Fixture f;
        for (qsizetype i = 0; i < sessions.size(); ++i) {
            f.openPass(false);
            PracticeSession practice(f.state);
            for (QChar c : sessions[i]) {
                if (c == u'/') {
                    f.openPass(true);
                    continue;
                }
                QVERIFY(practice.answer(codeOf(c)).stored);
            }
            QCOMPARE(f.place(), places[i]);
        }
        // The answers were counted in the history all the same, each pass's first once.
        QVERIFY(f.program.storedValue(1, "selnum").toInt() > sessions.size());
        QCOMPARE(f.place(2), QStringLiteral("0/0"));
    }

    // The history and the book of a first answer are one write: a bank that
    // refuses it keeps both as they were.
    void aRefusedWriteKeepsTheBookWithTheHistory() {
        Fixture f;
        f.openPass(false);
        PracticeSession practice(f.state);
        f.state.bankDb->execute(QStringLiteral("PRAGMA query_only=1"));
        QVERIFY(!practice.answer(QStringLiteral("2")).stored);
        f.state.bankDb->execute(QStringLiteral("PRAGMA query_only=0"));
        QCOMPARE(f.place(), QStringLiteral("0/0"));
        QCOMPARE(f.program.storedValue(1, "selnum").toInt(), 1);
    }

    // Exams: each hand-in is one session; an unanswered question moves nothing.
    void examHandIns_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("wrong, right, right leaves") << words("2 1 1") << words("1/0 1/1 0/0");
        QTest::newRow("wrong, right, wrong stays") << words("2 1 2") << words("1/0 1/1 1/0");
        QTest::newRow("unanswered keeps the run") << words("2 1 - 1") << words("1/0 1/1 1/1 0/0");
    }
    void examHandIns() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, places);
        Fixture f;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            f.handIn(answers[i]);
            QCOMPARE(f.place(), places[i]);
        }
    }

    // Practice and exam sessions follow one another in one run.
    void practiceAndExamShareTheRun() {
        Fixture f;
        f.handIn(QStringLiteral("2"));
        f.openPass(false);
        PracticeSession practice(f.state);
        practice.answer(QStringLiteral("1"));
        QCOMPARE(f.place(), QStringLiteral("1/1"));
        f.handIn(QStringLiteral("1"));
        QCOMPARE(f.place(), QStringLiteral("0/0"));
    }
};

QTEST_MAIN(TestWrongBook)
#include "test_wrong_book.moc"
