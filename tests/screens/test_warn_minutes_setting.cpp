// The warning time of the exam board: shown on the mock-exam settings screen,
// filled by the presets, checked at 保存, stored in regid.warnminutes and read
// back by the question pickers.
#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "core/settings.h"
#include "screens/exam/exam_settings.h"
#include "screens/selection/chapter_picker.h"

#include <QPushButton>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

// A 75-minute mock exam of 23/10/10/12 questions at 2/2/1/2 points, warning at 5 minutes left.
struct Settings : ScreenFixture {
    Settings() {
        program.attach(state);
        program.createScoreStore();
        state.examMinutes = 75;
        state.rule(QuestionType::Single).count = 23;
        state.rule(QuestionType::Multiple).count = state.rule(QuestionType::Judge).count = 10;
        state.rule(QuestionType::Indefinite).count = 12;
        state.rule(QuestionType::Single).points = state.rule(QuestionType::Multiple).points =
            state.rule(QuestionType::Indefinite).points = 2;
        state.rule(QuestionType::Judge).points = 1;
        state.warnMinutes = 5;
        state.rule(QuestionType::Single).available = state.rule(QuestionType::Multiple).available =
            state.rule(QuestionType::Judge).available = state.rule(QuestionType::Indefinite).available = 100;
    }
    int stored() const {
        auto db = Connection::open(program.scorePath(), databasePassword());
        return static_cast<int>(db->scalar(QStringLiteral("select warnminutes from regid")));
    }
};

// Replaces a box's text by typing, as a learner does.
void typeInto(QLineEdit* box, const QString& keys) {
    box->clear();
    QTest::keyClicks(box, keys);
}

} // namespace

class TestWarnMinutesSetting : public QObject {
    Q_OBJECT
private slots:
    void warnMinutesAreSavedOrRefused_data() {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("saved"); // -1: refused
        QTest::newRow("ten minutes") << "75"
                                     << "10" << 10;
        QTest::newRow("no warning") << "75"
                                    << "0" << 0;
        QTest::newRow("the last minute before the end") << "75"
                                                        << "74" << 74;
        QTest::newRow("as long as the exam") << "75"
                                             << "75" << -1;
        QTest::newRow("longer than the exam") << "3"
                                              << "5" << -1;
        QTest::newRow("letters are not taken") << "75"
                                               << "8a" << 8;
    }
    void warnMinutesAreSavedOrRefused() {
        QFETCH(QString, minutes);
        QFETCH(QString, typed);
        QFETCH(int, saved);
        Settings f;
        ExamSettings screen(f.ctx);
        QCOMPARE(control<QLineEdit>(&screen, "warnMinutesBox")->text(), QStringLiteral("5"));
        typeInto(control<QLineEdit>(&screen, "examMinutesBox"), minutes);
        typeInto(control<QLineEdit>(&screen, "warnMinutesBox"), typed);
        control<QPushButton>(&screen, "saveButton")->click();
        const QString message = f.fakes.messages.shown.last().text;
        if (saved < 0) {
            QCOMPARE(message, QStringLiteral("剩余时间提醒应小于考试时间（0 为不提醒），请重新调整！"));
            QCOMPARE(f.stored(), 5);
            QCOMPARE(f.state.warnMinutes, 5);
        } else {
            QCOMPARE(message, QStringLiteral("已保存修改并更新参数！"));
            QCOMPARE(f.stored(), saved);
            QCOMPARE(f.state.warnMinutes, saved);
        }
    }

    // A value no box would take (from an older or edited store) is shown, then refused at 保存.
    void aStoredValueIsCheckedAgainAtSave() {
        Settings f;
        f.state.warnMinutes = 80;
        ExamSettings screen(f.ctx);
        QCOMPARE(control<QLineEdit>(&screen, "warnMinutesBox")->text(), QStringLiteral("80"));
        control<QPushButton>(&screen, "saveButton")->click();
        QCOMPARE(f.fakes.messages.shown.last().text,
                 QStringLiteral("剩余时间提醒应小于考试时间（0 为不提醒），请重新调整！"));
    }

    void bothPresetsWarnAtFiveMinutes() {
        Settings f;
        f.state.warnMinutes = 0;
        ExamSettings screen(f.ctx);
        for (QPushButton* preset : {control<QPushButton>(&screen, "practicalDefaultsButton"),
                                    control<QPushButton>(&screen, "lawDefaultsButton")}) {
            typeInto(control<QLineEdit>(&screen, "warnMinutesBox"), QStringLiteral("9"));
            preset->click();
            QCOMPARE(control<QLineEdit>(&screen, "warnMinutesBox")->text(), QStringLiteral("5"));
        }
    }

    void pickersReadTheStoredWarnMinutes() {
        Settings f;
        f.state.warnMinutes = 0;
        Connection::open(f.program.scorePath(), databasePassword())
            ->execute(QStringLiteral("update regid set warnminutes=?"), {7});
        auto bank = f.program.createBankStore(QStringLiteral("q"));
        insertQuestions(*bank, QStringLiteral("q"), {{.id = 1, .tx = 1}});
        bank->execute(QStringLiteral("insert into zhang (id, tbn, zjh) values (1, 'qk', '第一章')"));
        f.state.bankTable = QStringLiteral("q");
        f.state.examSubject = QStringLiteral("qk");
        ChapterPicker picker(f.ctx);
        QCOMPARE(f.state.warnMinutes, 7);
    }
};

QTEST_MAIN(TestWarnMinutesSetting)
#include "test_warn_minutes_setting.moc"
