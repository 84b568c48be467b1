// The question editor, opened from a fake board through the navigator, with
// the fake platform answering every dialog.
#include "core/codec.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/store.h"
#include "core/stores.h"
#include "fake_board.h"
#include "fakeplatform.h"
#include "screens/custom/question_editor.h"
#include "screens/navigator.h"
#include "testsupport.h"
#include "windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>

using namespace quillon;
using namespace quillon::test;

namespace {

// One question row with every column set.
struct EditRow {
    int id;
    int tx;
    QString da;
    QString A = QStringLiteral("甲");
    QString B = QStringLiteral("乙");
    QString C = QStringLiteral("丙");
    QString D = QStringLiteral("丁");
    QString E;
    QString jx = QStringLiteral("原解析");
};

// A session over rows of a small bank, and the board that opens the editor.
struct EditorFixture {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    ScreenNavigator navigator{state, fakes.platform};
    FakeBoard board{state};

    explicit EditorFixture(const QList<EditRow>& rows, CursorType cursor = CursorType::Keyset) {
        program.attach(state);
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        state.questionKey = state.explanationKey = textKey();
        state.studioTitle = QStringLiteral("工作室");
        for (const EditRow& r : rows)
            state.bankDb->execute(
                QStringLiteral("insert into q (id, tm, A, B, C, D, E, da, jx, zsd, tx, zh, th, bz, selnum, rightnum,"
                               " havesel, pic) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '要点', ?, 3, 25, 1, 4, 2, 1, ?)"),
                {r.id, EncodeText(QStringLiteral("题目%1").arg(r.id), state.questionKey), r.A, r.B, r.C, r.D, r.E, r.da,
                 r.jx.isEmpty() ? QString() : EncodeText(r.jx, state.explanationKey), r.tx, QByteArray("\x01\x02", 2)});
        state.sessionRs = state.bankDb->openRecordset(QStringLiteral("select * from q where havesel=1 order by id"),
                                                      cursor, LockType::Optimistic);
        state.questionCount = state.sessionRs->recordCount();
        state.correctAnswers.resize(state.questionCount);
        for (int pos = 1; pos <= state.questionCount; ++pos) {
            state.sessionRs->setAbsolutePosition(pos);
            state.correctAnswers[pos] = state.sessionRs->value(QStringLiteral("da")).toString();
        }
    }
    ~EditorFixture() { closeAll(); }

    QuestionEditor* open(int position) {
        state.sessionRs->setAbsolutePosition(position);
        board.show();
        board.hide();
        auto* editor = qobject_cast<QuestionEditor*>(navigator.show(Screen::QuestionEditor, &board));
        letDoubleClickTimePass(fakes.clock);
        return editor;
    }
    // The stored row, the two encoded texts decoded.
    QVariantMap row(int id) {
        auto rs = state.bankDb->query(QStringLiteral("select * from q where id=?"), {id});
        QVariantMap out;
        for (int i = 0; i < rs->fieldCount(); ++i)
            out[rs->fieldName(i)] = rs->value(i);
        out[QStringLiteral("tm")] = DecodeText(out[QStringLiteral("tm")].toString(), state.questionKey);
        out[QStringLiteral("jx")] = DecodeText(out[QStringLiteral("jx")].toString(), state.explanationKey);
        return out;
    }
};

// The checked ones of the five buttons `name[0]` … `name[4]` of the editor.
template <class T> QList<int> checkedOf(const QuestionEditor* editor, const char* name) {
    QList<int> out;
    for (int i = 0; i < 5; ++i)
        if (control<T>(editor, name, i)->isChecked())
            out << i;
    return out;
}

} // namespace

