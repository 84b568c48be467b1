#include "study_charts.h"

#include "core/session.h"
#include "platform/form.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMap>
#include <QPen>
#include <QSet>
#include <QValueAxis>

#include <algorithm>

namespace quillon {

namespace {

// Exams are scored in points; chapter tests and practices in percent right.
bool isScoredInPoints(const QString& line) { return line == mode::mockExam || line == mode::paperExam; }

QColor colourOf(qint32 bgr) { return bgrColour(static_cast<quint32>(bgr)); }

QFont chartFont(double points, bool bold = false) {
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QChart* newChart(const QString& title, const ChartColours& c) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chartFont(10.5, true));
    chart->setTitleBrush(c.text);
    chart->setBackgroundBrush(c.board);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(c.panel);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setFont(chartFont(9));
    chart->legend()->setLabelColor(c.text);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void styleAxis(QAbstractAxis* axis, const ChartColours& c) {
    axis->setLabelsFont(chartFont(7.5));
    axis->setLabelsColor(c.text);
    axis->setTitleFont(chartFont(8.5));
    axis->setTitleBrush(c.text);
}

// A y axis of percent (or points) from 0 to at least 100.
QValueAxis* percentAxis(QChart* chart, const QString& title, double highest, const ChartColours& c) {
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(100.0, highest));
    axis->setTickCount(6);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    styleAxis(axis, c);
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

// An x axis over bar positions 0 … count-1 that names the positions in
// `labels` (position, text) under them; unnamed positions stay blank.
QCategoryAxis* positionAxis(QChart* chart, int count, const QList<std::pair<int, QString>>& labels,
                            const ChartColours& c) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineVisible(false);
    axis->setStartValue(-0.5);
    for (const auto& [position, text] : labels)
        axis->append(text, position);
    // The axis ends with its last category: a blank one after the last slot
    // keeps the last bar whole.
    axis->append(QStringLiteral(" "), count - 0.5);
    styleAxis(axis, c);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QBarSet* barSet(const QString& name, const QColor& fill, const QColor& edge) {
    auto* set = new QBarSet(name);
    set->setColor(fill);
    set->setBorderColor(edge);
    set->setLabelColor(Qt::black);
    set->setLabelFont(chartFont(7.5));
    return set;
}

} // namespace

ChartColours chartColours(const SessionState& s) {
    return {.board = colourOf(s.colours.FMcolor),
            .panel = colourOf(s.colours.TMcolor),
            .text = colourOf(s.colours.ColorTz),
            .right = colourOf(s.colours.DDcolor),
            .done = colourOf(s.colours.YXcolor),
            .edge = colourOf(s.colours.ColorXz),
            .daily = colourOf(s.colours.ColorDz),
            .lines = {colourOf(s.colours.ColorDz), colourOf(s.colours.DCcolor), colourOf(s.colours.ColorJz),
                      colourOf(s.colours.ColorSz)}};
}

// Names up to this long stand whole beside the bars.
constexpr qsizetype kShortName = 6;

QStringList axisCaptions(const QStringList& captions) {
    // "第一章 概述" is named by its first word, when the first words tell the groups apart.
    QStringList first;
    for (const QString& c : captions) {
        const QString word = c.section(u' ', 0, 0, QString::SectionSkipEmpty);
        first << (word.isEmpty() ? c : word);
    }
    if (QSet<QString>(first.begin(), first.end()).size() == first.size())
        return first;
    return captions;
}

QString commonPrefix(const QStringList& captions) {
    if (captions.size() < 2)
        return {};
    QString prefix = captions.first();
    for (const QString& c : captions) {
        qsizetype n = 0;
        while (n < prefix.size() && n < c.size() && prefix[n] == c[n])
            ++n;
        prefix.truncate(n);
    }
    // The prefix ends before an opening bracket or 第 the names go on from:
    // "全真模拟试卷（一）" and "全真模拟试卷（二）" keep "（一）" and "（二）".
    while (!prefix.isEmpty() && QStringLiteral("（(第［[").contains(prefix.back()))
        prefix.chop(1);
    // Names short enough on their own, or one that is nothing but the prefix, stay whole.
    bool longNames = false;
    for (const QString& c : captions) {
        if (c.size() == prefix.size())
            return {};
        longNames = longNames || c.size() > kShortName;
    }
    return longNames ? prefix : QString();
}

namespace {

// Days between two moments' dates.
qint64 daysFrom(const QDate& first, const QDateTime& when) { return first.daysTo(when.date()); }

// Whole days between labels, so that at most kMostDayLabels stand under the axis.
constexpr int kMostDayLabels = 10;
int dayStep(qint64 span) {
    for (int step : {1, 2, 3, 5, 7, 14, 30, 61, 91, 182, 365})
        if (span / step + 1 <= kMostDayLabels)
            return step;
    return static_cast<int>(span / (kMostDayLabels - 1) + 1);
}

// Where each session of a line stands on the day axis: its day, the sessions
// of one day spread evenly across it in time order.
QList<std::pair<TrendPoint, double>> spreadOverDays(const QList<TrendLine>& trend, const QDate& first) {
    QMap<qint64, QList<QDateTime>> perDay; // every session of a day, all lines together
    for (const TrendLine& line : trend)
        for (const TrendPoint& p : line.points)
            perDay[daysFrom(first, p.when)] << p.when;
    for (QList<QDateTime>& moments : perDay)
        std::sort(moments.begin(), moments.end());
    QList<std::pair<TrendPoint, double>> out;
    for (const TrendLine& line : trend)
        for (const TrendPoint& p : line.points) {
            const qint64 day = daysFrom(first, p.when);
            const QList<QDateTime>& moments = perDay[day];
            const auto k = static_cast<double>(moments.indexOf(p.when));
            const auto n = static_cast<double>(moments.size());
            out << std::pair{p, static_cast<double>(day) - 0.35 + 0.7 * (k + 0.5) / n};
        }
    return out;
}

} // namespace

QChart* trendChart(const QList<TrendLine>& trend, const ChartColours& c) {
    QChart* chart = newChart(QStringLiteral("成绩走势"), c);
    QDate first, last;
    double highestPoints = 0;
    for (const TrendLine& line : trend)
        for (const TrendPoint& p : line.points) {
            first = first.isValid() ? std::min(first, p.when.date()) : p.when.date();
            last = last.isValid() ? std::max(last, p.when.date()) : p.when.date();
            if (isScoredInPoints(line.name))
                highestPoints = std::max(highestPoints, p.score);
        }
    const qint64 span = first.isValid() ? first.daysTo(last) : 0;
    const QList<std::pair<TrendPoint, double>> places = spreadOverDays(trend, first);
    // Exams scored in points on the left axis, rates in percent on the right.
    QValueAxis* points = percentAxis(chart, QStringLiteral("考试成绩（分）"), highestPoints, c);
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setTickCount(6);
    percent->setLabelFormat(QStringLiteral("%d"));
    percent->setTitleText(QStringLiteral("正确率（%）"));
    styleAxis(percent, c);
    chart->addAxis(percent, Qt::AlignRight);
    // Whole days under the axis, every step days counted from the first.
    const int step = dayStep(span);
    QList<std::pair<int, QString>> dayNames;
    for (qint64 d = 0; d <= span; d += step)
        dayNames << std::pair{static_cast<int>(d), first.addDays(d).toString(QStringLiteral("M/d"))};
    QCategoryAxis* days = positionAxis(chart, static_cast<int>(span + 1), dayNames, c);
    days->setGridLineVisible(true);
    if (first.isValid())
        days->setTitleText(
            QStringLiteral("交卷日期（%1 至 %2）")
                .arg(first.toString(QStringLiteral("yyyy年M月d日")), last.toString(QStringLiteral("yyyy年M月d日"))));
    qsizetype at = 0;
    for (qsizetype i = 0; i < trend.size(); ++i) {
        if (trend[i].points.isEmpty())
            continue;
        const bool inPoints = isScoredInPoints(trend[i].name);
        auto* series = new QLineSeries;
        series->setName(trend[i].name + (inPoints ? QStringLiteral("（分）") : QStringLiteral("（%）")));
        QPen pen(c.lines[static_cast<size_t>(std::min<qsizetype>(i, 3))]);
        pen.setWidth(2);
        series->setPen(pen);
        series->setPointsVisible(true);
        for (qsizetype k = 0; k < trend[i].points.size(); ++k, ++at)
            series->append(places[at].second, places[at].first.score);
        chart->addSeries(series);
        series->attachAxis(days);
        series->attachAxis(inPoints ? points : percent);
    }
    return chart;
}

QChart* tallyChart(const QString& title, const QList<AnswerTally>& groups, const ChartColours& c) {
    QChart* chart = newChart(title, c);
    QBarSet* accuracy = barSet(QStringLiteral("正确率(%)"), c.right, c.edge);
    QBarSet* done = barSet(QStringLiteral("已做比例(%)"), c.done, c.edge);
    QStringList captions;
    for (const AnswerTally& g : groups)
        captions << g.label;
    const QStringList shortNames = axisCaptions(captions);
    const QString prefix = commonPrefix(shortNames);
    QStringList names;
    // The first group stands at the top.
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        const AnswerTally& g = groups[i];
        QString name = shortNames[i].mid(prefix.size());
        // Never answered is not the same as answered all wrong.
        if (g.answers == 0)
            name += QStringLiteral("（未答）");
        names << name;
        *accuracy << g.accuracy();
        *done << g.doneShare();
    }
    auto* series = new QHorizontalBarSeries;
    // The legend lists the accuracy first, as the bars of a group stand.
    series->append(done);
    series->append(accuracy);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value%"));
    // Outside the bar's end: a 0 % bar still shows its figure.
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    chart->legend()->setReverseMarkers(true);
    auto* axis = new QBarCategoryAxis;
    axis->append(names);
    axis->setGridLineVisible(false);
    if (!prefix.isEmpty())
        axis->setTitleText(prefix);
    styleAxis(axis, c);
    chart->addAxis(axis, Qt::AlignLeft);
    series->attachAxis(axis);
    auto* share = new QValueAxis;
    // Room right of 100 % for the figure beside a full bar; ticks stop at 100.
    share->setRange(0, 118);
    share->setTickType(QValueAxis::TicksDynamic);
    share->setTickAnchor(0);
    share->setTickInterval(20);
    share->setLabelFormat(QStringLiteral("%d"));
    styleAxis(share, c);
    chart->addAxis(share, Qt::AlignBottom);
    series->attachAxis(share);
    return chart;
}

