// The one record through which the screens hand work to each other.
#pragma once

#include "board_colours.h"
#include "question_types.h"
#include "score_book.h"
#include "selection.h"
#include "store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

// Answer codes indexed by 1-based session position, as the boards count them.
class AnswerCodes {
public:
    void resize(int count) { codes_ = QStringList(count < 0 ? 0 : count, QString()); }
    int size() const { return static_cast<int>(codes_.size()); }
    bool contains(int pos) const { return pos >= 1 && pos <= size(); }
    QString& operator[](int pos) { return codes_[checked(pos)]; }
    const QString& operator[](int pos) const { return codes_[checked(pos)]; }

private:
    qsizetype checked(int pos) const {
        if (!contains(pos))
            throw StoreError(QStringLiteral("试题序号超出范围，请与开发者联系。"),
                             QStringLiteral("answer position %1 of %2").arg(pos).arg(size()));
        return pos - 1;
    }
    QStringList codes_;
};

// One question type's part of a session, kept by the type's slot in kQuestionTypes.
struct TypeRule {
    int count = 0;     // questions of the type a mock exam draws; a chapter test or paper, how many it holds
    double points = 0; // points per question of the type
    int available = 0; // questions of the type the chosen chapters or papers offer
};

// Every count is a plain int: the 16-bit counters of the original layout
// would overflow on long sessions and large banks. Every score, point value
// and penalty is a double, rounded to hundredths where it is summed.
struct SessionState {
    // The folder of the program's shipped files: sounds in data/ below it,
    // and the pictures' images.
    QString programFolder;
    // The folder of the learner's score.dat and test.dat; empty means data/
    // below programFolder.
    QString dataFolder;

    // Stores and statements.
    std::unique_ptr<Connection> scoreDb;
    std::unique_ptr<Connection> bankDb;
    std::unique_ptr<Recordset> settingsRs;
    std::unique_ptr<Recordset> sessionRs;

    // Start-up data.
    std::array<QString, 5> productParts;
    // The subjects the store pair holds, in the order of their settings rows,
    // and the one the learner practises now (its bank list is zhang<code>).
    QList<SubjectEntry> subjects;
    QString subjectName;
    QString subjectCode;
    QString studioTitle;
    bool rebranded = false;
    QString authorLine;
    QString shopUrl;
    QString contactUrl;
    QString spaceUrl;
    QString motto;
    QString machineName;
    QString questionKey;
    QString explanationKey;
    BoardColours colours;

    // Exam settings.
    int examMinutes = 0;
    int submitAfterMinutes = 0;
    // Counts and points per type, from the subject's settings row or the session.
    std::array<TypeRule, kTypeCount> typeRules{};
    double judgePenalty = 0;
    // Points per right option of a multiple or indefinite answer that holds
    // only right options but not all of them; 0: all or nothing.
    double partialCredit = 0;
    // Minutes left when the exam board warns that time is running out; 0: no warning.
    int warnMinutes = 0;
    // Sub-questions of a case in the subject's paper (regid.casesize): a mock
    // exam draws only cases of this size; 0 draws cases of any size.
    int caseSize = 0;

    // The chosen bank.
    QString bankTable;
    QString bankShortName;
    QString examSubject;
    QString paperTitle;

    // The selection.
    Selection selection; // the chapter or paper and the history filter chosen
    // What the learner chose on a picker when a session was last ordered from
    // it: a picker opened again on the same bank (as after 结束背题) shows it.
    struct PickerChoice {
        QString bankTable;
        Selection selection;
        std::array<bool, kTypeCount> ticked{};
    };
    std::optional<PickerChoice> pickerChoice;
    QString chapterLabel;
    QString practiceMode;
    int plannedCount = 0;
    bool isMockExam = false;
    bool wideBoard = false;

    // The current session.
    int questionCount = 0;
    AnswerCodes correctAnswers;
    QList<int> questionTypes; // `tx` of each position (index 0 holds position 1), loaded with the answer key
    AnswerCodes givenAnswers;
    int currentPos = 0;
    int firstRightCount = 0;
    int firstTryCount = 0;
    bool alreadyAnswered = false;
    // Practice: the rows (rowids) of the session not yet answered right at the
    // first try of its latest pass, which a redo pass holds. The session owns
    // this list: no other session, in this window or another, can change it.
    std::vector<qint64> redoRows;
    // True during a practice's redo pass: its answers count in the history
    // (selnum, rightnum) but do not move the wrong-answer book.
    bool redoPass = false;
    int answeredCount = 0;
    double score = 0;
    double correctedScore = 0;
    bool examSubmitted = false;
    QString timeUsedText;

    TypeRule& rule(QuestionType type) { return typeRules[static_cast<size_t>(questionType(type).slot)]; }
    const TypeRule& rule(QuestionType type) const { return typeRules[static_cast<size_t>(questionType(type).slot)]; }
    // The counts (or what the selection offers) of every type, by slot.
    TypeCounts counts() const { return column(&TypeRule::count); }
    TypeCounts available() const { return column(&TypeRule::available); }
    void setCounts(const TypeCounts& counts) { setColumn(&TypeRule::count, counts); }
    void setAvailable(const TypeCounts& counts) { setColumn(&TypeRule::available, counts); }

private:
    TypeCounts column(int TypeRule::*field) const {
        TypeCounts out{};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = typeRules[i].*field;
        return out;
    }
    void setColumn(int TypeRule::*field, const TypeCounts& values) {
        for (size_t i = 0; i < values.size(); ++i)
            typeRules[i].*field = values[i];
    }
};

} // namespace quillon
