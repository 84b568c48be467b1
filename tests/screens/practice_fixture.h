// A practice of a few questions on the boards, as the program starts one, with
// its stores in a temporary program folder and the system faked.
#pragma once

#include "fakeplatform.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"
#include "platform/qt_platform.h"
#include "screens/boards/compact_practice_board.h"
#include "screens/boards/picture_pane.h"
#include "screens/boards/practice_board.h"
#include "screens/common/question_view.h"
#include "screens/selection/builders.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace quillon::test {

// Creates the practice boards as the program does and records every other screen asked for.
class BoardNavigator final : public Navigator {
public:
    AppContext* ctx = nullptr;
    QList<Screen> asked;
    QList<QPointer<QWidget>> boards;
    QWidget* show(Screen screen, QWidget*) override {
        asked << screen;
        QWidget* w = nullptr;
        if (screen == Screen::PracticeBoard)
            w = new PracticeBoard(*ctx);
        else if (screen == Screen::CompactPracticeBoard)
            w = new CompactPracticeBoard(*ctx);
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        boards << w;
        return w;
    }
};

struct Row {
    int id;
    int tx;
    QString da = QStringLiteral("1");
    QString jx;
    QString zsd;
    QVariant pic;
    QString a = {}; // option A, when the test needs its text
};

// A journal entry as an option: one entry a line.
const QString kJournalEntry = QStringLiteral("借：银行存款 113000\n  贷：主营业务收入 100000\n"
                                             "      应交税费——应交增值税（销项税额） 13000\n"
                                             "（附：增值税专用发票一张）");

struct Practice {
    TempProgram program;
    SessionState state;
    FakePlatform fakes;
    BoardNavigator navigator;
    std::unique_ptr<MessageService> realBoxes;
    Platform platform;
    AppContext ctx{state, platform, navigator};

    // With `withRealBoxes` the boards open real message boxes; every other service is a fake.
    explicit Practice(const QList<Row>& rows, bool withRealBoxes = false)
        : realBoxes(withRealBoxes ? makeQtMessages() : nullptr), platform{realBoxes ? *realBoxes
                                                                                    : static_cast<MessageService&>(
                                                                                          fakes.messages),
                                                                          fakes.web,
                                                                          fakes.machine,
                                                                          fakes.sounds,
                                                                          fakes.colours,
                                                                          fakes.clock,
                                                                          fakes.random,
                                                                          fakes.process} {
        navigator.ctx = &ctx;
        program.attach(state);
        program.createScoreStore();
        program.createBankStore(QStringLiteral("q"));
        OpenBankDb(state);
        state.questionKey = state.explanationKey = textKey();
        QList<QuestionSpec> specs;
        for (const Row& r : rows)
            specs << QuestionSpec{.id = r.id, .tx = r.tx, .da = r.da};
        insertQuestions(*state.bankDb, QStringLiteral("q"), specs);
        for (const Row& r : rows) {
            state.bankDb->execute(QStringLiteral("update q set tm=?, jx=?, zsd=?, pic=? where id=?"),
                                  {EncodeText(QStringLiteral("第%1题题干").arg(r.id), state.questionKey),
                                   r.jx.isEmpty() ? QVariant() : QVariant(EncodeText(r.jx, state.explanationKey)),
                                   r.zsd.isEmpty() ? QVariant() : QVariant(r.zsd), r.pic, r.id});
            if (!r.a.isEmpty())
                state.bankDb->execute(QStringLiteral("update q set A=? where id=?"), {r.a, r.id});
            countQuestionOfType(state, r.tx);
        }
        state.bankTable = QStringLiteral("q");
        state.bankShortName = QStringLiteral("基础练习");
        state.practiceMode = QStringLiteral("章节练习");
        state.chapterLabel = QStringLiteral("第1章");
        state.paperTitle = QStringLiteral("经济法基础");
        state.studioTitle = QStringLiteral("测试工作室");
        state.machineName = QStringLiteral("study-pc");
        state.plannedCount = static_cast<int>(rows.size());
        StartPractice(ctx);
    }
    ~Practice() {
        for (const QPointer<QWidget>& w : std::as_const(navigator.boards))
            if (w) {
                auto* b = qobject_cast<PracticeBoardBase*>(w.data());
                if (b && !b->finishing())
                    b->finishPractice();
                delete w.data();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PracticeBoardBase* board() const {
        for (auto it = navigator.boards.crbegin(); it != navigator.boards.crend(); ++it)
            if (*it)
                return qobject_cast<PracticeBoardBase*>(it->data());
        return nullptr;
    }
    // A value of the bank as stored, read through a connection of its own.
    QVariant stored(int id, const char* column) const { return program.storedValue(id, column); }
    // Whether a redo pass would hold question `id` (not yet right at the first try).
    bool inRedo(int id) const {
        const qint64 rowid = stored(id, "rowid").toLongLong();
        return std::find(state.redoRows.begin(), state.redoRows.end(), rowid) != state.redoRows.end();
    }
    QList<QVariantList> scoreRows() const {
        return program.scoreRows(QStringLiteral("练习方式, 成绩, 已答, 用时, 题量"));
    }
    QStringList messages() const {
        QStringList out;
        for (const ShownMessage& m : fakes.messages.shown)
            out << m.text;
        return out;
    }
};

QString rowText(PracticeBoardBase* b, int i) { return control<Label>(b, "optionRows", i)->text(); }

} // namespace quillon::test