QChart* dailyChart(const QList<DayCount>& days, const ChartColours& c) {
    QChart* chart = newChart(QStringLiteral("最近%1天每日答题数").arg(days.size()), c);
    QBarSet* answered = barSet(QStringLiteral("已答题数"), c.daily, c.daily);
    // Every fifth day is named, counted back from today.
    QList<std::pair<int, QString>> names;
    int highest = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        *answered << days[i].answered;
        if ((days.size() - 1 - i) % 5 == 0)
            names << std::pair{static_cast<int>(i), days[i].day.toString(QStringLiteral("M/d"))};
        highest = std::max(highest, days[i].answered);
    }
    auto* series = new QBarSeries;
    series->append(answered);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    chart->legend()->hide();
    QCategoryAxis* dayAxis = positionAxis(chart, static_cast<int>(days.size()), names, c);
    if (!days.isEmpty())
        dayAxis->setTitleText(QStringLiteral("日期（%1 至 %2）")
                                  .arg(days.first().day.toString(QStringLiteral("M月d日")),
                                       days.last().day.toString(QStringLiteral("M月d日"))));
    auto* count = new QValueAxis;
    count->setRange(0, std::max(5, highest + highest / 5 + 1));
    count->applyNiceNumbers();
    count->setLabelFormat(QStringLiteral("%d"));
    styleAxis(count, c);
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(dayAxis);
    series->attachAxis(count);
    return chart;
}

} // namespace quillon
