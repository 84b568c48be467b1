// Room for a case: its material parted from the sub-question's ask, and both
// readable on the exam board and the wide practice board at their designed
// size, with the options still on screen.
#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/stores.h"
#include "screens/boards/practice_board.h"
#include "screens/common/question_view.h"
#include "screens/exam/exam_board.h"
#include "screens/selection/builders.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString kRequirement = QStringLiteral("要求：根据上述资料，不考虑其他因素，分析回答下列小题。");

// Case material of `chars` characters in items of one line each, as the banks write it.
QString material(int chars) {
    QStringList lines{QStringLiteral("【案例】甲公司为增值税一般纳税人，2026年发生如下经济业务：")};
    const QString item = QStringLiteral("月10日，向乙公司销售商品一批，开具的增值税专用发票上注明价款80万元，"
                                        "税额10.4万元，商品已发出，款项尚未收到，乙公司交来一张商业承兑汇票。");
    int used = static_cast<int>(lines[0].size() + kRequirement.size());
    for (int n = 1; used < chars; ++n) {
        QString line = QStringLiteral("（%1）%1").arg(n) + item;
        line.truncate(std::min<qsizetype>(line.size(), chars - used));
        used += static_cast<int>(line.size());
        lines << line;
    }
    lines << kRequirement;
    return lines.join(u'\n');
}

QString plain(const QString& shown) { return QString(shown).remove(QChar(0x200B)); }

// A bank of two sub-questions of one case and a question of the same type
// without a case, opened on a board.
struct CaseBoard : ScreenFixture {
    std::unique_ptr<QWidget> board;

