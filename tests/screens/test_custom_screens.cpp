// The colour scheme screen and the question editor, opened from a fake board
// through the navigator, with the fake platform answering every dialog.
#include "core/codec.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/store.h"
#include "core/stores.h"
#include "fake_board.h"
#include "fakeplatform.h"
#include "screens/boards/practice_board_base.h"
#include "screens/custom/colour_scheme.h"
#include "screens/custom/question_editor.h"
#include "screens/navigator.h"
#include "screens/selection/builders.h"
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

Q_DECLARE_METATYPE(BoardColours)

namespace {

const char* const kColourColumns = "TBcolor, DDcolor, DCcolor, YXcolor, TMcolor, FMcolor, ColorTz, ColorXz, ColorJz, "
                                   "ColorDz, ColorSz";
const BoardColours kStart = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666,
                             0x777777, 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB};

QVariantList asVariants(const BoardColours& c) {
    QVariantList out;
    for (const BoardColourColumn& column : kBoardColourColumns)
        out << c.*column.member;
    return out;
}

// The board, hidden as it hides itself, and the colour screen it opened.
struct ColourFixture {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    ScreenNavigator navigator{state, fakes.platform};
    FakeBoard board{state};
    ColourScheme* screen = nullptr;

    ColourFixture() {
        program.attach(state);
        auto db = program.createScoreStore();
        db->execute(QStringLiteral("update regid set TBcolor=?, DDcolor=?, DCcolor=?, YXcolor=?, TMcolor=?, FMcolor=?,"
                                   " ColorTz=?, ColorXz=?, ColorJz=?, ColorDz=?, ColorSz=?"),
                    asVariants(kStart));
        // Only the first settings row is the program's.
        db->execute(QStringLiteral("insert into regid (TBcolor) values (7)"));
        state.colours = kStart;
        state.studioTitle = QStringLiteral("工作室");
        board.show();
        board.hide();
        screen = qobject_cast<ColourScheme*>(navigator.show(Screen::ColourScheme, &board));
        letDoubleClickTimePass(fakes.clock);
    }
    ~ColourFixture() { closeAll(); }

    BoardColours stored() {
        auto db = Connection::open(program.scorePath(), databasePassword());
        auto rs = db->query(QStringLiteral("select %1 from regid order by rowid").arg(QLatin1String(kColourColumns)));
        BoardColours out;
        for (size_t i = 0; i < kBoardColourColumns.size(); ++i)
            out.*kBoardColourColumns[i].member = rs->value(static_cast<int>(i)).toInt();
        return out;
    }
    int secondRowTBcolor() {
        auto db = Connection::open(program.scorePath(), databasePassword());
        return static_cast<int>(
            db->scalar(QStringLiteral("select TBcolor from regid order by rowid limit 1 offset 1")));
    }
    // Every colour the samples show: backgrounds of the filled samples, texts
    // of all, and the window's base.
    QMap<QString, QColor> painted() const {
        QMap<QString, QColor> out;
        for (Label* l : screen->findChildren<Label*>()) {
            if (l->autoFillBackground())
                out[l->objectName() + QStringLiteral(".back")] = l->palette().color(QPalette::Window);
            out[l->objectName() + QStringLiteral(".text")] = l->palette().color(QPalette::WindowText);
        }
        out[QStringLiteral("window")] = screen->palette().color(QPalette::Window);
        return out;
    }
};

} // namespace

