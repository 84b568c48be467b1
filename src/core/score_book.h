// The score store through named operations: the score history, the subjects
// and the settings rows.
//
// Stored names (the first release's, kept so that its stores open):
//   regid  the settings, one row per subject: kmdm (subject code), kmmc
//          (subject name) and its exam settings; the first row also holds
//          the shared colours, the vendor texts and dqkm (the code of the
//          subject chosen last). A row without kmdm (a pair that names no
//          subject) is the first row's. The columns: Tt (exam minutes), Tj
//          (minutes after which the exam may be handed in), MNdaixt, MNduoxt,
//          MNpaixt, MNbudxt, MNalixt (mock exam counts of single, multiple,
//          judge, indefinite and case questions), dfdaixt … dfalixt (points
//          per question of those types), QF (points a wrong judge answer
//          costs), the eleven board colours TBcolor … ColorSz (see
//          BoardColours in board_colours.h); MyShop, SoftName, MyTel,
//          MyEmail, MyTx, MyQQ (the vendor texts, encoded: shop address, product text, studio, author
//          line, contact and space addresses), partialcredit (points per right
//          option of an incomplete multiple or indefinite answer), warnminutes
//          (minutes left when the exam board warns; 0: no warning)
//   score  one row per finished session: 练习方式 (mode), 考试科目 (the bank's
//          short name), 章节号 (chapter or paper caption), 成绩 (score or rate),
//          订正 (corrected score), 题量 (questions planned), 已答 (answered),
//          用时 (time used, h:mm:ss), 交卷时间 (moment of hand-in), kmdm
//          (the subject's code)
#pragma once

#include "store.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace quillon {

// A subject of the store pair.
struct SubjectEntry {
    QString code; // kmdm: the bank list is zhang<code>
    QString name; // kmmc, e.g. 经济法基础
    bool operator==(const SubjectEntry&) const = default;
};

struct ScoreRow {
    QString subjectCode;
    QString mode;
    QString bankShortName;
    QString chapterLabel;
    double score = 0;
    double correctedScore = 0;
    int plannedCount = 0;
    int answeredCount = 0;
    QString timeUsed;
    QDateTime handedIn;
};

class ScoreBook {
public:
    explicit ScoreBook(Connection& db) : db_(db) {}

    // Appends one row; the score and the corrected score to hundredths.
    void append(const ScoreRow& row);
    // Every row, the newest first: the subject's name (科目; its code when the
    // pair no longer holds it) followed by the stored columns but kmdm.
    std::unique_ptr<Recordset> historyNewestFirst();

    // The subjects with a settings row, in row order.
    QList<SubjectEntry> subjects();
    // The code of the subject chosen last (regid.dqkm); empty when none is stored.
    QString chosenSubject();
    // Remembers the subject chosen; throws StoreError when it cannot be written.
    void chooseSubject(const QString& code);

private:
    Connection& db_;
};

} // namespace quillon
