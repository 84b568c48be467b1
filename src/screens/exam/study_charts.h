// The charts of the study statistics, drawn from figures already read: the
// score trend, accuracy bars with the share done, and answers per day.
#pragma once

#include "core/study_stats.h"

#include <QColor>

#include <array>

class QChart;

namespace quillon {

struct SessionState;

// The board's colours as the charts use them.
struct ChartColours {
    QColor board;                // chart background (FMcolor)
    QColor panel;                // plot area (TMcolor)
    QColor text;                 // titles and labels (ColorTz)
    QColor right;                // accuracy bars (DDcolor)
    QColor done;                 // done-share bars (YXcolor)
    QColor edge;                 // bar outlines (ColorXz)
    QColor daily;                // answers per day (ColorDz)
    std::array<QColor, 4> lines; // 全真模拟, 全真模式, 章节测试, 练习正确率
};

ChartColours chartColours(const SessionState& state);

// Every non-empty line of `trend` over the days of its sessions: exams scored
// in points (全真模拟, 全真模式) on the left axis, 0 to 100 or the highest
// score above that; chapter tests and practice rates in percent on the right.
// The day axis names whole days; the sessions of one day spread across it.
QChart* trendChart(const QList<TrendLine>& trend, const ChartColours& colours);
// Accuracy and done share per group, in percent, as bars across with every
// group's name beside them; a group never answered says so.
QChart* tallyChart(const QString& title, const QList<AnswerTally>& groups, const ChartColours& colours);
// Questions answered per day, by day of the month.
QChart* dailyChart(const QList<DayCount>& days, const ChartColours& colours);

// Names short enough for an axis: "第三章 支付结算法律制度" becomes "第三章"
// when the first words tell the groups apart; otherwise the names stay.
QStringList axisCaptions(const QStringList& captions);
// What every caption starts with ("全真模拟试卷" of "全真模拟试卷（一）" and
// "全真模拟试卷（二）"), for the axis title; empty when it is a whole caption.
QString commonPrefix(const QStringList& captions);

} // namespace quillon