class TestCustomScreens : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeAll(); }

    // ---- colour scheme ----

    void chooserPaintsTheSamplesOfItsColour_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("unchosen background")
            << "unchosenBackSample"
            << QStringList{QStringLiteral("unchosenBackSample.back"), QStringLiteral("optionTextSample.back")};
        QTest::newRow("right background") << "rightBackSample" << QStringList{QStringLiteral("rightBackSample.back")};
        QTest::newRow("question background")
            << "questionBackSample"
            << QStringList{QStringLiteral("questionBackSample.back"), QStringLiteral("questionTextSample.back")};
        QTest::newRow("question text") << "questionTextSample"
                                       << QStringList{QStringLiteral("questionTextSample.text"),
                                                      QStringLiteral("questionBackSample.text")};
        QTest::newRow("option text") << "optionTextSample"
                                     << QStringList{QStringLiteral("optionTextSample.text"),
                                                    QStringLiteral("unchosenBackSample.text"),
                                                    QStringLiteral("rightBackSample.text"),
                                                    QStringLiteral("wrongBackSample.text"),
                                                    QStringLiteral("chosenBackSample.text")};
        QTest::newRow("rate text") << "rateTextSample" << QStringList{QStringLiteral("rateTextSample.text")};
        QTest::newRow("base label") << "baseSample" << QStringList{QStringLiteral("window")};
        QTest::newRow("window's own base") << "" << QStringList{QStringLiteral("window")};
    }
    void chooserPaintsTheSamplesOfItsColour() {
        QFETCH(QString, sample);
        QFETCH(QStringList, changed);
        ColourFixture f;
        QVERIFY(f.screen);
        const auto before = f.painted();
        f.fakes.colours.answer = 0x00123456;
        if (sample.isEmpty())
            QTest::mouseClick(f.screen, Qt::LeftButton, {}, TwipRect{7800, 300, 0, 0}.pixels().topLeft());
        else
            QTest::mouseClick(f.screen->findChild<Label*>(sample), Qt::LeftButton);
        QCOMPARE(f.fakes.colours.titles, QStringList{QStringLiteral("颜色")});
        const auto after = f.painted();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after[it.key()], changed.contains(it.key()) ? bgrColour(0x00123456) : it.value());

        // A cancelled chooser leaves the samples as they are.
        f.fakes.colours.answer.reset();
        if (sample.isEmpty())
            QTest::mouseClick(f.screen, Qt::LeftButton, {}, TwipRect{7800, 300, 0, 0}.pixels().topLeft());
        else
            QTest::mouseClick(f.screen->findChild<Label*>(sample), Qt::LeftButton);
        QCOMPARE(f.fakes.colours.asked.size(), 2);
        QCOMPARE(f.painted(), after);
        QCOMPARE(f.stored(), kStart);
    }

    void schemeThenReturnLeavesStoreAndBoardAsTheyWere() {
        ColourFixture f;
        QTest::mouseClick(control<QPushButton>(f.screen, "darkSchemeButton"), Qt::LeftButton);
        QCOMPARE(f.screen->palette().color(QPalette::Window), QColor(47, 47, 47));
        QCOMPARE(control<Label>(f.screen, "unchosenBackSample")->palette().color(QPalette::Window),
                 QColor(0xFF, 0xC0, 0xFF));
        QTest::mouseClick(control<QPushButton>(f.screen, "returnButton"), Qt::LeftButton);
        QCOMPARE(f.stored(), kStart);
        QCOMPARE(f.state.colours, kStart);
        QCOMPARE(f.board.applied, QList<BoardColours>{kStart});
        QVERIFY(f.board.isVisible());
        QVERIFY(shown<ColourScheme>().isEmpty());
    }

    void schemeThenSaveStoresExactlyTheScheme_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<BoardColours>("expected");
        QTest::newRow("默认1黑底") << "darkSchemeButton"
                                   << BoardColours{16761087, 65280,   255,      16777152, 16761024, 3092271,
                                                   5197647,  5197647, 16777215, 65280,    8454143};
        QTest::newRow("默认2白底") << "lightSchemeButton"
                                   << BoardColours{15724527, 65280,   16744703, 16777152, 12384766, 16777215,
                                                   5197647,  5197647, 8388672,  16711680, 4227327};
    }
    void schemeThenSaveStoresExactlyTheScheme() {
        QFETCH(QString, button);
        QFETCH(BoardColours, expected);
        ColourFixture f;
        QTest::mouseClick(f.screen->findChild<QPushButton*>(button), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(f.screen, "saveButton"), Qt::LeftButton);
        QCOMPARE(f.stored(), expected);
        QCOMPARE(f.secondRowTBcolor(), 7);
        QCOMPARE(f.state.colours, expected);
        QCOMPARE(f.fakes.messages.shown.last().text, QStringLiteral("颜色更改已保存！"));
        QCOMPARE(f.fakes.messages.shown.last().title, QStringLiteral("工作室"));
        QVERIFY(f.screen->isVisible());
        QVERIFY(!f.board.isVisible());

        QTest::mouseClick(control<QPushButton>(f.screen, "returnButton"), Qt::LeftButton);
        QCOMPARE(f.board.applied, QList<BoardColours>{expected});
        QVERIFY(f.board.isVisible());

        // The next start of the program reads them back.
        SessionState next;
        f.program.attach(next);
        LoadStartupSettings(next);
        QCOMPARE(next.colours, expected);
    }

    void failedSaveSaysSoAndKeepsTheSessionColours() {
        ColourFixture f;
        QTest::mouseClick(control<QPushButton>(f.screen, "lightSchemeButton"), Qt::LeftButton);
        QVERIFY(QFile::remove(f.program.scorePath()));
        QTest::mouseClick(control<QPushButton>(f.screen, "saveButton"), Qt::LeftButton);
        QVERIFY(f.fakes.messages.shown.last().text.startsWith(QStringLiteral("颜色未能保存：")));
        QCOMPARE(f.state.colours, kStart);
        QVERIFY(!f.state.scoreDb);
        QVERIFY(f.screen->isVisible());
    }

    // ---- both, from a real practice board ----

    void practiceBoardComesBackRecolouredAndRedrawn() {
        TempProgram program;
        SessionState state;
        FakePlatform fakes;
        ScreenNavigator navigator{state, fakes.platform};
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        state.questionKey = state.explanationKey = textKey();
        state.studioTitle = QStringLiteral("工作室");
        insertQuestions(*state.bankDb, QStringLiteral("q"), {{.id = 1, .tx = 1, .da = QStringLiteral("2")}});
        state.bankDb->execute(QStringLiteral("update q set tm=?, jx=? where id=1"),
                              {EncodeText(QStringLiteral("题干"), state.questionKey),
                               EncodeText(QStringLiteral("旧解析"), state.explanationKey)});
        state.bankTable = QStringLiteral("q");
        state.rule(QuestionType::Single).count = state.plannedCount = 1;
        QPointer<PracticeBoardBase> board = qobject_cast<PracticeBoardBase*>(StartPractice(navigator.context()));
        QVERIFY(board);
        // The board holds the session record; it goes before the record does.
        const auto cleanup = qScopeGuard([&] {
            delete board.data();
            closeAll();
        });
        auto settle = [&] { letDoubleClickTimePass(fakes.clock); };

        settle();
        QTest::mouseClick(control<Label>(board, "colourLink"), Qt::LeftButton);
        QVERIFY(!board->isVisible());
        QCOMPARE(shown<ColourScheme>().size(), 1);
        ColourScheme* scheme = shown<ColourScheme>().first();
        settle();
        QTest::mouseClick(control<QPushButton>(scheme, "darkSchemeButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(scheme, "saveButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(scheme, "returnButton"), Qt::LeftButton);
        QVERIFY(board->isVisible());
        QCOMPARE(board->palette().color(QPalette::Window), QColor(47, 47, 47));
        QCOMPARE(control<Label>(board, "questionLabel")->palette().color(QPalette::Window), bgrColour(16761024));

        QTest::mouseClick(control<Label>(board, "editorLink"), Qt::LeftButton);
        QVERIFY(!board->isVisible());
        QCOMPARE(shown<QuestionEditor>().size(), 1);
        QuestionEditor* editor = shown<QuestionEditor>().first();
        settle();
        QCOMPARE(control<QPlainTextEdit>(editor, "explanationText")->toPlainText(), QStringLiteral("旧解析"));
        control<QPlainTextEdit>(editor, "explanationText")->setPlainText(QStringLiteral("新解析"));
        control<QRadioButton>(editor, "optionButtons", 2)->click();
        QTest::mouseClick(control<QPushButton>(editor, "saveButton"), Qt::LeftButton);
        QVERIFY(board->isVisible());
        QCOMPARE(state.correctAnswers[1], QStringLiteral("3"));
        board->clickOptionRow(2);
        QVERIFY(control<Label>(board, "explanationLabel")->text().contains(QStringLiteral("新解析")));
        QCOMPARE(fakes.messages.shown.size(), 1); // 颜色更改已保存！ only
    }
};

QTEST_MAIN(TestCustomScreens)
#include "test_custom_screens.moc"
