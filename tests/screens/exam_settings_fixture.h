// A program folder with a score store and the exam settings of 经济法基础 read
// into the session, for the mock-exam settings and instructions screens.
#pragma once

#include "fakeplatform.h"
#include "recordingnavigator.h"
#include "screenfixture.h"
#include "testsupport.h"
#include "windows.h"

#include "core/settings.h"
#include "core/store.h"
#include "core/stores.h"

namespace quillon::test {

inline const QString kSettingsColumns =
    QStringLiteral("Tt, Tj, MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt,"
                   " dfdaixt, dfduoxt, dfpaixt, dfbudxt, dfalixt, QF, partialcredit");

// The exam settings of the first (or a later) regid row, as stored.
inline QVariantList storedSettings(const TempProgram& program, int row = 0) {
    auto db = Connection::open(program.scorePath(), databasePassword());
    auto rs = db->query(QStringLiteral("select %1 from regid order by rowid").arg(kSettingsColumns));
    for (int i = 0; i < row; ++i)
        rs->moveNext();
    QVariantList out;
    for (int i = 0; i < rs->fieldCount(); ++i)
        out << rs->value(i).toDouble();
    return out;
}

// A program folder whose settings row holds 75 minutes, 23/10/10/12/0 questions
// at 2/2/1/2/0 points and no judge penalty, read into the session as a picker does.
struct Fixture : ScreenFixture {
    Fixture() {
        program.attach(state);
        program.createScoreStore();
        state.studioTitle = QStringLiteral("工作室");
        state.examMinutes = 75;
        state.rule(QuestionType::Single).count = 23;
        state.rule(QuestionType::Multiple).count = 10;
        state.rule(QuestionType::Judge).count = 10;
        state.rule(QuestionType::Indefinite).count = 12;
        state.rule(QuestionType::Single).points = state.rule(QuestionType::Multiple).points =
            state.rule(QuestionType::Indefinite).points = 2;
        state.rule(QuestionType::Judge).points = 1;
        available(200, 200, 200, 200, 200);
    }
    void available(int single, int multi, int judge, int indef, int kase) {
        state.rule(QuestionType::Single).available = single;
        state.rule(QuestionType::Multiple).available = multi;
        state.rule(QuestionType::Judge).available = judge;
        state.rule(QuestionType::Indefinite).available = indef;
        state.rule(QuestionType::Case).available = kase;
    }
    // The chosen bank, open as the picker leaves it: `cases` cases of `size`
    // indefinite questions, then `others` cases of `otherSize`; the subject's case size is `size`.
    void caseBank(int cases, int size, int others, int otherSize) {
        auto bank = program.createBankStore(QStringLiteral("q"));
        int id = 0;
        for (int c = 0; c < cases + others; ++c)
            for (int k = 0; k < (c < cases ? size : otherSize); ++k) {
                insertQuestions(*bank, QStringLiteral("q"), {{.id = ++id, .tx = 5}});
                bank->execute(QStringLiteral("update q set casekey=? where id=?"), {QStringLiteral("c%1").arg(c), id});
            }
        bank.reset();
        OpenBankDb(state);
        state.bankTable = QStringLiteral("q");
        state.caseSize = size;
        state.rule(QuestionType::Indefinite).available = id;
    }
    QString lastMessage() const {
        return fakes.messages.shown.isEmpty() ? QString() : fakes.messages.shown.last().text;
    }
};

} // namespace quillon::test
