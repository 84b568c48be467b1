// The mock-exam settings screen: what it shows for a bank, what 保存 stores,
// what its boxes and 保存 refuse, and a failed write.
#include "exam_settings_fixture.h"
#include "ink.h"

#include "screens/exam/exam_settings.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using namespace quillon;
using namespace quillon::test;

namespace {

// Replaces a box's text by typing, as a learner does.
void retype(QLineEdit* box, const QString& keys) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
}

} // namespace

class TestExamSettings : public QObject {
    Q_OBJECT
private slots:
    void savedSettingsAreStoredAndReadBack() {
        Fixture f;
        // A second settings row must never be touched.
        Connection::open(f.program.scorePath(), databasePassword())
            ->execute(QStringLiteral("insert into regid (Tt, QF) values (9, 9)"));
        {
            ExamSettings screen(f.ctx);
            QCOMPARE(control<QLineEdit>(&screen, "examMinutesBox")->text(), QStringLiteral("75"));
            QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 3)->text(), QStringLiteral("12"));
            QVERIFY(control<QRadioButton>(&screen, "penaltyOptions", 0)->isChecked());
            retype(control<QLineEdit>(&screen, "examMinutesBox"), QStringLiteral("90"));
            retype(control<QLineEdit>(&screen, "submitAfterBox"), QStringLiteral("30"));
            retype(control<QLineEdit>(&screen, "countBoxes", 0), QStringLiteral("40"));
            retype(control<QLineEdit>(&screen, "countBoxes", 4), QStringLiteral("3"));
            retype(control<QLineEdit>(&screen, "pointsBoxes", 0), QStringLiteral("1.5"));
            retype(control<QLineEdit>(&screen, "pointsBoxes", 4), QStringLiteral(".5"));
            retype(control<QLineEdit>(&screen, "pointsBoxes", 1),
                   QStringLiteral("0.3")); // stored as typed, not 0.30000001192…
            QTest::mouseClick(control<QRadioButton>(&screen, "penaltyOptions", 2), Qt::LeftButton);
            retype(control<QLineEdit>(&screen, "partialCreditBox"),
                   QStringLiteral("0.3")); // up to the multiple points of 0.3
            QTest::mouseClick(control<QPushButton>(&screen, "saveButton"), Qt::LeftButton);
            QCOMPARE(f.lastMessage(), QStringLiteral("已保存修改并更新参数！"));
            QCOMPARE(f.fakes.messages.shown.last().title, QStringLiteral("工作室"));
        }
        QCOMPARE(storedSettings(f.program),
                 (QVariantList{90.0, 30.0, 40.0, 10.0, 10.0, 12.0, 3.0, 1.5, 0.3, 1.0, 2.0, 0.5, 0.5, 0.3}));
        QCOMPARE(storedSettings(f.program, 1).first(), QVariant(9.0));
        QCOMPARE(f.state.examMinutes, 90);
        QCOMPARE(f.state.submitAfterMinutes, 30);
        QCOMPARE(f.state.rule(QuestionType::Single).count, 40);
        QCOMPARE(f.state.rule(QuestionType::Case).count, 3);
        QCOMPARE(f.state.rule(QuestionType::Single).points, 1.5);
        QCOMPARE(f.state.rule(QuestionType::Multiple).points, 0.3);
        QCOMPARE(f.state.rule(QuestionType::Case).points, 0.5);
        QCOMPARE(f.state.judgePenalty, 0.5);
        QCOMPARE(f.state.partialCredit, 0.3);
        QVERIFY(!f.state.scoreDb && !f.state.settingsRs);

        // Opened again with the stored 0.5 and saved untouched, the penalty stays 0.5.
        ExamSettings again(f.ctx);
        QVERIFY(control<QRadioButton>(&again, "penaltyOptions", 2)->isChecked());
        QCOMPARE(control<QLineEdit>(&again, "pointsBoxes", 0)->text(), QStringLiteral("1.5"));
        QCOMPARE(control<Label>(&again, "rowLabels", 0)->text(),
                 QStringLiteral("单项选择共      题，每题      分，共 60 分"));
        QCOMPARE(control<Label>(&again, "totalLabel")->text(), QStringLiteral("共 75 题，合计 98.5 分"));
        QCOMPARE(control<QLineEdit>(&again, "partialCreditBox")->text(), QStringLiteral("0.3"));
        again.save();
        const QVariantList stored = storedSettings(f.program);
        QCOMPARE(stored.at(stored.size() - 2), QVariant(0.5));
        QCOMPARE(stored.last(), QVariant(0.3));
    }

    void presetsFillTheExamsInForce_data() {
        QTest::addColumn<bool>("practical");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("message");
        QTest::newRow("实务") << true << QStringList{QStringLiteral("105"), QStringLiteral("0"),  QStringLiteral("20"),
                                                     QStringLiteral("10"),  QStringLiteral("10"), QStringLiteral("15"),
                                                     QStringLiteral("0"),   QStringLiteral("2"),  QStringLiteral("2"),
                                                     QStringLiteral("1"),   QStringLiteral("2"),  QStringLiteral("0"),
                                                     QStringLiteral("0.5")}
                              << QStringLiteral("已恢复成实务默认1，保存后更新！");
        QTest::newRow("经济法") << false
                                << QStringList{QStringLiteral("75"), QStringLiteral("0"),  QStringLiteral("23"),
                                               QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("12"),
                                               QStringLiteral("0"),  QStringLiteral("2"),  QStringLiteral("2"),
                                               QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("0"),
                                               QStringLiteral("0.5")}
                                << QStringLiteral("已恢复成经济法默认2，保存后更新！");
    }
    void presetsFillTheExamsInForce() {
        QFETCH(bool, practical);
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        Fixture f;
        f.state.judgePenalty = 1;
        f.state.partialCredit = 0;
        const QVariantList before = storedSettings(f.program);
        ExamSettings screen(f.ctx);
        QVERIFY(control<QRadioButton>(&screen, "penaltyOptions", 1)->isChecked());
        QTest::mouseClick(practical ? control<QPushButton>(&screen, "practicalDefaultsButton")
                                    : control<QPushButton>(&screen, "lawDefaultsButton"),
                          Qt::LeftButton);
        QStringList shown{control<QLineEdit>(&screen, "examMinutesBox")->text(),
                          control<QLineEdit>(&screen, "submitAfterBox")->text()};
        for (const char* row : {"countBoxes", "pointsBoxes"})
            for (int i = 0; i < kTypeCount; ++i)
                shown << control<QLineEdit>(&screen, row, i)->text();
        shown << control<QLineEdit>(&screen, "partialCreditBox")->text();
        QCOMPARE(shown, boxes);
        QCOMPARE(screen.totalPoints(), 100.0F);
        QCOMPARE(control<Label>(&screen, "totalLabel")->text(), QStringLiteral("共 55 题，合计 100 分"));
        QVERIFY(control<QRadioButton>(&screen, "penaltyOptions", 0)->isChecked());
        QCOMPARE(screen.pendingPenalty(), 0.0F);
        QCOMPARE(f.lastMessage(), message);
        QCOMPARE(storedSettings(f.program), before); // nothing stored until 保存
        QCOMPARE(f.state.judgePenalty, 1.0);
    }

    void countsAreCutToWhatTheBankHolds() {
        Fixture f;
        f.available(30, 200, 200, 5, 200);
        f.state.rule(QuestionType::Single).count = 50; // above what the bank holds: cut down as the screen opens
        ExamSettings screen(f.ctx);
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 0)->text(), QStringLiteral("30"));
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 3)->text(), QStringLiteral("5"));
        retype(control<QLineEdit>(&screen, "countBoxes", 0), QStringLiteral("150"));
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 0)->text(), QStringLiteral("30"));
        QCOMPARE(control<Label>(&screen, "rowLabels", 0)->text(),
                 QStringLiteral("单项选择共      题，每题      分，共 60 分"));
        QCOMPARE(screen.totalCount(), 30 + 10 + 10 + 5);
        QVERIFY(f.fakes.messages.shown.isEmpty());
    }

    void keyFilters_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("minutes: digits only") << "examMinutesBox"
                                              << "1a-2"
                                              << "12" << 0;
        QTest::newRow("count: no point") << "countBoxes[1]"
                                         << "4.5"
                                         << "45" << 0;
        QTest::newRow("case count: digits only") << "countBoxes[4]"
                                                 << "x-7"
                                                 << "7" << 0;
        QTest::newRow("points: one point, a second beeps") << "pointsBoxes[2]"
                                                           << "1.5."
                                                           << "1.5" << 1;
        QTest::newRow("points: letters swallowed silently") << "pointsBoxes[0]"
                                                            << "a2b"
                                                            << "2" << 0;
        QTest::newRow("three characters at most") << "pointsBoxes[3]"
                                                  << "1234"
                                                  << "123" << 0;
    }
    void keyFilters() {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        Fixture f;
        ExamSettings screen(f.ctx);
        auto* edit = screen.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        retype(edit, keys);
        QCOMPARE(edit->text(), text);
        QCOMPARE(f.fakes.sounds.beeps, beeps);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), text.chopped(1));
    }

    void refusalsAndLimits_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString time = QStringLiteral("考试时间设置不正确，请重新调整！");
        const QString count = QStringLiteral("题量设置超过题库限制，请重新调整！");
        const QString saved = QStringLiteral("已保存修改并更新参数！");
        QTest::newRow("2 minutes") << "examMinutesBox"
                                   << "2" << time;
        QTest::newRow("hand-in after the end") << "submitAfterBox"
                                               << "4" << time;
        QTest::newRow("hand-in at the end") << "submitAfterBox"
                                            << "3" << saved;
        QTest::newRow("101 single") << "countBoxes[0]"
                                    << "101" << count;
        QTest::newRow("100 single") << "countBoxes[0]"
                                    << "100" << saved;
        QTest::newRow("61 multiple") << "countBoxes[1]"
                                     << "61" << count;
        QTest::newRow("101 judge") << "countBoxes[2]"
                                   << "101" << count;
        QTest::newRow("41 indefinite") << "countBoxes[3]"
                                       << "41" << count;
        QTest::newRow("40 indefinite") << "countBoxes[3]"
                                       << "40" << saved;
        QTest::newRow("case unlimited") << "countBoxes[4]"
                                        << "150" << saved;
        // Multiple and indefinite questions are worth 2 points each here.
        const QString partial =
            QStringLiteral("少选得分应在 0 到 2 分之间（不超过多项选择和不定选择的每题分值），请重新调整！");
        QTest::newRow("partial credit above the points") << "partialCreditBox"
                                                         << "2.5" << partial;
        QTest::newRow("partial credit at the points") << "partialCreditBox"
                                                      << "2" << saved;
        QTest::newRow("no partial credit") << "partialCreditBox"
                                           << "0" << saved;
    }
    void refusalsAndLimits() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Fixture f;
        const QVariantList before = storedSettings(f.program);
        ExamSettings screen(f.ctx);
        retype(control<QLineEdit>(&screen, "examMinutesBox"), QStringLiteral("3"));
        retype(screen.findChild<QLineEdit*>(box), value);
        screen.save();
        QCOMPARE(f.lastMessage(), message);
        QCOMPARE(f.fakes.messages.shown.last().title, QStringLiteral("工作室"));
        QCOMPARE(screen.findChild<QLineEdit*>(box)->text(), value);
        const bool refused = message != QStringLiteral("已保存修改并更新参数！");
        QCOMPARE(storedSettings(f.program) == before, refused);
        QCOMPARE(f.state.examMinutes, refused ? 75 : 3);
    }

    // Pasted and composed text (an input method) goes through the same rules as
    // typed keys: a box that cannot take it keeps its text.
    void pastedAndComposedTextKeepsToTheBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // A row named "composed …" sends its text from an input method; the others paste it.
        const char* const cases[][4] = {
            {"count: pasted -9", "countBoxes[0]", "-9", "23"},
            {"count: pasted 12", "countBoxes[0]", "12", "12"},
            {"case count: pasted x7", "countBoxes[4]", "x7", "0"},
            {"minutes: pasted 9a", "examMinutesBox", "9a", "75"},
            {"points: pasted -2", "pointsBoxes[0]", "-2", "2"},
            {"points: pasted 1.5", "pointsBoxes[0]", "1.5", "1.5"},
            {"points: pasted 1..", "pointsBoxes[0]", "1..", "2"},
            {"count: composed -9", "countBoxes[1]", "-9", "10"},
            {"count: composed full-width digits", "countBoxes[1]", "１２", "10"},
            {"count: composed 8", "countBoxes[1]", "8", "8"},
        };
        for (const auto& c : cases)
            QTest::newRow(c[0]) << QString::fromLatin1(c[1]) << !QByteArray(c[0]).contains("composed")
                                << QString::fromUtf8(c[2]) << QString::fromLatin1(c[3]);
    }
    void pastedAndComposedTextKeepsToTheBox() {
        QFETCH(QString, box);
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QString, result);
        Fixture f;
        ExamSettings screen(f.ctx);
        auto* edit = screen.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        edit->selectAll();
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            edit->paste();
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(text);
            QApplication::sendEvent(edit, &composed);
        }
        QCOMPARE(edit->text(), result);
    }

    // 保存 checks every box again: a value read from the store never went
    // through the boxes' rules. Nothing is stored when one is refused.
    void saveChecksTheBoxesAgain_data() {
        QTest::addColumn<QString>("box"); // "all counts": every count box
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString time = QStringLiteral("考试时间设置不正确，请重新调整！");
        const QString value = QStringLiteral("题量或分值设置不正确，请重新调整！");
        const char* const cases[][3] = {{"hand-in before the start", "submitAfterBox", "-1"},
                                        {"minutes not a number", "examMinutesBox", "7x"},
                                        {"points below zero", "pointsBoxes[1]", "-2"},
                                        {"points with two points", "pointsBoxes[2]", "1.."}};
        for (const auto& c : cases)
            QTest::newRow(c[0]) << QString::fromLatin1(c[1]) << QString::fromLatin1(c[2])
                                << (c[1][0] == 'p' ? value : time);
        QTest::newRow("partial credit below zero")
            << QStringLiteral("partialCreditBox") << QStringLiteral("-0.5")
            << QStringLiteral("少选得分应在 0 到 2 分之间（不超过多项选择和不定选择的每题分值），请重新调整！");
        QTest::newRow("indefinite points below the partial credit")
            << QStringLiteral("pointsBoxes[3]") << QStringLiteral("0.4")
            << QStringLiteral("少选得分应在 0 到 0.4 分之间（不超过多项选择和不定选择的每题分值），请重新调整！");
        QTest::newRow("no questions at all")
            << QStringLiteral("all counts") << QStringLiteral("0") << QStringLiteral("题目数量不能为零！");
    }
    void saveChecksTheBoxesAgain() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        f.state.partialCredit = 0.5;
        const QVariantList before = storedSettings(f.program);
        ExamSettings screen(f.ctx);
        if (box == QStringLiteral("all counts"))
            for (int i = 0; i < kTypeCount; ++i)
                control<QLineEdit>(&screen, "countBoxes", i)->setText(text);
        else
            screen.findChild<QLineEdit*>(box)->setText(text);
        screen.save();
        QCOMPARE(f.lastMessage(), message);
        QCOMPARE(storedSettings(f.program), before);
        QCOMPARE(f.state.rule(QuestionType::Single).count, 23);
        QCOMPARE(f.state.rule(QuestionType::Multiple).points, 2);
        QCOMPARE(f.state.submitAfterMinutes, 0);
    }

    // A row's total shows whole at the frame's edge, however large, and the
    // boxes stay in the row's blanks.
    // Cases come whole: the screen says how many different cases the bank
    // offers, and 保存 refuses an indefinite count whole cases cannot make,
    // naming the counts they can.
    void indefiniteCountsAreWholeCases_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("three cases") << "12"
                                     << "";
        QTest::newRow("every case") << "16"
                                    << "";
        QTest::newRow("between two") << "13"
                                     << "13题无法由整个案例组成（题库可抽取4个不同的案例（每个4题）；另有1个"
                                        "案例题数不同，不会抽到）。请改为12或16题。";
        QTest::newRow("more than the cases hold") << "20"
                                                  << "请改为16题。";
    }
    void indefiniteCountsAreWholeCases() {
        QFETCH(QString, count);
        QFETCH(QString, refusal);
        Fixture f;
        f.caseBank(4, 4, 1, 5);
        ExamSettings w(f.ctx);
        w.show();
        QCOMPARE(control<Label>(&w, "caseLabel")->text(),
                 QStringLiteral("不定项选择按整个案例抽取：题库可抽取4个不同的案例（每个4题）；另有1个案例题数不同，"
                                "不会抽到。"));
        QVERIFY(control<Label>(&w, "caseLabel")->isVisible());
        retype(control<QLineEdit>(&w, "countBoxes", 3), count);
        w.save();
        if (refusal.isEmpty()) {
            QCOMPARE(f.lastMessage(), QStringLiteral("已保存修改并更新参数！"));
            QCOMPARE(f.state.rule(QuestionType::Indefinite).count, count.toInt());
        } else {
            QVERIFY2(f.lastMessage().contains(refusal), qPrintable(f.lastMessage()));
            QCOMPARE(f.state.rule(QuestionType::Indefinite).count, 12);
            QCOMPARE(storedSettings(f.program)[5].toInt(), 12);
        }
    }

    void aLargeRowTotalShowsWhole() {
        Fixture f;
        ExamSettings screen(f.ctx);
        for (const auto& [count, points] : {std::pair{"133", "1.5"}, {"200", "9.5"}, {"200", "999"}}) {
            control<QLineEdit>(&screen, "countBoxes", 0)->setText(QString::fromLatin1(count));
            control<QLineEdit>(&screen, "pointsBoxes", 0)->setText(QString::fromLatin1(points));
            QVERIFY2(!inkAtEdge(&screen, control<Label>(&screen, "rowLabels", 0), Qt::RightEdge),
                     qPrintable(control<Label>(&screen, "rowLabels", 0)->text()));
        }
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 0)->pos(), QPoint(112, 24)); // 1680, 360 twips in the frame
    }

    void aFailedWriteKeepsEverything_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("store missing") << QStringLiteral("missing");
        QTest::newRow("settings row lacks a field") << QStringLiteral("no QF");
    }
    void aFailedWriteKeepsEverything() {
        QFETCH(QString, damage);
        Fixture f;
        if (damage == QStringLiteral("missing")) {
            QVERIFY(QFile::remove(f.program.scorePath()));
        } else {
            auto db = Connection::open(f.program.scorePath(), databasePassword());
            db->execute(
                QStringLiteral("create table kept as select Tt, Tj, MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt,"
                               " dfdaixt, dfduoxt, dfpaixt, dfbudxt, dfalixt from regid;"
                               "drop table regid; alter table kept rename to regid"));
        }
        ExamSettings screen(f.ctx);
        retype(control<QLineEdit>(&screen, "examMinutesBox"), QStringLiteral("90"));
        screen.save();
        QVERIFY(f.lastMessage().startsWith(QStringLiteral("考试设置没有保存")));
        QCOMPARE(f.fakes.messages.shown.last().icon, MessageIcon::Stop);
        QCOMPARE(control<QLineEdit>(&screen, "examMinutesBox")->text(), QStringLiteral("90"));
        QCOMPARE(f.state.examMinutes, 75);
        QVERIFY(!f.state.scoreDb && !f.state.settingsRs);
        if (damage != QStringLiteral("missing")) {
            auto db = Connection::open(f.program.scorePath(), databasePassword());
            QCOMPARE(db->scalar(QStringLiteral("select Tt from regid")), 75); // no field written
        }
    }

    void absentTypesLoseTheirRows_data() {
        QTest::addColumn<int>("judge");
        QTest::addColumn<int>("indef");
        QTest::newRow("no judge") << 0 << 8;
        QTest::newRow("no judge, no indefinite") << 0 << 0;
        QTest::newRow("no indefinite") << 8 << 0;
    }
    void absentTypesLoseTheirRows() {
        QFETCH(int, judge);
        QFETCH(int, indef);
        Fixture f;
        f.available(50, 50, judge, indef, 0);
        ExamSettings screen(f.ctx);
        const int judgeTop = control<QLineEdit>(&screen, "countBoxes", 2)->y();
        const int indefTop = judge ? control<QLineEdit>(&screen, "countBoxes", 3)->y() : judgeTop;
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 2)->isHidden(), judge == 0);
        QCOMPARE(control<QRadioButton>(&screen, "penaltyOptions", 0)->isHidden(), judge == 0);
        QCOMPARE(control<Label>(&screen, "penaltyLabel")->isHidden(), judge == 0);
        QCOMPARE(control<Label>(&screen, "rowLabels", 3)->isHidden(), indef == 0);
        QVERIFY(control<QLineEdit>(&screen, "countBoxes", 4)->isHidden()); // no case questions either
        if (judge == 0 && indef) {
            QCOMPARE(control<QLineEdit>(&screen, "pointsBoxes", 3)->y(), judgeTop);
            QCOMPARE(control<Label>(&screen, "rowLabels", 3)->y(), control<Label>(&screen, "rowLabels", 2)->y());
        }
        // The case row follows into the first free place.
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 4)->y(), indef ? twipsToPixels(1920) : indefTop);
        QCOMPARE(control<QLineEdit>(&screen, "countBoxes", 2)->text(), QString::number(std::min(judge, 10)));
    }
};

QTEST_MAIN(TestExamSettings)
#include "test_exam_settings.moc"
