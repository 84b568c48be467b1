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

// Every non-empty line of `trend` against the hand-in moment, scores 0 to 100
// (or the highest score above that).
QChart* trendChart(const QList<TrendLine>& trend, const ChartColours& colours);
// Accuracy and done share per group, in percent.
QChart* tallyChart(const QString& title, const QList<AnswerTally>& groups, const ChartColours& colours);
// Questions answered per day, by day of the month.
QChart* dailyChart(const QList<DayCount>& days, const ChartColours& colours);

// A caption short enough for an axis: "第三章 支付结算法律制度" becomes "第三章",
// "单项选择" stays.
QString axisCaption(const QString& caption);

} // namespace quillon
