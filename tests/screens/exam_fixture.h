// An exam of a few questions on the exam board, as the program starts one, with
// its stores in a temporary program folder and the system faked; the board and
// the result sheet open for real.
#pragma once

#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "fakeplatform.h"
#include "screenfixture.h"
#include "screens/boards/picture_pane.h"
#include "screens/exam/exam_board.h"
#include "screens/exam/result_sheet.h"
#include "screens/selection/builders.h"
#include "testsupport.h"
#include "windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace quillon::test {

// Opens the two exam screens for real and records every screen asked for.
class ExamNavigator final : public Navigator {
public:
    AppContext* ctx = nullptr;
    QList<Screen> asked;
    QWidget* show(Screen screen, QWidget* owner) override {
        asked << screen;
        QWidget* w = nullptr;
        if (screen == Screen::ExamBoard)
            w = new ExamBoard(*ctx);
        else if (screen == Screen::ResultSheet)
            w = new ResultSheet(*ctx, owner);
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        if (auto* board = qobject_cast<ExamBoard*>(w))
            control<QTimer>(board, "countdownTimer")->start(24 * 3600 * 1000); // the tests tick by hand
        return w;
    }
};

template <class T> QList<T*> windows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            out << t;
    return out;
}

template <class T> T* only() {
    const QList<T*> all = windows<T>();
    return all.size() == 1 ? all.first() : nullptr;
}

struct Row {
    int id;
    int tx;
    QString da;
    QString e = {};
    QString a = {};
};

// A bank of the given rows, all of them in the exam, with the scoring settings of a mock exam.
struct Exam {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    ExamNavigator navigator;
    AppContext ctx{state, fakes.platform, navigator};

    explicit Exam(const QList<Row>& rows, int minutes = 75, int submitAfter = 0) {
        navigator.ctx = &ctx;
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        QList<QuestionSpec> specs;
        for (const Row& r : rows)
            specs << QuestionSpec{.id = r.id, .tx = r.tx, .da = r.da};
        insertQuestions(*state.bankDb, QStringLiteral("q"), specs);
        for (const Row& r : rows) {
            if (!r.e.isEmpty())
                state.bankDb->execute(QStringLiteral("update q set E=? where id=?"), {r.e, r.id});
            if (!r.a.isEmpty())
                state.bankDb->execute(QStringLiteral("update q set A=? where id=?"), {r.a, r.id});
        }
        state.bankTable = QStringLiteral("q");
        state.bankShortName = QStringLiteral("模拟试卷");
        state.paperTitle = QStringLiteral("模拟试卷全真模拟");
        state.studioTitle = QStringLiteral("工作室");
        state.practiceMode = QStringLiteral("全真模拟");
        state.chapterLabel = QStringLiteral("全部试题");
        state.isMockExam = true;
        state.examMinutes = minutes;
        state.submitAfterMinutes = submitAfter;
        state.colours.TBcolor = 0x00EFEFEF;
        state.colours.YXcolor = 0x00FFFFC0;
        state.colours.DDcolor = 0x0000FF00;
        for (const Row& r : rows) {
            countQuestionOfType(state, r.tx);
        }
        state.plannedCount = static_cast<int>(rows.size());
    }
    ~Exam() {
        for (ResultSheet* s : windows<ResultSheet>())
            delete s;
        for (ExamBoard* b : windows<ExamBoard>())
            delete b;
    }

    ExamBoard* start() {
        openSession(ctx, BuildExamSession(state, allRowids(*state.bankDb, QStringLiteral("q"))));
        return only<ExamBoard>();
    }

    void ticks(ExamBoard* board, int n) {
        for (int i = 0; i < n; ++i)
            board->tick();
    }

    QList<int> counters(const char* column) {
        QList<int> out;
        auto rs = state.bankDb->query(QStringLiteral("select %1 from q order by tx, id").arg(QLatin1String(column)));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toInt();
        return out;
    }

    QList<QVariantList> scoreRows() {
        auto db = Connection::open(program.scorePath(), databasePassword());
        auto rs = db->query(QStringLiteral("select 练习方式, 成绩, 订正, 题量, 已答, 用时 from score"));
        QList<QVariantList> out;
        for (; !rs->eof(); rs->moveNext())
            out << QVariantList{rs->value(0).toString(), rs->value(1).toDouble(), rs->value(2).toDouble(),
                                rs->value(3).toInt(),    rs->value(4).toInt(),    rs->value(5).toString()};
        return out;
    }
};

// Where option row k stands on the board (the rows sit in the board's option area).
inline QPoint rowPlace(ExamBoard* board, int k) {
    return control<Label>(board, "optionRows", k)->mapTo(board, QPoint());
}

inline void clickRow(ExamBoard* board, int k) {
    QTest::mouseClick(control<Label>(board, "optionRows", k), Qt::LeftButton);
}

inline QColor rowColour(ExamBoard* board, int k) {
    return control<Label>(board, "optionRows", k)->palette().color(QPalette::Window);
}

inline void clickQuestion(ResultSheet* sheet, int index) {
    QListWidgetItem* item = control<QListWidget>(sheet, "questionList")->item(index);
    QTest::mouseClick(control<QListWidget>(sheet, "questionList")->viewport(), Qt::LeftButton, {},
                      control<QListWidget>(sheet, "questionList")->visualItemRect(item).center());
}

inline QStringList items(ResultSheet* sheet) {
    QStringList out;
    for (int i = 0; i < control<QListWidget>(sheet, "questionList")->count(); ++i)
        out << control<QListWidget>(sheet, "questionList")->item(i)->text();
    return out;
}

// Clicks the given option rows of each question in turn, moving on after each.
inline void answerInTurn(ExamBoard* board, const QList<QList<int>>& choices) {
    for (const QList<int>& rows : choices) {
        for (int k : rows)
            clickRow(board, k);
        control<QPushButton>(board, "nextButton")->click();
    }
}

} // namespace quillon::test
