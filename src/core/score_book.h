// The score store through named operations: the score history and the
// settings row.
//
// Stored names (the first release's, kept so that its stores open):
//   regid  the settings; only its first row is used: Tt (exam minutes), Tj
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
//          用时 (time used, h:mm:ss), 交卷时间 (moment of hand-in)
#pragma once

#include "store.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace quillon {

struct ScoreRow {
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
    // Every row with its stored columns, the newest first.
    std::unique_ptr<Recordset> historyNewestFirst();

private:
    Connection& db_;
};

} // namespace quillon