class TestQuestionEditor : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeAll(); }

    void editorShowsTheRow() {
        EditorFixture f({{.id = 4, .tx = 2, .da = QStringLiteral("1")},
                         {.id = 7, .tx = 1, .da = QStringLiteral("3"), .E = QStringLiteral("戊")}});
        QuestionEditor* e = f.open(2);
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("题目修改，添加解析     工作室"));
        QCOMPARE(control<Label>(e, "positionLabel")->text(), QStringLiteral("2"));
        QCOMPARE(control<QPlainTextEdit>(e, "questionText")->toPlainText(), QStringLiteral("题目7"));
        QVERIFY(control<QPlainTextEdit>(e, "questionText")->isReadOnly());
        QStringList options;
        for (int k = 0; k < 5; ++k)
            options << control<QPlainTextEdit>(e, "optionTexts", k)->toPlainText();
        QCOMPARE(options, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                       QStringLiteral("丁"), QStringLiteral("戊")}));
        QCOMPARE(control<QLineEdit>(e, "chapterField")->text(), QStringLiteral("3"));
        QCOMPARE(control<Label>(e, "questionInfoLabel")->text(), QStringLiteral("3.1.25"));
        QCOMPARE(control<Label>(e, "typeLabel")->text(), QStringLiteral("1"));
        QCOMPARE(control<QPlainTextEdit>(e, "explanationText")->toPlainText(), QStringLiteral("原解析"));
        QVERIFY(!f.board.isVisible());
    }

    void editorOpensTheAnswerCode_data() {
        QTest::addColumn<int>("tx");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("afterA"); // after a click on the A control
        QTest::newRow("multiple 24") << 2 << "24" << QList<int>{1, 3} << "24"
                                     << "124";
        QTest::newRow("multiple out of order") << 2 << "42" << QList<int>{1, 3} << "24"
                                               << "124";
        QTest::newRow("indefinite, stray characters") << 5 << "4x91" << QList<int>{0, 3} << "14"
                                                      << "4";
        QTest::newRow("case, empty") << 6 << "" << QList<int>{} << ""
                                     << "1";
        QTest::newRow("single 3") << 1 << "3" << QList<int>{2} << "3"
                                  << "1";
        QTest::newRow("judge 2") << 3 << "2" << QList<int>{1} << "2"
                                 << "1";
        QTest::newRow("single, two answers stored") << 1 << "13" << QList<int>{} << ""
                                                    << "1";
        QTest::newRow("single, out of range") << 1 << "9" << QList<int>{} << ""
                                              << "1";
    }
    void editorOpensTheAnswerCode() {
        QFETCH(int, tx);
        QFETCH(QString, da);
        QFETCH(QList<int>, checked);
        QFETCH(QString, display);
        QFETCH(QString, afterA);
        EditorFixture f({{.id = 1, .tx = tx, .da = da}});
        QuestionEditor* e = f.open(1);
        QVERIFY(e);
        const bool several = tx == 2 || tx > 3;
        QCOMPARE(control<QCheckBox>(e, "tickBoxes", 0)->isVisible(), several);
        QCOMPARE(control<QRadioButton>(e, "optionButtons", 0)->isVisible(), !several);
        QCOMPARE(several ? checkedOf<QCheckBox>(e, "tickBoxes") : checkedOf<QRadioButton>(e, "optionButtons"), checked);
        QCOMPARE(control<Label>(e, "answerLabel")->text(), display);
        if (several)
            control<QCheckBox>(e, "tickBoxes", 0)->click();
        else
            control<QRadioButton>(e, "optionButtons", 0)->click();
        QCOMPARE(control<Label>(e, "answerLabel")->text(), afterA);
    }

    void saveWritesTheRowResetsTheHistoryAndRedraws() {
        EditorFixture f({{.id = 1, .tx = 1, .da = QStringLiteral("1")},
                         {.id = 2, .tx = 2, .da = QStringLiteral("42"), .jx = QString()}});
        const QVariantMap other = f.row(1);
        QuestionEditor* e = f.open(2);
        QCOMPARE(control<QPlainTextEdit>(e, "explanationText")->toPlainText(), QString());
        control<QPlainTextEdit>(e, "optionTexts", 1)->setPlainText(QStringLiteral("乙（改）"));
        control<QPlainTextEdit>(e, "explanationText")->setPlainText(QStringLiteral("新的解析\n第二行"));
        control<QLineEdit>(e, "chapterField")->setText(QStringLiteral("5"));
        QTest::mouseClick(control<QPushButton>(e, "saveButton"), Qt::LeftButton);

        QVERIFY(f.fakes.messages.shown.isEmpty());
        const QVariantMap r = f.row(2);
        QCOMPARE(r[QStringLiteral("tm")].toString(), QStringLiteral("题目2"));
        QCOMPARE(r[QStringLiteral("A")].toString(), QStringLiteral("甲"));
        QCOMPARE(r[QStringLiteral("B")].toString(), QStringLiteral("乙（改）"));
        QCOMPARE(r[QStringLiteral("E")].toString(), QString());
        QCOMPARE(r[QStringLiteral("zh")].toInt(), 5);
        QCOMPARE(r[QStringLiteral("da")].toString(), QStringLiteral("24"));
        QCOMPARE(r[QStringLiteral("jx")].toString(), QStringLiteral("新的解析\n第二行"));
        QCOMPARE(r[QStringLiteral("selnum")].toInt(), 1);
        QCOMPARE(r[QStringLiteral("rightnum")].toInt(), 1);
        QCOMPARE(r[QStringLiteral("tx")].toInt(), 2);
        QCOMPARE(r[QStringLiteral("th")].toInt(), 25);
        QCOMPARE(r[QStringLiteral("bz")].toInt(), 1);
        QCOMPARE(r[QStringLiteral("havesel")].toInt(), 1);
        QCOMPARE(r[QStringLiteral("zsd")].toString(), QStringLiteral("要点"));
        QCOMPARE(r[QStringLiteral("pic")].toByteArray(), QByteArray("\x01\x02", 2));
        QCOMPARE(f.row(1), other);

        QCOMPARE(f.state.correctAnswers[2], QStringLiteral("24"));
        QCOMPARE(f.board.redrawnAt, QList<int>{2});
        QVERIFY(f.board.isVisible());
        QVERIFY(shown<QuestionEditor>().isEmpty());
        QCOMPARE(f.state.sessionRs->value(QStringLiteral("B")).toString(), QStringLiteral("乙（改）"));
    }

    void judgeQuestionSavesWithOptionsAAndBOnly() {
        EditorFixture f({{.id = 1,
                          .tx = 3,
                          .da = QStringLiteral("2"),
                          .A = QStringLiteral("正确"),
                          .B = QStringLiteral("错误"),
                          .C = QString(),
                          .D = QString()}});
        QuestionEditor* e = f.open(1);
        control<QPlainTextEdit>(e, "explanationText")->setPlainText(QStringLiteral("更正后的解析"));
        QTest::mouseClick(control<QPushButton>(e, "saveButton"), Qt::LeftButton);
        QVERIFY(f.fakes.messages.shown.isEmpty());
        QCOMPARE(f.row(1)[QStringLiteral("jx")].toString(), QStringLiteral("更正后的解析"));
        QCOMPARE(f.row(1)[QStringLiteral("C")].toString(), QString());
        QCOMPARE(f.board.redrawnAt, QList<int>{1});
    }

    void incompleteEntriesAreRefusedAndKept_data() {
        QTest::addColumn<int>("tx");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("single without D") << 1 << 0 << "题目和ABCD选项请填写完整！";
        QTest::newRow("judge without B") << 3 << 1 << "题目和AB选项请填写完整！";
        QTest::newRow("no answer") << 2 << 2 << "请选择正确答案！";
        QTest::newRow("empty chapter") << 1 << 3 << "请填写章号！";
        QTest::newRow("character the codec cannot keep")
            << 1 << 4 << "题目或解析中有无法保存的字符（如表情符号），请删去后再保存。";
    }
    void incompleteEntriesAreRefusedAndKept() {
        QFETCH(int, tx);
        QFETCH(int, change);
        QFETCH(QString, message);
        EditorFixture f(
            {{.id = 1, .tx = tx, .da = QStringLiteral("1"), .C = tx == 3 ? QString() : QStringLiteral("丙")}});
        const QVariantMap before = f.row(1);
        QuestionEditor* e = f.open(1);
        control<QPlainTextEdit>(e, "optionTexts", 0)->setPlainText(QStringLiteral("甲（改）"));
        QWidget* changed = nullptr;
        switch (change) {
        case 0:
            control<QPlainTextEdit>(e, "optionTexts", 3)->clear();
            break;
        case 1:
            control<QPlainTextEdit>(e, "optionTexts", 1)->clear();
            break;
        case 2:
            control<QCheckBox>(e, "tickBoxes", 0)->click();
            break;
        case 3:
            control<QLineEdit>(e, "chapterField")->clear();
            break;
        case 4:
            control<QPlainTextEdit>(e, "explanationText")->setPlainText(QStringLiteral("好😀"));
            changed = control<QPlainTextEdit>(e, "explanationText");
            break;
        }
        QTest::mouseClick(control<QPushButton>(e, "saveButton"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QCOMPARE(f.fakes.messages.shown.last().text, message);
        QCOMPARE(f.row(1), before);
        QVERIFY(e->isVisible());
        QVERIFY(!f.board.isVisible());
        QCOMPARE(control<QPlainTextEdit>(e, "optionTexts", 0)->toPlainText(), QStringLiteral("甲（改）"));
        if (changed)
            QCOMPARE(control<QPlainTextEdit>(e, "explanationText")->toPlainText(), QStringLiteral("好😀"));
    }

    void failedWriteSaysSoAndLeavesTheRowWhole() {
        // The redo pass's static cursor would otherwise keep the unsaved values.
        EditorFixture f({{.id = 1, .tx = 1, .da = QStringLiteral("1")}}, CursorType::Static);
        f.state.bankDb->execute(
            QStringLiteral("create trigger refuse before update on q begin select raise(abort, 'locked'); end"));
        const QVariantMap before = f.row(1);
        QuestionEditor* e = f.open(1);
        control<QPlainTextEdit>(e, "optionTexts", 1)->setPlainText(QStringLiteral("乙（改）"));
        QTest::mouseClick(control<QPushButton>(e, "saveButton"), Qt::LeftButton);
        QVERIFY(f.fakes.messages.shown.last().text.startsWith(QStringLiteral("试题未能保存：")));
        QCOMPARE(f.row(1), before);
        QCOMPARE(f.state.sessionRs->value(QStringLiteral("B")).toString(), QStringLiteral("乙"));
        QVERIFY(e->isVisible());
        QVERIFY(f.board.redrawnAt.isEmpty());
    }

    void returnWithoutSavingWritesNothing() {
        EditorFixture f({{.id = 1, .tx = 2, .da = QStringLiteral("13")}});
        const QVariantMap before = f.row(1);
        QuestionEditor* e = f.open(1);
        control<QPlainTextEdit>(e, "optionTexts", 1)->setPlainText(QStringLiteral("乙（改）"));
        control<QCheckBox>(e, "tickBoxes", 4)->click();
        QTest::mouseClick(control<QPushButton>(e, "returnButton"), Qt::LeftButton);
        QCOMPARE(f.row(1), before);
        QCOMPARE(f.state.correctAnswers[1], QStringLiteral("13"));
        QVERIFY(f.board.isVisible());
        QVERIFY(f.board.redrawnAt.isEmpty());
        QVERIFY(shown<QuestionEditor>().isEmpty());
    }

    void chapterFieldTakesDigitsOnly() {
        EditorFixture f({{.id = 1, .tx = 1, .da = QStringLiteral("1")}});
        QuestionEditor* e = f.open(1);
        control<QLineEdit>(e, "chapterField")->clear();
        QTest::keyClicks(control<QLineEdit>(e, "chapterField"), QStringLiteral("a 1b2.-"));
        QCOMPARE(control<QLineEdit>(e, "chapterField")->text(), QStringLiteral("12"));
    }

    void webSearchSendsTheWholeQuestionText() {
        EditorFixture f({{.id = 1, .tx = 1, .da = QStringLiteral("1")}});
        QuestionEditor* e = f.open(1);
        const QString text = QStringLiteral("甲&乙=丙 #1 50%+\n第二行");
        control<QPlainTextEdit>(e, "questionText")->setPlainText(text);
        QTest::mouseClick(control<QPushButton>(e, "searchButton"), Qt::LeftButton);
        QCOMPARE(f.fakes.web.opened.size(), 1);
        const QUrl url(f.fakes.web.opened.first(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("www.baidu.com"));
        QCOMPARE(url.path(), QStringLiteral("/s"));
        QVERIFY(!url.hasFragment());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("wd"), QUrl::FullyDecoded), text);
        QVERIFY(e->isVisible());

        // Another search service, named by its address.
        QCOMPARE(searchPageAddress(QStringLiteral("https://search.example/"), QStringLiteral("a b")),
                 QStringLiteral("https://search.example/s?wd=a%20b"));
    }
};

QTEST_MAIN(TestQuestionEditor)
#include "test_question_editor.moc"