    CaseBoard(const QString& caseMaterial, bool exam) {
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        state.questionKey = state.explanationKey = textKey();
        insertQuestions(*state.bankDb, QStringLiteral("q"),
                        {{.id = 1, .tx = 5}, {.id = 2, .tx = 5}, {.id = 3, .tx = 5}});
        const QString texts[] = {caseMaterial + QStringLiteral("\n（1）甲公司3月应确认的收入为（ ）万元。"),
                                 caseMaterial + QStringLiteral("\n（2）下列各项中，甲公司会计处理正确的是（ ）。"),
                                 QStringLiteral("下列各项中，属于会计基本假设的是（ ）。")};
        for (int id = 1; id <= 3; ++id)
            state.bankDb->execute(QStringLiteral("update q set tm=?, casekey=? where id=?"),
                                  {EncodeText(texts[id - 1], state.questionKey),
                                   id < 3 ? QVariant(QStringLiteral("k")) : QVariant(), id});
        state.bankTable = QStringLiteral("q");
        state.rule(QuestionType::Indefinite).count = 3;
        state.examMinutes = 60;
        const SessionBuild build = exam ? BuildChapterTest(state, fakes.platform) : BuildPractice(state);
        if (!build.built())
            qFatal("the session was not built");
        board.reset(exam ? static_cast<QWidget*>(new ExamBoard(ctx)) : new PracticeBoard(ctx));
        board->show();
        QCoreApplication::processEvents();
    }
    template <class T> T* child(const char* name) const { return board->findChild<T*>(QLatin1String(name)); }
    QRect placeOf(const char* name) const {
        QWidget* w = child<QWidget>(name);
        return QRect(w->mapTo(board.get(), QPoint(0, 0)), w->size());
    }
    void moveTo(int position) {
        if (auto* exam = qobject_cast<ExamBoard*>(board.get())) {
            position == 3 ? exam->last() : exam->first();
        } else {
            auto* practice = qobject_cast<PracticeBoard*>(board.get());
            state.sessionRs->setAbsolutePosition(position);
            practice->showCurrentQuestion();
        }
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestCaseView : public QObject {
    Q_OBJECT
private slots:
    void splitCaseText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("ask");
        const QString facts = QStringLiteral("【案例】甲公司2026年发生如下业务：\n（1）销售商品。\n（2）购入股票。");
        QTest::newRow("through the 要求 line; an ask of two lines")
            << facts + u'\n' + kRequirement + QStringLiteral("\n（2）根据资料（1），\n下列说法正确的是（ ）。")
            << facts + u'\n' + kRequirement << QStringLiteral("（2）根据资料（1），\n下列说法正确的是（ ）。");
        QTest::newRow("no 要求 line: the last numbered line asks")
            << facts + QStringLiteral("\n（3）下列说法正确的是（ ）。") << facts
            << QStringLiteral("（3）下列说法正确的是（ ）。");
        QTest::newRow("ASCII brackets and CRLF")
            << QStringLiteral("材料一。\r\n材料二。\r\n(12)问题？") << QStringLiteral("材料一。\n材料二。")
            << QStringLiteral("(12)问题？");
        QTest::newRow("one paragraph: whole") << QStringLiteral("甲公司（1）销售商品，问题？") << QString()
                                              << QStringLiteral("甲公司（1）销售商品，问题？");
        QTest::newRow("要求 last, no ask: whole")
            << facts + u'\n' + kRequirement << QString() << facts + u'\n' + kRequirement;
    }
    void splitCaseText() {
        QFETCH(QString, text);
        QFETCH(QString, material);
        QFETCH(QString, ask);
        const CaseText parts = quillon::splitCaseText(text);
        QCOMPARE(parts.material, material);
        QCOMPARE(parts.ask, ask);
    }

    // 360 characters of material and the ask need no scrolling at the designed
    // size; the options begin below the ask and their first row is on screen.
    // Leaving the case puts the question panel and the options back and hides the material.
    void aCaseHasRoomOnBothBoards_data() {
        QTest::addColumn<bool>("exam");
        QTest::newRow("exam board") << true;
        QTest::newRow("wide practice board") << false;
    }
    void aCaseHasRoomOnBothBoards() {
        QFETCH(bool, exam);
        const QString facts = material(360);
        CaseBoard b(facts, exam);
        auto* materialArea = b.child<QScrollArea>("materialArea");
        auto* questionArea = b.child<QScrollArea>("questionArea");
        auto* optionArea = b.child<QScrollArea>("optionArea");
        QVERIFY(materialArea->isVisible());
        QCOMPARE(plain(b.child<QLabel>("materialLabel")->text()), facts);
        QCOMPARE(plain(b.child<QLabel>("questionLabel")->text()),
                 QStringLiteral("1、（1）甲公司3月应确认的收入为（ ）万元。"));
        QCOMPARE(materialArea->verticalScrollBar()->maximum(), 0);
        QCOMPARE(questionArea->verticalScrollBar()->maximum(), 0);
        // Side by side: the material on the left, the ask and below it the options on the right.
        const QRect materialPane = b.placeOf("materialFrame"), askPane = b.placeOf("questionFrame");
        const QRect options = b.placeOf("optionArea");
        QVERIFY(materialPane.right() < askPane.left());
        QVERIFY(materialPane.right() < options.left());
        QVERIFY(askPane.bottom() < options.top());
        QCOMPARE(askPane.top(), materialPane.top());
        QVERIFY(b.board->rect().contains(options));
        QVERIFY(options.height() >= b.child<QLabel>("optionRows[0]")->height());
        QVERIFY(optionArea->isVisible());

        b.moveTo(3);
        QVERIFY(materialArea->isHidden());
        QCOMPARE(plain(b.child<QLabel>("questionLabel")->text()),
                 QStringLiteral("3、下列各项中，属于会计基本假设的是（ ）。"));
        // Both boards design the question panel at 2640 twips, the options across the board.
        QVERIFY(qAbs(b.placeOf("questionFrame").top() - twipsToPixels(2640)) <= 2);
        QVERIFY(b.placeOf("optionArea").left() < twipsToPixels(300));
        QVERIFY(b.child<QLabel>("studioLabel")->isVisible());
    }

    // Longer material scrolls in its own pane; the ask and the options keep their room.
    void longMaterialScrollsInItsPane() {
        CaseBoard b(material(1500), true);
        QVERIFY(b.child<QScrollArea>("materialArea")->verticalScrollBar()->maximum() > 0);
        QVERIFY(b.placeOf("optionArea").height() >= b.child<QLabel>("optionRows[0]")->height());
    }
};

QTEST_MAIN(TestCaseView)
#include "test_case_view.moc"
